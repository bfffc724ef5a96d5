#pragma once

#include <QHash>
#include <QString>
#include <deque>

// Opens and measures many files by way of their folders: each folder is
// opened once and its files are reached relative to it, so the path is not
// walked again for every file. One object per thread.
class TFolderHandles {
public:
    TFolderHandles() = default;
    ~TFolderHandles();
    TFolderHandles(const TFolderHandles&) = delete;
    TFolderHandles& operator=(const TFolderHandles&) = delete;

    // A descriptor open for reading, or -1 with errno set.
    int OpenFile(const QString& Path);

    // The descriptor of Path's folder and, in Name, the file's name within
    // it; -1 with errno set when the folder cannot be opened. The
    // descriptor stays this object's, valid until its next call.
    int FolderOf(const QString& Path, QByteArray& Name);

private:
    void CloseAll();

    QHash<QStringView, int> FFolders; // views of the paths in FParents
    std::deque<QString> FParents;
    QByteArray FName;
};
