#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What will go wrong in an archive made of these files, found before it is
// written. None of it stops the writer; what the writer refuses, it refuses
// itself, with its own error.
struct TPackWarning {
    enum TKind {
        HashClash, // different names, the same hash pair: lookups cannot tell them apart
        CodePage,  // names the archive's code page cannot hold
        SameName,  // one name more than once: the archive gets an entry per file
        TooLarge,  // past 1.8 GiB, near the end of the format's 32-bit offsets
    };
    TKind Kind;
    QStringList Names; // for a clash or a repeat, the names of one group
    qint64 TotalSize = 0;
};

// Names are the archive names of the files (compared lower-cased, as the
// writer stores them); TotalSize is their size in bytes. Warnings come in
// the order of the kinds, each kind's groups by their first name.
std::vector<TPackWarning> PackWarnings(const QStringList& Names, qint64 TotalSize);

// The size beyond which TooLarge is given.
constexpr qint64 PackSizeWarningLimit = qint64(1.8 * 1024 * 1024 * 1024);
