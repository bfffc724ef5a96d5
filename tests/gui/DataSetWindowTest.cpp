// A data set browsed in the window: opened from its configuration file,
// each path's winner shown, its providers listed and each one's copy
// previewed, a model's textures resolved across the set, the conflicts and
// the missing textures of the whole set; an archive or a new pack closes it.
#include "core/archive/DataSetConfig.h"
#include "core/platform/FileLayer.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/BSAInfoFrame.h"
#include "gui/browser/ConflictsDialog.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/pages/ProvidersBox.h"
#include "gui/window/LogWindow.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::HasSubstr;

namespace {

QByteArray Dds(int Width, int Height) {
    return MakeDDS(TestPattern(Width, Height), {TPixelFormat::DXT1, 1, false, false});
}

QByteArray ReadAll(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(unreadable)");
}

QStringList Rows(const QAbstractItemView& List) {
    QStringList Out;
    for (int Row = 0; Row < List.model()->rowCount(); ++Row)
        Out << List.model()->index(Row, 0).data().toString();
    return Out;
}

// Each row of a table as its cells' texts.
std::vector<QStringList> Cells(const QAbstractItemModel& Table) {
    std::vector<QStringList> Out;
    for (int Row = 0; Row < Table.rowCount(); ++Row) {
        Out.emplace_back();
        for (int Column = 0; Column < Table.columnCount(); ++Column)
            Out.back() << Table.index(Row, Column).data().toString();
    }
    return Out;
}

// One texture overridden three ways: two archives, then two data folders,
// the later folder winning; a model naming it, one texture only an archive
// has and one the set has nowhere.
struct TSetWindow {
    TScratch Dir;
    QString Config, A, B, Low, High;
    std::unique_ptr<TGuiDriver> Gui;

    TSetWindow() {
        ForceFolder(Dir.Path("prog"));
        A = Dir.Put("low/a.bsa", BuildArchive({{"textures\\rock.dds", Dds(16, 4)},
                                               {"meshes\\rock.nif",
                                                MakeNif({"rock.dds", "moss.tga", "gone.dds"})}}));
        B = Dir.Put("low/b.bsa", BuildArchive({{"textures\\rock.dds", Dds(8, 8)},
                                               {"textures\\moss.dds", Dds(4, 8)}}));
        Low = Dir.Put("low/Textures/Rock.dds", Dds(32, 4));
        High = Dir.Put("high/textures/rock.dds", Dds(4, 4));
        Config = Dir.Put("cfg/openmw.cfg", "data=\"" + Dir.Path("low").toUtf8() +
                                               "\"\ndata=../high\nfallback-archive=A.BSA\n"
                                               "fallback-archive=b.bsa\nencoding=win1252\n");
        Gui = std::make_unique<TGuiDriver>(Dir.Path("prog"));
        Form().ChooseDataSet = [this] { return Config; };
    }
    TForm1& Form() { return Gui->Form(); }
    TPage* Page() { return Form().Browser()->ActivePage(); }
    void OpenByButton() {
        Gui->ShowTab("Config");
        QTest::mouseClick(Control<QPushButton>(Form(), "OpenSetBtn"), Qt::LeftButton);
    }
    QString Dimension() { return Control<QLabel>(Form(), "LabDim")->text(); }
    // Goes to the file through its tab and its folder, as a user does.
    void ClickFile(const QString& Tab, const QString& Folder, const QString& File) {
        ASSERT_TRUE(Gui->ShowTab(Tab));
        ASSERT_TRUE(TGuiDriver::Click(*Page()->Folders, Folder));
        ASSERT_TRUE(TGuiDriver::Click(*Page()->Files, File));
    }
};

} // namespace

TEST(SetWindow, OpensAsAnArchiveDoesWithEachPathsWinner) {
    TSetWindow W;
    W.OpenByButton();
    ASSERT_TRUE(W.Form().Browser()->DataSet());
    EXPECT_TRUE(W.Gui->Messages.isEmpty()) << W.Gui->Messages.join(' ').toStdString();
    EXPECT_EQ(W.Form().windowTitle(), W.Config);
    // One tab per top-level folder of the whole set; the archives lie
    // loose in their folder, so the root has them.
    QStringList Tabs;
    for (int i = 0; i < W.Form().Pages()->Count(); ++i)
        Tabs << W.Form().Pages()->ShownCaption(i);
    Tabs.sort();
    EXPECT_EQ(Tabs, QStringList({"Config", "\\", "meshes\\", "textures\\"}));
    EXPECT_TRUE(Control<QPushButton>(W.Form(), "ConflictsBtn")->isEnabled());
    EXPECT_EQ(Control<TBSAInform>(W.Form(), "BSAInform")->FilesCountLbl->text(), "Всего файлов: 5");
    EXPECT_EQ(W.Form().statusBar()->currentMessage(),
              "Набор: файлов 5, источников 4, предупреждений 0");

    W.ClickFile("textures\\", "textures\\", "rock.dds");
    EXPECT_EQ(W.Dimension(), "Dimension: 4x4 pixels"); // the later folder's copy
    TProvidersBox* Box = W.Page()->Providers;
    EXPECT_TRUE(Box->isVisible());
    const QString High = W.Dir.Path("high"), Low = W.Dir.Path("low");
    EXPECT_EQ(Rows(*Box->ProvidersList), QStringList({High, Low, W.B, W.A}));
    // Where each copy lies, in the tooltips.
    EXPECT_EQ(Box->ProvidersList->model()->index(1, 0).data(Qt::ToolTipRole).toString(), W.Low);
    // The overridden file is marked, the file of one provider is not.
    const QModelIndex Rock = W.Page()->Files->model()->index(1, 0);
    ASSERT_EQ(Rock.data().toString(), "rock.dds");
    EXPECT_EQ(Rock.data(Qt::AccessibleDescriptionRole).toString(), "есть в нескольких источниках");
    EXPECT_EQ(W.Page()->Files->model()->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(),
              "");
    EXPECT_EQ(Rows(*Box->ProvidersList).size(), 4);

    // Each provider's copy shown when chosen, then the winner again.
    const struct {
        QString Provider, Dimension;
    } Choices[] = {{W.B, "Dimension: 8x8 pixels"},
                   {W.A, "Dimension: 16x4 pixels"},
                   {Low, "Dimension: 32x4 pixels"},
                   {High, "Dimension: 4x4 pixels"}};
    for (const auto& C : Choices) {
        ASSERT_TRUE(TGuiDriver::Click(*Box->ProvidersList, C.Provider));
        EXPECT_EQ(W.Dimension(), C.Dimension) << C.Provider.toStdString();
    }
    // Dragged out, and extracted from the menu: the winner's bytes.
    std::unique_ptr<QMimeData> Data(
        W.Page()->Files->model()->mimeData(W.Page()->Files->selectionModel()->selectedIndexes()));
    ASSERT_TRUE(Data);
    ASSERT_EQ(Data->urls().size(), 1);
    EXPECT_EQ(ReadAll(Data->urls()[0].toLocalFile()), Dds(4, 4));
    W.Form().Browser()->ChooseFolder = [&] { return W.Dir.Path("menu"); };
    ASSERT_TRUE(TGuiDriver::ContextMenu(*W.Page()->Files, "rock.dds", "Извлечь в…"));
    EXPECT_EQ(W.Dir.Read("menu/textures/rock.dds"), Dds(4, 4));

    // Another file lists its own providers: one, the archive.
    ASSERT_TRUE(TGuiDriver::Click(*W.Page()->Files, "moss.dds"));
    EXPECT_EQ(W.Dimension(), "Dimension: 4x8 pixels");
    EXPECT_EQ(Rows(*Box->ProvidersList), QStringList{W.B});
}

TEST(SetWindow, AModelsTexturesAreFoundAcrossTheSet) {
    TSetWindow W;
    W.OpenByButton();
    W.ClickFile("meshes\\", "meshes\\", "rock.nif");
    // Each under the provider that wins it, the highest first; missing
    // only what the set has nowhere.
    EXPECT_EQ(W.Page()->NifTextureList->toPlainText(),
              W.Dir.Path("high") + "\ntextures\\rock.dds\n\nb.bsa\ntextures\\moss.dds\n\n"
                                   "Отсутствует\ngone.dds");
    EXPECT_EQ(Rows(*W.Page()->Providers->ProvidersList), QStringList{W.A});
    // Opened with its textures: the winners' bytes beside it.
    ASSERT_TRUE(TGuiDriver::DoubleClick(*W.Page()->Files, "rock.nif"));
    ASSERT_EQ(W.Gui->Opened.size(), 1);
    const QString Temp = W.Form().TempFolder();
    EXPECT_EQ(W.Gui->Opened[0], Temp + "rock.nif");
    EXPECT_EQ(ReadAll(Temp + "rock.dds"), Dds(4, 4));
    EXPECT_EQ(ReadAll(Temp + "moss.dds"), Dds(4, 8));

    // The whole set's check goes to the log window.
    W.Gui->ShowTab("Config");
    QTest::mouseClick(Control<QPushButton>(W.Form(), "MissingTexturesBtn"), Qt::LeftButton);
    EXPECT_THAT(W.Gui->Log().Memo->toPlainText().toStdString(),
                HasSubstr(("meshes\\rock.nif (" + W.A + ")\n\tgone.dds").toStdString()));
}

TEST(SetWindow, ConflictsListPairsAndTheirPathsAndGoToOne) {
    TSetWindow W;
    W.OpenByButton();
    QTest::mouseClick(Control<QPushButton>(W.Form(), "ConflictsBtn"), Qt::LeftButton);
    auto* Dialog = Control<TConflictsDialog>(W.Form(), "ConflictsDialog");
    ASSERT_TRUE(Dialog->isVisible());
    const QString High = W.Dir.Path("high"), Low = W.Dir.Path("low");
    EXPECT_EQ(Cells(*Dialog->ConflictPairs->model()),
              (std::vector<QStringList>{
                  {"high", "low", "1"}, {"high", "a.bsa", "1"}, {"high", "b.bsa", "1"}}));
    const QRect Second =
        Dialog->ConflictPairs->visualRect(Dialog->ConflictPairs->model()->index(1, 1));
    QTest::mouseClick(Dialog->ConflictPairs->viewport(), Qt::LeftButton, {}, Second.center());
    EXPECT_EQ(Rows(*Dialog->ConflictPaths), QStringList{"textures\\rock.dds"});
    EXPECT_EQ(Dialog->ConflictCount->text(), "Файлов в паре: 1");
    ASSERT_TRUE(TGuiDriver::DoubleClick(*Dialog->ConflictPaths, "textures\\rock.dds"));
    ASSERT_TRUE(W.Page());
    EXPECT_EQ(W.Page()->CaptionID, "textures\\");
    EXPECT_EQ(TGuiDriver::SelectedTexts(*W.Page()->Files), QStringList{"rock.dds"});
    EXPECT_EQ(W.Dimension(), "Dimension: 4x4 pixels");
}

TEST(SetWindow, ExtractAllWritesTheSetAsTheGameSeesIt) {
    TSetWindow W;
    W.OpenByButton();
    auto* Panel = Control<TBSAInform>(W.Form(), "BSAInform");
    QTest::keyClicks(Panel->CustomSaveEdit, W.Dir.Path("out"));
    QTest::mouseClick(Panel->ExtractBtn, Qt::LeftButton);
    EXPECT_EQ(W.Form().statusBar()->currentMessage(), "Извлечено файлов: 5 в " + W.Dir.Path("out"));
    EXPECT_EQ(W.Dir.Read("out/textures/rock.dds"), Dds(4, 4));
    EXPECT_EQ(W.Dir.Read("out/textures/moss.dds"), Dds(4, 8));
    EXPECT_TRUE(W.Gui->Messages.isEmpty()) << W.Gui->Messages.join(' ').toStdString();
}

TEST(SetWindow, ExtractAllIntoTheSetsOwnFolderIsRefused) {
    TSetWindow W;
    W.OpenByButton();
    auto* Panel = Control<TBSAInform>(W.Form(), "BSAInform");
    QTest::keyClicks(Panel->CustomSaveEdit, W.Dir.Path("low/out"));
    QTest::mouseClick(Panel->ExtractBtn, Qt::LeftButton);
    ASSERT_EQ(W.Gui->Messages.size(), 1);
    EXPECT_EQ(W.Gui->Messages[0].toStdString(),
              QStringLiteral("error: Не удалось извлечь «%1»: папка назначения — источник набора, "
                             "лежит в нём или содержит его: %2")
                  .arg(W.Dir.Path("low/out"), W.Dir.Path("low"))
                  .toStdString());
    EXPECT_EQ(W.Form().statusBar()->currentMessage(), "Файлы не извлечены");
    EXPECT_FALSE(W.Dir.Exists("low/out"));
}

// How a set comes and goes: the shortcut, a file that cannot be read, an
// archive opened over it, a new pack.
TEST(SetWindow, OpenedByItsShortcutAndClosedByAnArchiveOrAPack) {
    TSetWindow W;
    TForm1& F = W.Form();
    // A configuration file that is not there: named, nothing changes.
    F.ChooseDataSet = [&] { return W.Dir.Path("none.cfg"); };
    TGuiDriver::Key(F, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(W.Gui->Messages.size(), 1);
    EXPECT_THAT(W.Gui->Messages[0].toStdString(), HasSubstr(W.Dir.Path("none.cfg").toStdString()));
    EXPECT_EQ(F.Browser()->Source(), nullptr);

    F.ChooseDataSet = [&] { return W.Config; };
    TGuiDriver::Key(F, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(F.Browser()->DataSet());
    // Warnings go to the log; the set is shown all the same.
    const QString Archive = W.Dir.Put("one.bsa", BuildArchive({{"only\\one.txt", "1"}}));
    EXPECT_FALSE(Control<QLineEdit>(F, "SizeOffsetEdit")->isVisibleTo(&F)); // a set has none
    F.OpenChosenArchive(Archive);
    EXPECT_EQ(F.Browser()->DataSet(), nullptr);
    EXPECT_EQ(F.statusBar()->currentMessage(), "Архив: файлов 1"); // nothing of the set stays
    EXPECT_TRUE(Control<QLineEdit>(F, "SizeOffsetEdit")->isVisibleTo(&F));
    ASSERT_TRUE(F.Browser()->Archive());
    EXPECT_FALSE(Control<QPushButton>(F, "ConflictsBtn")->isEnabled());
    EXPECT_EQ(F.Pages()->Count(), 2);
    EXPECT_FALSE(W.Gui->ShowTab("only\\")->Providers->isVisible());

    W.OpenByButton();
    ASSERT_TRUE(F.Browser()->DataSet());
    QTest::mouseClick(Control<QToolButton>(F, "NewArcBtn"), Qt::LeftButton);
    EXPECT_EQ(F.Browser()->Source(), nullptr);
    EXPECT_EQ(F.WorkMode(), TForm1::TWorkMode::Packing);
    // An empty pack goes for a set opened, without a word.
    W.Gui->Messages.clear();
    TGuiDriver::Key(F, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(F.Browser()->DataSet());
    EXPECT_EQ(F.WorkMode(), TForm1::TWorkMode::Browsing);
    EXPECT_TRUE(W.Gui->Messages.isEmpty());
}

TEST(SetWindow, WarningsOfTheSetGoToTheLog) {
    TSetWindow W;
    W.Dir.Put("cfg/openmw.cfg", "data=" + W.Dir.Path("low").toUtf8() +
                                    "\ndata=?local?x\nfallback-archive=gone.bsa\n");
    W.OpenByButton();
    ASSERT_TRUE(W.Form().Browser()->DataSet());
    // In the window's words, each naming its file.
    const std::string Log = W.Gui->Log().Memo->toPlainText().toStdString();
    EXPECT_THAT(Log, HasSubstr((W.Config + ": архива gone.bsa нет ни в одной папке данных, он "
                                           "пропущен")
                                   .toStdString()));
    EXPECT_THAT(Log, HasSubstr((W.Config + ", строка 2: папка с ?local? пропущена").toStdString()));
    EXPECT_TRUE(W.Gui->Log().isVisible());
    EXPECT_EQ(W.Form().statusBar()->currentMessage(),
              "Набор: файлов 3, источников 1, предупреждений 2");
}

// In the icons view too, the picture of a file that more than one provider
// holds carries the mark.
TEST(SetWindow, IconsOfAnOverriddenFileAreMarkedToo) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    const QString A = Dir.Put(
        "a.bsa", BuildArchive({{"icons\\a.dds", Dds(32, 32)}, {"icons\\b.dds", Dds(32, 32)}}));
    Dir.Put("data/icons/a.dds", Dds(32, 32));
    TGuiDriver Gui(Dir.Path("prog"));
    TDataSetSources Sources;
    Sources.Folders << Dir.Path("data");
    Sources.Archives << A;
    Gui.Form().OpenDataSet(Sources, QStringLiteral("set"));
    TPage* Page = Gui.ShowTab("icons\\");
    ASSERT_TRUE(Page);
    ASSERT_TRUE(TGuiDriver::Click(*Page->Folders, "icons\\"));
    ASSERT_EQ(Page->Files->viewMode(), QListView::IconMode);
    auto Corner = [&](int Row) {
        const QImage Picture =
            Page->FilesModel->index(Row, 0).data(Qt::DecorationRole).value<QPixmap>().toImage();
        return QColor(Picture.pixel(Picture.width() - 4, 3));
    };
    ASSERT_EQ(Page->FilesModel->index(0, 0).data().toString(), "a.dds");
    EXPECT_GT(Corner(0).red(), 200);
    EXPECT_LT(Corner(0).blue(), 40);
    EXPECT_NE(Corner(1), Corner(0));
    EXPECT_EQ(Page->FilesModel->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(),
              "есть в нескольких источниках");
}

// A set joins the recent list marked as one, is kept across runs and opens
// again from it.
TEST(SetWindow, ASetJoinsTheRecentListAndReopensFromIt) {
    TSetWindow W;
    const QString Archive = W.Dir.Put("one.bsa", BuildArchive({{"only\\one.txt", "1"}}));
    W.OpenByButton();
    W.Form().OpenChosenArchive(Archive);
    const QStringList Listed{Archive, "Набор: " + W.Config};
    auto Recent = [](TForm1& F) { return Control<QListView>(F, "RecentList"); };
    auto Rows = [&](TForm1& F) {
        QStringList Texts;
        for (int r = 0; r < Recent(F)->model()->rowCount(); ++r)
            Texts << Recent(F)->model()->index(r, 0).data().toString();
        return Texts;
    };
    EXPECT_EQ(Rows(W.Form()), Listed);
    W.Gui->Close();
    TGuiDriver Again(W.Dir.Path("prog"));
    ASSERT_EQ(Rows(Again.Form()), Listed);
    Again.ShowTab("Config");
    ASSERT_TRUE(TGuiDriver::Click(*Recent(Again.Form()), Listed[1]));
    TGuiDriver::Key(*Recent(Again.Form()), Qt::Key_Return);
    ASSERT_TRUE(Again.Form().Browser()->DataSet());
    EXPECT_EQ(Again.Form().windowTitle(), W.Config);
    // Opened again, it moves up; the archive opens from its line as before,
    // and Ctrl+O's chooser still starts at the archive.
    EXPECT_EQ(Rows(Again.Form()), (QStringList{Listed[1], Listed[0]}));
    EXPECT_EQ(Again.Form().LastArchive(), Archive);
    ASSERT_TRUE(TGuiDriver::DoubleClick(*Recent(Again.Form()), Archive));
    EXPECT_EQ(Again.Form().Browser()->DataSet(), nullptr);
    EXPECT_EQ(Again.Form().windowTitle(), Archive);
}
