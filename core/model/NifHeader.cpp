#include "core/model/NifHeader.h"

#include "core/platform/FileLayer.h"

#include <QtEndian>

namespace {

// The first line is short ("NetImmerse File Format, Version 4.0.0.2");
// anything without a line feed this early is no model.
constexpr qsizetype MostLineBytes = 128;

[[noreturn]] void Refuse(const QString& Name, const QString& Reason) {
    ThrowFileError(TFileAction::Read, Name, TFailure::Other, Reason);
}

QString VersionText(quint32 V) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(V >> 24)
        .arg((V >> 16) & 0xFF)
        .arg((V >> 8) & 0xFF)
        .arg(V & 0xFF);
}

// The version the first line names, as written ("20.0.0.5"), or empty.
QByteArray LineVersion(const QByteArray& Line) {
    const qsizetype At = Line.lastIndexOf("Version ");
    if (At < 0) return {};
    QByteArray V = Line.mid(At + 8).trimmed();
    for (const char C : V)
        if ((C < '0' || C > '9') && C != '.') return {};
    return V.left(16);
}

} // namespace

TNifHeader ReadNifHeader(const QByteArray& Bytes, const QString& Name) {
    const qsizetype LineEnd = Bytes.left(MostLineBytes).indexOf('\n');
    const QByteArray Line = Bytes.left(LineEnd < 0 ? 0 : LineEnd);
    // Later engines name themselves differently; both are NIF files.
    if (!Line.startsWith("NetImmerse File Format") && !Line.startsWith("Gamebryo File Format"))
        Refuse(Name, QStringLiteral("not a NIF model"));
    const QByteArray Written = LineVersion(Line);
    const QString Reads = QStringLiteral("; this program reads ") + VersionText(NifVersion);
    if (!Written.isEmpty() && Written != "4.0.0.2")
        Refuse(Name, QStringLiteral("a model of version ") + QString::fromLatin1(Written) + Reads);
    const qsizetype At = LineEnd + 1;
    const QString Cut = QStringLiteral("a model whose header is cut short");
    if (Bytes.size() - At < 4) Refuse(Name, Cut);
    const quint32 Version = qFromLittleEndian<quint32>(Bytes.constData() + At);
    if (Version != NifVersion)
        Refuse(Name, QStringLiteral("a model of version ") + VersionText(Version) + Reads);
    if (Bytes.size() - At < 8) Refuse(Name, Cut);
    return {qFromLittleEndian<quint32>(Bytes.constData() + At + 4), At + 8};
}
