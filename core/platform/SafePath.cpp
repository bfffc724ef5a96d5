/*
 * Archive names become relative disk paths here, or are refused. UnsafeNameReason reruns
 * SafeRelativePath and, only on a refusal, checks the name again to name one cause. ParentFolder
 * and JoinFolder work on "/"-separated text.
 */
#include "core/platform/SafePath.h"

namespace {

bool IsSeparator(QChar C) {
    return C == u'\\' || C == u'/';
}

} // namespace

QString SafeRelativePath(QStringView Name) {
    const qsizetype N = Name.size();
    if (N == 0) return {};
    const QChar* S = Name.data();
    if (IsSeparator(S[0])) return {};
    if (N >= 2 && S[1] == u':' && S[0].isLetter()) return {};

    // One pass, written straight into the result: "\\" becomes "/", and a
    // component that is empty or "." is taken back out.
    QString Result(N, Qt::Uninitialized);
    QChar* Out = Result.data();
    qsizetype Length = 0, ComponentStart = 0;
    // The loop goes one step past the end with a made-up "/", so the last component passes the
    // same checks as the others.
    for (qsizetype i = 0; i <= N; ++i) {
        const bool End = i == N;
        const QChar C = End ? QChar(u'/') : S[i];
        if (C.unicode() < 0x20 || C.unicode() == 0x7F) return {};
        if (!IsSeparator(C)) {
            Out[Length++] = C;
            continue;
        }
        const qsizetype Part = Length - ComponentStart;
        const QChar* P = Out + ComponentStart;
        if (Part == 2 && P[0] == u'.' && P[1] == u'.') return {};
        // For example, "a\\.\\\\b" writes "a/", then drops "." and the empty component, which
        // leaves "a/b".
        if (Part == 0 || (Part == 1 && P[0] == u'.')) {
            // A name such as "x/" or "x/." ends on an empty or "." component and is refused.
            if (End) return {}; // names a folder, not a file
            Length = ComponentStart;
            continue;
        }
        // No "/" is written after the last component, so the result never ends in a separator.
        if (!End) {
            Out[Length++] = u'/';
            ComponentStart = Length;
        }
    }
    Result.truncate(Length);
    return Result;
}

QString UnsafeNameReason(QStringView Name) {
    if (!SafeRelativePath(Name).isEmpty()) return {};
    if (Name.isEmpty()) return QStringLiteral("its name is empty");
    for (const QChar C : Name)
        if (C.unicode() < 0x20 || C.unicode() == 0x7F)
            return QStringLiteral("its name holds a control character");
    if (IsSeparator(Name[0])) return QStringLiteral("its name is an absolute path");
    if (Name.size() >= 2 && Name[1] == u':' && Name[0].isLetter())
        return QStringLiteral("its name starts with a drive letter");
    // Start may equal the size, so a trailing empty component is visited too.
    for (qsizetype Start = 0; Start <= Name.size();) {
        qsizetype End = Start;
        while (End < Name.size() && !IsSeparator(Name[End]))
            ++End;
        if (Name.sliced(Start, End - Start) == u"..")
            return QStringLiteral("its name holds \"..\", which would leave the folder");
        Start = End + 1;
    }
    // This is the only cause left once the checks above have passed.
    return QStringLiteral("its name names a folder, not a file (it is empty, \".\" or ends in "
                          "a separator)");
}

QString ParentFolder(const QString& Path) {
    const qsizetype Slash = Path.lastIndexOf(u'/');
    // Having no slash, or only a leading one (as in "/a"), gives an empty result.
    return Slash <= 0 ? QString() : Path.left(Slash);
}

QString JoinFolder(const QString& Folder, const QString& Relative) {
    // Relative is returned unchanged, including any leading separator.
    if (Folder.isEmpty()) return Relative;
    if (Folder.endsWith(u'/')) return Folder + Relative;
    return Folder + u'/' + Relative;
}
