#pragma once

#include <QString>
#include <QStringView>

// Who provides a path in a data set, as the game decides it. Paths are
// compared as archive names are: "\" and "/" alike, letter case ignored.
// Loose files in data folders override every archive; among folders the
// later one wins (data-local is the last), among archives the later listed.

enum class TProviderKind : quint8 { Archive, Folder };

// A provider's place: its kind and its position among the providers of that
// kind in the order they were given, lowest priority first.
struct TProviderRank {
    TProviderKind Kind = TProviderKind::Archive;
    int Position = 0;
};

// Whether A's copy of a path wins over B's.
bool Outranks(const TProviderRank& A, const TProviderRank& B);

// Name as the set compares it: lower case, "/" turned into "\", appended to
// Out. Equal keys are the same path.
void AppendPathKey(QStringView Name, QString& Out);
QString PathKey(QStringView Name);
