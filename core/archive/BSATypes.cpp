/*
 * Computes the name hashes of archive paths and the checks that judge a version-256 header and its
 * name offsets. Each check returns an empty string when the values fit and a readable reason
 * otherwise. HeaderLayoutFault also fills in the absolute start of every section from the entry
 * count and the data-section size.
 */
#include "core/archive/BSATypes.h"

bool CalcHash(QStringView FileName, quint32& Hash1, quint32& Hash2) {
    const qsizetype N = FileName.size();
    if (N < 2) return false;
    const char16_t* C = FileName.utf16();
    // The first Half characters make Hash1 and the rest make Hash2; for an odd length, the extra
    // character goes to Hash2.
    const qsizetype Half = N / 2;

    quint32 Sum = 0;
    unsigned Shift = 0;
    for (qsizetype k = 0; k < Half; ++k) {
        // Each character is XORed in 8 bits further left than the one before, wrapping every four
        // characters (shifts 0, 8, 16, 24, 0).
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
        // Each step also rotates the sum right by T mod 32. For "ab": Hash1 = 97; for 'b', T = 98,
        // and 98 rotated right by 2 is 0x80000018, so Hash2 = 2147483672.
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

namespace {

// The version field as text when it reads as a word: other generations of
// these archives begin with one ("BSA\0", "BTDX") where this one has its
// number, and the word tells which at a glance. Empty otherwise.
QString VersionAsText(const char* Head) {
    int Printable = 0;
    // Counts the leading printable ASCII bytes among the four: "BSA\0" gives 3, "BTDX" gives 4.
    while (Printable < 4 && Head[Printable] >= 0x20 && Head[Printable] <= 0x7E)
        ++Printable;
    // Three characters at least: small numbers are not taken for words.
    if (Printable < 3) return {};
    // The bytes after the printable run must all be zero; each is shown as \0.
    for (int i = Printable; i < 4; ++i)
        if (Head[i] != 0) return {};
    return QString::fromLatin1(Head, Printable) + QStringLiteral("\\0").repeated(4 - Printable);
}

} // namespace

QString ArchiveKindFault(const char* Head, qint64 FileSize) {
    if (FileSize < BSAHeaderSize)
        return QStringLiteral("too short for an archive header (%1 bytes)").arg(FileSize);
    const quint32 Version = LoadCardinal(Head);
    if (Version == quint32(BSAVersion)) return {};
    QString Found = QStringLiteral("0x%1").arg(Version, 0, 16);
    const QString Text = VersionAsText(Head);
    if (!Text.isEmpty()) Found = QStringLiteral("\"%1\" (%2)").arg(Text, Found);
    return QStringLiteral("not an archive of this kind: its version is %1, this program reads 0x%2")
        .arg(Found)
        .arg(BSAVersion, 0, 16);
}

QString HeaderLayoutFault(const TBSAHeader& Header, qint64 FileSize, TBSASectionPos& S) {
    const qint64 N = Header.FilesCount;
    if (N < 0) return QStringLiteral("negative entry count %1").arg(N);
    // For N = 2 and DataSectionSize = 30: name offsets start at 28, names at 36, the hash table at
    // 42 and data at 58.
    const qint64 HashTable = qint64(Header.DataSectionSize) + BSAHeaderSize;
    const qint64 Names = BSAHeaderSize + 12 * N;
    const qint64 Data = HashTable + 8 * N;
    // Both sums are held in 64 bits, so the bound is tested before either is stored in a 32-bit
    // field.
    if (Names > BSAMaxPosition || Data > BSAMaxPosition)
        return QStringLiteral("the header describes sections beyond 2 GiB");
    S.Header1 = 0;
    S.FileSize_OffsetForFileData2 = qint32(BSAHeaderSize);
    S.OffsetForFileName3 = qint32(BSAHeaderSize + 8 * N);
    S.FileNames4 = qint32(Names);
    S.HashTable5 = qint32(HashTable);
    S.BlodData6 = qint32(Data);
    if (N == 0) return {};
    if (Names > FileSize)
        return QStringLiteral("%1 entries need %2 bytes of tables, the file has %3 bytes")
            .arg(N)
            .arg(Names)
            .arg(FileSize);
    // A DataSectionSize under 12 × N puts the hash table before the names section starts.
    if (HashTable < Names)
        return QStringLiteral("the names section ends at %1, before it starts at %2")
            .arg(HashTable)
            .arg(Names);
    if (Data > FileSize)
        return QStringLiteral("the hash table ends at %1, past the end of the file (%2 bytes)")
            .arg(Data)
            .arg(FileSize);
    return {};
}

QString NameOffsetFault(qint64 Index, qint64 Position, qint64 Previous, const TBSASectionPos& S) {
    // Ascending order is checked first, so a repeated offset is reported as such even when it lies
    // inside the section.
    if (Previous >= 0 && Position <= Previous)
        return QStringLiteral("name offsets do not ascend at entry %1").arg(Index);
    if (Position < S.FileNames4)
        return QStringLiteral("the name of entry %1 starts before the names section").arg(Index);
    if (Position >= S.HashTable5)
        return QStringLiteral("the name of entry %1 lies beyond the names section").arg(Index);
    return {};
}
