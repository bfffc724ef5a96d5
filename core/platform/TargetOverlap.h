#pragma once

#include <QString>
#include <sys/types.h>
#include <vector>

// How a target folder lies against a file or folder that is read from.
enum class TOverlap {
    None,
    Same,   // the target is the source
    Inside, // the target lies inside the source folder
    Holds,  // the source lies inside the target
};

// A target folder, which need not exist yet, as the file system has it:
// the deepest part of its path that exists, with links and ".." resolved,
// and every folder above that. Files are told apart by device and inode,
// so that two spellings of one folder (a link, "..", letter case on a file
// system that ignores it) are one.
class TTargetPlace {
public:
    explicit TTargetPlace(const QString& Target);
    // How the target lies against Source; None when Source cannot be found.
    TOverlap With(const QString& Source) const;
    // Source's path below the target ("a/b.txt"), as the system resolves
    // both; empty when the target does not hold it.
    QByteArray PathBelow(const QString& Source) const;

private:
    struct TId {
        dev_t Dev;
        ino_t Ino;
        bool operator==(const TId&) const = default;
    };
    std::vector<TId> FUp; // the deepest existing folder of the target first, then each above it
    bool FExists = false; // the target itself exists: it is FUp's first
    QByteArray FReal;     // the target's resolved path, when it exists
};
