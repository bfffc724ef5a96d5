#pragma once

#include <QByteArray>
#include <QString>

// Where one file goes: the open folder that will hold it and its name in
// that folder, with the path that messages show.
class TEntryTarget {
public:
    TEntryTarget() = default;
    TEntryTarget(int Folder, QByteArray Name, QString Path);
    ~TEntryTarget();
    TEntryTarget(TEntryTarget&& Other) noexcept;
    TEntryTarget& operator=(TEntryTarget&& Other) noexcept;

    int Folder() const { return FFolder; }
    const QByteArray& Name() const { return FName; }
    const QString& Path() const { return FPath; }

private:
    int FFolder = -1; // owned
    QByteArray FName;
    QString FPath;
};

// The target of the archive entry ArchiveName below Folder. The entry's
// name passes the one safe-name check (SafeRelativePath); Folder, the
// user's choice, is created when missing and may be reached through links;
// below it the entry's folders are opened one by one, created when
// missing, and no link is ever followed. Raises TFileError naming the
// entry and its target path when the name would leave Folder or when a
// link, a file or anything else stands where one of its folders goes.
TEntryTarget OpenEntryTarget(const QString& Folder, const QString& ArchiveName);

// The target at a path that the caller made: its folder must exist, and
// links on the way to it are followed.
TEntryTarget OpenPathTarget(const QString& FileName);
