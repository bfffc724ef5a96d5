/*
 * Keeps a tab bar and a stack of pages in step: FPages has one slot per tab, null until the page
 * is made, and Show puts the current tab's page on top, asking the owner for a missing one through
 * PageNeeded. Adding and removing tabs block the bar's signals and call Show themselves.
 */
#include "browser/PageControl.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

TPageControl::TPageControl(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("PageControl"));
    FTabBar = new QTabBar;
    FTabBar->setObjectName(QStringLiteral("PageTabs"));
    FTabBar->setAccessibleName(QStringLiteral("PageControl"));
    FTabBar->setUsesScrollButtons(true);
    FTabBar->setExpanding(false);
    FTabBar->setElideMode(Qt::ElideNone);
    FStack = new QStackedWidget;
    FBlank = new QWidget;
    FStack->addWidget(FBlank);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(FTabBar);
    Layout->addWidget(FStack, 1);
    connect(FTabBar, &QTabBar::currentChanged, this, [this](int Index) {
        Show(Index);
        emit CurrentChanged(Index);
    });
}

int TPageControl::AddTab(const QString& Caption, QWidget* Page) {
    FPages.push_back(nullptr);
    const int Index = int(FPages.size()) - 1;
    if (Page) SetPage(Index, Page);
    const QSignalBlocker Quiet(FTabBar); // the first tab would become current
    FTabBar->addTab(Caption);
    // With the signal blocked, only the first tab's page is shown here by hand, since later tabs
    // leave the current one unchanged.
    if (FTabBar->count() == 1) Show(0);
    return Index;
}

void TPageControl::SetPage(int Index, QWidget* Page) {
    // Replacing a page deletes the previous one.
    if (FPages[size_t(Index)]) delete FPages[size_t(Index)];
    FPages[size_t(Index)] = Page;
    FStack->addWidget(Page);
    if (Index == CurrentIndex()) FStack->setCurrentWidget(Page);
}

QWidget* TPageControl::Page(int Index) const {
    return Index >= 0 && Index < Count() ? FPages[size_t(Index)] : nullptr;
}

QString TPageControl::Caption(int Index) const {
    return FTabBar->tabText(Index);
}

int TPageControl::CurrentIndex() const {
    return FTabBar->currentIndex();
}

void TPageControl::SetCurrentIndex(int Index) {
    FTabBar->setCurrentIndex(Index);
}

void TPageControl::Show(int Index) {
    if (Index < 0 || Index >= Count()) {
        FStack->setCurrentWidget(FBlank);
        return;
    }
    // A directly connected handler may fill the slot through SetPage during the emit, so the slot
    // is read again after it; if it is still null, the blank is shown.
    if (!FPages[size_t(Index)]) emit PageNeeded(Index);
    FStack->setCurrentWidget(FPages[size_t(Index)] ? FPages[size_t(Index)] : FBlank);
}

void TPageControl::RemoveTabsFrom(int First) {
    const QSignalBlocker Quiet(FTabBar);
    // Removing from the end lets pop_back keep FPages aligned with tab indices; the final Show
    // picks the page of whatever tab the bar left current.
    for (int i = Count() - 1; i >= First; --i) {
        FTabBar->removeTab(i);
        delete FPages[size_t(i)];
        FPages.pop_back();
    }
    Show(CurrentIndex());
}
