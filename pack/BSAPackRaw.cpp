#include "pack/BSAPackRaw.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileLayer.h"
#include "platform/FolderHandles.h"
#include "platform/OrderedRuns.h"

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace {

constexpr qint64 MaxPosition = std::numeric_limits<qint32>::max();
constexpr qint64 CopyBlock = 1 << 20;
// Sources are measured by the workers in runs of this many.
constexpr qint64 MeasureRun = 512;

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
    ~TSourceFile() { ::close(FHandle); }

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

    // Every source is measured now, when its data is about to be copied, and
    // every size and position must fit the format's signed 32-bit fields
    // before a byte is written. The two workers of the copy measure too.
    TFolderHandles Folders[2]; // one for each worker
    std::vector<QByteArray> EncodedNames(static_cast<size_t>(N));
    qint64 NamesBytes = 0;
    qint64 DataBytes = 0;
    RunOrdered(
        size_t((N + MeasureRun - 1) / MeasureRun), 64,
        [&](size_t Run, int Worker) {
            for (qint64 i = qint64(Run) * MeasureRun; i < qMin(N, qint64(Run + 1) * MeasureRun);
                 ++i) {
                TFileDataEx& E = A[size_t(i)];
                const qint64 Size = Folders[Worker].FileSize(E.ExplorerFile);
                if (Size < 0)
                    ThrowFileError(QStringLiteral("cannot read source file"), E.ExplorerFile,
                                   QStringLiteral("missing, unreadable or not a file"));
                if (Size > MaxPosition)
                    ThrowFileError(
                        QStringLiteral("cannot pack"), E.ExplorerFile,
                        QStringLiteral("files of 2 GiB or more do not fit the archive format"));
                E.FileSize = qint32(Size);
            }
        },
        [&](size_t Run) {
            for (qint64 i = qint64(Run) * MeasureRun; i < qMin(N, qint64(Run + 1) * MeasureRun);
                 ++i) {
                EncodedNames[size_t(i)] = UnicodeToAnsi(A[size_t(i)].FileName);
                NamesBytes += EncodedNames[size_t(i)].size() + 1;
                DataBytes += A[size_t(i)].FileSize;
            }
        });
    const qint64 TablesEnd = 12 + 20 * N + NamesBytes;
    if (TablesEnd + DataBytes > MaxPosition)
        ThrowFileError(
            QStringLiteral("cannot write"), ExplorerBSAFile,
            QStringLiteral("the archive would be %1 bytes; the format addresses at most %2")
                .arg(TablesEnd + DataBytes)
                .arg(MaxPosition));

    // Header, tables, names and hashes are built in memory and written at once.
    Header.DataSectionSize = qint32(12 * N + NamesBytes);
    SectionPos.FileNames4 = qint32(12 + 12 * N);
    SectionPos.HashTable5 = qint32(12 + Header.DataSectionSize);
    SectionPos.BlodData6 = qint32(SectionPos.HashTable5 + 8 * N);
    QByteArray Tables(TablesEnd, '\0');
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
    EncodedNames.clear();
    for (qint64 i = 0; i < N; ++i) {
        PutInt(Tables, At, qint32(A[size_t(i)].Hash1));
        PutInt(Tables, At, qint32(A[size_t(i)].Hash2));
    }

    TAtomicFile Out(ExplorerBSAFile);
    Out.Write(Tables);
    Tables = QByteArray();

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

    // Every entry's place in the file is known, so the two workers copy
    // batches of sources straight to their places; this thread reports the
    // batches done in order. A batch is about CopyBlock bytes of sources,
    // or one larger source, streamed.
    struct TBatch {
        qint64 First, Last, Position;
    };
    std::vector<TBatch> Batches;
    for (qint64 First = 0, Position = TablesEnd; First < N;) {
        qint64 Last = First + 1, Bytes = A[size_t(First)].FileSize;
        while (Last < N && Bytes + A[size_t(Last)].FileSize <= CopyBlock)
            Bytes += A[size_t(Last++)].FileSize;
        Batches.push_back(TBatch{First, Last, Position});
        Position += Bytes;
        First = Last;
    }
    std::vector<char> Buffers[2];
    RunOrdered(
        Batches.size(), 8,
        [&](size_t Run, int Worker) {
            const TBatch& B = Batches[Run];
            std::vector<char>& Buffer = Buffers[Worker];
            if (Buffer.empty()) Buffer.resize(size_t(CopyBlock) + 1);
            qint64 Position = B.Position, Used = 0;
            for (qint64 i = B.First; i < B.Last; ++i) {
                const TFileDataEx& E = A[size_t(i)];
                TSourceFile Source(E.ExplorerFile, Folders[Worker]);
                if (E.FileSize < CopyBlock) {
                    // One byte more is asked for, to tell a file that has grown.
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
                qint64 Copied = 0;
                for (qint64 Got; (Got = Source.Read(Buffer.data(), CopyBlock)) > 0;) {
                    if (Copied + Got > E.FileSize) ThrowChanged(E);
                    Out.WriteAt(Position + Copied, Buffer.data(), Got);
                    Copied += Got;
                }
                if (Copied != E.FileSize) ThrowChanged(E);
                Position += Copied;
            }
            Out.WriteAt(Position, Buffer.data(), Used);
        },
        [&](size_t Run) {
            if (FProgress)
                for (qint64 i = Batches[Run].First; i < Batches[Run].Last; ++i)
                    FProgress->SetPosition(int(i) + 1);
        });
    Out.Commit();
    return true;
}
