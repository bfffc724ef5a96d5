// Names in the icon view: whole on up to two lines under the icon, and
// where two lines cannot hold a name, its start and its end with "…"
// between, so that the names of a series still differ; the grid holds the
// two lines, and a cut name shows whole as a tooltip.
#include "gui/browser/BSABrowserUnit.h"
#include "gui/pages/FileItemDelegate.h"
#include "gui/pages/FileListModel.h"
#include "gui/pages/FramePage.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QListView>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Series(int i) {
    return QStringLiteral("a_icon_0000000_%1.dds").arg(i, 3, 10, QLatin1Char('0'));
}

} // namespace

// In a font whose letters are all one width, widths are counted in letters.
TEST(IconNames, LinesForAWidth) {
    const QFont Mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFontMetrics Metrics(Mono);
    // Letters measured together, as the names are.
    auto Room = [&](int Letters) { return Metrics.horizontalAdvance(QString(Letters, u'a')); };
    ASSERT_TRUE(QFontInfo(Mono).fixedPitch());
    ASSERT_EQ(Metrics.horizontalAdvance(QChar(0x2026) + QString(8, u'a')), Room(9));
    const struct {
        const char* Name;
        int Letters;
        QStringList Lines;
    } Cases[] = {
        {"b.dds", 9, {"b.dds"}},
        {"exactly_9", 9, {"exactly_9"}},
        // After a "_" in the line's second half, the rest fitting.
        {"grass_green.dds", 9, {"grass_", "green.dds"}},
        // Before a ".": the extension stays whole.
        {"moss_rock.dds", 9, {"moss_rock", ".dds"}},
        {"icon of rock.dds", 9, {"icon of ", "rock.dds"}},
        {"rock-mossy.dds", 9, {"rock-", "mossy.dds"}},
        // A break in the first half would waste the line: anywhere instead.
        {"ab_cdefghijkl.dds", 9, {"ab_cdefgh", "ijkl.dds"}},
        // No place to break: anywhere.
        {"abcdefghijklmno", 9, {"abcdefghi", "jklmno"}},
        // The rest after the "_" would not fit, but after the full line it does.
        {"a_icon_0000000_017.dds", 12, {"a_icon_00000", "00_017.dds"}},
        // Two lines cannot hold it: its start and "…", then its end.
        {"a_icon_0000000_017.dds", 9, {"a_icon_0…", "0_017.dds"}},
        {"a_icon_0000000_017.dds", 8, {"a_icon_…", "_017.dds"}},
        {"a_icon_0000000_017.dds", 5, {"a_ic…", "7.dds"}},
        {"abcdef", 1, {"…", "f"}},
        // No room to judge: the name as it is.
        {"abcdef", 0, {"abcdef"}},
    };
    for (const auto& C : Cases) {
        const QString Name = QString::fromUtf8(C.Name);
        SCOPED_TRACE(C.Name + std::string(" in ") + std::to_string(C.Letters));
        const QStringList Lines = IconNameLines(Name, Mono, Room(C.Letters));
        EXPECT_EQ(Lines, C.Lines);
        if (C.Letters == 0) continue;
        for (const QString& Line : Lines)
            EXPECT_LE(Metrics.horizontalAdvance(Line), Room(C.Letters)) << Line.toStdString();
    }
}

TEST(IconNames, TheIconViewShowsTwoLinesThatTellASeriesApart) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    Dir.Put("prog/Config.ini", "[Form1]\r\nPaintIcons=0\r\n");
    const QByteArray Dds = MakeDDS(TestPattern(8, 8), {TPixelFormat::DXT1, 1, false, false});
    const QString Cut = "a_name_far_too_long_for_its_icon_at_any_size.dds";
    std::vector<TFixtureEntry> Entries = {{"icons\\s\\b.dds", Dds},
                                          {"icons\\s\\moss_rock.dds", Dds},
                                          {"icons\\s\\" + Cut.toLatin1(), Dds}};
    for (int i = 1; i <= 17; ++i)
        Entries.push_back({"icons\\s\\" + Series(i).toLatin1(), Dds});
    const QString Archive = Dir.Put("data/a.bsa", BuildArchive(Entries));
    TGuiDriver Gui(Dir.Path("prog"), {Archive});
    Gui.Form().resize(1200, 900);
    TPage* Page = Gui.ShowTab("icons\\");
    ASSERT_TRUE(Page);
    ASSERT_TRUE(TGuiDriver::Click(*Page->Folders, "icons\\s\\"));
    QListView& Files = *Page->Files;
    EXPECT_EQ(Files.viewMode(), QListView::ListMode);

    // Turned on as a user does, on the Config tab, at each icon size.
    Gui.ShowTab("Config");
    TGuiDriver::Press(*Control<QCheckBox>(Gui.Form(), "PaintIconsCheck"));
    for (const char* Size : {"IconSize32Check", "IconSize48Check"}) {
        SCOPED_TRACE(Size);
        Gui.ShowTab("Config");
        TGuiDriver::Press(*Control<QRadioButton>(Gui.Form(), Size));
        ASSERT_EQ(Gui.ShowTab("icons\\"), Page);
        QCoreApplication::processEvents();
        ASSERT_EQ(Files.viewMode(), QListView::IconMode);
        ASSERT_EQ(Files.model()->rowCount(), 20);

        // Every name of the series on two lines, whole or cut in the
        // middle, its number at the end of the second, no two alike.
        QSet<QString> Shown;
        for (int i = 1; i <= 17; ++i) {
            const QString Name = Series(i);
            const QStringList Lines = TFileItemDelegate::IconLines(Files, Name);
            SCOPED_TRACE(Lines.join('|').toStdString());
            ASSERT_EQ(Lines.size(), 2);
            EXPECT_TRUE(
                Lines[1].endsWith(QStringLiteral("%1.dds").arg(i, 3, 10, QLatin1Char('0'))));
            if (Lines.join(QString()) != Name) {
                ASSERT_TRUE(Lines[0].endsWith(QChar(0x2026)));
                EXPECT_TRUE(Name.startsWith(Lines[0].chopped(1)));
                EXPECT_TRUE(Name.endsWith(Lines[1]));
            }
            Shown << Lines.join('|');
        }
        EXPECT_EQ(Shown.size(), 17);
        const QStringList Moss = TFileItemDelegate::IconLines(Files, "moss_rock.dds");
        EXPECT_EQ(Moss.join(QString()), "moss_rock.dds");

        // The grid and the items hold the icon and two lines of text.
        const QModelIndex Long = Files.model()->index(0, 0);
        ASSERT_EQ(Long.data().toString(), Series(1));
        const QModelIndex Short = Files.model()->index(18, 0);
        ASSERT_EQ(Short.data().toString(), "b.dds");
        const QRect Item = Files.visualRect(Long);
        const QFontMetrics Metrics(Files.font());
        EXPECT_GE(Item.height(), Files.iconSize().height() + 2 * Metrics.height());
        EXPECT_GE(Files.gridSize().height(), Item.height());

        // Drawn: ink in the band of the second line under a long name,
        // none under a short one.
        const QImage Shot = Files.viewport()->grab().toImage();
        const QColor Paper = Files.palette().color(QPalette::Base);
        auto InkBelow = [&](const QRect& Cell) {
            int Ink = 0;
            for (int y = Cell.bottom() - Metrics.height() + 2; y <= Cell.bottom(); ++y)
                for (int x = Cell.left(); x <= Cell.right(); ++x)
                    if (qGray(Shot.pixel(x, y)) < qGray(Paper.rgb()) - 96) ++Ink;
            return Ink;
        };
        EXPECT_GT(InkBelow(Item), 10);
        const QRect ShortItem = Files.visualRect(Short);
        EXPECT_EQ(InkBelow(QRect(ShortItem.topLeft(), QSize(ShortItem.width(), Item.height()))), 0);

        // A cut name shows whole as a tooltip; one shown whole needs none.
        EXPECT_TRUE(TGuiDriver::TooltipShowsWhole(Files, Cut));
        EXPECT_EQ(TGuiDriver::TooltipShowsWhole(Files, Series(17)),
                  TFileItemDelegate::IconLines(Files, Series(17)).join(QString()) != Series(17));
        EXPECT_FALSE(TGuiDriver::TooltipShowsWhole(Files, "moss_rock.dds"));
        EXPECT_FALSE(TGuiDriver::TooltipShowsWhole(Files, "b.dds"));
    }
}
