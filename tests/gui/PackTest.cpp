// Building a new archive in the window: "Новый архив", drops from a file
// manager onto the pack pages, Delete, preview, opening, the info frame and
// saving.
#include "core/archive/BSAUnit.h"
#include "core/platform/FileLayer.h"
#include "gui/browser/BSAInfoFrame.h"
#include "gui/pack/BSAPackInfoFrame.h"
#include "gui/pack/BSAPackUnit.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/pages/PictureView.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/gui/GuiDriver.h"
#include "tests/gui/PackWindow.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using testing::HasSubstr;

TEST(Pack, NewArchiveShowsFourPagesThatTakeDropsAtOnce) {
    TPackWindow W;
    QStringList Tabs;
    for (int i = 0; i < W.Form().Pages()->Count(); ++i)
        Tabs << W.Form().Pages()->Caption(i);
    // The Config tab stays first, followed by the four pack pages in this order, each with a
    // capitalised caption.
    EXPECT_EQ(Tabs, (QStringList{"Config", "Meshes\\", "Textures\\", "Icons\\", "BookArt\\"}));
    EXPECT_EQ(W.Form().WorkMode(), TForm1::TWorkMode::Packing);
    EXPECT_EQ(W.Form().Pages()->Caption(W.Form().Pages()->CurrentIndex()), "Meshes\\");
    EXPECT_FALSE(W.Inform().isHidden());
    EXPECT_TRUE(Control<TBSAInform>(W.Form(), "BSAInform")->isHidden());
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 0");
    // The first save path is a file in the program folder, named from the driver's clock.
    EXPECT_EQ(W.Inform().SavePath1Radio->text(), W.Dir.Path("prog/01.03.2025 09-05.bsa"));
    // 5 << 30 is 5368709120 bytes, past what a signed 32-bit int holds. Divided by 1 MiB it must
    // read 5120.
    W.Inform().SetFilesSize(qint64(5) << 30); // megabytes past 2 GiB do not wrap
    EXPECT_EQ(W.Inform().FilesSizeLbl->text(), "Размер: 5120 mb");

    // No tab switch first: the shown page takes the drop.
    TPage* Meshes = W.Page(QStringLiteral("Meshes\\"));
    ASSERT_TRUE(W.Drop(Meshes->Folders, {W.Src("Armor")}));
    EXPECT_EQ(W.Rows(Meshes->Folders),
              (QStringList{"meshes\\", "Meshes\\Armor\\", "Meshes\\Armor\\iron\\"}));
    // Armor holds two files, iron\cuirass.nif and iron\helmet.nif.
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 2");
    EXPECT_EQ(W.Status(), "Добавлено файлов: 2");
    ASSERT_TRUE(TGuiDriver::Click(*Meshes->Folders, QStringLiteral("Meshes\\Armor\\iron\\")));
    EXPECT_EQ(W.Rows(Meshes->Files), (QStringList{"cuirass.nif", "helmet.nif"}));

    // Archives dropped on the window are refused from now on.
    const QString Archive = W.Dir.Put("x/a.bsa", BuildArchive({{"meshes\\a.nif", "a"}}));
    QMimeData Data;
    Data.setUrls({QUrl::fromLocalFile(Archive)});
    // A drop carrying an archive URL is sent straight to the main window, as a file manager would
    // send it.
    QDropEvent Dropped(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&W.Form(), &Dropped);
    EXPECT_EQ(W.Form().WorkMode(), TForm1::TWorkMode::Packing);
    // An empty title shows that no archive was opened.
    EXPECT_TRUE(W.Form().windowTitle().isEmpty());

    // Pressed again: a fresh, empty pack on four tabs.
    QTest::mouseClick(Control<QToolButton>(W.Form(), "NewArcBtn"), Qt::LeftButton);
    // Still five tabs: Config and the four pack pages, rebuilt empty.
    EXPECT_EQ(W.Form().Pages()->Count(), 5);
    EXPECT_EQ(W.Form().Pack()->Assembly().GetFilesCount(), 0);
    // Only the root folder row is left after the reset.
    EXPECT_EQ(W.Rows(W.Page(QStringLiteral("Meshes\\"))->Folders), QStringList{"meshes\\"});
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 0");
}

TEST(Pack, DropsLandByListAndSelectedFolderAndRefusalsAreShown) {
    TPackWindow W;
    // The file list takes nothing while no folder is shown: BookArt's only
    // folder deleted.
    TPage* BookArt = W.Show(QStringLiteral("BookArt\\"));
    // Deleting BookArt's only folder leaves the page with nowhere to put a file.
    ASSERT_TRUE(TGuiDriver::Click(*BookArt->Folders, QStringLiteral("bookart\\")));
    TGuiDriver::Key(*BookArt->Folders, Qt::Key_Delete);
    EXPECT_EQ(W.Rows(BookArt->Folders), QStringList{});
    // Drop returns false when the page refuses, and the status bar gives the reason.
    EXPECT_FALSE(W.Drop(BookArt->Files, {W.Src("Rock.dds")}));
    EXPECT_THAT(W.Status().toStdString(), HasSubstr("выберите папку"));

    TPage* Textures = W.Show(QStringLiteral("Textures\\"));
    // Show makes this the pack's active page, which is the page the drops below go to.
    ASSERT_EQ(W.Form().Pack()->ActivePage(), Textures);

    // Each step may first select a folder, then drops one source on the folder list or the file
    // list and checks where the file appears.
    struct TStep {
        bool OnFolders;
        const char* Select; // folder selected first, or null
        const char* Dropped;
        const char* Folder; // where the file shows
        const char* File;
    };
    const TStep Steps[] = {
        {true, nullptr, "Rock.dds", "textures\\", "rock.dds"},
        {true, nullptr, "Armor", "Textures\\Armor\\iron\\", "cuirass.nif"},
        {false, "Textures\\Armor\\", "Rock.dds", "Textures\\Armor\\", "rock.dds"},
        {false, "Textures\\Armor\\", "Armor", "Textures\\Armor\\Armor\\iron\\", "helmet.nif"},
    };
    for (const TStep& S : Steps) {
        if (S.Select) {
            ASSERT_TRUE(TGuiDriver::Click(*Textures->Folders, QString::fromUtf8(S.Select)));
        }
        ASSERT_TRUE(W.Drop(S.OnFolders ? Textures->Folders : Textures->Files,
                           {W.Src(QString::fromUtf8(S.Dropped))}))
            << S.Dropped;
        if (S.Select) { // the selected folder stays selected after the drop
            EXPECT_EQ(Textures->SelectedFolder(), QString::fromUtf8(S.Select));
        }
        // The expected folder is clicked and its lowercased file name looked for, which proves
        // where the drop went.
        ASSERT_TRUE(TGuiDriver::Click(*Textures->Folders, QString::fromUtf8(S.Folder))) << S.Folder;
        EXPECT_TRUE(W.Rows(Textures->Files).contains(QString::fromUtf8(S.File))) << S.Folder;
    }
    // Six in all: rock, two from Armor, rock in Armor, and two more from Armor.
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 6");

    // Without its root folder the page takes folders but no loose files.
    ASSERT_TRUE(TGuiDriver::Click(*Textures->Folders, QStringLiteral("textures\\")));
    QTest::keyClick(Textures->Folders, Qt::Key_Delete);
    EXPECT_FALSE(W.Rows(Textures->Folders).contains("textures\\"));
    // Deleting the root removes the rock.dds it held: 6 - 1 = 5.
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 5");
    // With the root gone, a loose file on the folder list has no folder to land in, so the drop is
    // refused and the status names the deleted root.
    EXPECT_FALSE(W.Drop(Textures->Folders, {W.Src("Rock.dds")}));
    EXPECT_THAT(W.Status().toStdString(), HasSubstr("Textures\\ удалена"));
    // A folder with a file: the folder is added, the file named, not lost.
    W.Gui->Messages.clear();
    // In a mixed drop the folder is still added. The loose file's message comes after the drop
    // returns, hence the wait.
    EXPECT_TRUE(W.Drop(Textures->Folders, {W.Src("Armor"), W.Src("Rock.dds")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !W.Gui->Messages.isEmpty(); }));
    EXPECT_THAT(W.Gui->Messages[0].toStdString(), HasSubstr("Rock.dds: его папка удалена"));
}

TEST(Pack, DeleteRemovesTheSelectedFilesAndRepeatsAreListedOnce) {
    TPackWindow W;
    TPage* Meshes = W.Page(QStringLiteral("Meshes\\"));
    const QString Cuirass = W.Src("Armor/iron/cuirass.nif");
    // The same cuirass path twice plus Helmet.NIF makes three entries, but the file list shows
    // each lowercased name once.
    ASSERT_TRUE(W.Drop(Meshes->Folders, {Cuirass, Cuirass, W.Src("Armor/iron/Helmet.NIF")}));
    EXPECT_EQ(W.Rows(Meshes->Files), (QStringList{"cuirass.nif", "helmet.nif"}));
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 3");
    // The repeated file is named among the warnings by its archive path.
    EXPECT_THAT(W.Inform().WarningsList->toPlainText().toStdString(),
                HasSubstr("meshes\\cuirass.nif"));

    // A row stands for its name: Delete takes both copies of cuirass.
    ASSERT_TRUE(TGuiDriver::Click(*Meshes->Files, QStringLiteral("cuirass.nif")));
    // The single cuirass row stands for both copies, so Delete removes two of the three entries.
    TGuiDriver::Key(*Meshes->Files, Qt::Key_Delete);
    EXPECT_EQ(W.Rows(Meshes->Files), QStringList{"helmet.nif"});
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 1");
    // No repeats are left, so the warnings read "Нет".
    EXPECT_EQ(W.Inform().WarningsList->toPlainText(), "Нет");
    // Ctrl+A, Delete: the list and the totals agree with what is saved.
    ASSERT_TRUE(W.Drop(Meshes->Folders, {Cuirass}));
    // Ctrl+A selects every row of the file list before Delete.
    TGuiDriver::Key(*Meshes->Files, Qt::Key_A, Qt::ControlModifier);
    TGuiDriver::Key(*Meshes->Files, Qt::Key_Delete);
    EXPECT_EQ(W.Rows(Meshes->Files), QStringList{});
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 0");
    // The assembly itself ends empty, not only the list on screen.
    EXPECT_EQ(W.Form().Pack()->Assembly().GetFilesCount(), 0);
}

TEST(Pack, TexturesPreviewFromDiskAndFilesOpenWithTheDesktop) {
    TPackWindow W;
    TPage* Icons = W.Show(QStringLiteral("Icons\\"));
    // Three kinds of file go on Icons: a DDS with several sub-images, a TGA that cannot be read
    // and a model.
    ASSERT_TRUE(W.Drop(Icons->Folders,
                       {W.Src("Rock.dds"), W.Src("bad.tga"), W.Src("Armor/iron/cuirass.nif")}));
    TForm1& F = W.Form();
    ASSERT_TRUE(TGuiDriver::Click(*Icons->Files, QStringLiteral("rock.dds")));
    // The DDS opens at its first of seven sub-images. BtnNext steps to the second, which is 32
    // pixels wide.
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(), "SubImage: 1/7");
    QTest::mouseClick(Control<QToolButton>(F, "BtnNext"), Qt::LeftButton);
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(), "SubImage: 2/7");
    EXPECT_EQ(Icons->Image->ShownSize().width(), 32);

    ASSERT_TRUE(TGuiDriver::Click(*Icons->Files, QStringLiteral("cuirass.nif")));
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(),
              "SubImage: 2/7"); // a model leaves the preview alone
    ASSERT_TRUE(TGuiDriver::Click(*Icons->Files, QStringLiteral("bad.tga")));
    // An unreadable picture resets the counter to 0/0 and clears the image that was shown before.
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(), "0/0");
    EXPECT_TRUE(Icons->Image->IsEmpty()); // the picture before goes with its bar

    // Return opens the selected file with the desktop; the driver records its source path in
    // Opened.
    QTest::keyClick(Icons->Files, Qt::Key_Return);
    EXPECT_EQ(W.Gui->Opened, QStringList{W.Src("bad.tga")});
    EXPECT_TRUE(W.Gui->Messages.isEmpty()) << W.Gui->Messages.join(' ').toStdString();
    // With DesktopHasProgram false the open fails, and a message names the file.
    W.Gui->DesktopHasProgram = false; // the window says so
    QTest::keyClick(Icons->Files, Qt::Key_Return);
    EXPECT_EQ(W.Gui->Messages, QStringList{"message: «bad.tga»: на рабочем столе нет программы, "
                                           "которая открывает файлы этого типа"});
    W.Gui->Messages.clear();
    W.Gui->DesktopHasProgram = true;

    // The file previewed leaves the pack: its picture and bar go with it.
    ASSERT_TRUE(TGuiDriver::Click(*Icons->Files, QStringLiteral("rock.dds")));
    EXPECT_FALSE(Icons->Image->IsEmpty());
    // Deleting the previewed file clears the picture and its counter together.
    TGuiDriver::Key(*Icons->Files, Qt::Key_Delete);
    EXPECT_TRUE(Icons->Image->IsEmpty());
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(), "0/0");

    // A file past 1 GiB is not read into the window to be previewed.
    const QString Huge = W.Dir.Put("src/huge.dds", "DDS ");
    // truncate grows the file to 1 GiB plus one byte without writing that data. One byte past the
    // limit is enough for the preview to be refused.
    ASSERT_EQ(::truncate(QFile::encodeName(Huge).constData(), (qint64(1) << 30) + 1), 0);
    ASSERT_TRUE(W.Drop(Icons->Folders, {Huge}));
    ASSERT_TRUE(TGuiDriver::Click(*Icons->Files, QStringLiteral("huge.dds")));
    EXPECT_EQ(Control<QLabel>(F, "LabActImage")->text(), "0/0");
    EXPECT_THAT(W.Status().toStdString(), HasSubstr("больше 1 ГиБ"));
}

TEST(Pack, WhatCannotBeAddedIsNamedInOneMessage) {
    TPackWindow W;
    // A link to a path that does not exist sits beside the two real files, so one entry under
    // Armor cannot be read.
    ASSERT_EQ(::symlink("/nowhere", QFile::encodeName(W.Src("Armor/gone.nif")).constData()), 0);
    ASSERT_TRUE(W.Drop(W.Page(QStringLiteral("Meshes\\"))->Folders, {W.Src("Armor")}));
    // The drop ends first, then the message comes: a box inside the drop
    // would hold the file manager that drags.
    EXPECT_TRUE(W.Gui->Messages.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !W.Gui->Messages.isEmpty(); }));
    // One message gathers every failure, with their count in brackets.
    ASSERT_EQ(W.Gui->Messages.size(), 1);
    EXPECT_THAT(W.Gui->Messages[0].toStdString(), HasSubstr("Не удалось добавить (1)"));
    EXPECT_THAT(W.Gui->Messages[0].toStdString(), HasSubstr("gone.nif"));
    // The two readable files are added all the same.
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 2");
}

TEST(Pack, SavingWritesTheDroppedFilesAndNamesWhatFailed) {
    TPackWindow W;
    ASSERT_TRUE(W.Drop(W.Page(QStringLiteral("Meshes\\"))->Folders, {W.Src("Armor")}));
    W.Show(QStringLiteral("Icons\\"));
    ASSERT_TRUE(W.Drop(W.Page(QStringLiteral("Icons\\"))->Folders, {W.Src("Rock.dds")}));

    // With no other path chosen, Save writes to the first save path.
    QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
    const QString Saved = W.Dir.Path("prog/01.03.2025 09-05.bsa");
    EXPECT_EQ(W.Status(), "Архив записан: " + Saved);
    {
        TBSA Bsa(Saved, nullptr);
        // Three entries: two meshes and one icon.
        ASSERT_EQ(Bsa.Count(), 3);
        // Archive names are lowercase, use backslashes and carry the page prefix. Source names
        // keep the case they have on disk.
        const std::pair<const char*, const char*> Expected[] = {
            {"meshes\\armor\\iron\\cuirass.nif", "Armor/iron/cuirass.nif"},
            {"meshes\\armor\\iron\\helmet.nif", "Armor/iron/Helmet.NIF"},
            {"icons\\rock.dds", "Rock.dds"}};
        for (const auto& [Name, Source] : Expected) {
            QByteArray Data;
            // Each entry is extracted and compared byte for byte with its source file.
            EXPECT_TRUE(Bsa.ExtractFileToStream(Data, QString::fromLatin1(Name))) << Name;
            EXPECT_EQ(Data, W.Dir.Read(QStringLiteral("src/") + QString::fromLatin1(Source)));
        }
    }

    struct TCase {
        QString Path;
        const char* Message; // the start of the message
    };
    // blocker is a plain file, so no folder can be made at blocker/x.bsa. locked/pack.bsa is made
    // read-only just below.
    W.Dir.Put("blocker", "a file");
    W.Dir.Put("locked/pack.bsa", "old");
    ::chmod(QFile::encodeName(W.Dir.Path("locked/pack.bsa")).constData(), 0444);
    // Three failing paths: a bare name with no folder, a path whose folder is a file, and a
    // read-only file that gets past the overwrite question and then fails to write.
    const TCase Cases[] = {
        {QStringLiteral("bare.bsa"), "error: Не удалось сохранить «bare.bsa»: в пути нет папки"},
        {W.Dir.Path("blocker/x.bsa"), "error: Не удалось создать папку для «"},
        {W.Dir.Path("locked/pack.bsa"), "error: Ошибка при записи архива на диск\nНе удалось "},
    };
    for (const TCase& C : Cases) {
        W.Gui->Messages.clear();
        // The path typed chooses the field's own radio button.
        TGuiDriver::Key(*W.Inform().CustomSaveEdit, Qt::Key_A, Qt::ControlModifier);
        // The typed path replaces the text that Ctrl+A selected.
        QTest::keyClicks(W.Inform().CustomSaveEdit, C.Path);
        EXPECT_TRUE(W.Inform().CustomSavePathRadio->isChecked());
        QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
        // The read-only file is asked about first, and the answer is yes.
        const QStringList Errors = W.Gui->Messages.filter(QStringLiteral("error: "));
        ASSERT_EQ(Errors.size(), 1) << C.Path.toStdString();
        EXPECT_THAT(Errors[0].toStdString(), testing::StartsWith(C.Message));
        EXPECT_THAT(Errors[0].toStdString(), HasSubstr(C.Path.toStdString()));
        // The status reads "not written" instead of still reporting the successful save before it.
        EXPECT_EQ(W.Status(), "Архив не записан"); // not the save before
    }
    // The failed write left the read-only file's old content whole.
    EXPECT_EQ(W.Dir.Read("locked/pack.bsa"), "old");

    // Names the archive cannot hold are named in the message.
    W.Dir.Put(QStringLiteral("src/ә.dds"), "x");
    // ә has no place in Windows-1251, so the save names the file instead of writing it.
    ASSERT_TRUE(
        W.Drop(W.Page(QStringLiteral("Icons\\"))->Folders, {W.Src(QStringLiteral("ә.dds"))}));
    W.Gui->Messages.clear();
    TGuiDriver::Key(*W.Inform().CustomSaveEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(W.Inform().CustomSaveEdit, W.Dir.Path("cp/pack.bsa"));
    QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
    ASSERT_EQ(W.Gui->Messages.size(), 1);
    EXPECT_THAT(W.Gui->Messages[0].toStdString(),
                HasSubstr("имя нельзя записать в кодировке Windows-1251: icons\\ә.dds"));
    // The unencodable file is removed so that the next save gets past the name check.
    TGuiDriver::Click(*W.Page(QStringLiteral("Icons\\"))->Files, QStringLiteral("ә.dds"));
    TGuiDriver::Key(*W.Page(QStringLiteral("Icons\\"))->Files, Qt::Key_Delete);

    // A failed list of files stops there: nothing is written.
    W.Form().Pack()->Assembly().OnGather = [](const QString& Name) {
        if (Name.endsWith(u"helmet.nif"))
            ThrowFileError(QStringLiteral("cannot pack"), Name,
                           QStringLiteral("a fault for the test"));
    };
    W.Gui->Messages.clear();
    W.Inform().CustomSaveEdit->setText(W.Dir.Path("gathered/pack.bsa"));
    QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
    // One error about building the list, and no archive file is created.
    ASSERT_EQ(W.Gui->Messages.size(), 1);
    EXPECT_THAT(W.Gui->Messages[0].toStdString(),
                testing::StartsWith("error: Ошибка при создании списка файлов\n"));
    EXPECT_THAT(W.Gui->Messages[0].toStdString(), HasSubstr("a fault for the test"));
    EXPECT_FALSE(W.Dir.Exists("gathered/pack.bsa"));
}

TEST(Pack, PageLayoutsAreKeptPerCaptionOnlyWhereTheUserChangedThem) {
    TPackWindow W;
    W.Gui->PageOption(1); // "Show Image" off on the shown page
    W.Gui->Close();
    // Pages never shown keep nothing over the browsing layout of their name.
    const QString Ini = QString::fromUtf8(W.Dir.Read("prog/Config.ini"));
    EXPECT_THAT(Ini.toStdString(), HasSubstr("[meshes\\]\r\nNifTextureListVisible=1"));
    EXPECT_THAT(Ini.toStdString(), HasSubstr("ImageVisible=0"));
    // Pages that were never shown write no section.
    EXPECT_THAT(Ini.toStdString(), testing::Not(HasSubstr("[bookart\\]")));
    EXPECT_THAT(Ini.toStdString(), testing::Not(HasSubstr("[textures\\]")));
}

TEST(Pack, ASecondNewArchiveAsksBeforeItDropsTheFiles) {
    TPackWindow W;
    const QString Question =
        "question: Начать новый архив? Добавленные файлы будут убраны из списка.";
    // An empty pack starts again without a word.
    QTest::mouseClick(Control<QToolButton>(W.Form(), "NewArcBtn"), Qt::LeftButton);
    // A pack with no files starts again without a question.
    EXPECT_TRUE(W.Gui->Messages.isEmpty());
    ASSERT_TRUE(W.Drop(W.Page(QStringLiteral("Meshes\\"))->Folders, {W.Src("Armor")}));
    // "Нет": the pack stays as it was.
    W.Gui->Answer = false;
    QTest::mouseClick(Control<QToolButton>(W.Form(), "NewArcBtn"), Qt::LeftButton);
    EXPECT_EQ(W.Gui->Messages, QStringList{Question});
    // "No" keeps the two Armor files in both the assembly and the info frame.
    EXPECT_EQ(W.Form().Pack()->Assembly().GetFilesCount(), 2);
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 2");
    // "Да": a fresh pack.
    W.Gui->Answer = true;
    QTest::mouseClick(Control<QToolButton>(W.Form(), "NewArcBtn"), Qt::LeftButton);
    // The second question is recorded, and the assembly is emptied.
    EXPECT_EQ(W.Gui->Messages.size(), 2);
    EXPECT_EQ(W.Form().Pack()->Assembly().GetFilesCount(), 0);
    EXPECT_EQ(W.Inform().FilesCountLbl->text(), "Всего файлов: 0");
}

// Saving over a file there already: asked first; "Нет" keeps it whole.
TEST(Pack, SavingOverAnExistingFileAsksFirst) {
    TPackWindow W;
    ASSERT_TRUE(W.Drop(W.Page(QStringLiteral("Meshes\\"))->Folders, {W.Src("Armor")}));
    const QString Target = W.Dir.Put("out/old.bsa", "the archive browsed before");
    QTest::keyClicks(W.Inform().CustomSaveEdit, Target);
    // The question names the file it would replace.
    const QString Question = "question: " + Target + "\nФайл уже существует. Заменить?";
    W.Gui->Answer = false;
    QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
    EXPECT_EQ(W.Gui->Messages, QStringList{Question});
    // "No" leaves the old file's bytes as they were.
    EXPECT_EQ(W.Dir.Read("out/old.bsa"), "the archive browsed before");
    EXPECT_EQ(W.Status(), "Архив не записан");
    W.Gui->Answer = true;
    QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
    EXPECT_EQ(W.Gui->Messages, (QStringList{Question, Question}));
    EXPECT_EQ(W.Status(), "Архив записан: " + Target);
    // "Yes" replaces it with the two-file archive.
    EXPECT_EQ(TBSA(Target, nullptr).Count(), 2);
    // A new file is written without a question.
    W.Gui->Messages.clear();
    TGuiDriver::Key(*W.Inform().CustomSaveEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(W.Inform().CustomSaveEdit, W.Dir.Path("out/new.bsa"));
    QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
    // A path not yet on disk is written with no question.
    EXPECT_TRUE(W.Gui->Messages.isEmpty());
    EXPECT_TRUE(W.Dir.Exists("out/new.bsa"));
}

TEST(Pack, TheFirstTwentyHashClashesAreListedAndTheRestCounted) {
    TPackWindow W;
    // a and e swap four letters apart in the first half of a long name:
    // the same hash pair.
    for (int i = 0; i < 25; ++i) {
        const QString File =
            QStringLiteral("/f%1_long_file_name.dds").arg(i, 2, 10, QLatin1Char('0'));
        W.Dir.Put("src/clash/abcdefgh" + File, "one");
        W.Dir.Put("src/clash/ebcdafgh" + File, "two"); // the same hash pair
    }
    ASSERT_TRUE(W.Drop(W.Show(QStringLiteral("Textures\\"))->Folders, {W.Src("clash")}));
    const QStringList Lines = W.Inform().WarningsList->toPlainText().split(u'\n');
    // 20 groups are listed, plus one line counting the rest: 25 - 20 = 5.
    ASSERT_EQ(Lines.size(), 21);
    EXPECT_EQ(Lines.filter(QStringLiteral("Один хэш у разных имён")).size(), 20);
    EXPECT_EQ(Lines.last(), "… и ещё групп имён с одним хэшем: 5");
}

TEST(Pack, EveryListShowsWhatWasClicked) {
    // Each row drops sources on one page, replays its clicks, then checks the file list and, when
    // given, the dimension label.
    struct TRow {
        const char* Name;
        const char* Page;
        QStringList Dropped; // below src/, on the page's folder list
        QStringList Clicks;  // "folder:PATH" or "file:NAME"
        QStringList Files;
        // Left as a null QString, Dimension skips the label check.
        QString Dimension = {};
    };
    const QStringList Iron = {"cuirass.nif", "helmet.nif"};
    // For example, in "folder B, then the root" Rock.dds is dropped on the folder list with
    // nothing selected. It lands in the root meshes\, so clicking the root lists only rock.dds.
    const TRow Rows[] = {
        {"the first click on a folder",
         "Meshes\\",
         {"Armor"},
         {"folder:Meshes\\Armor\\iron\\"},
         Iron},
        {"folder A, then folder B",
         "Meshes\\",
         {"Armor"},
         {"folder:Meshes\\Armor\\iron\\", "folder:Meshes\\Armor\\steel\\"},
         {"plate.nif"}},
        {"folder B, then the root",
         "Meshes\\",
         {"Armor", "Rock.dds"},
         {"folder:Meshes\\Armor\\steel\\", "folder:meshes\\"},
         {"rock.dds"}},
        {"the first click on a file",
         "Textures\\",
         {"Rock.dds", "Small.dds"},
         {"file:small.dds"},
         {"rock.dds", "small.dds"},
         "Dimension: 8x8 pixels"},
        {"file A, then file B, then A",
         "Textures\\",
         {"Rock.dds", "Small.dds"},
         {"file:small.dds", "file:rock.dds", "file:small.dds"},
         {"rock.dds", "small.dds"},
         "Dimension: 8x8 pixels"},
    };
    for (const TRow& R : Rows) {
        SCOPED_TRACE(R.Name);
        TPackWindow W;
        // Every row also gets a steel folder under Armor and an 8x8 DXT1 DDS to choose between.
        W.Dir.Put("src/Armor/steel/plate.nif", "plate bytes");
        W.Dir.Put("src/Small.dds",
                  MakeDDS(TestPattern(8, 8), {TPixelFormat::DXT1, 1, false, false}));
        TPage* Page = W.Show(QString::fromUtf8(R.Page));
        ASSERT_TRUE(Page);
        QStringList Paths;
        for (const QString& Each : R.Dropped)
            Paths << W.Src(Each);
        ASSERT_TRUE(W.Drop(Page->Folders, Paths));
        for (const QString& Click : R.Clicks) {
            // section(':', 1) keeps the text after the first colon, so "folder:Meshes\Armor\iron\"
            // gives the folder path.
            const QString Arg = Click.section(u':', 1);
            ASSERT_TRUE(
                TGuiDriver::Click(Click.startsWith(u"folder") ? *Page->Folders : *Page->Files, Arg))
                << qPrintable(Click);
        }
        // The file list shows the last folder clicked. Clicking files does not change which folder
        // is listed.
        EXPECT_EQ(W.Rows(Page->Files), R.Files);
        if (!R.Dimension.isNull()) {
            EXPECT_EQ(Control<QLabel>(W.Form(), "LabDim")->text(), R.Dimension);
        }
    }
}
