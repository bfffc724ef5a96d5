#pragma once

#include <QAccessible>
#include <QHash>
#include <QListView>

// The row of tab captions over the pages: a list view, so that 100,000
// tabs show at once, which screen readers read as what it is, a tab list
// with one tab per caption and the current one selected.
class TTabStrip : public QListView {
    Q_OBJECT
public:
    explicit TTabStrip(QWidget* Parent = nullptr);
    ~TTabStrip() override;

    // The accessible tab of a row, made when first asked for.
    QAccessibleInterface* TabInterface(int Row) const;
    // Tells screen readers that the tab of Row became the current one.
    void AnnounceCurrent(int Row);
    // Drops the accessible tabs when the captions change; they are made
    // anew when asked for.
    void ForgetTabs();

private:
    mutable QHash<int, QAccessible::Id> FTabs;
};
