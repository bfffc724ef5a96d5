#include "core/archive/BSAVerify.h"

#include "core/archive/ArchiveFormat.h"
#include "core/archive/BSAEntryReader.h"
#include "core/archive/BSATypes.h"
#include "core/platform/CodePage.h"

#include <algorithm>
#include <vector>

// Long on purpose: one pass of checks in the order of the file, each
// a few lines, that the problems come out in.
namespace {

// A later format: its tables as its reader checks them, the name hashes it
// keeps, then every entry unpacked, each fault on a line of its own.
QStringList VerifyLaterArchive(const TByteSource& Source, IArchiveFormat& Format) {
    QStringList Problems;
    TFileDataArray Entries;
    QString Names; // the entries' names are views of it
    try {
        Format.ReadTables(Source, nullptr, Entries, Names);
    } catch (const TFileError& E) {
        Problems << QStringLiteral("header: ") + E.Reason();
        return Problems;
    }
    Problems << Format.HashFaults(Entries);
    TEntryReader Reader(Source, &Format);
    QByteArray Bytes;
    for (size_t i = 0; i < Entries.size(); ++i) {
        try {
            Reader.CopyTo(Entries[i], Bytes);
        } catch (const TFileError& E) {
            Problems << QStringLiteral("entry %1: %2").arg(i).arg(E.Reason());
        }
    }
    return Problems;
}

} // namespace

QStringList VerifyArchive(const TByteSource& Source) {
    QStringList Problems;
    const qint64 FileSize = Source.Size();
    char Head[BSAHeaderSize] = {};
    Source.ReadExact(0, Head, qMin(BSAHeaderSize, FileSize));
    if (const auto Format = ArchiveFormatOf(QByteArrayView(Head, qMin<qint64>(8, FileSize))))
        return VerifyLaterArchive(Source, *Format);
    // Nothing else of a file of another kind means anything in this layout.
    const QString Kind = ArchiveKindFault(Head, FileSize);
    if (!Kind.isEmpty()) {
        Problems << QStringLiteral("header: ") + Kind;
        return Problems;
    }
    const TBSAHeader Header{LoadInt(Head), LoadInt(Head + 4), LoadInt(Head + 8)};
    TBSASectionPos S;
    const QString Fault = HeaderLayoutFault(Header, FileSize, S);
    if (!Fault.isEmpty()) {
        Problems << QStringLiteral("header: ") + Fault;
        return Problems;
    }
    const qint64 N = Header.FilesCount;
    if (N == 0) return Problems;
    const qint64 Names = S.FileNames4, HashTable = S.HashTable5, Data = S.BlodData6;

    QByteArray Block(Data - 12, Qt::Uninitialized);
    Source.ReadExact(12, Block.data(), Block.size());
    const char* Sizes = Block.constData();
    const char* NameOffsets = Sizes + 8 * N;
    const char* Hashes = Block.constData() + (HashTable - 12);
    // The start of the name of entry i, -1 when its offset is at fault.
    std::vector<qint64> Starts(static_cast<size_t>(N));
    for (qint64 i = 0, Previous = -1; i < N; ++i) {
        const qint64 Pos = Names + LoadInt(NameOffsets + 4 * i);
        const QString Offset = NameOffsetFault(i, Pos, Previous, S);
        if (!Offset.isEmpty()) Problems << QStringLiteral("entry %1: ").arg(i) + Offset;
        Starts[size_t(i)] = Offset.isEmpty() ? Pos : -1;
        if (Offset.isEmpty()) Previous = Pos;
    }

    struct TRange {
        qint64 Start, End, Index;
    };
    std::vector<TRange> Ranges;
    Ranges.reserve(size_t(N));
    quint64 PreviousKey = 0;
    // A name ends where the next good one starts.
    std::vector<qint64> Ends(static_cast<size_t>(N));
    for (qint64 i = N - 1, Next = HashTable; i >= 0; --i) {
        Ends[size_t(i)] = Next;
        if (Starts[size_t(i)] >= 0) Next = Starts[size_t(i)];
    }
    for (qint64 i = 0; i < N; ++i) {
        const qint64 Pos = Starts[size_t(i)], End = Ends[size_t(i)];
        const QString Label = QStringLiteral("entry %1").arg(i);
        QString Name;
        if (Pos >= 0) {
            const char* Bytes = Block.constData() + (Pos - 12);
            Name = AnsiToUnicode(Bytes, End - Pos - 1);
            if (Bytes[End - Pos - 1] != '\0')
                Problems << Label + QStringLiteral(" (%1): the name is not followed by a zero byte")
                                        .arg(Name);
            // Names are hashed lower-cased, as the writer and the game's
            // tools hash them, whatever case they are stored in.
            quint32 H1 = 0, H2 = 0;
            CalcHash(Name.toLower(), H1, H2);
            const quint32 S1 = LoadCardinal(Hashes + 8 * i), S2 = LoadCardinal(Hashes + 8 * i + 4);
            if (H1 != S1 || H2 != S2)
                Problems << Label +
                                QStringLiteral(" (%1): stored hash %2/%3, the name hashes to %4/%5")
                                    .arg(Name)
                                    .arg(S1)
                                    .arg(S2)
                                    .arg(H1)
                                    .arg(H2);
        }
        const QString Named = Name.isEmpty() ? Label : Label + QStringLiteral(" (%1)").arg(Name);

        const quint64 Key =
            MakeHashSortKey(LoadCardinal(Hashes + 8 * i), LoadCardinal(Hashes + 8 * i + 4));
        if (i > 0 && Key < PreviousKey)
            Problems << Named + QStringLiteral(": out of sort-key order");
        PreviousKey = Key;

        const qint64 Size = LoadInt(Sizes + 8 * i);
        const qint64 Start = Data + LoadInt(Sizes + 8 * i + 4);
        if (Size < 0)
            Problems << Named + QStringLiteral(": negative size %1").arg(Size);
        else if (Start < Data || Start + Size > FileSize)
            Problems << Named +
                            QStringLiteral(": data (%1 bytes at %2) lies outside the data section")
                                .arg(Size)
                                .arg(Start);
        else if (Size > 0)
            Ranges.push_back(TRange{Start, Start + Size, i});
    }

    std::sort(Ranges.begin(), Ranges.end(),
              [](const TRange& L, const TRange& R) { return L.Start < R.Start; });
    qint64 FurthestEnd = 0, FurthestIndex = -1;
    for (const TRange& R : Ranges) {
        if (FurthestIndex >= 0 && R.Start < FurthestEnd)
            Problems << QStringLiteral("entry %1: data overlaps the data of entry %2")
                            .arg(R.Index)
                            .arg(FurthestIndex);
        if (R.End > FurthestEnd) {
            FurthestEnd = R.End;
            FurthestIndex = R.Index;
        }
    }
    return Problems;
}
