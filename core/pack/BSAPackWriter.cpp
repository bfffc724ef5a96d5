#include "core/pack/BSAPackWriter.h"

#include "core/platform/CodePage.h"
#include "core/platform/CopyJobs.h"
#include "core/platform/FileLayer.h"
#include "core/platform/FolderHandles.h"
#include "core/platform/Interrupt.h"
#include "core/platform/SaveFile.h"

#include <QFile>
#include <QtEndian>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Sources up to this size are read by the workers ahead of their place in
// the archive; larger ones are copied in place, in pieces of CopyBlock.
constexpr qint64 SmallSource = 128 << 10;
constexpr qint64 CopyBlock = 1 << 20;
// Names listed in the error about names the code page cannot hold.
constexpr qsizetype ListedNames = 20;

void PutInt(QByteArray& Out, qint64& At, qint32 Value) {
    qToLittleEndian<qint32>(Value, Out.data() + At);
    At += 4;
}

// A source file opened for the copy: a regular file, never waited on,
// measured as it is opened; closed on every path out.
class TSourceFile {
public:
    TSourceFile(const TFileDataEx& E, TFolderHandles& Folders) : FName(E.ExplorerFile) {
        TReason Reason;
        FHandle = Folders.OpenFile(E.ExplorerPath, E.ExplorerIsLink, Reason, FSize);
        if (FHandle < 0) ThrowFileError(TFileAction::ReadSource, FName, Reason);
        if (FSize > BSAMaxPosition)
            ThrowFileError(TFileAction::Pack, FName, TFailure::TooLarge,
                           QStringLiteral("files of 2 GiB or more do not fit the archive format"));
    }
    TSourceFile(const TSourceFile&) = delete;
    TSourceFile& operator=(const TSourceFile&) = delete;
    ~TSourceFile() { ::close(FHandle); }

    qint64 Size() const { return FSize; }

    // Bytes read, 0 at the end.
    qint64 Read(char* Buffer, qint64 Count) {
        for (;;) {
            const ssize_t Got = ::read(FHandle, Buffer, size_t(Count));
            if (Got >= 0) return Got;
            if (errno != EINTR) ThrowFileError(TFileAction::ReadSource, FName, errno);
        }
    }
    // Reads the whole file into Buffer, asking for one byte more than its
    // size, to tell a file that has grown; fails when it does not match.
    void ReadAll(char* Buffer) {
        qint64 Got = 0;
        for (qint64 Part; Got < FSize && (Part = Read(Buffer + Got, FSize + 1 - Got)) > 0;)
            Got += Part;
        if (Got != FSize) ThrowChanged();
    }
    [[noreturn]] void ThrowChanged() const {
        ThrowFileError(TFileAction::Pack, FName, TFailure::Changed,
                       QStringLiteral("the file changed size while the archive was written"));
    }

private:
    QString FName;
    int FHandle = -1;
    qint64 FSize = 0;
};

// The data section as it is written: small pieces gathered and written
// together.
class TDataWriter {
public:
    explicit TDataWriter(TSaveFile& Out) : FOut(Out) {}
    void Append(const char* Data, qint64 Count) {
        if (FBuffer.size() + Count > CopyBlock) Flush();
        if (Count >= CopyBlock) {
            FOut.Write(Data, Count);
            return;
        }
        FBuffer.append(Data, Count);
    }
    void Flush() {
        FOut.Write(FBuffer);
        FBuffer.resize(0); // keeps the allocation
    }

private:
    TSaveFile& FOut;
    QByteArray FBuffer;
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
    return AddFile(BSAFile, TDiskFile{QFile::encodeName(ExplorerFile), true});
}

int TBSAPackWriter::AddFile(const QString& BSAFile, const TDiskFile& Source) {
    ++LastIndex;
    TFileDataEx& E = A.at(size_t(LastIndex));
    E.FileName = BSAFile.toLower();
    E.ExplorerFile = DecodeDiskName(Source.Path);
    E.ExplorerPath = Source.Path;
    E.ExplorerIsLink = Source.IsLink;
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

// Long on purpose: names, tables and data are laid out and written in one
// pass whose offsets must agree; apart, each part would recompute them.
bool TBSAPackWriter::WriteBSAFile(const QString& ExplorerBSAFile) {
    const qint64 N = qint64(A.size());
    if (LastIndex + 1 != N)
        ThrowFileError(TFileAction::Write, ExplorerBSAFile, TFailure::Other,
                       QStringLiteral("%1 of %2 entries were added").arg(LastIndex + 1).arg(N));

    // Every name must come back from its bytes as it was hashed.
    QStringList Unfit;
    std::vector<QByteArray> EncodedNames(static_cast<size_t>(N));
    qint64 NamesBytes = 0;
    for (qint64 i = 0; i < N; ++i) {
        const QString& Name = A[size_t(i)].FileName;
        if (!AnsiCanHold(Name)) Unfit << Name;
        EncodedNames[size_t(i)] = UnicodeToAnsi(Name);
        NamesBytes += EncodedNames[size_t(i)].size() + 1;
    }
    if (!Unfit.isEmpty()) {
        Unfit.sort();
        QStringList Listed = Unfit.mid(0, ListedNames);
        if (Unfit.size() > ListedNames)
            Listed << QStringLiteral("and %1 more").arg(Unfit.size() - ListedNames);
        TFileError Refusal(TFileAction::Write, ExplorerBSAFile,
                           {TFailure::CodePage,
                            QStringLiteral("%1 names have characters that archive names cannot "
                                           "hold (Windows-1251): %2")
                                .arg(Unfit.size())
                                .arg(Listed.join(QStringLiteral(", ")))});
        Refusal.SetNames(Unfit);
        throw Refusal;
    }
    const qint64 TablesEnd = 12 + 20 * N + NamesBytes;
    auto TooLarge = [&](qint64 Bytes) {
        ThrowFileError(
            TFileAction::Write, ExplorerBSAFile, TFailure::TooLarge,
            QStringLiteral("the archive would be %1 bytes or more; the format addresses at most %2")
                .arg(Bytes)
                .arg(BSAMaxPosition));
    };
    if (TablesEnd > BSAMaxPosition) TooLarge(TablesEnd);

    const TInterruptible Interruptible;
    TSaveFile Out(ExplorerBSAFile);
    const TShownProgress Shown(FProgress, int(N));

    // The data goes first, behind room for the tables, which are written in
    // front once every size is known. Two workers open, measure and read
    // the small sources ahead; this thread puts each source in its place in
    // table order, opening and measuring a large one only then. A source's
    // size is thus taken when its data is read, and a source that changes
    // while it is read fails the write.
    Out.Seek(TablesEnd);
    TDataWriter Data(Out);
    std::vector<QByteArray> Read(static_cast<size_t>(N)); // small sources, read ahead
    std::vector<char> Large(static_cast<size_t>(N), 0);
    TFolderHandles Folders[3];
    qint64 Position = TablesEnd;
    // Sizes as the workers measure them, to refuse an archive too large for
    // the format before the data of its sources is copied.
    std::atomic<qint64> Measured{TablesEnd};
    auto Place = [&](TFileDataEx& E, qint64 Size) {
        if (Position + Size > BSAMaxPosition) TooLarge(Position + Size);
        E.FileSize = qint32(Size);
        Position += Size;
    };
    RunCopyJobs(
        size_t(N), TOnFailure::Stop, FProgress,
        [&](size_t i, int Worker) {
            TSourceFile Source(A[i], Folders[Worker]);
            if (const qint64 Total = Measured += Source.Size(); Total > BSAMaxPosition)
                TooLarge(Total);
            if (Source.Size() > SmallSource) {
                Large[i] = 1;
                return;
            }
            QByteArray& Bytes = Read[i];
            Bytes.resize(Source.Size() + 1);
            Source.ReadAll(Bytes.data());
            Bytes.chop(1);
        },
        [&](size_t i) {
            TFileDataEx& E = A[i];
            if (!Large[i]) {
                Place(E, Read[i].size());
                Data.Append(Read[i].constData(), Read[i].size());
                Read[i] = QByteArray();
                return;
            }
            TSourceFile Source(E, Folders[2]);
            Place(E, Source.Size());
            std::vector<char> Buffer(static_cast<size_t>(CopyBlock));
            qint64 Copied = 0;
            for (qint64 Got; (Got = Source.Read(Buffer.data(), CopyBlock)) > 0; Copied += Got) {
                if (Copied + Got > Source.Size()) Source.ThrowChanged();
                Data.Append(Buffer.data(), Got);
            }
            if (Copied != Source.Size()) Source.ThrowChanged();
        });
    Data.Flush();

    // Header, tables, names and hashes go in front, now that every size is known.
    Out.Seek(0);
    Out.Write(BuildTables(EncodedNames, NamesBytes));
    Out.Commit();
    // A signal after the last step that could stop: the archive is whole,
    // and the caller still ends as the signal asked.
    if (InterruptRequested()) throw TInterrupted();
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
