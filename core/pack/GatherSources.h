#pragma once

#include "core/platform/FolderWalk.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A file to pack: the folder part of its archive name (an index into
// TGathered::FileFolders), its own name, and the file on disk.
struct TGatheredFile {
    qsizetype Folder = 0;
    QString Name;
    TDiskFile File;
};

// How the files of the given paths are found and named.
struct TGatherOptions {
    // How GatherSources names a given path. RelativeToBase: by its path
    // relative to Base (a relative path is taken below Base; one that leads
    // out of it is refused with TFileError), as the command line names what
    // it packs. Dropped: by its last component, as an item dropped from
    // elsewhere; a folder is shown as "PATH/" in what is reported.
    enum class TNaming : quint8 { RelativeToBase, Dropped };
    TNaming Naming = TNaming::RelativeToBase;
    QString Base = QStringLiteral(".");
    // Put before every name GatherSources makes: an archive folder ending
    // in "\", or empty.
    QString Prefix;
    // Each file's size asked for as it is found (TDiskFile::Size), as a pack
    // that keeps running totals needs; -1 otherwise.
    bool Sizes = false;
    // A name that several given paths bring more than once: each file kept
    // (the pack warns of the name and packs it each time), or the first one
    // only, the files then coming in name order.
    enum class TRepeats : quint8 { KeepEach, KeepFirst };
    TRepeats Repeats = TRepeats::KeepEach;
    // A file that is never gathered, known by its identity on disk (the
    // archive being written); it is skipped and named. Empty for none.
    QString Leave;
    // A given path that cannot be examined, or a folder that cannot be
    // listed at all, raises TFileError, as a bad argument of a command does;
    // otherwise it is one of the problems and the rest is gathered.
    bool Strict = false;
};

// What a gathering found, each list in the order found.
struct TGathered {
    std::vector<TGatheredFile> Files;
    // The folder parts of the files' archive names (ending in "\", or
    // empty), one for each run of files of one folder: a walk gives a
    // folder's files together, and the name is made once for them.
    QStringList FileFolders;
    // The archive folder of every folder walked: the given folder, then those
    // below it, each before the folders below it (a pack shows empty folders
    // too).
    QStringList Folders;
    // What should be packed and cannot be: a link whose target is missing,
    // an entry that cannot be examined, a folder that cannot be read.
    std::vector<TWalkProblem> Problems;
    // What is passed over: sockets, pipes and devices found in a walk, a
    // given path that is no file or folder (TKind::NotRegularFile), and the
    // file Leave names (TKind::Other).
    std::vector<TWalkProblem> Skipped;

    QString ArchiveName(const TGatheredFile& File) const {
        return FileFolders[File.Folder] + File.Name;
    }
};

// Gathers each of Paths into Found: a folder (a link to one included) with
// every file below it, hidden entries left out, links to folders below it
// not followed and links to files followed; anything else as GatherFile
// takes it. Names follow Options. Raises TFileError for a path outside Base,
// and in Strict mode as said there; what was gathered before stays in Found.
void GatherSources(const QStringList& Paths, const TGatherOptions& Options, TGathered& Found);

// Gathers the folder Folder (its bytes on disk) as GatherSources does, its
// files named Name (an archive folder ending in "\", or empty) followed by
// their path below Folder.
void GatherFolder(const QByteArray& Folder, const QString& Name, const TGatherOptions& Options,
                  TGathered& Found);

// Gathers one disk file named Folder + Name, following a link to it. A path
// that cannot be examined is a problem (TKind::CannotExamine; in Strict mode
// TFileError), a link whose target cannot be reached is TKind::BrokenLink,
// and anything but a regular file is skipped (TKind::NotRegularFile).
void GatherFile(const QString& Path, const QString& Folder, const QString& Name,
                const TGatherOptions& Options, TGathered& Found);
