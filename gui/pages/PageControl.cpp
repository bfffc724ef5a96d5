/*
 * Keeps one caption and one page pointer per tab in step, mirrors the captions into a string-list
 * model that a horizontal list view shows as tabs, and switches a stacked widget to the current
 * tab's page. A tab may have no page yet: showing it emits PageNeeded so the owner can call
 * SetPage, and the blank widget shows until then. A change of current row, by the user through the
 * strip's selection model or by SetCurrentIndex, updates FCurrent, shows the page, announces the
 * tab to accessibility and emits CurrentChanged once. SyncStrip refills the model with the
 * selection signals blocked, so a refill never counts as a change of tab.
 */
#include "gui/pages/PageControl.h"

#include "gui/pages/TabStrip.h"

#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// The strip's look: captions as tabs, the current one lifted.
const char* const StripStyle = R"(
QListView { background: transparent; border: none; border-bottom: 1px solid #b8bec8; }
QListView::item { padding: 3px 11px; margin-right: 1px; border: 1px solid #b8bec8;
                  border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px;
                  background: #e4e8ee; color: #1e1e1e; }
QListView::item:hover { background: #eef1f5; }
QListView::item:selected { background: #ffffff; color: #000000; }
)";

// The empty caption of the archive's root page is shown as "\".
QString Shown(const QString& Caption) {
    return Caption.isEmpty() ? QStringLiteral("\\") : Caption;
}

} // namespace

TPageControl::TPageControl(QWidget* Parent) : QWidget(Parent) {
    setObjectName(QStringLiteral("PageControl"));
    FStrip = new TTabStrip;
    FStrip->setObjectName(QStringLiteral("PageTabs"));
    FModel = new QStringListModel(this);
    FStrip->setModel(FModel);
    FStrip->setFlow(QListView::LeftToRight);
    FStrip->setWrapping(false);
    FStrip->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FStrip->setSelectionMode(QAbstractItemView::SingleSelection);
    FStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Batched layout lays the rows out in batches rather than all at once, which keeps a strip of
    // many captions from stalling when it is filled.
    FStrip->setLayoutMode(QListView::Batched);
    FStrip->setStyleSheet(QLatin1String(StripStyle));
    // The strip grows by the scroll bar when its tabs overflow, so that the
    // bar never covers them.
    const int TabsHeight = FStrip->fontMetrics().height() + 14;
    FStrip->setFixedHeight(TabsHeight);
    connect(FStrip->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            [this, TabsHeight](int, int Max) {
                // A maximum above 0 means the tabs are wider than the viewport and the bar shows,
                // so its height is added; it is taken off when the range falls back to 0.
                FStrip->setFixedHeight(
                    TabsHeight +
                    (Max > 0 ? FStrip->horizontalScrollBar()->sizeHint().height() : 0));
            });
    FStack = new QStackedWidget;
    FBlank = new QWidget;
    FStack->addWidget(FBlank);
    auto* Layout = new QVBoxLayout(this);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addWidget(FStrip);
    Layout->addWidget(FStack, 1);
    connect(FStrip->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Index) {
                // An invalid index comes with a model reset; a row already current was handled by
                // whoever set it, so a change is never reported twice.
                if (!Index.isValid() || Index.row() == FCurrent) return;
                FCurrent = Index.row();
                Show(FCurrent);
                FStrip->AnnounceCurrent(FCurrent);
                emit CurrentChanged(FCurrent);
            });
}

int TPageControl::AddTab(const QString& Caption, QWidget* Page) {
    // For the first tab of an empty control, AddTabs makes it current before Page is attached, so
    // PageNeeded(0) is emitted first and SetPage then deletes and replaces whatever that handler
    // set.
    AddTabs({Caption});
    if (Page) SetPage(Count() - 1, Page);
    return Count() - 1;
}

void TPageControl::AddTabs(const QStringList& Captions) {
    FCaptions << Captions;
    // Count() reads FPages, so pages must grow with the captions before SyncStrip and
    // SetCurrentIndex use it.
    FPages.resize(FPages.size() + size_t(Captions.size()), nullptr);
    SyncStrip();
    // Only tabs added to a control with no current tab choose one; later additions keep the
    // current tab.
    if (FCurrent < 0 && Count() > 0) SetCurrentIndex(0);
}

void TPageControl::SyncStrip() {
    QStringList Texts;
    Texts.reserve(FCaptions.size());
    for (const QString& Caption : std::as_const(FCaptions))
        Texts << Shown(Caption);
    // The reset and the reselection below would otherwise reach the currentChanged handler.
    const QSignalBlocker Quiet(FStrip->selectionModel());
    // Cached accessible tabs are keyed by row, so they are dropped before the rows change.
    FStrip->ForgetTabs();
    FModel->setStringList(Texts);
    // Resetting the string list clears the strip's current index, so the current row is set again.
    if (FCurrent >= 0 && FCurrent < Count()) FStrip->setCurrentIndex(FModel->index(FCurrent));
}

void TPageControl::SetPage(int Index, QWidget* Page) {
    // Index must name an existing tab; it is not checked.
    delete FPages[size_t(Index)];
    FPages[size_t(Index)] = Page;
    FStack->addWidget(Page);
    // Only the current tab's page is brought up; others wait in the stack.
    if (Index == FCurrent) FStack->setCurrentWidget(Page);
}

QWidget* TPageControl::Page(int Index) const {
    return Index >= 0 && Index < Count() ? FPages[size_t(Index)] : nullptr;
}

void TPageControl::SetCurrentIndex(int Index) {
    if (Index < 0 || Index >= Count()) return;
    FStrip->setCurrentIndex(FModel->index(Index)); // signals the change
    if (FCurrent != Index) {                       // the strip's selection was there already
        FCurrent = Index;
        Show(Index);
        FStrip->AnnounceCurrent(Index);
        emit CurrentChanged(Index);
    }
}

void TPageControl::Show(int Index) {
    if (Index < 0 || Index >= Count()) {
        FStack->setCurrentWidget(FBlank);
        return;
    }
    // A PageNeeded handler may call SetPage at once; the next line reads the slot again and falls
    // back to the blank widget.
    if (!FPages[size_t(Index)]) emit PageNeeded(Index);
    FStack->setCurrentWidget(FPages[size_t(Index)] ? FPages[size_t(Index)] : FBlank);
}

void TPageControl::RemoveTabsFrom(int First) {
    if (First >= Count()) return;
    for (int i = Count() - 1; i >= First; --i)
        delete FPages[size_t(i)];
    FPages.resize(size_t(First));
    FCaptions = FCaptions.mid(0, First);
    // When the current tab goes, the first tab becomes current if any remain, else none: with five
    // tabs, current 3, RemoveTabsFrom(2) gives 0 and RemoveTabsFrom(0) gives -1. No CurrentChanged
    // is emitted for it.
    if (FCurrent >= First) FCurrent = First > 0 ? 0 : -1;
    SyncStrip();
    Show(FCurrent);
}

QString TPageControl::ShownCaption(int Index) const {
    return Index >= 0 && Index < Count() ? Shown(FCaptions[Index]) : QString();
}

QListView* TPageControl::TabStrip() const {
    return FStrip;
}
