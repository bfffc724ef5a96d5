#pragma once

#include <QFont>
#include <QSize>
#include <QStyledItemDelegate>
#include <vector>

// How the items of the folder and file lists are measured and explained:
// each name as wide as it needs, so that a name is cut only where the list
// itself is too narrow for it, and a cut name shows whole as a tooltip.
class TFileItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                   const QModelIndex& Index) override;

private:
    // The width of Text in the item's font.
    int TextWidth(const QString& Text, const QFont& Font) const;

    // A folder of 50,000 files is measured at every layout: names are
    // measured by the advances of their characters, each asked of the
    // font once, instead of shaping every name (kerning only narrows a
    // name, so the sum never cuts one).
    mutable QFont FTableFont;
    mutable std::vector<qint16> FAdvances; // by UTF-16 code unit; -1 not asked yet
    mutable QFont FBaseFont;
    mutable QSize FBase; // an item's size without its text
    mutable bool FMeasured = false;
};
