#pragma once

#include <QStringList>

// At most Max lines of a list for a message, then how many more there are.
inline QString Listed(const QStringList& Lines, qsizetype Max = 30) {
    QStringList Shown = Lines.mid(0, Max);
    if (Lines.size() > Max) Shown << QStringLiteral("… и ещё %1").arg(Lines.size() - Max);
    return Shown.join(u'\n');
}
