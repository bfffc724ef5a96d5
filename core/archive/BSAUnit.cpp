#include "core/archive/BSAUnit.h"

#include "core/archive/ArchiveFormat.h"

#include "core/platform/CodePage.h"
#include "core/platform/MemoryHints.h"

#include <QFileInfo>

namespace {

// Hash of a name folded the way a case-insensitive comparison folds it, so
// that names equal without regard to case meet in one slot chain.
quint32 FoldedHash(QStringView Name) {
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

bool EqualIgnoreCase(QStringView A, QStringView B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

TBSA::TBSA(const QString& BSAPathName, IProgress* Progress)
    : TBSA(std::make_unique<TLockedFile>(BSAPathName), Progress) {
    // Absolute, so that loose files beside it are found whatever the
    // current folder is when they are looked for.
    BSAPathFileName = QFileInfo(BSAPathName).absoluteFilePath();
    const qsizetype Slash = BSAPathFileName.lastIndexOf(u'/');
    BSAFileName = BSAPathFileName.mid(Slash + 1);
    DataFilesPath = BSAPathFileName.left(Slash + 1);
}

TBSA::TBSA(std::unique_ptr<TByteSource> Source, IProgress* Progress)
    : F(std::move(Source)), FProgress(Progress), FOwner(std::this_thread::get_id()) {
    BSAPathFileName = F->Name();
    BSAFileName = BSAPathFileName;
    // The later formats are told by their first bytes and read by their own
    // readers; the version-256 family is read here.
    char Head[8] = {};
    const qint64 HeadSize = qMin<qint64>(sizeof Head, F->Size());
    F->ReadExact(0, Head, HeadSize);
    FFormat = ArchiveFormatOf(QByteArrayView(Head, HeadSize));
    FReader = std::make_unique<TEntryReader>(NewReader());
    if (FFormat) {
        FFormat->ReadTables(*F, FProgress, A, FNames);
        FilesCount = qint32(A.size());
        return;
    }
    ReadHeader();
    ReadDirectory();
}

TBSA::~TBSA() = default;

QString TBSA::FormatName() const {
    return FFormat ? FFormat->Name() : QStringLiteral("BSA %1").arg(BSAVersion);
}

void TBSA::AssertOwnerThread() const {
    Q_ASSERT_X(std::this_thread::get_id() == FOwner, "TBSA",
               "an archive is used by the thread that opened it");
}

void TBSA::ThrowBadArchive(const QString& Reason) const {
    // A file without a whole header of the format's version was never an
    // archive of this format; one that has it is a damaged archive.
    const bool OfThisKind = F->Size() >= BSAHeaderSize && Header.VersionNumber == BSAVersion;
    ThrowFileError(TFileAction::OpenArchive, F->Name(),
                   OfThisKind ? TFailure::DamagedHeader : TFailure::NotArchive, Reason);
}

void TBSA::ReadHeader() {
    // A file shorter than the header leaves the missing header bytes at 0.
    char Bytes[BSAHeaderSize] = {};
    F->ReadExact(0, Bytes, qMin<qint64>(BSAHeaderSize, F->Size()));
    Header.VersionNumber = LoadInt(Bytes);
    Header.DataSectionSize = LoadInt(Bytes + 4);
    Header.FilesCount = LoadInt(Bytes + 8);
    // Another generation's archive or any other file is told for what it
    // is, before its other fields are taken for this layout.
    const QString Kind = ArchiveKindFault(Bytes, F->Size());
    if (!Kind.isEmpty()) ThrowBadArchive(Kind);
    // Everything the header promises must be in the file before anything
    // of its size is allocated.
    const QString Fault = HeaderLayoutFault(Header, F->Size(), SectionPos);
    if (!Fault.isEmpty()) ThrowBadArchive(Fault);
    FilesCount = Header.FilesCount;
}

// Long on purpose: the tables are read in large pieces and checked as they
// come, in the order of the file; split, the checks would lose that order.
void TBSA::ReadDirectory() {
    const qint64 N = FilesCount;
    if (N == 0) return;
    const qint64 Names = SectionPos.FileNames4;
    const qint64 HashTable = SectionPos.HashTable5;
    const qint64 TablesEnd = SectionPos.BlodData6;

    const TProgressHider Guard{FProgress}; // hidden again if opening fails half way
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
    auto ReadRecords = [&](qint64 Position, qint64 RecordSize, auto Visit) {
        const qint64 PerPiece = qint64(Piece.size()) / RecordSize;
        for (qint64 First = 0; First < N; First += PerPiece) {
            const qint64 Count = qMin(PerPiece, N - First);
            F->ReadExact(Position + First * RecordSize, Piece.data(), Count * RecordSize);
            for (qint64 k = 0; k < Count; ++k)
                Visit(Piece.data() + k * RecordSize, First + k);
        }
    };

    A.reserve(size_t(N));
    AdviseHugePages(A.data(), size_t(N) * sizeof(TFileData));
    A.resize(size_t(N));
    ReadRecords(12, 8, [&](const char* P, qint64 i) {
        TFileData& E = A[size_t(i)];
        E.FileSize = LoadInt(P);
        E.FilePosInBlob = qint64(LoadInt(P + 4)) + TablesEnd;
        Step(i);
    });
    if (FProgress) FProgress->SetPosition(Counter);

    // Names lie in the names section in entry order; a name's length comes
    // from the next name's offset, so offsets must ascend.
    ReadRecords(SectionPos.OffsetForFileName3, 4, [&](const char* P, qint64 i) {
        const qint64 Pos = qint64(LoadInt(P)) + Names;
        const QString Fault =
            NameOffsetFault(i, Pos, i > 0 ? A[size_t(i - 1)].FileNamePos : -1, SectionPos);
        if (!Fault.isEmpty()) ThrowBadArchive(Fault);
        A[size_t(i)].FileNamePos = qint32(Pos);
        Step(i);
    });
    if (FProgress) FProgress->SetPosition(Counter);

    // All names are decoded into one block; each entry's name is a view of it.
    FNames = QString(HashTable - Names, Qt::Uninitialized);
    char16_t* Units = reinterpret_cast<char16_t*>(FNames.data());
    AdviseHugePages(Units, size_t(FNames.size()) * sizeof(char16_t));
    for (qint64 Done = 0; Done < FNames.size();) {
        const qint64 Count = qMin<qint64>(qint64(Piece.size()), FNames.size() - Done);
        F->ReadExact(Names + Done, Piece.data(), Count);
        AnsiToUnicodeInto(Piece.data(), Count, Units + Done);
        Done += Count;
    }
    for (qint64 i = 0; i < N; ++i) {
        TFileData& E = A[size_t(i)];
        const qint64 Start = E.FileNamePos - Names;
        const qint64 End = (i + 1 < N ? qint64(A[size_t(i + 1)].FileNamePos) : HashTable) - Names;
        Units[End - 1] = 0; // the name's own terminator, whatever the file holds there
        E.FileName = QStringView(Units + Start, End - 1 - Start);
        if (i + 1 < N) Step(i); // the last name is not counted
    }

    ReadRecords(HashTable, 8, [&](const char* P, qint64 i) {
        A[size_t(i)].Hash1 = LoadCardinal(P);
        A[size_t(i)].Hash2 = LoadCardinal(P + 4);
    });
    if (FProgress) FProgress->SetPosition(Max);
}

const TBSARootFolders& TBSA::Root() const {
    AssertOwnerThread();
    if (!FRoot) {
        FRoot = std::make_unique<TBSARootFolders>();
        for (size_t i = 0; i < A.size(); ++i)
            FRoot->AddBSAFile(A[i].FileName, qint32(i));
    }
    return *FRoot;
}

void TBSA::BuildNameIndex() const {
    AssertOwnerThread();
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
