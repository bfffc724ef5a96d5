#include "pack/BSAPackRaw.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileLayer.h"
#include "platform/FolderHandles.h"
#include "platform/OrderedRuns.h"

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 MaxPosition = std::numeric_limits<qint32>::max();
constexpr qint64 CopyBlock = 1 << 20;
// Sources are copied by the workers in batches of this many.
constexpr qint64 BatchFiles = 64;

[[noreturn]] void ThrowChanged(const TFileDataEx& E) {
    ThrowFileError(QStringLiteral("cannot pack"), E.ExplorerFile,
                   QStringLiteral("the file changed size while the archive was written"));
}

void PutInt(QByteArray& Out, qint64& At, qint32 Value) {
    qToLittleEndian<qint32>(Value, Out.data() + At);
    At += 4;
}

// A source file opened for the copy, closed on every path out.
class TSourceFile {
public:
    TSourceFile(const QString& Name, TFolderHandles& Folders) : FName(Name) {
        FHandle = Folders.OpenFile(Name);
        if (FHandle < 0) ThrowFileError(QStringLiteral("cannot read source file"), Name, errno);
    }
    TSourceFile(TSourceFile&& Other) noexcept
        : FName(std::move(Other.FName)), FHandle(Other.FHandle) {
        Other.FHandle = -1;
    }
    TSourceFile(const TSourceFile&) = delete;
    TSourceFile& operator=(const TSourceFile&) = delete;
    ~TSourceFile() {
        if (FHandle >= 0) ::close(FHandle);
    }
    // The size of the open file; a source that is not a regular file fails.
    qint64 Size() const {
        struct stat St {};
        if (::fstat(FHandle, &St) != 0)
            ThrowFileError(QStringLiteral("cannot read source file"), FName, errno);
        if (!S_ISREG(St.st_mode))
            ThrowFileError(QStringLiteral("cannot read source file"), FName,
                           QStringLiteral("not a file"));
        return St.st_size;
    }

    // Bytes read, 0 at the end.
    qint64 Read(char* Buffer, qint64 Count) {
        for (;;) {
            const ssize_t Got = ::read(FHandle, Buffer, size_t(Count));
            if (Got >= 0) return Got;
            if (errno != EINTR)
                ThrowFileError(QStringLiteral("cannot read source file"), FName, errno);
        }
    }

private:
    QString FName;
    int FHandle = -1;
};

} // namespace

TBSAPackWriter::TBSAPackWriter(qint32 FilesCount) {
    Header.VersionNumber = BSAVersion;
    Header.FilesCount = FilesCount;
    Header.DataSectionSize = 0;
    SectionPos.Header1 = 0;
    SectionPos.FileSize_OffsetForFileData2 = 12;
    SectionPos.OffsetForFileName3 = qint32(12 + 8 * qint64(FilesCount));
    A.resize(size_t(qMax(FilesCount, 0)));
}

int TBSAPackWriter::AddFile(const QString& BSAFile, const QString& ExplorerFile) {
    ++LastIndex;
    TFileDataEx& E = A.at(size_t(LastIndex));
    E.FileName = BSAFile.toLower();
    E.ExplorerFile = ExplorerFile;
    E.FileSize = 0; // measured when the data is written, not before
    CalcHash(E.FileName, E.Hash1, E.Hash2);
    E.HashSortKey = MakeHashSortKey(E.Hash1, E.Hash2);
    return LastIndex;
}

void TBSAPackWriter::FinalizeHeader() {
    if (!A.empty()) QSort(A, 0, qint32(A.size()) - 1);
}

// Hoare-partition quicksort on the hash key, as the format's other writers
// sort, so that entries with equal keys end in the same order. The smaller
// side recurses and the larger loops, which bounds the stack without
// changing the result.
void TBSAPackWriter::QSort(TTFileDataExArray& ar, qint32 low, qint32 high) {
    while (low < high) {
        const quint64 X = ar[size_t((low + high) / 2)].HashSortKey;
        qint32 I = low, J = high;
        do {
            while (ar[size_t(I)].HashSortKey < X)
                ++I;
            while (ar[size_t(J)].HashSortKey > X)
                --J;
            if (I <= J) {
                std::swap(ar[size_t(I)], ar[size_t(J)]);
                ++I;
                --J;
            }
        } while (I <= J);
        if (J - low < high - I) {
            if (low < J) QSort(ar, low, J);
            low = I;
        } else {
            if (I < high) QSort(ar, I, high);
            high = J;
        }
    }
}

bool TBSAPackWriter::WriteBSAFile(const QString& ExplorerBSAFile) {
    const qint64 N = qint64(A.size());
    if (LastIndex + 1 != N)
        ThrowFileError(QStringLiteral("cannot write"), ExplorerBSAFile,
                       QStringLiteral("%1 of %2 entries were added").arg(LastIndex + 1).arg(N));

    std::vector<QByteArray> EncodedNames(static_cast<size_t>(N));
    qint64 NamesBytes = 0;
    for (qint64 i = 0; i < N; ++i) {
        EncodedNames[size_t(i)] = UnicodeToAnsi(A[size_t(i)].FileName);
        NamesBytes += EncodedNames[size_t(i)].size() + 1;
    }
    const qint64 TablesEnd = 12 + 20 * N + NamesBytes;
    auto TooLarge = [&](qint64 Bytes) {
        ThrowFileError(
            QStringLiteral("cannot write"), ExplorerBSAFile,
            QStringLiteral("the archive would be %1 bytes or more; the format addresses at most %2")
                .arg(Bytes)
                .arg(MaxPosition));
    };
    if (TablesEnd > MaxPosition) TooLarge(TablesEnd);

    TAtomicFile Out(ExplorerBSAFile);
    struct THide {
        IProgress* P;
        ~THide() {
            if (P) P->SetVisible(false);
        }
    } Hide{FProgress};
    if (FProgress) {
        FProgress->SetMax(int(N));
        FProgress->SetPosition(0);
        FProgress->SetVisible(true);
    }

    // The data goes first, behind room for the tables, which are written in
    // front once every size is known. Two workers copy batches of sources:
    // each opens and measures its batch's sources, takes its place in the
    // file after the batch before it, and copies them there. Sizes are thus
    // taken when the data is written, and a source that changes while it is
    // read fails the write. This thread reports the batches done in order.
    const size_t Runs = size_t((N + BatchFiles - 1) / BatchFiles);
    std::mutex PlaceLock;
    std::condition_variable PlaceKnown;
    std::vector<qint64> BatchStart(Runs + 1, -1);
    BatchStart[0] = TablesEnd;
    std::exception_ptr CopyError; // the first failure; any other follows from it
    TFolderHandles Folders[2];
    std::vector<char> Buffers[2];

    auto CopyBatch = [&](size_t Run, int Worker) {
        const qint64 First = qint64(Run) * BatchFiles, Last = qMin(N, First + BatchFiles);
        std::vector<TSourceFile> Sources;
        Sources.reserve(size_t(Last - First));
        qint64 Bytes = 0;
        for (qint64 i = First; i < Last; ++i) {
            Sources.emplace_back(A[size_t(i)].ExplorerFile, Folders[Worker]);
            const qint64 Size = Sources.back().Size();
            if (Size > MaxPosition)
                ThrowFileError(
                    QStringLiteral("cannot pack"), A[size_t(i)].ExplorerFile,
                    QStringLiteral("files of 2 GiB or more do not fit the archive format"));
            A[size_t(i)].FileSize = qint32(Size);
            Bytes += Size;
        }
        qint64 Position;
        {
            std::unique_lock<std::mutex> Guard(PlaceLock);
            PlaceKnown.wait(Guard, [&] { return BatchStart[Run] >= 0 || CopyError; });
            if (CopyError) return;
            Position = BatchStart[Run];
            if (Position + Bytes > MaxPosition) TooLarge(Position + Bytes);
            BatchStart[Run + 1] = Position + Bytes;
            PlaceKnown.notify_all();
        }
        // Small sources are gathered and written together; one byte more
        // than the size is asked for, to tell a file that has grown.
        std::vector<char>& Buffer = Buffers[Worker];
        if (Buffer.empty()) Buffer.resize(size_t(CopyBlock) + 1);
        qint64 Used = 0;
        auto WriteGathered = [&] {
            Out.WriteAt(Position, Buffer.data(), Used);
            Position += Used;
            Used = 0;
        };
        for (qint64 i = First; i < Last; ++i) {
            const TFileDataEx& E = A[size_t(i)];
            TSourceFile& Source = Sources[size_t(i - First)];
            if (E.FileSize < CopyBlock) {
                if (Used + E.FileSize + 1 > qint64(Buffer.size())) WriteGathered();
                qint64 Got = 0;
                do {
                    const qint64 Part =
                        Source.Read(Buffer.data() + Used + Got, E.FileSize + 1 - Got);
                    if (Part == 0) break;
                    Got += Part;
                } while (Got < E.FileSize);
                if (Got != E.FileSize) ThrowChanged(E);
                Used += Got;
                continue;
            }
            WriteGathered();
            qint64 Copied = 0;
            for (qint64 Got; (Got = Source.Read(Buffer.data(), CopyBlock)) > 0;) {
                if (Copied + Got > E.FileSize) ThrowChanged(E);
                Out.WriteAt(Position + Copied, Buffer.data(), Got);
                Copied += Got;
            }
            if (Copied != E.FileSize) ThrowChanged(E);
            Position += Copied;
        }
        WriteGathered();
    };
    try {
        RunOrdered(
            Runs, 64,
            [&](size_t Run, int Worker) {
                try {
                    CopyBatch(Run, Worker);
                } catch (...) {
                    const std::lock_guard<std::mutex> Guard(PlaceLock);
                    if (!CopyError) CopyError = std::current_exception();
                    PlaceKnown.notify_all();
                    throw;
                }
            },
            [&](size_t Run) {
                if (FProgress)
                    for (qint64 i = qint64(Run) * BatchFiles;
                         i < qMin(N, qint64(Run + 1) * BatchFiles); ++i)
                        FProgress->SetPosition(int(i) + 1);
            });
    } catch (...) {
        if (!CopyError) throw;
    }
    if (CopyError) std::rethrow_exception(CopyError);

    // Header, tables, names and hashes go in front, now that every size is known.
    const QByteArray Tables = BuildTables(EncodedNames, NamesBytes);
    Out.WriteAt(0, Tables.constData(), Tables.size());
    Out.Commit();
    return true;
}

QByteArray TBSAPackWriter::BuildTables(const std::vector<QByteArray>& EncodedNames,
                                       qint64 NamesBytes) {
    const qint64 N = qint64(A.size());
    Header.DataSectionSize = qint32(12 * N + NamesBytes);
    SectionPos.FileNames4 = qint32(12 + 12 * N);
    SectionPos.HashTable5 = qint32(12 + Header.DataSectionSize);
    SectionPos.BlodData6 = qint32(SectionPos.HashTable5 + 8 * N);
    QByteArray Tables(12 + 20 * N + NamesBytes, '\0');
    qint64 At = 0;
    PutInt(Tables, At, Header.VersionNumber);
    PutInt(Tables, At, Header.DataSectionSize);
    PutInt(Tables, At, Header.FilesCount);
    qint32 Offset = 0;
    for (qint64 i = 0; i < N; ++i) {
        TFileDataEx& E = A[size_t(i)];
        PutInt(Tables, At, E.FileSize);
        E.PosInSection2 = qint32(At);
        PutInt(Tables, At, Offset);
        Offset += E.FileSize;
    }
    qint32 NamePos = 0;
    for (qint64 i = 0; i < N; ++i) {
        TFileDataEx& E = A[size_t(i)];
        E.FileNamePos = NamePos;
        PutInt(Tables, At, NamePos);
        NamePos += qint32(EncodedNames[size_t(i)].size() + 1);
    }
    for (qint64 i = 0; i < N; ++i) {
        const QByteArray& Name = EncodedNames[size_t(i)];
        std::memcpy(Tables.data() + At, Name.constData(), size_t(Name.size()));
        At += Name.size() + 1; // the zero byte is already there
    }
    for (qint64 i = 0; i < N; ++i) {
        PutInt(Tables, At, qint32(A[size_t(i)].Hash1));
        PutInt(Tables, At, qint32(A[size_t(i)].Hash2));
    }
    return Tables;
}
