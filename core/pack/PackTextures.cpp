/*
 * Resolves an archive path such as "textures\a\b.dds" to one of the pack's own disk files and
 * reads that file whole. The file's disk path is put in Where.
 */
#include "core/pack/PackTextures.h"

#include "core/pack/BSAPackAssembly.h"
#include "core/platform/FileLayer.h"

#include <QFile>

std::optional<QByteArray> TPackTextures::Find(const QString& ArchivePath, QString& Where) {
    const QString Path = QString(ArchivePath).replace(u'/', u'\\');
    const qsizetype First = Path.indexOf(u'\\'), Last = Path.lastIndexOf(u'\\');
    // A path needs a first folder and a file name after its last backslash. So "x.dds" (First is
    // -1) and "textures\" (Last + 1 equals the size) both find nothing.
    if (First <= 0 || Last + 1 >= Path.size()) return std::nullopt;
    const TDiskFile* File =
        FPack.FindExplorerFile(Path.left(First + 1), Path.left(Last + 1), Path.mid(Last + 1));
    if (!File) return std::nullopt;
    Where = QFile::decodeName(File->Path);
    return ReadWholeFile(File->Path, Where);
}
