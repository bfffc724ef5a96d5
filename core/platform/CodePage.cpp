/*
 * Decodes and encodes Windows-1251 text through one table pair, built once from Qt's own decoder
 * on first use and then only read. Decoding goes byte by byte through the table, with runs of
 * ASCII widened in blocks. Encoding looks each character up in the reverse hash. Disk names are
 * decoded per component, trying UTF-8 first.
 */
#include "core/platform/CodePage.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct TCodePage {
    std::array<char16_t, 256> ToUnicode{};
    QHash<char16_t, char> FromUnicode;

    // Bytes below 0x80 map to themselves. A high byte that does not decode to exactly one valid
    // character becomes "?" and gets no reverse entry, so it encodes back as "?" rather than as
    // that byte.
    TCodePage() {
        QStringDecoder Decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            QChar Unit = QChar(b < 0x80 ? char16_t(b) : u'?');
            if (b >= 0x80 && Decoder.isValid()) {
                const char Byte = char(b);
                const QString One = Decoder.decode(QByteArrayView(&Byte, 1));
                if (One.size() == 1 && One[0] != QChar::ReplacementCharacter) Unit = One[0];
                // The decoder is reused for every byte, so its state is reset to keep one byte's
                // decoding from touching the next.
                Decoder.resetState();
            }
            ToUnicode[b] = Unit.unicode();
            if (b >= 0x80 && Unit != u'?') FromUnicode.insert(Unit.unicode(), char(b));
        }
    }
};

const TCodePage& CodePage() {
    // A function-local static is built once, on first call, and its initialisation is thread-safe
    // under C++11.
    static const TCodePage Page;
    return Page;
}

} // namespace

void AnsiToUnicodeInto(const char* Bytes, qsizetype Count, char16_t* Out) {
    const auto& Table = CodePage().ToUnicode;
    const auto* In = reinterpret_cast<const unsigned char*>(Bytes);
    qsizetype k = 0;
    // Runs of ASCII, nearly all of an archive's names, are only widened.
#ifdef __SSE2__
    const __m128i Zero = _mm_setzero_si128();
    for (; k + 16 <= Count; k += 16) {
        const __m128i Chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + k));
        // A nonzero mask means some byte has its top bit set, so the whole chunk goes through the
        // table.
        if (_mm_movemask_epi8(Chunk) != 0) {
            for (int j = 0; j < 16; ++j)
                Out[k + j] = Table[In[k + j]];
            continue;
        }
        // Interleaving with zero bytes widens each ASCII byte into a char16_t of the same value.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + k), _mm_unpacklo_epi8(Chunk, Zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + k + 8), _mm_unpackhi_epi8(Chunk, Zero));
    }
#endif
    for (; k + 8 <= Count; k += 8) {
        quint64 Word;
        std::memcpy(&Word, In + k, 8);
        // The same test without SSE2: a clear top bit in all eight bytes means plain ASCII.
        if ((Word & 0x8080808080808080ull) == 0) {
            for (int j = 0; j < 8; ++j)
                Out[k + j] = In[k + j];
        } else {
            for (int j = 0; j < 8; ++j)
                Out[k + j] = Table[In[k + j]];
        }
    }
    for (; k < Count; ++k)
        Out[k] = Table[In[k]];
}

QString AnsiToUnicode(const char* Bytes, qsizetype Count) {
    QString Result(Count, Qt::Uninitialized);
    AnsiToUnicodeInto(Bytes, Count, reinterpret_cast<char16_t*>(Result.data()));
    return Result;
}

QByteArray UnicodeToAnsi(const QString& Text) {
    // Each input unit gives at most one byte, so Text.size() is enough room. A surrogate pair
    // gives one "?" for two units, hence the truncate.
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
            Result[o++] = CodePage().FromUnicode.value(U, '?');
        }
    }
    Result.truncate(o);
    return Result;
}

bool AnsiCanHold(QStringView Text) {
    for (const QChar C : Text)
        if (C.unicode() >= 0x80 && !CodePage().FromUnicode.contains(C.unicode())) return false;
    return true;
}

QString DecodeDiskName(QByteArrayView Bytes) {
    if (std::all_of(Bytes.begin(), Bytes.end(), [](char C) { return C >= 0; }))
        return QString::fromLatin1(Bytes); // ASCII, nearly every name
    QString Result;
    Result.reserve(Bytes.size());
    qsizetype Start = 0;
    for (;;) {
        const qsizetype Slash = Bytes.indexOf('/', Start);
        const QByteArrayView Part = Bytes.sliced(Start, (Slash < 0 ? Bytes.size() : Slash) - Start);
        // Each component gets a fresh stateless decoder, so an error in one component does not
        // affect the next.
        QStringDecoder Utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString Text = Utf8.decode(Part);
        Result += Utf8.hasError() ? AnsiToUnicode(Part.data(), Part.size()) : Text;
        if (Slash < 0) return Result;
        Result += u'/';
        Start = Slash + 1;
    }
}
