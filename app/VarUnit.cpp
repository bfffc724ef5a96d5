/*
 * Stateless helpers shared by windows: reading a list's selected text, taking a lower-cased
 * extension, and logging a name's hash line.
 */
#include "app/VarUnit.h"

#include "app/LogFormUnit.h"
#include "archive/BSATypes.h"

#include <QFileInfo>
#include <QListView>

QString GetSelectedItem(const QListView& List) {
    const QModelIndexList Selected = List.selectionModel()->selectedIndexes();
    return Selected.isEmpty() ? QString() : Selected.first().data().toString();
}

QString GetLowerExt(const QString& FileName) {
    const qsizetype Dot = FileName.lastIndexOf(u'.');
    // A dot counts only after the last backslash or colon, so "a.b\c" gives empty text; a trailing
    // zero character is dropped from the result.
    const qsizetype Folder = qMax(FileName.lastIndexOf(u'\\'), FileName.lastIndexOf(u':'));
    QString Ext = Dot > Folder ? FileName.mid(Dot).toLower() : QString();
    if (Ext.endsWith(QChar(0))) Ext.chop(1);
    return Ext;
}

bool LogNameHash(TLogForm& Log, const QString& Text) {
    const QString Line = NameHashLine(Text);
    if (!Line.isEmpty()) Log.AddLog(Line);
    return !Line.isEmpty();
}
