/*
 * Drives the program's main window from tests by sending it real Qt input events: mouse clicks,
 * key presses, tooltip, context-menu and drag-and-drop events. After each input it processes
 * pending events, so the window has reacted before the call returns. The constructor installs
 * recording handlers for messages, questions, choices and desktop opens, then builds and shows the
 * main and log forms. The destructor closes both and clears the handlers. List helpers find an
 * item by its display text through ItemOf, scroll to it and act at the centre of its visual
 * rectangle.
 */
#include "tests/gui/GuiDriver.h"

#include "core/platform/DesktopOpen.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/pack/BSAPackUnit.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/window/ErrorDisplay.h"
#include "gui/window/LogWindow.h"
#include "gui/window/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QHelpEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <algorithm>

TGuiDriver::TGuiDriver(const QString& Folder, const QStringList& Args) {
    // The empty marker file is written before the form is constructed; if it cannot be opened, the
    // driver goes on without it.
    QFile Marker(Folder + QStringLiteral("/arcwright.portable"));
    if (Marker.open(QIODevice::WriteOnly)) Marker.close();
    // Each handler captures this, which is why the destructor resets all four before the driver is
    // gone.
    SetMessageHandler([this](const QString& Text, bool Error) {
        Messages << (Error ? QStringLiteral("error: ") : QStringLiteral("message: ")) + Text;
    });
    // The second argument is ignored, and DesktopHasProgram is read at each call, so a test can
    // change it between opens.
    SetOpener([this](const QString& File, const QString&) {
        Opened << File;
        return DesktopHasProgram;
    });
    SetQuestionHandler([this](const QString& Text) {
        Messages << QStringLiteral("question: ") + Text;
        return Answer;
    });
    SetChoiceHandler([this](const QString& Text, const QStringList& Buttons) {
        Messages << QStringLiteral("choice: ") + Text + QStringLiteral(" [") +
                        Buttons.join(QStringLiteral(" | ")) + u']';
        return Choice;
    });
    // The form is built only after the handlers are in place, so messages raised while it starts
    // are recorded too.
    FForm = std::make_unique<TForm1>(Folder, Args);
    FLog = std::make_unique<TLogForm>();
    FForm->SetLogForm(FLog.get());
    FForm->show();
    QCoreApplication::processEvents();
}

TGuiDriver::~TGuiDriver() {
    // Close runs first so that anything shown while the window closes still reaches the recording
    // handlers.
    Close();
    SetMessageHandler({});
    SetQuestionHandler({});
    SetChoiceHandler({});
    SetOpener({});
}

void TGuiDriver::Close() {
    // A second call does nothing.
    if (!FForm) return;
    FForm->close();
    // The log form is detached from the main form and outlives it by one step, so the form never
    // points at a destroyed log.
    FForm->SetLogForm(nullptr);
    FForm.reset();
    FLog.reset();
}

// Linear search: the first tab with an equal caption wins.
int TGuiDriver::Tab(const QString& Caption) const {
    for (int i = 0; i < FForm->Pages()->Count(); ++i)
        if (FForm->Pages()->Caption(i) == Caption) return i;
    return -1;
}

TPage* TGuiDriver::ShowTab(const QString& Caption) {
    const int Index = Tab(Caption);
    // The tab strip shows the root's empty caption as "\".
    if (Index < 0 ||
        !Click(*FForm->Pages()->TabStrip(), Caption.isEmpty() ? QStringLiteral("\\") : Caption))
        return nullptr;
    // The page-control index doubles as the browser's tab index for the lookup.
    return FForm->Browser()->PageOfTab(Index);
}

TPage* TGuiDriver::ShowPackTab(const QString& Caption) {
    if (Tab(Caption) < 0 || !Click(*FForm->Pages()->TabStrip(), Caption)) return nullptr;
    // Pages of a new archive are matched by CaptionID rather than by tab index.
    for (TPage* Page : FForm->Pack()->Pages())
        if (Page->CaptionID == Caption) return Page;
    return nullptr;
}

namespace {

// The item of that text, scrolled into view; invalid when there is none.
QModelIndex ItemOf(QAbstractItemView& List, const QString& Text) {
    QAbstractItemModel* Model = List.model();
    // Only top-level rows of column 0 are searched; the first equal text wins.
    for (int Row = 0; Row < Model->rowCount(); ++Row) {
        const QModelIndex Index = Model->index(Row, 0);
        if (Index.data().toString() != Text) continue;
        List.scrollTo(Index);
        // The scroll is applied before the caller reads visualRect.
        QCoreApplication::processEvents();
        return Index;
    }
    return {};
}

} // namespace

bool TGuiDriver::TooltipShowsWhole(QListView& List, const QString& Text) {
    const QModelIndex Index = ItemOf(List, Text);
    if (!Index.isValid()) return false;
    const QPoint At = List.visualRect(Index).center();
    // Shown at once, not faded in, so that the test sees it.
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    // A tooltip left from an earlier call is hidden, so isVisible reflects only this event.
    QToolTip::hideText();
    // The help event is sent synchronously instead of waiting for the hover timer.
    QHelpEvent Help(QEvent::ToolTip, At, List.viewport()->mapToGlobal(At));
    QCoreApplication::sendEvent(List.viewport(), &Help);
    // An exact match is needed: a tooltip showing only part of the name gives false.
    return QToolTip::isVisible() && QToolTip::text() == Text;
}

bool TGuiDriver::Click(QAbstractItemView& List, const QString& Text,
                       Qt::KeyboardModifiers Modifiers) {
    const QModelIndex Index = ItemOf(List, Text);
    if (!Index.isValid()) return false;
    QTest::mouseClick(List.viewport(), Qt::LeftButton, Modifiers, List.visualRect(Index).center());
    QCoreApplication::processEvents();
    return true;
}

bool TGuiDriver::DoubleClick(QAbstractItemView& List, const QString& Text) {
    const QModelIndex Index = ItemOf(List, Text);
    if (!Index.isValid()) return false;
    const QPoint At = List.visualRect(Index).center();
    // The plain click comes first, as a user's first click would, before the double-click.
    QTest::mouseClick(List.viewport(), Qt::LeftButton, {}, At);
    QTest::mouseDClick(List.viewport(), Qt::LeftButton, {}, At);
    QCoreApplication::processEvents();
    return true;
}

bool TGuiDriver::ContextMenu(QListView& List, const QString& Text, const QString& Entry) {
    const QModelIndex Index = ItemOf(List, Text);
    if (!Index.isValid()) return false;
    const QPoint At = List.visualRect(Index).center();
    // The menu runs its own loop: its entry is picked once it is up.
    bool Picked = false;
    // The zero-delay timer is queued before the menu opens and runs inside the menu's own loop,
    // which blocks sendEvent; Picked is captured by reference. With no popup active it does
    // nothing. A missing entry closes the menu, so the loop ends and the result is false.
    QTimer::singleShot(0, &List, [&] {
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!Menu) return;
        for (QAction* Action : Menu->actions())
            if (Action->text() == Entry) {
                Picked = true;
                Menu->setActiveAction(Action);
                QTest::keyClick(Menu, Qt::Key_Return);
                return;
            }
        Menu->close();
    });
    // The press and release act like a user's right click on the item; the explicit
    // QContextMenuEvent then opens the menu.
    QTest::mousePress(List.viewport(), Qt::RightButton, {}, At);
    QTest::mouseRelease(List.viewport(), Qt::RightButton, {}, At);
    QContextMenuEvent Event(QContextMenuEvent::Mouse, At, List.viewport()->mapToGlobal(At));
    QCoreApplication::sendEvent(List.viewport(), &Event);
    QCoreApplication::processEvents();
    return Picked;
}

void TGuiDriver::Press(QAbstractButton& Button) {
    QTest::mouseClick(&Button, Qt::LeftButton, {},
                      QPoint(qMin(8, Button.width() / 2), Button.height() / 2));
    QCoreApplication::processEvents();
}

void TGuiDriver::PageOption(int Item) {
    auto* Button = Control<QToolButton>(*FForm, "ShowPageConfigBtn");
    QTest::mouseClick(Button, Qt::LeftButton);
    auto* Menu = Control<QMenu>(*FForm, "PageConfigMenu");
    if (!QTest::qWaitForWindowExposed(Menu))
        throw std::logic_error("the page-options menu did not open");
    // value returns null for an out-of-range Item, which then throws.
    QAction* Action = Menu->actions().value(Item);
    if (!Action) throw std::logic_error("no page option " + std::to_string(Item));
    const QPoint At = Menu->actionGeometry(Action).center();
    QTest::mouseClick(Menu, Qt::LeftButton, {}, At);
    // The menu is closed whether or not the click already closed it.
    Menu->close();
    QCoreApplication::processEvents();
}

void TGuiDriver::Key(QWidget& Widget, int Key, Qt::KeyboardModifiers Modifiers) {
    // Focus comes first so the key event reaches this widget.
    Widget.setFocus(Qt::OtherFocusReason);
    QTest::keyClick(&Widget, Qt::Key(Key), Modifiers);
    QCoreApplication::processEvents();
}

QString TGuiDriver::Current(const QListView& List) {
    return List.currentIndex().data().toString();
}

QStringList TGuiDriver::SelectedTexts(const QListView& List) {
    QModelIndexList Selected = List.selectionModel()->selectedIndexes();
    // The indices are sorted by row into view order: rows selected as 5 then 2 give texts for 2
    // then 5.
    std::sort(Selected.begin(), Selected.end(),
              [](const QModelIndex& L, const QModelIndex& R) { return L.row() < R.row(); });
    QStringList Texts;
    for (const QModelIndex& Index : Selected)
        Texts << Index.data().toString();
    return Texts;
}

bool TGuiDriver::DropFiles(QListView& List, const QStringList& Paths) {
    QMimeData Data;
    QList<QUrl> Urls;
    for (const QString& Path : Paths)
        Urls << QUrl::fromLocalFile(Path);
    Data.setUrls(Urls);
    QWidget* Target = List.viewport();
    // Enter, move and drop follow a real drag's order near the viewport's top-left corner; Data
    // stays alive for all three events.
    QDragEnterEvent Enter(QPoint(5, 5), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Target, &Enter);
    QDragMoveEvent Move(QPoint(6, 6), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Target, &Move);
    // When the move is refused, no drop is sent.
    if (!Move.isAccepted()) return false;
    QDropEvent Dropped(QPointF(6, 6), Qt::CopyAction, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Target, &Dropped);
    return Dropped.isAccepted();
}
