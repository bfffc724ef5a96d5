/*
 * Computes an archive path's two-word name hash and formats it as the log window's line.
 */
#include "archive/BSATypes.h"

bool CalcHash(const QString& FileName, quint32& Hash1, quint32& Hash2) {
    const qsizetype N = FileName.size();
    if (N < 2) return false;
    const char16_t* C = reinterpret_cast<const char16_t*>(FileName.constData());
    // Hash1 XORs the first half of the characters in at shifts of 0, 8, 16 and 24 bits, repeating.
    // Hash2 does the same with the rest and after each character rotates right by the shifted
    // value mod 32. For "ab", Hash1 is 97 and Hash2 is 98 rotated right by 2, which is 2147483672.
    const qsizetype Half = N / 2;

    quint32 Sum = 0;
    unsigned Shift = 0;
    for (qsizetype k = 0; k < Half; ++k) {
        Sum ^= quint32(C[k]) << (Shift % 32);
        Shift += 8;
    }
    Hash1 = Sum;

    Sum = 0;
    Shift = 0;
    for (qsizetype k = Half; k < N; ++k) {
        const quint32 T = quint32(C[k]) << (Shift % 32);
        Sum ^= T;
        const unsigned R = T % 32;
        if (R != 0) Sum = (Sum >> R) | (Sum << (32 - R));
        Shift += 8;
    }
    Hash2 = Sum;
    return true;
}

QString NameHashLine(const QString& Name) {
    QString Lower = Name;
    for (QChar& C : Lower)
        if (C >= u'A' && C <= u'Z') C = QChar(C.unicode() + 32);
    quint32 Hash1 = 0, Hash2 = 0;
    if (!CalcHash(Lower, Hash1, Hash2)) return {};
    return QStringLiteral("Hash1=%1  Hash2=%2").arg(Hash1).arg(Hash2);
}
