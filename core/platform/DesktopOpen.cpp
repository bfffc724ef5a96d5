#include "core/platform/DesktopOpen.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace {

TOpener& Current() {
    static TOpener Opener;
    return Opener;
}

// One type asked of xdg-mime: Unknown when it cannot be asked.
enum class TAnswer { Yes, No, Unknown };

TAnswer AskDefault(const QString& MimeType) {
    QProcess Query;
    Query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), MimeType});
    if (!Query.waitForFinished(5000)) {
        Query.kill();
        Query.waitForFinished(1000);
        return TAnswer::Unknown;
    }
    if (Query.exitStatus() != QProcess::NormalExit || Query.exitCode() != 0)
        return TAnswer::Unknown;
    return Query.readAllStandardOutput().trimmed().isEmpty() ? TAnswer::No : TAnswer::Yes;
}

} // namespace

bool DesktopHasProgramFor(const QString& MimeType) {
    QStringList Types{MimeType};
    const QMimeType Type = QMimeDatabase().mimeTypeForName(MimeType);
    if (Type.isValid()) Types << Type.allAncestors();
    bool Asked = false;
    for (const QString& Each : std::as_const(Types)) {
        // Every file is application/octet-stream too: a hex viewer for it
        // is not a program for this type.
        if (Each == QLatin1String("application/octet-stream") && Each != MimeType) continue;
        switch (AskDefault(Each)) {
        case TAnswer::Yes:
            return true;
        case TAnswer::No:
            Asked = true;
            break;
        case TAnswer::Unknown:
            break;
        }
    }
    return !Asked;
}

bool OpenWithDesktop(const QString& File, const QString& WorkingFolder) {
    if (Current()) return Current()(File, WorkingFolder);
    // xdg-open hands a type with no program to a browser, or fails after it
    // was started: the desktop is asked first.
    if (!DesktopHasProgramFor(QMimeDatabase().mimeTypeForFile(File).name())) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(File));
}

void SetOpener(TOpener Opener) {
    Current() = std::move(Opener);
}
