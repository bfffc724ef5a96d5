// Writes the files an installed copy gives the desktop, from the same code
// the association button writes them with, so that the two never differ:
//   arcwright-desktop-files FOLDER
// makes FOLDER/applications/arcwright.desktop and
// FOLDER/mime/packages/arcwright-bsa.xml.
#include "core/platform/FileAssociation.h"
#include "core/platform/FileLayer.h"
#include "core/platform/SaveFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: arcwright-desktop-files FOLDER\n");
        return 2;
    }
    const QString Folder = QString::fromLocal8Bit(argv[1]);
    try {
        ForceFolder(Folder + QStringLiteral("/applications"));
        ForceFolder(Folder + QStringLiteral("/mime/packages"));
        // Installed, the program is found on the PATH.
        WriteWholeFile(Folder + QStringLiteral("/applications/") + QLatin1String(DesktopFileId),
                       DesktopEntry(QStringLiteral("arcwright")));
        WriteWholeFile(Folder + QStringLiteral("/mime/packages/arcwright-bsa.xml"), MimePackage());
    } catch (const TFileError& E) {
        std::fprintf(stderr, "arcwright-desktop-files: %s\n", E.what());
        return 1;
    }
    return 0;
}
