/*
 * Unpacks an archive entry's zlib or LZ4 bytes into exactly its declared size. Each decoder checks
 * that size with CheckUnpackedSize before allocating anything, and returns a reason string for a
 * stream that ends early, runs long or is damaged. UnpackStored reads the stored bytes, picks the
 * decoder by Packing and throws any reason through ThrowUnpackError.
 */
#include "core/archive/EntryUnpack.h"

#include "core/archive/ArchiveFormat.h"
#include "core/platform/FileLayer.h"

#include <libdeflate.h>
#include <lz4frame.h>
#include <memory>

void ThrowUnpackError(const QString& Archive, QStringView Entry, const QString& Reason) {
    TFileError E(TFileAction::ReadError, Archive,
                 TReason{TFailure::DamagedEntry,
                         QStringLiteral("entry %1 cannot be unpacked: %2").arg(Entry, Reason)});
    E.SetNames({Entry.toString()});
    throw E;
}

QString CheckUnpackedSize(qint64 Size, qint64 Stored) {
    if (Size < 0) return QStringLiteral("its unpacked size is negative (%1)").arg(Size);
    if (Size > MaxUnpackedEntry)
        return QStringLiteral("it would unpack to %1 bytes, more than the 1 GiB an entry may hold")
            .arg(Size);
    // Stored counts as at least 1, so an entry stored in 0 bytes may still declare up to
    // MaxUnpackRatio bytes; with 1000 stored, the limit is 1000 times the ratio.
    if (Size > qMax<qint64>(Stored, 1) * MaxUnpackRatio)
        return QStringLiteral("it would unpack to %1 bytes from %2, more than %3 times as many")
            .arg(Size)
            .arg(Stored)
            .arg(MaxUnpackRatio);
    return {};
}

QString InflateZlib(const char* Data, qint64 Count, qint64 Size, QByteArray& Out) {
    if (QString Fault = CheckUnpackedSize(Size, Count); !Fault.isEmpty()) return Fault;
    // Resized only after the check, so a huge size read from a damaged table never reaches the
    // allocator.
    Out.resize(Size);
    return InflateZlibInto(Data, Count, Out.data(), Size);
}

QString InflateZlibInto(const char* Data, qint64 Count, char* Out, qint64 Size) {
    if (QString Fault = CheckUnpackedSize(Size, Count); !Fault.isEmpty()) return Fault;
    // libdeflate unpacks a whole stream of known size two to three times as
    // fast as zlib's streaming inflate, and tells a short or long one apart.
    thread_local std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
        Decompressor(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    // The thread_local decompressor is made once per thread; if that allocation failed it stays
    // null, and every call on that thread returns this reason.
    if (!Decompressor) return QStringLiteral("the unpacker cannot start (out of memory)");
    size_t Made = 0, Used = 0;
    const libdeflate_result Result = libdeflate_zlib_decompress_ex(
        Decompressor.get(), Data, size_t(Count), Out, size_t(Size), &Used, &Made);
    switch (Result) {
    case LIBDEFLATE_SUCCESS:
        // Because Made is requested, libdeflate reports a stream shorter than Size as success;
        // this comparison turns that into a fault.
        if (qint64(Made) != Size)
            return QStringLiteral("it unpacks to %1 bytes, not the %2 declared")
                .arg(Made)
                .arg(Size);
        return {};
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        return QStringLiteral("it unpacks to more than the %1 bytes declared").arg(Size);
    case LIBDEFLATE_SHORT_OUTPUT:
        return QStringLiteral("its zlib stream ends early (%1 of %2 bytes)").arg(Made).arg(Size);
    default:
        return QStringLiteral("its zlib stream is damaged");
    }
}

QString DecodeLz4Frame(const char* Data, qint64 Count, qint64 Size, QByteArray& Out) {
    if (QString Fault = CheckUnpackedSize(Size, Count); !Fault.isEmpty()) return Fault;
    Out.resize(Size);
    LZ4F_dctx* Context = nullptr;
    if (LZ4F_isError(LZ4F_createDecompressionContext(&Context, LZ4F_VERSION)))
        return QStringLiteral("LZ4 cannot start");
    struct TFree {
        LZ4F_dctx* C;
        ~TFree() { LZ4F_freeDecompressionContext(C); }
    } Free{Context};
    qint64 In = 0, Made = 0;
    // Hint is the frame's own count of input it still wants; it reaches 0 only when the frame has
    // ended, which ends the loop.
    size_t Hint = 1;
    while (Hint != 0) {
        if (In >= Count)
            return QStringLiteral("its LZ4 frame ends early (%1 of %2 bytes)").arg(Made).arg(Size);
        size_t OutRoom = size_t(Size - Made);
        size_t InLeft = size_t(Count - In);
        // A frame that has more to give with no room left runs long.
        char Spare;
        // With the output full, one spare byte is offered, and a frame that writes into it holds
        // more than declared: for Size 10 and Made 10, OutRoom becomes 1, and a returned OutRoom
        // of 1 is the overrun.
        char* Target = OutRoom ? Out.data() + Made : &Spare;
        if (!OutRoom) OutRoom = 1;
        Hint = LZ4F_decompress(Context, Target, &OutRoom, Data + In, &InLeft, nullptr);
        if (LZ4F_isError(Hint))
            return QStringLiteral("its LZ4 frame is damaged (%1)")
                .arg(QString::fromLatin1(LZ4F_getErrorName(Hint)));
        if (Target == &Spare && OutRoom > 0)
            return QStringLiteral("it unpacks to more than the %1 bytes declared").arg(Size);
        // Bytes written to Spare never count, so Made cannot pass Size.
        Made += qint64(Target == &Spare ? 0 : OutRoom);
        In += qint64(InLeft);
        // A step that takes nothing and gives nothing would repeat for ever.
        if (InLeft == 0 && (Target == &Spare || OutRoom == 0) && Hint != 0)
            return QStringLiteral("its LZ4 frame is damaged (it stops making progress)");
    }
    // The frame ended before Size bytes were made.
    if (Made != Size)
        return QStringLiteral("it unpacks to %1 bytes, not the %2 declared").arg(Made).arg(Size);
    return {};
}

QByteArray UnpackStored(const TByteSource& Source, const TFileData& E) {
    // Left uninitialized because ReadExact fills all StoredSize bytes before any is used.
    QByteArray Stored(E.StoredSize, Qt::Uninitialized);
    if (E.StoredSize) Source.ReadExact(E.FilePosInBlob, Stored.data(), E.StoredSize);
    QByteArray Out;
    // Any Packing other than Lz4Frame is inflated as zlib.
    const QString Fault = E.Packing == TFileData::TPacking::Lz4Frame
                              ? DecodeLz4Frame(Stored.constData(), Stored.size(), E.FileSize, Out)
                              : InflateZlib(Stored.constData(), Stored.size(), E.FileSize, Out);
    if (!Fault.isEmpty()) ThrowUnpackError(Source.Name(), E.FileName, Fault);
    return Out;
}
