// The status bar: each action that ends leaves a line of its own, and a
// line about the file shown goes with it.
#include "core/platform/FileLayer.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/pages/FramePage.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/TexturedQuad.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QListView>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

TEST(StatusLine, EachActionLeavesItsOwnLineAndAFilesLineGoesWithIt) {
    TScratch Dir;
    ForceFolder(Dir.Path("prog"));
    // The model names textures\\red.dds, which the archive holds, so the texture search finds
    // every texture.
    const QString Archive =
        Dir.Put("data/a.bsa", BuildArchive({{"meshes\\quad.nif", MakeQuadNif("textures\\red.dds")},
                                            {"meshes\\other\\b.txt", "b"},
                                            {"textures\\red.dds", MakeSolidDds(Qt::red)}}));
    TGuiDriver Gui(Dir.Path("prog"), {Archive});
    TForm1& F = Gui.Form();
    // The status bar's current message, read after each step.
    auto Line = [&] { return F.statusBar()->currentMessage(); };
    // ShowTab and the two clicks draw quad.nif; the model's line must be there before the step's
    // next action is expected to clear it.
    auto ClickModel = [&] {
        TPage* Meshes = Gui.ShowTab("meshes\\");
        ASSERT_TRUE(TGuiDriver::Click(*Meshes->Folders, "meshes\\"));
        ASSERT_TRUE(TGuiDriver::Click(*Meshes->Files, "quad.nif"));
        ASSERT_TRUE(Line().startsWith("Модель: ")) << Line().toStdString();
    };
    // Steps run in order in one window, so each expects the line its own action leaves, not the
    // one before.
    const struct {
        const char* Action;
        std::function<void()> Do;
        QString Expected; // empty: the bar is clear
    } Steps[] = {
        {"opened", [] {}, "Архив: файлов 3"},
        {"a model drawn, then another folder",
         [&] {
             ClickModel();
             TGuiDriver::Click(*F.Browser()->ActivePage()->Folders, "meshes\\other\\");
         },
         ""},
        {"a model drawn, then another tab",
         [&] {
             ClickModel();
             Gui.ShowTab("textures\\");
         },
         ""},
        {"missing textures",
         [&] {
             // The missing-textures button lives on the Config tab.
             Gui.ShowTab("Config");
             QTest::mouseClick(Control<QPushButton>(F, "MissingTexturesBtn"), Qt::LeftButton);
         },
         "Все текстуры найдены"},
        {"a new archive",
         [&] { QTest::mouseClick(Control<QToolButton>(F, "NewArcBtn"), Qt::LeftButton); },
         "Новый архив: перетащите папки и файлы на его страницы"},
    };
    for (const auto& Step : Steps) {
        SCOPED_TRACE(Step.Action);
        // An ASSERT inside ClickModel returns from that lambda only, so the step's check below
        // still runs.
        Step.Do();
        EXPECT_EQ(Line(), Step.Expected);
    }
}
