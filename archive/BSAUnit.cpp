/*
 * Opens a version-256 archive and builds its entry table in memory. Construction reads the 12-byte
 * header and derives each section's absolute start. It then checks that the tables fit in the file
 * and reads sizes and data offsets, name offsets, names and hashes in that order while reporting
 * progress; an inconsistent header or table throws a file error. Name lookups use a lazily built
 * case-insensitive hash index or a substring scan, and a folder tree is built on first request.
 */
#include "archive/BSAUnit.h"

#include "platform/CodePage.h"
#include "platform/SharedString.h"

#include <limits>

namespace {

// Section starts are kept in qint32, so each derived position must stay within this bound.
constexpr qint64 MaxPosition = std::numeric_limits<qint32>::max();

// Hash of a name folded the way a case-insensitive comparison folds it, so
// that names equal without regard to case meet in one slot chain.
quint32 FoldedHash(QStringView Name) {
    // FNV-1a over case-folded code points; a surrogate pair is joined first so that folding sees
    // the whole character.
    quint32 H = 2166136261u;
    const qsizetype N = Name.size();
    const char16_t* S = Name.utf16();
    for (qsizetype i = 0; i < N; ++i) {
        char32_t C = S[i];
        if (QChar::isHighSurrogate(C) && i + 1 < N && QChar::isLowSurrogate(S[i + 1]))
            C = QChar::surrogateToUcs4(char16_t(C), S[++i]);
        C = QChar::toCaseFolded(C);
        H = (H ^ quint32(C)) * 16777619u;
    }
    return H;
}

bool EqualIgnoreCase(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Hides the progress bar if opening fails half way.
struct TProgressGuard {
    IProgress* Progress = nullptr;
    ~TProgressGuard() {
        if (Progress) Progress->SetVisible(false);
    }
};

} // namespace

TBSA::TBSA(const QString& BSAPathName, IProgress* Progress)
    : TBSA(std::make_unique<TLockedFile>(BSAPathName), Progress) {
    // Only this constructor knows the path. It splits the path at the last forward slash, so
    // "d/x.bsa" gives the name "x.bsa" and the folder "d/".
    BSAPathFileName = BSAPathName;
    const qsizetype Slash = BSAPathName.lastIndexOf(u'/');
    BSAFileName = BSAPathName.mid(Slash + 1);
    DataFilesPath = BSAPathName.left(Slash + 1);
}

// FReader is built over *F, so F has to be set first; the members' declaration order is what makes
// this hold.
TBSA::TBSA(std::unique_ptr<TByteSource> Source, IProgress* Progress)
    : F(std::move(Source)), FProgress(Progress), FReader(std::make_unique<TEntryReader>(*F)) {
    BSAPathFileName = F->Name();
    BSAFileName = BSAPathFileName;
    ReadHeader();
    ReadDirectory();
}

TBSA::~TBSA() = default;

void TBSA::ThrowBadArchive(const QString& Reason) const {
    ThrowFileError(QStringLiteral("not a valid archive:"), F->Name(), Reason);
}

void TBSA::ReadHeader() {
    // A file shorter than the header leaves the missing header bytes at 0.
    char Bytes[BSAHeaderSize] = {};
    F->ReadExact(0, Bytes, qMin<qint64>(BSAHeaderSize, F->Size()));
    Header.VersionNumber = LoadInt(Bytes);
    Header.DataSectionSize = LoadInt(Bytes + 4);
    Header.FilesCount = LoadInt(Bytes + 8);

    const qint64 N = Header.FilesCount;
    if (N < 0) ThrowBadArchive(QStringLiteral("negative entry count %1").arg(N));
    // The sums are done in 64 bits so that a huge count cannot wrap before the 2 GiB check.
    // Example: DataSectionSize 100 and 5 entries put the names at 72, the hash table at 112 and
    // the data at 152.
    const qint64 HashTable = qint64(Header.DataSectionSize) + 12;
    const qint64 Data = HashTable + 8 * N;
    if (12 + 12 * N > MaxPosition || Data > MaxPosition)
        ThrowBadArchive(QStringLiteral("the header describes sections beyond 2 GiB"));

    SectionPos.Header1 = 0;
    SectionPos.FileSize_OffsetForFileData2 = 12;
    SectionPos.OffsetForFileName3 = qint32(12 + 8 * N);
    SectionPos.FileNames4 = qint32(12 + 12 * N);
    SectionPos.HashTable5 = qint32(HashTable);
    SectionPos.BlodData6 = qint32(Data);
    FilesCount = qint32(N);
}

void TBSA::ReadDirectory() {
    const qint64 N = FilesCount;
    if (N == 0) return;

    // Everything the header promises must be in the file before anything of
    // its size is allocated.
    const qint64 FileSize = F->Size();
    const qint64 Names = SectionPos.FileNames4;
    const qint64 HashTable = SectionPos.HashTable5;
    const qint64 TablesEnd = SectionPos.BlodData6;
    // Tables up to the names must fit in the file, the names section must not have negative
    // length, and the hash table must end within the file.
    if (Names > FileSize)
        ThrowBadArchive(QStringLiteral("%1 entries need %2 bytes of tables, the file has %3 bytes")
                            .arg(N)
                            .arg(Names)
                            .arg(FileSize));
    if (HashTable < Names)
        ThrowBadArchive(QStringLiteral("the names section ends at %1, before it starts at %2")
                            .arg(HashTable)
                            .arg(Names));
    if (TablesEnd > FileSize)
        ThrowBadArchive(
            QStringLiteral("the hash table ends at %1, past the end of the file (%2 bytes)")
                .arg(TablesEnd)
                .arg(FileSize));

    // Destroyed on any exit from ReadDirectory, normal or thrown, so the bar is always hidden
    // again.
    TProgressGuard Guard{FProgress};
    // One step per entry for each of sizes, name offsets and names; the hash pass is not counted.
    // 3N fits in int because 12N already passed the 2 GiB check.
    const int Max = int(3 * N);
    if (FProgress) {
        FProgress->SetMax(Max);
        FProgress->SetPosition(0);
        FProgress->SetVisible(true);
    }
    int Counter = 0;
    auto Step = [&](qint64 i) {
        ++Counter;
        if (FProgress && i % 100 == 0) FProgress->SetPosition(Counter);
    };

    // Tables are read piece by piece through one buffer, so nothing but the
    // entries themselves and their names takes memory in proportion to N.
    std::vector<char> Piece(size_t(qMin<qint64>(1 << 18, qMax(12 * N, HashTable - Names))));
    // N is at least 1 here, so the buffer holds at least 12 bytes, PerPiece is at least 1 for 4-
    // or 8-byte records, and the loop always advances.
    auto ReadRecords = [&](qint64 Position, qint64 RecordSize, auto Visit) {
        const qint64 PerPiece = qint64(Piece.size()) / RecordSize;
        for (qint64 First = 0; First < N; First += PerPiece) {
            const qint64 Count = qMin(PerPiece, N - First);
            F->ReadExact(Position + First * RecordSize, Piece.data(), Count * RecordSize);
            for (qint64 k = 0; k < Count; ++k)
                Visit(Piece.data() + k * RecordSize, First + k);
        }
    };

    A.resize(size_t(N));
    ReadRecords(12, 8, [&](const char* P, qint64 i) {
        TFileData& E = A[size_t(i)];
        E.FileSize = LoadInt(P);
        // Stored offsets count from the data section; the 64-bit sum keeps a huge offset from
        // wrapping, and CheckRange rejects it when the entry is copied.
        E.FilePosInBlob = qint64(LoadInt(P + 4)) + TablesEnd;
        Step(i);
    });
    if (FProgress) FProgress->SetPosition(Counter);

    // Names lie in the names section in entry order; a name's length comes
    // from the next name's offset, so offsets must ascend.
    ReadRecords(SectionPos.OffsetForFileName3, 4, [&](const char* P, qint64 i) {
        // Name offsets count from the names section: offsets 0 and 6 with names at 72 give
        // positions 72 and 78.
        const qint64 Pos = qint64(LoadInt(P)) + Names;
        if (i == 0 && Pos < Names)
            ThrowBadArchive(QStringLiteral("the name of entry 0 starts before the names section"));
        // Strict ascent gives each name at least one unit, the slot that is then overwritten as
        // its terminator.
        if (i > 0 && Pos <= A[size_t(i - 1)].FileNamePos)
            ThrowBadArchive(QStringLiteral("name offsets do not ascend at entry %1").arg(i));
        if (Pos >= HashTable)
            ThrowBadArchive(
                QStringLiteral("the name of entry %1 lies beyond the names section").arg(i));
        A[size_t(i)].FileNamePos = qint32(Pos);
        Step(i);
    });
    if (FProgress) FProgress->SetPosition(Counter);

    // All names live in one block; each entry's name is a slice of it.
    QString Block(HashTable - Names, Qt::Uninitialized);
    char16_t* Units = reinterpret_cast<char16_t*>(Block.data());
    for (qint64 Done = 0; Done < Block.size();) {
        const qint64 Count = qMin<qint64>(qint64(Piece.size()), Block.size() - Done);
        F->ReadExact(Names + Done, Piece.data(), Count);
        // Each byte becomes exactly one UTF-16 unit, so piece offsets in the file equal offsets in
        // Block.
        AnsiToUnicodeInto(Piece.data(), Count, Units + Done);
        Done += Count;
    }
    TSliceMaker Slices(Block, qsizetype(N));
    for (qint64 i = 0; i < N; ++i) {
        TFileData& E = A[size_t(i)];
        const qint64 Start = E.FileNamePos - Names;
        // A name runs up to the next name's start, or to the hash table for the last name. With
        // names at 72 and 76, the first covers units 0 to 3, and unit 3 is zeroed and dropped,
        // leaving three characters.
        const qint64 End = (i + 1 < N ? qint64(A[size_t(i + 1)].FileNamePos) : HashTable) - Names;
        Units[End - 1] = 0; // the name's own terminator, whatever the file holds there
        E.FileName = Slices.Slice(Start, End - 1 - Start);
        if (i + 1 < N) Step(i); // the last name is not counted
    }

    ReadRecords(HashTable, 8, [&](const char* P, qint64 i) {
        A[size_t(i)].Hash1 = LoadCardinal(P);
        A[size_t(i)].Hash2 = LoadCardinal(P + 4);
    });
    if (FProgress) FProgress->SetPosition(Max);
}

// Built on the first call from every entry and reused afterwards.
const TBSARootFolders& TBSA::Root() const {
    if (!FRoot) {
        FRoot = std::make_unique<TBSARootFolders>();
        for (size_t i = 0; i < A.size(); ++i)
            FRoot->AddBSAFile(A[i].FileName, qint32(i));
    }
    return *FRoot;
}

void TBSA::BuildNameIndex() const {
    // Capacity is the smallest power of two that is at least 16 and at least twice the entry
    // count, e.g. 64 for 20 entries. The table is then at most half full, so every probe reaches
    // an empty slot.
    size_t Capacity = 16;
    while (Capacity < A.size() * 2)
        Capacity *= 2;
    FNameSlots.assign(Capacity, TNameSlot{});
    const size_t Mask = Capacity - 1;
    for (size_t i = 0; i < A.size(); ++i) {
        const quint32 H = FoldedHash(A[i].FileName);
        for (size_t s = H & Mask;; s = (s + 1) & Mask) {
            TNameSlot& Slot = FNameSlots[s];
            if (Slot.Index < 0) {
                Slot = TNameSlot{qint32(i), H};
                break;
            }
            // Among names equal without regard to case, only the first in table order gets a slot,
            // so lookups return the lowest index.
            if (Slot.Hash == H && EqualIgnoreCase(A[size_t(Slot.Index)].FileName, A[i].FileName))
                break; // an earlier entry answers for this name
        }
    }
}

int TBSA::GetBSAIndexIgnoreCase(const QString& BSAFile) const {
    if (A.empty()) return -1;
    if (FNameSlots.empty()) BuildNameIndex();
    const quint32 H = FoldedHash(BSAFile);
    const size_t Mask = FNameSlots.size() - 1;
    for (size_t s = H & Mask;; s = (s + 1) & Mask) {
        const TNameSlot& Slot = FNameSlots[s];
        if (Slot.Index < 0) return -1;
        if (Slot.Hash == H && EqualIgnoreCase(A[size_t(Slot.Index)].FileName, BSAFile))
            return Slot.Index;
    }
}

int TBSA::GetBSAIndex(const QString& BSAFile) const {
    // A case-sensitive substring test that returns the first entry containing the text, so "a.dds"
    // also matches an earlier "xa.dds".
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].FileName.contains(BSAFile, Qt::CaseSensitive)) return int(i);
    return -1;
}

qint64 TBSA::TotalSize() const {
    qint64 Total = 0;
    for (const TFileData& E : A)
        Total += E.FileSize;
    return Total;
}
