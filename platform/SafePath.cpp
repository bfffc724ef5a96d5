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

    QString Result(N, Qt::Uninitialized);
    QChar* Out = Result.data();
    qsizetype ComponentStart = 0;
    for (qsizetype i = 0; i <= N; ++i) {
        const bool End = i == N;
        const QChar C = End ? QChar(u'/') : S[i];
        if (C.unicode() < 0x20 || C.unicode() == 0x7F) return {};
        if (!IsSeparator(C)) {
            Out[i] = C;
            continue;
        }
        const qsizetype Len = i - ComponentStart;
        if (Len == 2 && S[ComponentStart] == u'.' && S[ComponentStart + 1] == u'.') return {};
        if (End && (Len == 0 || (Len == 1 && S[ComponentStart] == u'.')))
            return {}; // names a folder, not a file
        if (!End) Out[i] = u'/';
        ComponentStart = i + 1;
    }
    return Result;
}

QString ParentFolder(const QString& Path) {
    const qsizetype Slash = Path.lastIndexOf(u'/');
    return Slash <= 0 ? QString() : Path.left(Slash);
}

QString JoinFolder(const QString& Folder, const QString& Relative) {
    if (Folder.isEmpty()) return Relative;
    if (Folder.endsWith(u'/')) return Folder + Relative;
    return Folder + u'/' + Relative;
}
