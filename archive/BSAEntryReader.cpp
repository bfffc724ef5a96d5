/*
 * Copies one archive entry's bytes into an atomic output file or a byte array, first checking that
 * the entry lies within the source. Entries up to 64 KiB are served from a cached window of up to
 * 1 MiB that begins at the entry's start, so a run of neighbouring small entries costs one read.
 * Larger entries stream through a buffer of at most 1 MiB.
 */
#include "archive/BSAEntryReader.h"

#include "platform/AtomicFile.h"

namespace {

constexpr qint64 CopyBlock = 1 << 20;
// Entries up to this size are served from the window.
constexpr qint64 SmallEntry = 64 << 10;

} // namespace

void TEntryReader::CheckRange(const TFileData& E) const {
    if (E.FileSize < 0)
        ThrowFileError(
            QStringLiteral("read error in"), FSource.Name(),
            QStringLiteral("entry %1 has a negative size (%2)").arg(E.FileName).arg(E.FileSize));
    // FilePosInBlob is 64-bit, so adding the 32-bit size cannot wrap before it is compared with
    // the source size.
    if (E.FilePosInBlob < 0 || E.FilePosInBlob + E.FileSize > FSource.Size())
        ThrowFileError(
            QStringLiteral("read error in"), FSource.Name(),
            QStringLiteral("the data of entry %1 (%2 bytes at %3) lies past the end of the file")
                .arg(E.FileName)
                .arg(E.FileSize)
                .arg(E.FilePosInBlob));
}

void TEntryReader::CopyTo(const TFileData& E, TAtomicFile& Out) {
    CheckRange(E);
    const qint64 Start = E.FilePosInBlob, End = Start + E.FileSize;
    if (E.FileSize <= SmallEntry) {
        if (Start < FWindowStart || End > FWindowStart + qint64(FWindow.size())) {
            // The window is cut to the bytes left in the source; CheckRange has already ensured
            // that this still covers the whole entry.
            FWindow.resize(size_t(qMin<qint64>(CopyBlock, FSource.Size() - Start)));
            FWindowStart = Start;
            FSource.ReadExact(Start, FWindow.data(), qint64(FWindow.size()));
        }
        Out.Write(FWindow.data() + (Start - FWindowStart), E.FileSize);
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
    Out.resize(E.FileSize);
    FSource.ReadExact(E.FilePosInBlob, Out.data(), E.FileSize);
}
