// Leaving a new archive: opening an archive or a set in its place, closing
// the window, and saving one that holds nothing.
#include "core/archive/BSAUnit.h"
#include "gui/browser/BSABrowserUnit.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/gui/PackWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// A pack of two files, an archive opened once before it (so that the
// recent list names it) and a set's configuration file.
struct TLeaving : TPackWindow {
    // Archive and Config are the paths the chooser hooks below hand back. A test may reassign
    // Archive after construction, because the hook reads the member when it is called.
    QString Archive, Config;
    TLeaving() {
        Archive = Dir.Put("data/other.bsa", BuildArchive({{"textures\\b.dds", "b"}}));
        Dir.Put("set/textures/c.dds", "c");
        Config = Dir.Put("cfg/openmw.cfg", "data=" + Dir.Path("set").toUtf8() + "\n");
        // The window asks these hooks, not a dialog, for the archive or set to open. Each lambda
        // captures this, so the next open gets whatever Archive or Config holds at that moment.
        Form().ChooseArchive = [this] { return Archive; };
        Form().ChooseDataSet = [this] { return Config; };
        // An empty pack goes for an archive without a word.
        QTest::keyClick(&Form(), Qt::Key_O, Qt::ControlModifier);
        // Opening once while the pack is still empty puts Archive on the recent list, which the
        // "the recent list" way in needs. It also leaves the window browsing before the pack
        // starts.
        EXPECT_EQ(Form().WorkMode(), TForm1::TWorkMode::Browsing);
        // A new pack is started and the two Armor files are dropped, so every later open has
        // unsaved files to ask about.
        QTest::mouseClick(Control<QToolButton>(Form(), "NewArcBtn"), Qt::LeftButton);
        EXPECT_TRUE(Drop(Page(QStringLiteral("Meshes\\"))->Folders, {Src("Armor")}));
        // Cleared so that each test sees only the messages its own steps raise.
        Gui->Messages.clear();
    }
    bool PackShown() { return Gui->Tab(QStringLiteral("Meshes\\")) >= 0; }
};

// Set marks a way in that opens a data set through its configuration file. It picks the path named
// in the question and whether the browser ends with a DataSet.
struct TWayIn {
    const char* Name;
    bool Set;
    std::function<void(TLeaving&)> Use;
};

// Five ways in: three open the archive and two open the set. Each Use is run twice per test, first
// answered no and then yes.
const TWayIn WaysIn[] = {
    {"Ctrl+O", false,
     [](TLeaving& W) { QTest::keyClick(&W.Form(), Qt::Key_O, Qt::ControlModifier); }},
    {"the open button", false,
     [](TLeaving& W) {
         W.Gui->ShowTab("Config");
         QTest::mouseClick(Control<QPushButton>(W.Form(), "OpenArcBtn"), Qt::LeftButton);
     }},
    {"the recent list", false,
     [](TLeaving& W) {
         W.Gui->ShowTab("Config");
         auto* Recent = Control<QListView>(W.Form(), "RecentList");
         // The recent list row reads the archive's full path; Return on the selected row opens it.
         ASSERT_TRUE(TGuiDriver::Click(*Recent, W.Archive));
         TGuiDriver::Key(*Recent, Qt::Key_Return);
     }},
    {"the set button", true,
     [](TLeaving& W) {
         W.Gui->ShowTab("Config");
         QTest::mouseClick(Control<QPushButton>(W.Form(), "OpenSetBtn"), Qt::LeftButton);
     }},
    {"Ctrl+Shift+O", true,
     [](TLeaving& W) {
         QTest::keyClick(&W.Form(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
     }},
};

} // namespace

TEST(PackLeaving, EachWayInAsksBeforeItDropsAPackAndKeepsItOnNo) {
    for (const TWayIn& Way : WaysIn) {
        SCOPED_TRACE(Way.Name);
        TLeaving W;
        // Opened is both the path the question names and the window title once the answer is yes.
        const QString Opened = Way.Set ? W.Config : W.Archive;
        const QString Question = "question: " + Opened +
                                 "\nОткрыть? Новый архив не сохранён: добавленные файлы будут "
                                 "убраны из списка.";
        W.Gui->Answer = false;
        Way.Use(W);
        // Exactly one question, recorded by the driver with its "question: " prefix.
        EXPECT_EQ(W.Gui->Messages, QStringList{Question});
        EXPECT_EQ(W.Form().WorkMode(), TForm1::TWorkMode::Packing);
        // The two Armor files are still in the assembly, so "no" dropped nothing.
        EXPECT_EQ(W.Form().Pack()->Assembly().FilesCount(), 2);
        EXPECT_TRUE(W.PackShown());
        EXPECT_EQ(W.Status(), "Не открыто: новый архив собирается дальше");

        // The same way in is used again, and this time the answer lets the pack go.
        W.Gui->Answer = true;
        Way.Use(W);
        EXPECT_EQ(W.Gui->Messages, (QStringList{Question, Question}));
        EXPECT_EQ(W.Form().WorkMode(), TForm1::TWorkMode::Browsing);
        EXPECT_EQ(W.Form().windowTitle(), Opened);
        EXPECT_FALSE(W.PackShown());
        EXPECT_FALSE(W.Inform().isVisible());
        // Only a way in through a set leaves a DataSet on the browser.
        EXPECT_EQ(W.Form().Browser()->DataSet() != nullptr, Way.Set);
        // Both other.bsa and the set hold a textures folder, so a textures tab at index 1 or later
        // shows that the opened content replaced the pack.
        EXPECT_GE(W.Gui->Tab("textures\\"), 1);
    }
}

TEST(PackLeaving, AnArchiveThatCannotBeReadLeavesThePackAsItWas) {
    TLeaving W;
    // Reassigned after construction: ChooseArchive now returns the unreadable file, because the
    // hook reads Archive at call time.
    W.Archive = W.Dir.Put("data/broken.bsa", "not an archive at all");
    QTest::keyClick(&W.Form(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(W.Gui->Messages.size(), 2); // the question, then the error
    EXPECT_THAT(W.Gui->Messages[1].toStdString(), testing::StartsWith("error: "));
    EXPECT_THAT(W.Gui->Messages[1].toStdString(), testing::HasSubstr("broken.bsa"));
    EXPECT_EQ(W.Form().WorkMode(), TForm1::TWorkMode::Packing);
    EXPECT_EQ(W.Form().Pack()->Assembly().FilesCount(), 2);
    EXPECT_TRUE(W.PackShown());
}

// Button index 0, 1 or 2 (Save, Don't save, Go back) maps to whether close succeeds and whether
// the default save path gets written.
TEST(PackLeaving, ClosingWithUnsavedFilesAsksToSaveDropOrGoBack) {
    const QString Choice = "choice: В новом архиве есть несохранённые файлы. Сохранить архив? "
                           "[Сохранить | Не сохранять | Вернуться]";
    const struct {
        int Pressed;
        bool Closes, Written;
    } Cases[] = {{0, true, true}, {1, true, false}, {2, false, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Pressed);
        TPackWindow W;
        ASSERT_TRUE(W.Drop(W.Page(QStringLiteral("Meshes\\"))->Folders, {W.Src("Armor")}));
        // The first radio's text is the default save path that "Save" writes to.
        const QString Target = W.Inform().SavePath1Radio->text();
        W.Gui->Choice = Case.Pressed;
        EXPECT_EQ(W.Form().close(), Case.Closes);
        EXPECT_EQ(W.Gui->Messages, QStringList{Choice});
        EXPECT_EQ(W.Form().isVisible(), !Case.Closes);
        EXPECT_EQ(QFileInfo::exists(Target), Case.Written);
        // In every case the assembly keeps its two files; closing does not empty it.
        EXPECT_EQ(W.Form().Pack()->Assembly().FilesCount(), 2);
    }
}

TEST(PackLeaving, AWrittenPackClosesWithoutAQuestionUntilItChangesAgain) {
    TPackWindow W;
    ASSERT_TRUE(W.Drop(W.Page(QStringLiteral("Meshes\\"))->Folders, {W.Src("Armor")}));
    QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
    ASSERT_THAT(W.Status().toStdString(), testing::StartsWith("Архив записан: "));
    EXPECT_FALSE(W.Form().Pack()->Unsaved());
    // Choice 2 is "Вернуться", so the next close is refused.
    W.Gui->Choice = 2;
    ASSERT_TRUE(W.Drop(W.Page(QStringLiteral("Meshes\\"))->Files, {W.Src("Rock.dds")}));
    EXPECT_FALSE(W.Form().close()); // asked again, and went back
    W.Gui->Messages.clear();
    QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
    // Once the second save succeeds, Unsaved is false again, so close asks nothing.
    W.Gui->Messages.clear(); // the question about the file written before
    EXPECT_TRUE(W.Form().close());
    EXPECT_TRUE(W.Gui->Messages.isEmpty());
}

TEST(PackLeaving, SavingAnEmptyPackAsksFirst) {
    TPackWindow W;
    const QString Target = W.Inform().SavePath1Radio->text();
    W.Gui->Answer = false;
    QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
    EXPECT_EQ(W.Gui->Messages,
              QStringList{"question: В новом архиве нет файлов. Записать пустой архив?"});
    EXPECT_EQ(W.Status(), "Архив не записан");
    EXPECT_FALSE(QFileInfo::exists(Target));
    W.Gui->Answer = true;
    QTest::mouseClick(W.Inform().SaveButton, Qt::LeftButton);
    EXPECT_EQ(W.Status(), "Архив записан: " + Target);
    // A count of zero shows that an empty archive was written and can be read back.
    EXPECT_EQ(TBSA(Target, nullptr).Count(), 0);
}

// TLeaving ends in packing mode, where search is off. Opening Archive with a yes turns it on.
TEST(PackLeaving, SearchIsOffWhileNothingIsOpenToSearch) {
    TLeaving W;
    auto* Search = Control<QAction>(W.Form(), "SearchAction");
    EXPECT_FALSE(Search->isEnabled());
    W.Gui->Answer = true;
    QTest::keyClick(&W.Form(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(Search->isEnabled());
}
