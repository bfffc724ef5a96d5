#include "gui/browser/TempCopies.h"

#include <QFile>
#include <unistd.h>

TTempCopies::TTempCopies(QString TempFolder) {
    while (TempFolder.size() > 1 && TempFolder.endsWith(u'/'))
        TempFolder.chop(1);
    FTempFolder = QFile::encodeName(TempFolder);
}

TTempCopies::~TTempCopies() {
    RemoveUnchanged();
}

void TTempCopies::Replace() {
    RemoveUnchanged();
}

void TTempCopies::Add(const QStringList& Files) {
    for (const QString& File : Files) {
        const QByteArray Path = QFile::encodeName(File);
        struct stat St {};
        if (::lstat(Path.constData(), &St) != 0 || !S_ISREG(St.st_mode)) continue;
        FCopies.push_back({Path, St.st_dev, St.st_ino, St.st_size, St.st_mtim});
    }
}

void TTempCopies::RemoveUnchanged() {
    for (const TCopy& Copy : FCopies) {
        struct stat St {};
        // Saved by an editor, the copy has another size, time or file (one
        // that saves by renaming); any of them keeps it.
        if (::lstat(Copy.Path.constData(), &St) != 0 || !S_ISREG(St.st_mode) ||
            St.st_dev != Copy.Device || St.st_ino != Copy.Inode || St.st_size != Copy.Size ||
            St.st_mtim.tv_sec != Copy.Modified.tv_sec ||
            St.st_mtim.tv_nsec != Copy.Modified.tv_nsec)
            continue;
        if (::unlink(Copy.Path.constData()) != 0) continue;
        // The folders the copy needed go with it when nothing else is there.
        QByteArray Folder = Copy.Path.left(Copy.Path.lastIndexOf('/'));
        while (Folder.startsWith(FTempFolder + '/') && ::rmdir(Folder.constData()) == 0)
            Folder = Folder.left(Folder.lastIndexOf('/'));
    }
    FCopies.clear();
}
