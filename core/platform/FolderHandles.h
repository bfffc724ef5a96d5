#pragma once

#include "core/platform/FileLayer.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// How many files one holder of many may keep open at once (folders here,
// archives of a data set): a share of the process's limit on open files.
int OpenFilesShare();

// Opens many files by way of their folders: each folder is opened once and
// its files are reached relative to it, so the path is not walked again for
// every file. Paths are as the file system spells them. The folders held
// are bounded by the process's limit on open files. One object per thread.
class TFolderHandles {
public:
    TFolderHandles();
    ~TFolderHandles();
    TFolderHandles(const TFolderHandles&) = delete;
    TFolderHandles& operator=(const TFolderHandles&) = delete;

    // A regular file opened for reading without waiting on it, its size in
    // Size; a final link is followed only when FollowLink is set. -1 with
    // the reason in Reason.
    int OpenFile(const QByteArray& Path, bool FollowLink, TReason& Reason, qint64& Size);

    // The descriptor of Path's folder and, in Name, the file's name within
    // it; -1 with errno set when the folder cannot be opened. The
    // descriptor stays this object's, valid until its next call.
    int FolderOf(const QByteArray& Path, QByteArray& Name);
    int FolderOf(const QString& Path, QByteArray& Name);

private:
    void CloseAll();

    QHash<QByteArray, int> FFolders;
    QByteArray FLastParent;
    int FLastHandle = -1;
    int FMax;
};
