#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

class QListView;
class TTabStrip;
class QStackedWidget;
class QStringListModel;

// The main window's tabs: a strip of captions over a stack of pages. The
// strip is a list view over the captions, so that an archive of 100,000
// top-level folders shows its tabs at once (a tab bar lays all its tabs
// out again at every tab added). A tab may be added without its page,
// which its owner makes when the tab is first shown (PageNeeded).
class TPageControl : public QWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* Parent = nullptr);

    // Appends a tab; Page (owned from now on) may be null. Returns its index.
    int AddTab(const QString& Caption, QWidget* Page = nullptr);
    // Appends tabs without pages, many at once.
    void AddTabs(const QStringList& Captions);
    void SetPage(int Index, QWidget* Page);
    QWidget* Page(int Index) const;
    int Count() const { return int(FPages.size()); }
    QString Caption(int Index) const { return FCaptions.value(Index); }
    // The caption as the strip shows it: "\\" for the archive's root.
    QString ShownCaption(int Index) const;
    int CurrentIndex() const { return FCurrent; }
    void SetCurrentIndex(int Index);
    // Removes every tab from index First on, with its page.
    void RemoveTabsFrom(int First);
    QListView* TabStrip() const;

signals:
    void PageNeeded(int Index);
    void CurrentChanged(int Index);

private:
    void SyncStrip();
    void Show(int Index);

    TTabStrip* FStrip;
    QStringListModel* FModel;
    QStackedWidget* FStack;
    QWidget* FBlank; // shown for a tab whose page is not made
    QStringList FCaptions;
    std::vector<QWidget*> FPages;
    int FCurrent = -1;
};
