#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <sys/stat.h>
#include <vector>

// The copies the window writes into Temp/ for the desktop to open. Each
// opening replaces the copies of the one before, and the copies left at
// exit go; but only copies unchanged since they were written: a copy the
// user edited in another program stays, with its edits.
class TTempCopies {
public:
    explicit TTempCopies(QString TempFolder);
    ~TTempCopies();
    TTempCopies(const TTempCopies&) = delete;
    TTempCopies& operator=(const TTempCopies&) = delete;

    // Before an opening writes its copies: those of the one before go.
    void Replace();
    // The files an opening wrote, as they are now.
    void Add(const QStringList& Files);

private:
    struct TCopy {
        QByteArray Path;
        dev_t Device;
        ino_t Inode;
        off_t Size;
        timespec Modified;
    };
    void RemoveUnchanged();

    QByteArray FTempFolder; // without its last "/"
    std::vector<TCopy> FCopies;
};
