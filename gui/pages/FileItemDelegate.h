#pragma once

#include <QFont>
#include <QSize>
#include <QStringList>
#include <QStyledItemDelegate>
#include <vector>

class QListView;

// The lines a name takes under an icon Width pixels wide in Font: the name
// whole on one line or on two (broken after a "_", "-" or space, or before
// a ".", in the first line's second half where there is one, anywhere
// else), or, when two lines cannot hold it, cut in the middle where the
// lines meet: its start and "…" on the first, as much of its end as fits
// on the second, for names of a series differ at their ends.
QStringList IconNameLines(const QString& Name, const QFont& Font, int Width);

// How the items of the folder and file lists are measured and explained:
// each name as wide as it needs, so that a name is cut only where the list
// itself is too narrow for it, and a cut name shows whole as a tooltip. In
// the icon view a name takes up to two lines under its icon.
class TFileItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    bool helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& Option,
                   const QModelIndex& Index) override;

    // The lines drawn for Name in View's icon view, as wide as its grid.
    static QStringList IconLines(const QListView& View, const QString& Name);
    // The height of an item of View's icon view with two lines of text: the
    // least height of its grid.
    static int IconItemHeight(const QListView& View);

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
