#include "core/archive/BSAEntryReader.h"

#include "core/archive/ArchiveFormat.h"
#include "core/platform/AtomicFile.h"

#include <atomic>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 CopyBlock = 1 << 20;
// Entries up to this size are served from the window.
constexpr qint64 SmallEntry = 64 << 10;

// Whether the kernel copies between these files; learnt at the first try.
std::atomic<bool> KernelCopies{true};

} // namespace

TEntryReader::TEntryReader(const TByteSource& Source, const IArchiveFormat* Format)
    : FSource(Source), FFormat(Format), FWindow(Source, CopyBlock) {}

void TEntryReader::CheckRange(const TFileData& E) const {
    if (E.FileSize < 0)
        ThrowFileError(
            TFileAction::ReadError, FSource.Name(), TFailure::DamagedHeader,
            QStringLiteral("entry %1 has a negative size (%2)").arg(E.FileName).arg(E.FileSize));
    const qint64 Held = E.Held();
    if (E.FilePosInBlob < 0 || Held < 0 || E.FilePosInBlob + Held > FSource.Size())
        ThrowFileError(
            TFileAction::ReadError, FSource.Name(), TFailure::DataPastEnd,
            QStringLiteral("the data of entry %1 (%2 bytes at %3) lies past the end of the file")
                .arg(E.FileName)
                .arg(Held)
                .arg(E.FilePosInBlob));
}

void TEntryReader::CopyTo(const TFileData& E, TAtomicFile& Out) {
    CheckRange(E);
    if (FFormat && E.Packing != TFileData::TPacking::Stored) {
        const QByteArray Bytes = FFormat->Unpack(FSource, E);
        Out.Write(Bytes.constData(), Bytes.size());
        return;
    }
    const qint64 Start = E.FilePosInBlob;
    // The kernel copies from file to file where it can: the bytes never
    // pass through this process.
    qint64 Copied = 0;
    if (FSource.Handle() >= 0 && KernelCopies.load(std::memory_order_relaxed)) {
        if (Out.CopyFrom(FSource.Handle(), Start, E.FileSize, Copied)) {
            if (Copied != E.FileSize)
                ThrowFileError(TFileAction::ReadError, FSource.Name(), TFailure::Changed,
                               QStringLiteral("the data of entry %1 ends early: the file has "
                                              "changed")
                                   .arg(E.FileName));
            return;
        }
        KernelCopies = false;
    }
    if (E.FileSize == 0) return;
    if (E.FileSize <= SmallEntry) {
        Out.Write(FWindow.At(E.FilePosInBlob, E.FileSize), E.FileSize);
        return;
    }
    std::vector<char> Buffer(size_t(qMin<qint64>(CopyBlock, E.FileSize)));
    for (qint64 Done = 0; Done < E.FileSize;) {
        const qint64 Count = qMin<qint64>(CopyBlock, E.FileSize - Done);
        FSource.ReadExact(Start + Done, Buffer.data(), Count);
        Out.Write(Buffer.data(), Count);
        Done += Count;
    }
}

void TEntryReader::CopyTo(const TFileData& E, QByteArray& Out) {
    CheckRange(E);
    if (FFormat && E.Packing != TFileData::TPacking::Stored) {
        Out = FFormat->Unpack(FSource, E);
        return;
    }
    Out.resize(E.FileSize);
    // An empty entry may sit at the very end of the file, where the window
    // holds nothing to copy from.
    if (E.FileSize == 0) return;
    if (E.FileSize <= SmallEntry)
        std::memcpy(Out.data(), FWindow.At(E.FilePosInBlob, E.FileSize), size_t(E.FileSize));
    else
        FSource.ReadExact(E.FilePosInBlob, Out.data(), E.FileSize);
}
