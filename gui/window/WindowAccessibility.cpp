/*
 * Registers an accessibility factory that replaces Qt's default interface for two window classes.
 * For the main window, it appends each visible top-level menu opened from inside that window after
 * the window's own children. Child indices therefore cover its own children first and then the
 * open menus, and childCount, child and indexOfChild must all agree on that split. The menu list
 * is rebuilt on every call, so it follows menus as they open and close.
 */
#include "gui/window/WindowAccessibility.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMenu>

namespace {

// The main window: its own children, then every menu open below it.
class TMainWindowAccessible final : public QAccessibleWidget {
public:
    explicit TMainWindowAccessible(QWidget* Window)
        : QAccessibleWidget(Window, QAccessible::Window) {}

    int childCount() const override { return Own() + int(OpenMenus().size()); }

    QAccessibleInterface* child(int Index) const override {
        const int Mine = Own();
        if (Index < Mine) return QAccessibleWidget::child(Index);
        const QList<QMenu*> Menus = OpenMenus();
        Index -= Mine;
        // With 3 own children and 2 open menus, Index 4 becomes 1 and yields the second menu,
        // while Index 5 yields null.
        return Index < Menus.size() ? QAccessible::queryAccessibleInterface(Menus[Index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* Child) const override {
        // A child that is not a currently open menu falls through to the base lookup among the
        // window's own children.
        if (auto* Menu = Child ? qobject_cast<QMenu*>(Child->object()) : nullptr) {
            const qsizetype At = OpenMenus().indexOf(Menu);
            if (At >= 0) return Own() + int(At);
        }
        return QAccessibleWidget::indexOfChild(Child);
    }

private:
    int Own() const { return QAccessibleWidget::childCount(); }

    // The menus shown whose owner (the widget they were opened from) lies
    // in this window.
    QList<QMenu*> OpenMenus() const {
        QList<QMenu*> Menus;
        for (QWidget* Top : QApplication::topLevelWidgets()) {
            auto* Menu = qobject_cast<QMenu*>(Top);
            if (!Menu || !Menu->isVisible()) continue;
            // Climbing the whole parent chain also catches submenus, whose parent is another menu
            // rather than the window.
            for (QWidget* Owner = Menu->parentWidget(); Owner; Owner = Owner->parentWidget())
                if (Owner == widget()) {
                    Menus << Menu;
                    break;
                }
        }
        return Menus;
    }
};

QAccessibleInterface* Factory(const QString& Class, QObject* Object) {
    auto* Widget = qobject_cast<QWidget*>(Object);
    // Objects that are not windows get null, which leaves them to Qt's default interfaces.
    if (!Widget || !Widget->isWindow()) return nullptr;
    if (Class == QLatin1String("TForm1")) return new TMainWindowAccessible(Widget);
    // A plain widget shown as a window would be a filler to the reader.
    if (Class == QLatin1String("TLogForm"))
        return new QAccessibleWidget(Widget, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallWindowAccessibility() {
    // A function-local static runs its initialiser once, so repeated calls install the factory
    // only once.
    static const bool Installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)Installed;
}
