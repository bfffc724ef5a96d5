#pragma once

#include <QHash>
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

// The archive names of a pack as it changes, counted by their hash pair, so
// that what will go wrong is known after each change without going over
// every name again. Names are given lower-cased, as the writer stores them.
// Only a count is kept per hash: the names behind a hash that counts more
// than once are asked for when the warnings are made, which is rare.
class TPackNames {
public:
    void Add(QStringView LowerName);
    // One occurrence of the name goes.
    void Remove(QStringView LowerName);
    void Clear();
    // Room for this many names more.
    void Reserve(size_t More) { FCounts.reserve(FCounts.size() + qsizetype(More)); }
    // Whether some hash counts more than once: only then do the warnings
    // need the names.
    bool AnyShared() const { return FShared > 0; }
    bool Shared(QStringView LowerName) const;
    // SharedNames are the names whose hash counts more than once, each as
    // often as it is in the pack; TotalSize is the pack's size in bytes.
    // Warnings come in the order of the kinds, each kind's groups by their
    // first name.
    std::vector<TPackWarning> Warnings(const QStringList& SharedNames, qint64 TotalSize) const;

private:
    QHash<quint64, int> FCounts;
    int FShared = 0;                  // hashes counted more than once
    QHash<QString, int> FUnencodable; // name, occurrences
};

// The warnings of a pack of these names (any letter case) at once.
std::vector<TPackWarning> PackWarnings(const QStringList& Names, qint64 TotalSize);

// How many hash clashes are listed before the rest are only counted: a tree
// of 20,000 generated names can clash in hundreds of groups, and a list of
// them all buries every other warning.
constexpr qsizetype ListedClashes = 20;

// Warnings as they are listed: the first Max hash clashes (all of them when
// Max < 0) and every other warning, in their order; Hidden is set to the
// number of clashes left out.
std::vector<TPackWarning> ListedWarnings(const std::vector<TPackWarning>& All, qsizetype Max,
                                         qsizetype& Hidden);

// The size beyond which TooLarge is given.
constexpr qint64 PackSizeWarningLimit = qint64(1.8 * 1024 * 1024 * 1024);
