/*
 * Converts between Unicode and the windows-1251 single-byte code page through two tables that
 * TCodePage builds once, on first use. Bytes below 0x80 map to themselves. A high byte the decoder
 * cannot map, or every high byte when the codec is missing, becomes '?'. AnsiToUnicode reads
 * ToUnicode, and UnicodeToAnsi reads FromUnicode, writing '?' for any character without a byte.
 */
#include "platform/CodePage.h"

#include <QHash>
#include <QStringDecoder>
#include <array>

namespace {

struct TCodePage {
    std::array<char16_t, 256> ToUnicode{};
    QHash<char16_t, char> FromUnicode;

    TCodePage() {
        QStringDecoder Decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            // High bytes start as '?' and keep it unless the decoder yields one real character.
            QChar Unit = QChar(b < 0x80 ? char16_t(b) : u'?');
            if (b >= 0x80 && Decoder.isValid()) {
                const char Byte = char(b);
                const QString One = Decoder.decode(QByteArrayView(&Byte, 1));
                if (One.size() == 1 && One[0] != QChar::ReplacementCharacter) Unit = One[0];
                // Reset so that a byte the decoder held back cannot change the next byte's result.
                Decoder.resetState();
            }
            ToUnicode[b] = Unit.unicode();
            // Only high bytes go in: ASCII never reaches this table, and '?' is not a mapping.
            if (b >= 0x80 && Unit != u'?') FromUnicode.insert(Unit.unicode(), char(b));
        }
    }
};

const TCodePage& CodePage() {
    static const TCodePage Page;
    return Page;
}

} // namespace

QString AnsiToUnicode(const char* Bytes, qsizetype Count) {
    qsizetype i = 0;
    while (i < Count && static_cast<unsigned char>(Bytes[i]) < 0x80) ++i;
    // All ASCII: Latin-1 decoding gives the same characters without the table.
    if (i == Count) return QString::fromLatin1(Bytes, Count);
    const auto& Table = CodePage().ToUnicode;
    QString Result(Count, Qt::Uninitialized);
    char16_t* Out = reinterpret_cast<char16_t*>(Result.data());
    for (qsizetype k = 0; k < Count; ++k) Out[k] = Table[static_cast<unsigned char>(Bytes[k])];
    return Result;
}

QByteArray UnicodeToAnsi(const QString& Text) {
    // One byte per UTF-16 unit at most; a surrogate pair yields one byte for two units, so the
    // result may be shorter and is truncated at the end.
    QByteArray Result(Text.size(), Qt::Uninitialized);
    const char16_t* In = reinterpret_cast<const char16_t*>(Text.constData());
    const qsizetype N = Text.size();
    qsizetype o = 0;
    for (qsizetype k = 0; k < N; ++k) {
        const char16_t U = In[k];
        if (U < 0x80) {
            Result[o++] = char(U);
        } else if (QChar::isHighSurrogate(U) && k + 1 < N && QChar::isLowSurrogate(In[k + 1])) {
            Result[o++] = '?'; // one character, one replacement
            ++k;
        } else {
            // Unpaired surrogates and unmapped characters also become '?'.
            Result[o++] = CodePage().FromUnicode.value(U, '?');
        }
    }
    Result.truncate(o);
    return Result;
}
