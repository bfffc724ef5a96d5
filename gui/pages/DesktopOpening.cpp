#include "gui/pages/DesktopOpening.h"

#include "core/platform/DesktopOpen.h"
#include "gui/pages/WindowHost.h"

#include <QCoreApplication>
#include <QFileInfo>

void OpenOnDesktop(IWindowHost& Host, const QString& File, const QString& WorkingFolder) {
    if (OpenWithDesktop(File, WorkingFolder)) return;
    Host.ShowMessage(QCoreApplication::translate(
                         "DesktopOpening",
                         "«%1»: на рабочем столе нет программы, которая открывает файлы этого типа")
                         .arg(QFileInfo(File).fileName()));
}
