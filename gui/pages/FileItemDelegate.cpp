#include "gui/pages/FileItemDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QListView>
#include <QStyle>
#include <QToolTip>

namespace {

// Where a name may break: after a "_", "-" or space, or before a ".",
// so that the extension stays whole with what ends the name.
bool BreaksBefore(const QString& Name, qsizetype At) {
    const QChar Before = Name[At - 1];
    return Before == u'_' || Before == u'-' || Before == u' ' || Name[At] == u'.';
}

// The greatest N in [Low, High] for which Fits(N), Fits holding up to some
// N and failing past it; Low - 1 when it fails at Low.
template <typename TFits> qsizetype LongestFitting(qsizetype Low, qsizetype High, TFits Fits) {
    qsizetype Best = Low - 1;
    while (Low <= High) {
        const qsizetype Mid = Low + (High - Low) / 2;
        if (Fits(Mid)) {
            Best = Mid;
            Low = Mid + 1;
        } else {
            High = Mid - 1;
        }
    }
    return Best;
}

} // namespace

QStringList IconNameLines(const QString& Name, const QFont& Font, int Width) {
    const QFontMetrics Metrics(Font);
    auto Fits = [&](const QString& Text) { return Metrics.horizontalAdvance(Text) <= Width; };
    if (Width <= 0 || Name.size() < 2 || Fits(Name)) return {Name};
    // The longest start that fits, never half of a surrogate pair, one
    // character at least so that every line shows something.
    qsizetype First = qMax<qsizetype>(
        1, LongestFitting(1, Name.size() - 1, [&](qsizetype N) { return Fits(Name.left(N)); }));
    if (First > 1 && Name[First - 1].isHighSurrogate()) --First;
    // Broken where a word ends when the rest fits after it and the first
    // line keeps more than half of what it could hold.
    for (qsizetype At = First; At > First / 2 && At > 0; --At)
        if (BreaksBefore(Name, At)) {
            if (Fits(Name.mid(At))) return {Name.left(At), Name.mid(At)};
            break;
        }
    if (Fits(Name.mid(First))) return {Name.left(First), Name.mid(First)};
    // Cut in the middle, where the lines meet: the start and "…" on the
    // first, as much of the end as fits on the second.
    const QString Ellipsis(QChar(0x2026));
    qsizetype Head = qMax<qsizetype>(
        0, LongestFitting(1, First, [&](qsizetype N) { return Fits(Name.left(N) + Ellipsis); }));
    if (Head > 0 && Name[Head - 1].isHighSurrogate()) --Head;
    qsizetype Tail = qMax<qsizetype>(0, LongestFitting(1, Name.size() - Head - 1, [&](qsizetype N) {
                                         return Fits(Name.right(N));
                                     }));
    if (Tail > 0 && Name[Name.size() - Tail].isLowSurrogate()) --Tail;
    return {Name.left(Head) + Ellipsis, Name.right(Tail)};
}

namespace {

bool IsIconView(const QStyleOptionViewItem& Option) {
    return Option.decorationPosition == QStyleOptionViewItem::Top;
}

const QStyle* StyleOf(const QWidget* Widget) {
    return Widget ? Widget->style() : QApplication::style();
}

// The width an item of the icon view may take: its grid's, or the item's
// own when the view has no grid; -1 for no bound.
int ItemRoom(const QWidget* Widget, const QRect& Item) {
    const auto* View = qobject_cast<const QListView*>(Widget);
    if (View && View->gridSize().isValid()) return View->gridSize().width();
    return Item.isValid() ? Item.width() : -1;
}

// The lines of Name under the icon of an item ItemWidth wide, the margins
// the style keeps at both sides of a text taken off.
QStringList LinesOf(const QString& Name, const QFont& Font, const QWidget* Widget, int ItemWidth) {
    if (ItemWidth < 0) return {Name};
    const int Margin =
        StyleOf(Widget)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Widget) + 1;
    return IconNameLines(Name, Font, ItemWidth - 2 * Margin);
}

// The item with its name in lines, for the style to measure and draw.
void SetIconText(QStyleOptionViewItem& Option) {
    Option.text =
        LinesOf(Option.text, Option.font, Option.widget, ItemRoom(Option.widget, Option.rect))
            .join(QChar::LineSeparator);
    Option.features &= ~QStyleOptionViewItem::WrapText;
    // Only a grid too low for two lines makes the style cut them again.
    Option.textElideMode = Qt::ElideMiddle;
}

} // namespace

QStringList TFileItemDelegate::IconLines(const QListView& View, const QString& Name) {
    return LinesOf(Name, View.font(), &View, ItemRoom(&View, QRect()));
}

int TFileItemDelegate::IconItemHeight(const QListView& View) {
    QStyleOptionViewItem Option;
    Option.initFrom(&View);
    Option.widget = &View;
    Option.font = View.font();
    Option.fontMetrics = View.fontMetrics();
    Option.decorationSize = View.iconSize();
    Option.decorationPosition = QStyleOptionViewItem::Top;
    Option.displayAlignment = Qt::AlignCenter;
    Option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    Option.text = QStringLiteral("Xg") + QChar(QChar::LineSeparator) + QStringLiteral("Xg");
    return StyleOf(&View)
        ->sizeFromContents(QStyle::CT_ItemViewItem, &Option, QSize(), &View)
        .height();
}

int TFileItemDelegate::TextWidth(const QString& Text, const QFont& Font) const {
    if (FAdvances.empty() || Font != FTableFont) {
        FTableFont = Font;
        FAdvances.assign(0x10000, -1);
    }
    const QFontMetrics Metrics(Font);
    int Width = 0;
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        // Pairs and marks join other characters: measure such a name whole.
        if (C.isSurrogate() || C.isMark()) return Metrics.horizontalAdvance(Text);
        qint16& Advance = FAdvances[U];
        if (Advance < 0) Advance = qint16(qMin(Metrics.horizontalAdvance(C), 0x7fff));
        Width += Advance;
    }
    return Width;
}

QSize TFileItemDelegate::sizeHint(const QStyleOptionViewItem& Option,
                                  const QModelIndex& Index) const {
    // The icon view lays its items on a grid, and takes few of them.
    if (IsIconView(Option)) {
        QStyleOptionViewItem Item = Option;
        initStyleOption(&Item, Index);
        SetIconText(Item);
        return StyleOf(Item.widget)
            ->sizeFromContents(QStyle::CT_ItemViewItem, &Item, QSize(), Item.widget);
    }
    if (!FMeasured || Option.font != FBaseFont) {
        // What the style adds around the text, told once from an item of
        // one character (no kerning to tell apart), icon and all.
        QStyleOptionViewItem Sample = Option;
        initStyleOption(&Sample, Index);
        Sample.text = QStringLiteral("x");
        const QWidget* Widget = Option.widget;
        const QStyle* Style = Widget ? Widget->style() : nullptr;
        const QSize Whole =
            Style ? Style->sizeFromContents(QStyle::CT_ItemViewItem, &Sample, QSize(), Widget)
                  : QStyledItemDelegate::sizeHint(Option, Index);
        FBase = QSize(Whole.width() - TextWidth(Sample.text, Option.font), Whole.height());
        FBaseFont = Option.font;
        FMeasured = true;
    }
    return QSize(FBase.width() + TextWidth(Index.data(Qt::DisplayRole).toString(), Option.font),
                 FBase.height());
}

void TFileItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const {
    if (!IsIconView(Option)) {
        QStyledItemDelegate::paint(Painter, Option, Index);
        return;
    }
    QStyleOptionViewItem Item = Option;
    initStyleOption(&Item, Index);
    SetIconText(Item);
    StyleOf(Item.widget)->drawControl(QStyle::CE_ItemViewItem, &Item, Painter, Item.widget);
}

bool TFileItemDelegate::helpEvent(QHelpEvent* Event, QAbstractItemView* View,
                                  const QStyleOptionViewItem& Option, const QModelIndex& Index) {
    if (!Event || !View || Event->type() != QEvent::ToolTip || !Index.isValid())
        return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
    const QString Text = Index.data(Qt::DisplayRole).toString();
    const QRect Item = View->visualRect(Index);
    // A name cut short shows whole; a name shown whole, on two lines or
    // one, needs no tooltip.
    const bool Cut =
        IsIconView(Option)
            ? LinesOf(Text, Option.font, View, ItemRoom(View, Item)).join(QString()) != Text
            : sizeHint(Option, Index).width() > Item.width();
    if (Cut) {
        QToolTip::showText(Event->globalPos(), Text, View->viewport(), Item);
    } else {
        QToolTip::hideText();
    }
    return true;
}
