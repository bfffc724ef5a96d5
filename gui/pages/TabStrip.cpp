/*
 * Presents the list-view tab strip to assistive technology as a page-tab list whose children are
 * one interface per row. A factory, installed once by the first strip built, gives each TTabStrip
 * a TTabStripAccessible, which gets its children from TabInterface; that creates a TTabAccessible
 * for a row on first request, registers it and caches its id by row. Each tab holds only the strip
 * and its row and reads caption, geometry and state from the view on every call. ForgetTabs
 * deletes the registered tabs, so it must run before rows change and when the strip goes.
 */
#include "gui/pages/TabStrip.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace {

// One tab of the strip: its caption, selected when current; pressing it
// shows its page.
class TTabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TTabAccessible(TTabStrip* Strip, int Row) : FStrip(Strip), FRow(Row) {}

    // The QPointer turns null when the strip is destroyed, and a row at or beyond the row count
    // belongs to a removed tab.
    bool isValid() const override { return FStrip && FRow < FStrip->model()->rowCount(); }
    // A tab has no QObject of its own; parent() leads to the strip.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return FStrip && FStrip->window() ? FStrip->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return FStrip ? QAccessible::queryAccessibleInterface(FStrip.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text Kind) const override {
        if (!isValid() || Kind != QAccessible::Name) return {};
        // The name is the caption as displayed, so the archive's root reads as "\".
        return Index().data().toString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect R = FStrip->visualRect(Index());
        // visualRect is in viewport coordinates; accessibility wants screen coordinates.
        return QRect(FStrip->viewport()->mapToGlobal(R.topLeft()), R.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State S;
        if (!isValid()) {
            S.invalid = true;
            return S;
        }
        S.selectable = true;
        S.focusable = true;
        // Only the current row is selected, and it is focused only while the strip has keyboard
        // focus.
        const bool Current = FStrip->currentIndex().row() == FRow;
        S.selected = Current;
        S.focused = Current && FStrip->hasFocus();
        // A tab scrolled out of the viewport, or on a hidden strip, is reported invisible.
        S.invisible = !FStrip->isVisible() ||
                      !FStrip->viewport()->rect().intersects(FStrip->visualRect(Index()));
        return S;
    }
    void* interface_cast(QAccessible::InterfaceType Type) override {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& Name) override {
        // Making the row current drives the strip's currentChanged signal, so the page control
        // shows that page as for a click.
        if (isValid() && Name == pressAction()) FStrip->setCurrentIndex(Index());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QModelIndex Index() const { return FStrip->model()->index(FRow, 0); }

    QPointer<TTabStrip> FStrip;
    int FRow;
};

// The strip itself: a tab list whose children are its tabs.
class TTabStripAccessible final : public QAccessibleWidget {
public:
    explicit TTabStripAccessible(TTabStrip* Strip)
        : QAccessibleWidget(Strip, QAccessible::PageTabList) {}

    int childCount() const override { return Strip()->model()->rowCount(); }
    QAccessibleInterface* child(int Row) const override {
        return Row >= 0 && Row < childCount() ? Strip()->TabInterface(Row) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override {
        // Comparing pointers works because TabInterface returns the same cached interface for a
        // row each time; the scan is linear in the tab count.
        for (int Row = 0; Row < childCount(); ++Row)
            if (Strip()->TabInterface(Row) == Child) return Row;
        return -1;
    }
    QAccessibleInterface* childAt(int X, int Y) const override {
        // X and Y are screen coordinates; indexAt needs viewport ones.
        const QPoint At = Strip()->viewport()->mapFromGlobal(QPoint(X, Y));
        const QModelIndex Index = Strip()->indexAt(At);
        return Index.isValid() ? Strip()->TabInterface(Index.row()) : nullptr;
    }

private:
    TTabStrip* Strip() const { return static_cast<TTabStrip*>(widget()); }
};

QAccessibleInterface* StripFactory(const QString&, QObject* Object) {
    if (auto* Strip = qobject_cast<TTabStrip*>(Object)) return new TTabStripAccessible(Strip);
    return nullptr;
}

} // namespace

TTabStrip::TTabStrip(QWidget* Parent) : QListView(Parent) {
    // A function-local static is initialised once per process, so the factory is installed once
    // however many strips are made.
    static const bool Installed = [] {
        QAccessible::installFactory(StripFactory);
        return true;
    }();
    Q_UNUSED(Installed);
    setAccessibleName(tr("Вкладки"));
}

TTabStrip::~TTabStrip() {
    // The registered tabs are owned by the accessibility registry and would outlive the strip
    // otherwise.
    ForgetTabs();
}

QAccessibleInterface* TTabStrip::TabInterface(int Row) const {
    if (const auto Found = FTabs.constFind(Row); Found != FTabs.cend())
        return QAccessible::accessibleInterface(*Found);
    auto* Tab = new TTabAccessible(const_cast<TTabStrip*>(this), Row);
    // Registration hands the tab to the registry, which keeps it until ForgetTabs deletes it by
    // id.
    FTabs.insert(Row, QAccessible::registerAccessibleInterface(Tab));
    return Tab;
}

void TTabStrip::AnnounceCurrent(int Row) {
    // Without an active assistive client no tab interfaces are created for announcements.
    if (!QAccessible::isActive() || Row < 0) return;
    QAccessibleEvent Selected(TabInterface(Row), QAccessible::Selection);
    QAccessible::updateAccessibility(&Selected);
    if (hasFocus()) {
        QAccessibleEvent Focus(TabInterface(Row), QAccessible::Focus);
        QAccessible::updateAccessibility(&Focus);
    }
}

void TTabStrip::ForgetTabs() {
    for (const QAccessible::Id Id : std::as_const(FTabs))
        QAccessible::deleteAccessibleInterface(Id);
    FTabs.clear();
}
