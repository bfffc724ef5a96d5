#include "core/platform/NameFilter.h"

namespace {

inline char16_t Fold(QChar C) {
    const char16_t U = C.unicode();
    if (U < 0x80) return U >= u'A' && U <= u'Z' ? char16_t(U + 32) : U;
    return C.toCaseFolded().unicode();
}

// Wildcard matching with one point to come back to: each "*" takes as few
// characters as it can and gives one more when what follows fails, which
// is linear for the patterns people type.
bool Glob(QStringView Pattern, QStringView Name) {
    qsizetype P = 0, N = 0, Star = -1, Resume = 0;
    while (N < Name.size()) {
        if (P < Pattern.size() && Pattern[P] == u'*') {
            Star = P++;
            Resume = N;
        } else if (P < Pattern.size() &&
                   (Pattern[P] == u'?' || Pattern[P].unicode() == Fold(Name[N]))) {
            ++P;
            ++N;
        } else if (Star >= 0) {
            P = Star + 1;
            N = ++Resume;
        } else {
            return false;
        }
    }
    while (P < Pattern.size() && Pattern[P] == u'*')
        ++P;
    return P == Pattern.size();
}

} // namespace

TNameFilter::TNameFilter(const QString& Text) : FText(Text.toCaseFolded()) {
    FWildcard = FText.contains(u'*') || FText.contains(u'?');
}

bool TNameFilter::Matches(QStringView Name) const {
    if (FText.isEmpty()) return true;
    if (FWildcard) return Glob(FText, Name);
    return Name.contains(FText, Qt::CaseInsensitive);
}
