/*
 * Turns an archive entry name into a relative path with forward slashes, or into an empty string
 * when the name is unsafe or names no file; also splits and joins such paths.
 */
#include "platform/SafePath.h"

namespace {

bool IsSeparator(QChar C) {
    return C == u'\\' || C == u'/';
}

} // namespace

QString SafeRelativePath(const QString& Name) {
    const qsizetype N = Name.size();
    if (N == 0) return {};
    const QChar* S = Name.constData();
    if (IsSeparator(S[0])) return {};
    if (N >= 2 && S[1] == u':' && S[0].isLetter()) return {};

    QString Result;
    Result.reserve(N);
    qsizetype ComponentStart = 0;
    // The end of the name counts as a separator, so the last component is checked too. For
    // example, "a\\.\\b" gives "a/b", while "a/", "/a", "C:x" and "a/../b" each give an empty
    // string.
    for (qsizetype i = 0; i <= N; ++i) {
        const bool End = i == N;
        const QChar C = End ? QChar(u'/') : S[i];
        if (C.unicode() < 0x20 || C.unicode() == 0x7F) return {};
        if (!IsSeparator(C)) continue;
        const QStringView Part(S + ComponentStart, i - ComponentStart);
        ComponentStart = i + 1;
        if (Part == u"..") return {};
        if (Part.isEmpty() || Part == u".") {
            if (End) return {}; // names a folder, not a file
            continue;           // "a\\b" and "a\.\b" are "a/b"
        }
        if (!Result.isEmpty()) Result += u'/';
        Result += Part;
    }
    return Result;
}

QString ParentFolder(const QString& Path) {
    const qsizetype Slash = Path.lastIndexOf(u'/');
    // A slash at index 0, or no slash at all, gives an empty string: "a/b/c" gives "a/b", while
    // "/a" and "a" give empty.
    return Slash <= 0 ? QString() : Path.left(Slash);
}

QString JoinFolder(const QString& Folder, const QString& Relative) {
    if (Folder.isEmpty()) return Relative;
    if (Folder.endsWith(u'/')) return Folder + Relative;
    return Folder + u'/' + Relative;
}
