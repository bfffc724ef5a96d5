/*
 * Decides which provider's copy of a path wins, and builds the key under which names differing
 * only in letter case or slash direction are one path.
 */
#include "core/archive/DataSetRule.h"

bool Outranks(const TProviderRank& A, const TProviderRank& B) {
    // Kind decides first, a folder over any archive; within one kind the later Position wins.
    if (A.Kind != B.Kind) return A.Kind == TProviderKind::Folder;
    return A.Position > B.Position;
}

void AppendPathKey(QStringView Name, QString& Out) {
    const qsizetype At = Out.size();
    Out.resize(At + Name.size());
    char16_t* To = reinterpret_cast<char16_t*>(Out.data()) + At;
    for (const QChar C : Name) {
        const char16_t U = C.unicode();
        // Names are mostly ASCII: those need no table.
        if (U < 0x80)
            *To++ = U == u'/' ? u'\\' : (U >= u'A' && U <= u'Z') ? char16_t(U + 32) : U;
        else
            *To++ = char16_t(QChar::toLower(char32_t(U)));
    }
}

QString PathKey(QStringView Name) {
    QString Key;
    AppendPathKey(Name, Key);
    return Key;
}
