#pragma once

#include <QWidget>
#include <vector>

class QStackedWidget;
class QTabBar;

// The main window's tabs: a tab bar over a stack of pages. A tab may be
// added without its page, which its owner makes when the tab is first
// shown (PageNeeded), so that an archive of many top-level folders opens
// at once and builds only the pages the user looks at.
class TPageControl : public QWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* Parent = nullptr);

    // Appends a tab; Page (owned from now on) may be null. Returns its index.
    int AddTab(const QString& Caption, QWidget* Page = nullptr);
    void SetPage(int Index, QWidget* Page);
    QWidget* Page(int Index) const;
    int Count() const { return int(FPages.size()); }
    QString Caption(int Index) const;
    int CurrentIndex() const;
    void SetCurrentIndex(int Index);
    // Removes every tab from index First on, with its page.
    void RemoveTabsFrom(int First);
    QTabBar* TabBar() const { return FTabBar; }

signals:
    void PageNeeded(int Index);
    void CurrentChanged(int Index);

private:
    void Show(int Index);

    QTabBar* FTabBar;
    QStackedWidget* FStack;
    QWidget* FBlank; // shown for a tab whose page is not made
    std::vector<QWidget*> FPages;
};
