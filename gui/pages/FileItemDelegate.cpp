#include "gui/pages/FileItemDelegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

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
    if (Option.decorationPosition == QStyleOptionViewItem::Top)
        return QStyledItemDelegate::sizeHint(Option, Index);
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

bool TFileItemDelegate::helpEvent(QHelpEvent* Event, QAbstractItemView* View,
                                  const QStyleOptionViewItem& Option, const QModelIndex& Index) {
    if (!Event || !View || Event->type() != QEvent::ToolTip || !Index.isValid())
        return QStyledItemDelegate::helpEvent(Event, View, Option, Index);
    const QString Text = Index.data(Qt::DisplayRole).toString();
    const QRect Item = View->visualRect(Index);
    const bool IconView = Option.decorationPosition == QStyleOptionViewItem::Top;
    // A name cut short shows whole; a name shown whole needs no tooltip.
    const int Needed =
        IconView ? TextWidth(Text, Option.font) + 4 : sizeHint(Option, Index).width();
    if (Needed > Item.width()) {
        QToolTip::showText(Event->globalPos(), Text, View->viewport(), Item);
    } else {
        QToolTip::hideText();
    }
    return true;
}
