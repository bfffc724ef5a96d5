#include "core/archive/EntryUnpack.h"

#include "core/archive/ArchiveFormat.h"

#include <lz4frame.h>
#include <zlib.h>

QString CheckUnpackedSize(qint64 Size, qint64 Stored) {
    if (Size < 0) return QStringLiteral("its unpacked size is negative (%1)").arg(Size);
    if (Size > MaxUnpackedEntry)
        return QStringLiteral("it would unpack to %1 bytes, more than the 1 GiB an entry may hold")
            .arg(Size);
    if (Size > qMax<qint64>(Stored, 1) * MaxUnpackRatio)
        return QStringLiteral("it would unpack to %1 bytes from %2, more than %3 times as many")
            .arg(Size)
            .arg(Stored)
            .arg(MaxUnpackRatio);
    return {};
}

QString InflateZlib(const char* Data, qint64 Count, qint64 Size, QByteArray& Out) {
    if (QString Fault = CheckUnpackedSize(Size, Count); !Fault.isEmpty()) return Fault;
    Out.resize(Size);
    z_stream Z{};
    if (inflateInit(&Z) != Z_OK) return QStringLiteral("zlib cannot start");
    // Pieces of at most 1 GiB: the stream's counters are 32-bit.
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data));
    Z.avail_in = uInt(qMin<qint64>(Count, MaxUnpackedEntry));
    Z.next_out = reinterpret_cast<Bytef*>(Out.data());
    Z.avail_out = uInt(Size);
    const int Result = inflate(&Z, Z_FINISH);
    const qint64 Made = qint64(Z.total_out);
    const QString Message = Z.msg ? QString::fromLatin1(Z.msg) : QString();
    inflateEnd(&Z);
    if (Result == Z_STREAM_END) {
        if (Made != Size)
            return QStringLiteral("it unpacks to %1 bytes, not the %2 declared")
                .arg(Made)
                .arg(Size);
        return {};
    }
    if (Result == Z_BUF_ERROR && Z.avail_out == 0)
        return QStringLiteral("it unpacks to more than the %1 bytes declared").arg(Size);
    if (Result == Z_BUF_ERROR)
        return QStringLiteral("its zlib stream ends early (%1 of %2 bytes)").arg(Made).arg(Size);
    return QStringLiteral("its zlib stream is damaged (%1)")
        .arg(Message.isEmpty() ? QString::number(Result) : Message);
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
    size_t Hint = 1;
    while (Hint != 0) {
        if (In >= Count)
            return QStringLiteral("its LZ4 frame ends early (%1 of %2 bytes)").arg(Made).arg(Size);
        size_t OutRoom = size_t(Size - Made);
        size_t InLeft = size_t(Count - In);
        // A frame that has more to give with no room left runs long.
        char Spare;
        char* Target = OutRoom ? Out.data() + Made : &Spare;
        if (!OutRoom) OutRoom = 1;
        Hint = LZ4F_decompress(Context, Target, &OutRoom, Data + In, &InLeft, nullptr);
        if (LZ4F_isError(Hint))
            return QStringLiteral("its LZ4 frame is damaged (%1)")
                .arg(QString::fromLatin1(LZ4F_getErrorName(Hint)));
        if (Target == &Spare && OutRoom > 0)
            return QStringLiteral("it unpacks to more than the %1 bytes declared").arg(Size);
        Made += qint64(Target == &Spare ? 0 : OutRoom);
        In += qint64(InLeft);
        // A step that takes nothing and gives nothing would repeat for ever.
        if (InLeft == 0 && (Target == &Spare || OutRoom == 0) && Hint != 0)
            return QStringLiteral("its LZ4 frame is damaged (it stops making progress)");
    }
    if (Made != Size)
        return QStringLiteral("it unpacks to %1 bytes, not the %2 declared").arg(Made).arg(Size);
    return {};
}
