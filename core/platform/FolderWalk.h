#pragma once

#include "core/platform/FileLayer.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// A file found on disk: its path as the file system spells it (the bytes,
// which need not be valid UTF-8) and whether a link stands at that path, to
// be followed to the file when it is opened.
struct TDiskFile {
    QByteArray Path;
    bool IsLink = false;
    qint64 Size = -1; // when the walk was asked for sizes; -1 when unknown
};

// Something found on disk that could not be taken, kept by kind so that
// the window can word it in its own language while the command line prints
// the English line it always has.
struct TWalkProblem {
    enum class TKind : quint8 {
        Other,            // known by its English reason alone
        FolderUnreadable, // a folder that cannot be listed
        CannotExamine,    // an entry whose type cannot be asked
        BrokenLink,       // a link whose target is missing
        LinkUnfollowable, // a link whose target cannot be reached otherwise
        Pipe,
        Socket,
        Device,
        NotRegularFile, // a dropped path that is neither a file nor a folder
        NoFolder,       // a dropped file whose folder in the pack was removed
        TooDeep,        // a folder deeper than MaxWalkDepth, skipped with all below it
    };
    QString Path; // decoded for showing
    TKind Kind = TKind::Other;
    // The system's reason, by kind and by its own text, where there was
    // one; Pipe, Socket, Device and NotRegularFile are NotRegularFile.
    TFailure Failure = TFailure::Other;
    QString Cause;
    QString Reason; // the whole English reason
    // "PATH: Reason"
    QString Line() const;
};

// The English lines of Problems, one each, in their order.
QStringList ProblemLines(const std::vector<TWalkProblem>& Problems);

// How many levels below its start a walk goes: a folder deeper than that
// is skipped, with everything below it, as a TooDeep problem. Game data and
// the trees a pack is made of are a few levels deep; the bound keeps the
// folders a walk holds open, and the length of its paths, bounded whatever
// the disk holds.
inline constexpr int MaxWalkDepth = 128;

// What a walk found. Problems are entries that should be packed and cannot
// be: a link whose target is missing, an entry that cannot be examined, a
// folder that cannot be read. Skipped are sockets, pipes and devices.
struct TWalkResult {
    std::vector<TDiskFile> Files;
    std::vector<QByteArray> Folders; // every folder below the start, never links
    std::vector<TWalkProblem> Problems;
    std::vector<TWalkProblem> Skipped;
};

// Appends every file below Folder (Folder + "/" + relative path) to Result,
// descending into subfolders, every subfolder, and whatever could not be
// taken. Hidden
// entries (names starting with a dot) are left out, and so is everything
// below them; links to folders are not followed; links to files count as
// files; folders more than MaxWalkDepth levels below Folder are skipped.
// Each folder is opened relative to the one holding it, so paths longer
// than the system takes at once are walked too. With Sizes, each file's size is asked for as it is
// found (by its folder, which is cheaper than by its path afterwards); a file whose size cannot be
// asked keeps -1. Raises TFileError when Folder itself cannot be read.
void ListFilesBelow(const QByteArray& Folder, TWalkResult& Result, bool Sizes = false);
