// Writes the files an installed copy gives the desktop, from the same code
// the association button writes them with, so that the two never differ:
//   arcwright-desktop-files FOLDER BINDIR
// makes FOLDER/applications/arcwright.desktop (starting BINDIR/arcwright),
// FOLDER/thumbnailers/arcwright.thumbnailer (running BINDIR/arcwright-cli)
// and FOLDER/mime/packages/arcwright-bsa.xml. `cmake --install` runs it
// with the prefix it installs to, so the entries never depend on the PATH.
#include "core/platform/FileAssociation.h"
#include "core/platform/FileLayer.h"
#include "core/platform/SaveFile.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void WriteEntry(const QString& File, const QByteArray& Text, const QString& Program) {
    if (Text.isEmpty())
        ThrowFileError(TFileAction::Write, File, TFailure::ControlCharacter,
                       QStringLiteral("the path %1 holds a control character").arg(Program));
    WriteWholeFile(File, Text);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: arcwright-desktop-files FOLDER BINDIR\n");
        return 2;
    }
    const QString Folder = QString::fromLocal8Bit(argv[1]);
    const QString BinDir = QString::fromLocal8Bit(argv[2]);
    try {
        ForceFolder(Folder + QStringLiteral("/applications"));
        ForceFolder(Folder + QStringLiteral("/thumbnailers"));
        ForceFolder(Folder + QStringLiteral("/mime/packages"));
        const QString Window = BinDir + QStringLiteral("/arcwright");
        const QString Cli = BinDir + QStringLiteral("/arcwright-cli");
        WriteEntry(Folder + QStringLiteral("/applications/") + QLatin1String(DesktopFileId),
                   DesktopEntry(Window), Window);
        WriteEntry(Folder + QStringLiteral("/thumbnailers/arcwright.thumbnailer"),
                   ThumbnailerEntry(Cli), Cli);
        WriteWholeFile(Folder + QStringLiteral("/mime/packages/arcwright-bsa.xml"), MimePackage());
    } catch (const TFileError& E) {
        std::fprintf(stderr, "arcwright-desktop-files: %s\n", E.what());
        return 1;
    }
    return 0;
}
