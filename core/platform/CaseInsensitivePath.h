#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// Files below a folder found as the Windows file systems these archives
// come from find them, for one check of many names (a model's textures,
// every model of an archive). Find gives the path of an existing file below
// Folder whose relative path is Relative ("/"-separated, already checked
// to stay inside Folder), each component matched without regard to case; an
// exact match is preferred, and of other matches the last in the order of
// their lower-cased names (names equal lower-cased in code-unit order).
// Empty when there is none. Each folder is listed once, on first use, and
// its names kept while this object lives, so files that come or go
// meanwhile are not seen; in a folder that is there but cannot be listed
// only the exact name is found, and below one that is not there nothing,
// without asking the disk again. One thread uses it at a time.
class TCaseInsensitiveFolders {
public:
    TCaseInsensitiveFolders();
    ~TCaseInsensitiveFolders();
    TCaseInsensitiveFolders(const TCaseInsensitiveFolders&) = delete;
    TCaseInsensitiveFolders& operator=(const TCaseInsensitiveFolders&) = delete;

    QString Find(const QString& Folder, const QString& Relative);
    // Whether Find would find a file, without spelling its path.
    bool Contains(const QString& Folder, const QString& Relative);
    // Whether Folder can be listed; looked at once, as Find looks at it.
    bool CanList(const QString& Folder);
    // How often this object has asked the disk (a listing, a look at an
    // entry or a path), so that a caller can see it grows with the folders
    // and names, never with their product.
    qint64 DiskLooks() const { return FLooks; }

private:
    struct TListing;
    // The listing of the folder Path, made on first use.
    TListing& Listing(const QString& Path);
    // Whether there is a file, and its path in Found when asked.
    bool Locate(const QString& Folder, const QString& Relative, QString* Found);

    // Whether there is a regular file at Path.
    bool IsRegularFile(const QString& Path);

    std::vector<std::unique_ptr<TListing>> FListings;
    QHash<QString, TListing*> FByPath;
    qint64 FLooks = 0;
};
