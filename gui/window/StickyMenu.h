#pragma once

#include <QMenu>
#include <QMouseEvent>

// A pop-up menu that stays open when one of its check items is toggled, so
// that both page options can be set in one visit.
class TStickyMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override {
        QAction* Action = actionAt(Event->position().toPoint());
        if (Action && Action->isCheckable() && Action->isEnabled()) {
            Action->trigger();
            return;
        }
        QMenu::mouseReleaseEvent(Event);
    }
};
