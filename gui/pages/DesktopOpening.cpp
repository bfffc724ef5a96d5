/*
 * Hands a path to the desktop's program for it and, when that fails, tells the user through the
 * host window instead.
 */
#include "gui/pages/DesktopOpening.h"

#include "core/platform/DesktopOpen.h"
#include "gui/pages/WindowHost.h"

#include <QCoreApplication>
#include <QFileInfo>

void OpenOnDesktop(IWindowHost& Host, const QString& File, const QString& WorkingFolder) {
    // A true result ends here with no message; on failure the message names only the last
    // component of the path, not the whole path.
    if (OpenWithDesktop(File, WorkingFolder)) return;
    const QFileInfo Info(File);
    // A folder wants a file manager, which is no program for a file type.
    Host.ShowMessage(
        (Info.isDir() ? QCoreApplication::translate(
                            "DesktopOpening",
                            "«%1»: на рабочем столе нет программы, которая открывает папки")
                      : QCoreApplication::translate("DesktopOpening",
                                                    "«%1»: на рабочем столе нет программы, которая "
                                                    "открывает файлы этого типа"))
            .arg(Info.fileName()));
}
