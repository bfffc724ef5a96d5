#pragma once

#include "core/platform/CodePage.h"

#include <QString>
#include <QVector3D>
#include <QtEndian>
#include <cstring>

// Arrays of numbers (vertices, triangles) are copied as they lie in the
// file, which only a little-endian machine may do.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "model arrays are little-endian");

// Why the reading of a model stopped inside a block: its data ran out, or a
// field holds what no model can. Thrown by the stream and the block readers
// and caught by the block loop, which keeps what was read before.
struct TNifDamage {
    QString Reason;
};

// Little-endian reads over a model's bytes with a pointer. Every read checks
// the bytes left, so that a block reader needs no checks of its own, and
// every count that sizes an allocation is checked against the bytes left
// first (Count): a file can never ask for more memory than it holds.
class TNifStream {
public:
    TNifStream(const char* Begin, const char* End) : FBegin(Begin), FAt(Begin), FEnd(End) {}

    qsizetype Left() const { return FEnd - FAt; }
    qsizetype Offset() const { return FAt - FBegin; }
    const char* At() const { return FAt; }

    // The next Bytes bytes, passed over.
    const char* Take(qsizetype Bytes) {
        if (Bytes < 0 || Bytes > Left()) Ends();
        const char* P = FAt;
        FAt += Bytes;
        return P;
    }
    void Skip(qsizetype Bytes) { Take(Bytes); }

    quint8 U8() { return quint8(*Take(1)); }
    quint16 U16() { return qFromLittleEndian<quint16>(Take(2)); }
    quint32 U32() { return qFromLittleEndian<quint32>(Take(4)); }
    qint32 I32() { return qFromLittleEndian<qint32>(Take(4)); }
    float F32() { return qFromLittleEndian<float>(Take(4)); }
    // Booleans of this version are 32 bits; anything but zero is true.
    bool Bool() { return U32() != 0; }
    // A block number, -1 for none.
    int Ref() { return I32(); }
    QVector3D Vector3() {
        const char* P = Take(12);
        return {qFromLittleEndian<float>(P), qFromLittleEndian<float>(P + 4),
                qFromLittleEndian<float>(P + 8)};
    }
    void Floats(float* Out, int N) {
        const char* P = Take(qsizetype(N) * 4);
        for (int i = 0; i < N; ++i)
            Out[i] = qFromLittleEndian<float>(P + 4 * i);
    }

    // N items of ItemBytes each, refused unless they fit in the bytes left.
    quint32 Count(quint32 N, qsizetype ItemBytes) {
        if (ItemBytes > 0 && qint64(N) > Left() / ItemBytes)
            throw TNifDamage{QStringLiteral("a count of %1 past the end of the data").arg(N)};
        return N;
    }
    quint32 CountU32(qsizetype ItemBytes) { return Count(U32(), ItemBytes); }
    quint32 CountU16(qsizetype ItemBytes) { return Count(U16(), ItemBytes); }
    void SkipItems(quint32 N, qsizetype ItemBytes) {
        Skip(qsizetype(Count(N, ItemBytes)) * ItemBytes);
    }

    // A string as this version stores it: a 32-bit length and the characters.
    void SkipString() { Skip(CountU32(1)); }
    // The same as text, in the code page of the games' names.
    QString String() {
        const quint32 N = CountU32(1);
        return AnsiToUnicode(Take(N), N);
    }

private:
    [[noreturn]] static void Ends() {
        throw TNifDamage{QStringLiteral("the data ends inside the block")};
    }

    const char* FBegin;
    const char* FAt;
    const char* FEnd;
};
