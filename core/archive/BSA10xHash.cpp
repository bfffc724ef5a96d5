/*
 * Computes the name hashes the header describes. Folded lower-cases ASCII letters and turns '/'
 * into '\', Rolled folds a span into 32 bits, and StemHash packs a stem's end bytes and length
 * into the low half. The file hash adds the extension's roll to the high half and ORs in the
 * extension's mark.
 */
#include "core/archive/BSA10xHash.h"

#include <QByteArray>

namespace {

char Folded(char C) {
    if (C == '/') return '\\';
    return (C >= 'A' && C <= 'Z') ? char(C - 'A' + 'a') : C;
}

quint32 Rolled(QByteArrayView Bytes) {
    quint32 R = 0;
    for (const char C : Bytes)
        R = R * 0x1003Fu + quint8(Folded(C));
    return R;
}

quint64 StemHash(QByteArrayView Stem) {
    const qsizetype N = Stem.size();
    if (N == 0) return 0;
    auto At = [&](qsizetype i) { return quint32(quint8(Folded(Stem[i]))); };
    const quint32 Low =
        At(N - 1) + (N > 2 ? At(N - 2) << 8 : 0) + (quint32(N) << 16) + (At(0) << 24);
    // For "abcd" (N 4) the slice is "b", the bytes between the first and the last two; a stem of
    // three bytes or fewer leaves the high half 0.
    const quint32 High = N > 3 ? Rolled(Stem.sliced(1, N - 3)) : 0;
    return (quint64(High) << 32) | Low;
}

} // namespace

quint64 Bsa10xFolderHash(QByteArrayView Path) {
    return StemHash(Path);
}

quint64 Bsa10xFileHash(QByteArrayView FileName) {
    const qsizetype Dot = FileName.lastIndexOf('.');
    // With no dot the whole name is the stem, so the file hashes exactly as a folder of that name
    // would.
    if (Dot < 0) return StemHash(FileName);
    const QByteArrayView Extension = FileName.sliced(Dot);
    quint64 Hash = StemHash(FileName.first(Dot));
    // Only the high half changes here; a carry past bit 63 is dropped, which keeps that half
    // modulo 2^32.
    Hash += quint64(Rolled(Extension)) << 32;
    QByteArray Lower(Extension.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Extension.size(); ++i)
        Lower[i] = Folded(Extension[i]);
    if (Lower == ".kf")
        Hash |= 0x80;
    else if (Lower == ".nif")
        Hash |= 0x8000;
    else if (Lower == ".dds")
        Hash |= 0x8080;
    else if (Lower == ".wav")
        Hash |= 0x80000000;
    return Hash;
}
