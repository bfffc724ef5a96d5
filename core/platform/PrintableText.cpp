/*
 * Control characters are C0, DEL and C1, and both functions judge each UTF-16 unit by IsControl,
 * so they agree. HasControlCharacters tests eight units per step with SSE2 where the build has it,
 * then finishes any remaining units one at a time.
 */
#include "core/platform/PrintableText.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Below 0x20, or from 0x7F to 0x9F inclusive.
bool IsControl(char16_t C) {
    return C < 0x20 || (C >= 0x7F && C <= 0x9F);
}

} // namespace

QString PrintableText(QStringView Text) {
    QString Result = Text.toString();
    for (QChar& C : Result)
        if (IsControl(C.unicode())) C = u'?';
    return Result;
}

bool HasControlCharacters(QStringView Text) {
    // Every name of a listing passes here: eight characters at a time.
    const char16_t* S = Text.utf16();
    const qsizetype N = Text.size();
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i Below = _mm_set1_epi16(0x1F), C1Start = _mm_set1_epi16(0x7F),
                  C1Span = _mm_set1_epi16(0x20), Zero = _mm_setzero_si128();
    for (; i + 8 <= N; i += 8) {
        const __m128i C = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + i));
        // Unsigned saturation: C <= 0x1F, or C - 0x7F <= 0x20, leaves zero.
        const __m128i Low = _mm_cmpeq_epi16(_mm_subs_epu16(C, Below), Zero);
        // The plain subtraction wraps, so units below 0x7F become large and stay nonzero. For
        // example, 0x85 gives 6, which saturates to 0, a match; 0xA0 gives 0x21, which leaves 1,
        // no match.
        const __m128i High =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(C, C1Start), C1Span), Zero);
        // The mask is nonzero when any of the eight lanes matched.
        if (_mm_movemask_epi8(_mm_or_si128(Low, High)) != 0) return true;
    }
#endif
    for (; i < N; ++i)
        if (IsControl(S[i])) return true;
    return false;
}
