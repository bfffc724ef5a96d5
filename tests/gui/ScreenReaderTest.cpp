// What a screen reader finds beyond each control's name: menus open in the
// window's tree, the channel box by its label, the splitter handles and the
// preview area named, the log window as a window.
#include "core/platform/FileLayer.h"
#include "gui/pages/FramePage.h"
#include "gui/window/LogWindow.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/gui/GuiDriver.h"
#include "tests/support/TestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QAccessibleInterface* Of(QObject* Object) {
    return QAccessible::queryAccessibleInterface(Object);
}

// The names of the menus a reader walking down from the window finds, with
// their entries.
QStringList MenusInTree(QWidget& Window) {
    QStringList Found;
    QAccessibleInterface* Root = Of(&Window);
    for (int i = 0; Root && i < Root->childCount(); ++i) {
        QAccessibleInterface* Child = Root->child(i);
        if (!Child || Child->role() != QAccessible::PopupMenu) continue;
        EXPECT_EQ(Root->indexOfChild(Child), i);
        QStringList Entries;
        for (int e = 0; e < Child->childCount(); ++e)
            Entries << Child->child(e)->text(QAccessible::Name);
        Found << Child->text(QAccessible::Name) + ": " + Entries.join(", ");
    }
    return Found;
}

struct TReaderWindow {
    TScratch Dir;
    std::unique_ptr<TGuiDriver> Gui;
    TPage* Page = nullptr;
    TReaderWindow() {
        ForceFolder(Dir.Path("prog"));
        const QString Archive = Dir.Put("a.bsa", BuildArchive({{"textures\\b.txt", "b"}}));
        Gui = std::make_unique<TGuiDriver>(Dir.Path("prog"), QStringList{Archive});
        Page = Gui->ShowTab("textures\\");
        TGuiDriver::Click(*Page->Folders, "textures\\");
    }
};

} // namespace

TEST(ScreenReader, OpenMenusAreInTheWindowsTreeWhileOpenOnly) {
    TReaderWindow W;
    TForm1& F = W.Gui->Form();
    EXPECT_TRUE(MenusInTree(F).isEmpty());

    // The page-options menu, opened with its button.
    QTest::mouseClick(Control<QToolButton>(F, "ShowPageConfigBtn"), Qt::LeftButton);
    auto* Options = Control<QMenu>(F, "PageConfigMenu");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Options));
    EXPECT_EQ(MenusInTree(F), QStringList{"Вид страницы: Show Nif Texture List, Show Image"});
    Options->close();
    EXPECT_TRUE(MenusInTree(F).isEmpty());

    // A file's right-click menu runs its own loop: looked at while it is up.
    QStringList WhileOpen;
    QTimer::singleShot(0, &F, [&] {
        WhileOpen = MenusInTree(F);
        if (QWidget* Menu = QApplication::activePopupWidget()) Menu->close();
    });
    const QPoint At = W.Page->Files->visualRect(W.Page->Files->model()->index(0, 0)).center();
    QContextMenuEvent Event(QContextMenuEvent::Mouse, At,
                            W.Page->Files->viewport()->mapToGlobal(At));
    QTest::mouseClick(W.Page->Files->viewport(), Qt::LeftButton, {}, At);
    QCoreApplication::sendEvent(W.Page->Files->viewport(), &Event);
    EXPECT_EQ(WhileOpen, QStringList{"Действия с файлами: Извлечь в…, Открыть, Копировать путь"});
    EXPECT_TRUE(MenusInTree(F).isEmpty());
}

TEST(ScreenReader, TheChannelBoxSplitterHandlesPreviewAndLogAreNamed) {
    TReaderWindow W;
    TForm1& F = W.Gui->Form();
    // The box reads its choice; its label is what it is.
    QAccessibleInterface* Channels = Of(Control<QComboBox>(F, "ChannelsList"));
    const auto Labels = Channels->relations(QAccessible::Label);
    ASSERT_EQ(Labels.size(), 1);
    EXPECT_EQ(Labels[0].first->text(QAccessible::Name), "Каналы:");

    QStringList Handles;
    for (QSplitter* S : W.Page->findChildren<QSplitter*>())
        for (int i = 1; i < S->count(); ++i)
            Handles << Of(S->handle(i))->text(QAccessible::Name);
    Handles.sort();
    EXPECT_EQ(Handles,
              (QStringList{"Граница папок и файлов", "Граница текстур модели и источников",
                           "Граница текстур модели и просмотра", "Граница файлов и просмотра"}));
    EXPECT_EQ(Of(Control<QWidget>(*W.Page, "ImageOrModel"))->text(QAccessible::Name), "Просмотр");
    EXPECT_EQ(Of(Control<QWidget>(*W.Page, "ImageScroll"))->text(QAccessible::Name),
              "Просмотр картинки");

    W.Gui->Log().show();
    EXPECT_EQ(Of(&W.Gui->Log())->role(), QAccessible::Window);
    EXPECT_EQ(Of(&W.Gui->Log())->text(QAccessible::Name), "Журнал");
    EXPECT_EQ(Of(&F)->role(), QAccessible::Window);
}
