// "Конфликты" as a table: sorted by the column whose header is clicked
// (counts as numbers, names whatever their letter case), a row clicked
// after a sort shows its own pair's files, and a provider's cell tells its
// whole path.
#include "gui/browser/BSABrowserUnit.h"
#include "gui/browser/ConflictsDialog.h"
#include "gui/pages/FramePage.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

QByteArray Name(int i) {
    return "textures\\t" + QByteArray::number(i).rightJustified(2, '0') + ".dds";
}

// Three pairs, all over base.bsa: the data folder wins 10 of its paths,
// Zeta.bsa 2, alpha.bsa 1; the names differ in letter case, and 10 sorts
// before 2 as text.
struct TConflicts {
    TScratch Dir;
    QString Data, Base, Zeta, Alpha;
    std::unique_ptr<TGuiDriver> Gui;
    TConflictsDialog* Dialog = nullptr;

    TConflicts() {
        ForceFolder(Dir.Path("prog"));
        std::vector<TFixtureEntry> All;
        for (int i = 0; i <= 12; ++i)
            All.push_back({Name(i), "b"});
        Base = Dir.Put("Data/base.bsa", BuildArchive(All));
        Zeta = Dir.Put("Data/Zeta.bsa", BuildArchive({{Name(0), "z"}, {Name(1), "z"}}));
        Alpha = Dir.Put("Data/alpha.bsa", BuildArchive({{Name(2), "a"}}));
        for (int i = 3; i <= 12; ++i)
            Dir.Put("Data/" + QString::fromLatin1(Name(i)).replace(u'\\', u'/'), "d");
        Data = Dir.Path("Data");
        const QString Config =
            Dir.Put("openmw.cfg", "data=Data\nfallback-archive=base.bsa\n"
                                  "fallback-archive=Zeta.bsa\nfallback-archive=alpha.bsa\n");
        Gui = std::make_unique<TGuiDriver>(Dir.Path("prog"));
        Gui->Form().ChooseDataSet = [Config] { return Config; };
        Gui->ShowTab("Config");
        QTest::mouseClick(Control<QPushButton>(Gui->Form(), "OpenSetBtn"), Qt::LeftButton);
        QTest::mouseClick(Control<QPushButton>(Gui->Form(), "ConflictsBtn"), Qt::LeftButton);
        Dialog = Control<TConflictsDialog>(Gui->Form(), "ConflictsDialog");
    }
    QTableView& Pairs() { return *Dialog->ConflictPairs; }
    // One column of the table, top to bottom, as it reads.
    QStringList Column(int Column) {
        QStringList Out;
        for (int Row = 0; Row < Pairs().model()->rowCount(); ++Row)
            Out << Pairs().model()->index(Row, Column).data().toString();
        return Out;
    }
    void ClickHeader(int Column) {
        QHeaderView* Header = Pairs().horizontalHeader();
        const QPoint At(Header->sectionViewportPosition(Column) + Header->sectionSize(Column) / 2,
                        Header->height() / 2);
        QTest::mouseClick(Header->viewport(), Qt::LeftButton, {}, At);
    }
    void ClickRow(int Row) {
        const QRect Cell = Pairs().visualRect(Pairs().model()->index(Row, 1));
        QTest::mouseClick(Pairs().viewport(), Qt::LeftButton, {}, Cell.center());
    }
    QStringList Paths() {
        QStringList Out;
        for (int Row = 0; Row < Dialog->ConflictPaths->model()->rowCount(); ++Row)
            Out << Dialog->ConflictPaths->model()->index(Row, 0).data().toString();
        return Out;
    }
};

enum { Winner, Overridden, Files };

} // namespace

TEST(ConflictPairs, AHeaderClickedSortsByItsColumn) {
    TConflicts W;
    ASSERT_TRUE(W.Dialog->isVisible());
    EXPECT_EQ(W.Pairs().model()->headerData(Winner, Qt::Horizontal).toString(), "Победитель");
    EXPECT_EQ(W.Pairs().model()->headerData(Overridden, Qt::Horizontal).toString(),
              "Переопределённый");
    EXPECT_EQ(W.Pairs().model()->headerData(Files, Qt::Horizontal).toString(), "Файлов");
    // At first the set's order, most paths first.
    // Each provider by its own name, as a modder knows it.
    EXPECT_EQ(W.Column(Winner), QStringList({"Data", "Zeta.bsa", "alpha.bsa"}));
    EXPECT_EQ(W.Column(Overridden), QStringList({"base.bsa", "base.bsa", "base.bsa"}));
    EXPECT_EQ(W.Column(Files), QStringList({"10", "2", "1"}));
    // Each click on a header, one after another, and the order it leaves.
    const struct {
        const char* Name;
        int Header;
        QStringList Files;
    } Steps[] = {
        {"counts, fewest first, as numbers", Files, {"1", "2", "10"}},
        {"counts again, most first", Files, {"10", "2", "1"}},
        // "alpha.bsa" < "Data" < "Zeta.bsa"
        {"winners from A, whatever the letter case", Winner, {"1", "10", "2"}},
        {"winners again, from Z", Winner, {"2", "10", "1"}},
        {"overridden, all alike: the set's order", Overridden, {"10", "2", "1"}},
    };
    for (const auto& S : Steps) {
        SCOPED_TRACE(S.Name);
        W.ClickHeader(S.Header);
        EXPECT_EQ(W.Pairs().horizontalHeader()->sortIndicatorSection(), S.Header);
        EXPECT_EQ(W.Column(Files), S.Files);
    }
    // The three columns move together.
    W.ClickHeader(Winner);
    EXPECT_EQ(W.Column(Winner), QStringList({"alpha.bsa", "Data", "Zeta.bsa"}));
    EXPECT_EQ(W.Column(Files), QStringList({"1", "10", "2"}));
}

TEST(ConflictPairs, ARowClickedAfterASortShowsItsOwnPairsFiles) {
    TConflicts W;
    W.ClickHeader(Files); // 1, 2, 10
    W.ClickRow(0);
    EXPECT_EQ(W.Paths(), QStringList{"textures\\t02.dds"});
    EXPECT_EQ(W.Dialog->ConflictCount->text(), "Файлов в паре: 1");
    W.ClickRow(1);
    EXPECT_EQ(W.Paths(), QStringList({"textures\\t00.dds", "textures\\t01.dds"}));
    W.ClickRow(2);
    EXPECT_EQ(W.Paths().size(), 10);
    EXPECT_EQ(W.Paths().value(0), "textures\\t03.dds");
    EXPECT_EQ(W.Dialog->ConflictCount->text(), "Файлов в паре: 10");

    // Sorted again: the highlight follows its pair, and a key goes on from
    // there in the new order.
    W.ClickHeader(Winner); // alpha, Data, Zeta
    EXPECT_EQ(W.Pairs().currentIndex().row(), 1);
    EXPECT_EQ(W.Paths().size(), 10);
    TGuiDriver::Key(W.Pairs(), Qt::Key_Down);
    EXPECT_EQ(W.Paths(), QStringList({"textures\\t00.dds", "textures\\t01.dds"}));
    TGuiDriver::Key(W.Pairs(), Qt::Key_Up);
    TGuiDriver::Key(W.Pairs(), Qt::Key_Up);
    EXPECT_EQ(W.Paths(), QStringList{"textures\\t02.dds"});
    TGuiDriver::Key(W.Pairs(), Qt::Key_Down);
    TGuiDriver::Key(W.Pairs(), Qt::Key_Down);
    EXPECT_EQ(W.Paths(), QStringList({"textures\\t00.dds", "textures\\t01.dds"}));

    // A file of the pair shown goes to the window.
    ASSERT_TRUE(TGuiDriver::DoubleClick(*W.Dialog->ConflictPaths, "textures\\t01.dds"));
    TPage* Page = W.Gui->Form().Browser()->ActivePage();
    ASSERT_TRUE(Page);
    EXPECT_EQ(Page->SelectedBSAFile(), "textures\\t01.dds");
}

TEST(ConflictPairs, AProvidersCellTellsItsWholePath) {
    TConflicts W;
    W.ClickHeader(Winner); // alpha, Data, Zeta
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    const struct {
        int Row, Column;
        QString Path;
    } Cells[] = {{0, Winner, W.Alpha},
                 {1, Winner, W.Data},
                 {2, Winner, W.Zeta},
                 {0, Overridden, W.Base},
                 {2, Overridden, W.Base}};
    for (const auto& C : Cells) {
        SCOPED_TRACE(C.Path.toStdString());
        const QModelIndex Cell = W.Pairs().model()->index(C.Row, C.Column);
        EXPECT_EQ(Cell.data(Qt::ToolTipRole).toString(), C.Path);
        // As the pointer held over the cell shows it.
        const QPoint At = W.Pairs().visualRect(Cell).center();
        QHelpEvent Help(QEvent::ToolTip, At, W.Pairs().viewport()->mapToGlobal(At));
        QCoreApplication::sendEvent(W.Pairs().viewport(), &Help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), C.Path);
    }
    QToolTip::hideText();

    // Read by a screen reader: the table, its header and each column.
    QAccessibleInterface* Table = QAccessible::queryAccessibleInterface(&W.Pairs());
    ASSERT_TRUE(Table && Table->tableInterface());
    EXPECT_EQ(Table->role(), QAccessible::Table);
    EXPECT_EQ(Table->text(QAccessible::Name), "Пары источников");
    EXPECT_EQ(W.Pairs().horizontalHeader()->accessibleName(), "Столбцы пар");
    QStringList Columns;
    for (int c = 0; c < Table->tableInterface()->columnCount(); ++c)
        Columns << Table->tableInterface()->columnDescription(c);
    EXPECT_EQ(Columns, QStringList({"Победитель", "Переопределённый", "Файлов"}));
}
