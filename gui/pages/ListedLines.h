#pragma once

#include "core/platform/PrintableText.h"

#include <QCoreApplication>
#include <QStringList>

// At most Max lines of a list for a message, then how many more there are.
// Each line is one item (a name, a failure): a control character in it is
// shown as "?", so that it cannot forge lines of the message.
inline QString Listed(const QStringList& Lines, qsizetype Max = 30) {
    QStringList Shown;
    for (const QString& Line : Lines.mid(0, Max))
        Shown << PrintableText(Line);
    if (Lines.size() > Max)
        Shown << QCoreApplication::translate("ListedLines", "… и ещё %1").arg(Lines.size() - Max);
    return Shown.join(u'\n');
}
