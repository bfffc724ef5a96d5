/*
 * Sets up a scratch program folder and a small source tree, starts the GUI driver on that folder,
 * fixes the pack's clock and clicks the new-archive button, in that order, so each test begins
 * with an open pack whose start time is known. The helpers then reach the pack's pages by caption,
 * show a pack tab through the driver, drop paths onto a list as a file manager would, and read
 * back a list's row texts and the status bar's message.
 */
#pragma once

#include "core/platform/FileLayer.h"
#include "gui/pack/BSAPackInfoFrame.h"
#include "gui/pack/BSAPackUnit.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QListView>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <memory>

// A program folder, files to drop from, and the window with a pack started
// at 09:05 on 1 March 2025.
struct TPackWindow {
    TScratch Dir;
    std::unique_ptr<TGuiDriver> Gui;
    TPackWindow() {
        ForceFolder(Dir.Path("prog"));
        Dir.Put("src/Armor/iron/cuirass.nif", "cuirass bytes");
        Dir.Put("src/Armor/iron/Helmet.NIF", "helmet bytes");
        Dir.Put("src/Armor/.hidden.nif", "hidden");
        Dir.Put("src/Rock.dds",
                MakeDDS(TestPattern(64, 64), {TPixelFormat::DXT1, 7, false, false}));
        Dir.Put("src/bad.tga", "not a picture");
        Gui = std::make_unique<TGuiDriver>(Dir.Path("prog"));
        // Set before the click on NewArcBtn, so the pack being started reads this fixed time and
        // not the real one.
        Form().Pack()->Clock = [] { return QDateTime(QDate(2025, 3, 1), QTime(9, 5)); };
        QTest::mouseClick(Control<QToolButton>(Form(), "NewArcBtn"), Qt::LeftButton);
    }
    TForm1& Form() { return Gui->Form(); }
    TBSAPackInform& Inform() { return *Control<TBSAPackInform>(Form(), "BSAPackInform"); }
    TPage* Page(const QString& Caption) {
        for (TPage* P : Form().Pack()->Pages())
            if (P->CaptionID == Caption) return P;
        // No page's CaptionID equals the caption exactly.
        return nullptr;
    }
    TPage* Show(const QString& Caption) { return Gui->ShowPackTab(Caption); }
    QString Src(const QString& Relative) { return Dir.Path(QStringLiteral("src/") + Relative); }
    bool Drop(QListView* List, const QStringList& Paths) {
        return TGuiDriver::DropFiles(*List, Paths);
    }
    static QStringList Rows(const QListView* List) {
        QStringList Texts;
        for (int r = 0; r < List->model()->rowCount(); ++r)
            Texts << List->model()->index(r, 0).data().toString();
        return Texts;
    }
    QString Status() { return Form().statusBar()->currentMessage(); }
};
