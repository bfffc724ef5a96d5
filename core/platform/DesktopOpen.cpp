#include "core/platform/DesktopOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

TOpener& Current() {
    static TOpener Opener;
    return Opener;
}

} // namespace

void OpenWithDesktop(const QString& File, const QString& WorkingFolder) {
    if (Current()) {
        Current()(File, WorkingFolder);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(File));
}

void SetOpener(TOpener Opener) {
    Current() = std::move(Opener);
}
