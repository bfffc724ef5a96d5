/*
 * Writes a file that appears at its destination only when complete. The constructor checks what
 * stands at the target, then opens either an unnamed file in its folder or an exclusively created
 * hidden temporary beside it. Write, CopyFrom and CopyWhole fill that file, and Commit links or
 * renames it into place in one step. The staging constructor instead creates the final name in a
 * folder from TFolderHandles, and there Commit only closes it. Discard, also run by the
 * destructor, closes the handle and removes any named temporary.
 */
#include "core/platform/AtomicFile.h"

#include "core/platform/FileLayer.h"
#include "core/platform/FolderHandles.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Paired with the process id, this gives each temporary name a number that no other writer in this
// process uses.
std::atomic<unsigned> TempCounter{0};
std::atomic<bool> UnnamedAllowed{true};

QByteArray TempName() {
    static const QByteArray Pid = QByteArray::number(::getpid());
    // For process 1234, the third name made is ".arcwright-1234-2.part".
    return ".arcwright-" + Pid + '-' + QByteArray::number(TempCounter.fetch_add(1)) + ".part";
}

// How an unnamed file gets its name: directly, where the process may (it
// needs the right to reach files by descriptor), else through its /proc
// entry. Learnt at the first try.
std::atomic<int> DirectLink{-1}; // -1 not tried, 0 no, 1 yes

int LinkUnnamed(int Handle, int Folder, const char* Name) {
    if (DirectLink.load() != 0) {
        if (::linkat(Handle, "", Folder, Name, AT_EMPTY_PATH) == 0) {
            DirectLink = 1;
            return 0;
        }
        // Only a refusal or lack of support switches to /proc for good. Any other error, such as
        // an existing name, returns -1 with errno kept for the caller.
        if (errno != EPERM && errno != ENOENT && errno != EINVAL) return -1;
        DirectLink = 0;
    }
    const QByteArray Proc = "/proc/self/fd/" + QByteArray::number(Handle);
    return ::linkat(AT_FDCWD, Proc.constData(), Folder, Name, AT_SYMLINK_FOLLOW);
}

bool CanLinkUnnamed() {
    // Checked once per process: without /proc/self/fd the fallback link cannot work, so unnamed
    // files are not used at all.
    static const bool Can = ::access("/proc/self/fd", X_OK) == 0;
    return Can && UnnamedAllowed.load();
}

} // namespace

void SetUnnamedTemporaryFiles(bool Allowed) {
    UnnamedAllowed = Allowed;
}

TAtomicFile::TAtomicFile(TEntryTarget Target)
    : FFileName(Target.Path()), FTarget(std::move(Target)) {
    CheckTarget();
    Create();
}

TAtomicFile::TAtomicFile(const QString& FileName) : TAtomicFile(OpenPathTarget(FileName)) {}

TAtomicFile::TAtomicFile(const QString& FileName, TFolderHandles& Folders)
    : FFileName(FileName), FInStaging(true) {
    QByteArray Base;
    FStagingFolder = Folders.FolderOf(FileName, Base);
    if (FStagingFolder == -1) ThrowFileError(TFileAction::Create, FileName, errno);
    FHandle =
        ::openat(FStagingFolder, Base.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (FHandle < 0) ThrowFileError(TFileAction::Create, FileName, errno);
    FTempName = Base; // removed unless completed
}

// What stands where the file goes: nothing, a file that may be replaced, or
// a link (replaced, not followed); a folder or a read-only file is refused.
void TAtomicFile::CheckTarget() {
    struct stat St {};
    const char* Name = FTarget.Name().constData();
    // A link is examined itself, not its target, so a link at the target is replaced by the final
    // rename rather than written through.
    if (::fstatat(FTarget.Folder(), Name, &St, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return;
        ThrowFileError(TFileAction::Create, FFileName, errno);
    }
    if (S_ISDIR(St.st_mode))
        ThrowFileError(TFileAction::Create, FFileName, TFailure::IsFolder,
                       QStringLiteral("a folder of that name is in the way"));
    if (!S_ISREG(St.st_mode)) return;
    if (IsReadOnly(FTarget.Folder(), Name, St.st_mode))
        ThrowFileError(TFileAction::Replace, FFileName, TFailure::ReadOnlyFile,
                       QStringLiteral("the file is read-only"));
    // Keeps the replaced file's permission bits; Create sets them on the new file, so replacing a
    // file does not change its mode.
    FKeepMode = int(St.st_mode & 07777);
}

void TAtomicFile::Create() {
    const int Folder = FTarget.Folder();
    // Preferably a file without a name until it is complete: nothing to
    // clean up if the program dies half way.
    if (CanLinkUnnamed()) {
        FHandle = ::openat(Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // These errors mean the folder's file system offers no unnamed files; FHandle stays
        // negative, and the loop below takes over.
        if (FHandle < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            ThrowFileError(TFileAction::Create, FFileName, errno);
    }
    // Else a short hidden name beside the target, created exclusively.
    for (int Attempt = 0; FHandle < 0; ++Attempt) {
        FTempName = TempName();
        FHandle =
            ::openat(Folder, FTempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // A name already taken is retried with the next counter value, up to 102 tries in all; any
        // other error gives up at once.
        if (FHandle < 0 && (errno != EEXIST || Attempt > 100)) {
            FTempName.clear();
            ThrowFileError(TFileAction::Create, FFileName, errno);
        }
    }
    if (FKeepMode >= 0) ::fchmod(FHandle, mode_t(FKeepMode));
}

TAtomicFile::~TAtomicFile() {
    Discard();
}

void TAtomicFile::Discard() {
    if (FHandle < 0) return;
    ::close(FHandle);
    FHandle = -1;
    const int Folder = FInStaging ? FStagingFolder : FTarget.Folder();
    if (!FTempName.isEmpty()) ::unlinkat(Folder, FTempName.constData(), 0);
}

void TAtomicFile::Write(const char* Data, qint64 Count) {
    if (FHandle < 0)
        ThrowFileError(TFileAction::WriteError, FFileName, TFailure::Other,
                       QStringLiteral("file closed"));
    while (Count > 0) {
        // write may take fewer bytes than asked, so the loop continues from where it stopped.
        const ssize_t Done = ::write(FHandle, Data, size_t(Count));
        if (Done < 0) {
            if (errno == EINTR) continue;
            const int Err = errno;
            Discard();
            ThrowFileError(TFileAction::WriteError, FFileName, Err);
        }
        Data += Done;
        Count -= Done;
    }
}

bool TAtomicFile::CopyFrom(int From, qint64 Position, qint64 Count, qint64& Copied) {
    if (FHandle < 0)
        ThrowFileError(TFileAction::WriteError, FFileName, TFailure::Other,
                       QStringLiteral("file closed"));
    Copied = 0;
    while (Copied < Count) {
        // The explicit source offset leaves the source's own file position untouched, while the
        // destination advances through its own position.
        loff_t At = Position + Copied;
        const ssize_t Done =
            ::copy_file_range(From, &At, FHandle, nullptr, size_t(Count - Copied), 0);
        if (Done < 0) {
            if (errno == EINTR) continue;
            // File systems and kernels that cannot copy this way.
            if (Copied == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                                errno == EOPNOTSUPP || errno == EBADF))
                return false;
            const int Err = errno;
            Discard();
            ThrowFileError(TFileAction::WriteError, FFileName, Err);
        }
        // A source shorter than Count stops the copy here; CopyWhole compares Copied with the size
        // to notice this.
        if (Done == 0) break; // the source ended
        Copied += Done;
    }
    return true;
}

void TAtomicFile::CopyWhole(int From, qint64 Size, const QString& Source) {
    qint64 Copied = 0;
    if (!CopyFrom(From, 0, Size, Copied)) {
        constexpr qint64 Piece = 1 << 20;
        // The buffer is at most 1 MiB and at least one byte: a 10 KiB source gets a 10 KiB buffer,
        // and an empty source a single byte.
        std::vector<char> Buffer(size_t(qMin(Piece, qMax<qint64>(Size, 1))));
        while (Copied < Size) {
            const ssize_t Got =
                ::pread(From, Buffer.data(),
                        size_t(qMin<qint64>(qint64(Buffer.size()), Size - Copied)), off_t(Copied));
            if (Got < 0 && errno == EINTR) continue;
            if (Got < 0) ThrowFileError(TFileAction::ReadError, Source, errno);
            if (Got == 0) break;
            Write(Buffer.data(), Got);
            Copied += Got;
        }
    }
    // A source that shrank after it was measured reads short and is refused here; only Size bytes
    // are ever copied.
    if (Copied != Size)
        ThrowFileError(TFileAction::ReadError, Source, TFailure::Changed,
                       QStringLiteral("the file ended early: it changed while it was read"));
}

void TAtomicFile::Commit() {
    if (FHandle < 0)
        ThrowFileError(TFileAction::WriteError, FFileName, TFailure::Other,
                       QStringLiteral("file closed"));
    if (FInStaging) {
        // close can report delayed write errors, so a failed close removes the staged file instead
        // of leaving it.
        const int Err = ::close(std::exchange(FHandle, -1)) == 0 ? 0 : errno;
        if (Err != 0) {
            ::unlinkat(FStagingFolder, FTempName.constData(), 0);
            ThrowFileError(TFileAction::WriteError, FFileName, Err);
        }
        return;
    }
    const int Folder = FTarget.Folder();
    const char* Name = FTarget.Name().constData();
    if (FTempName.isEmpty()) {
        // Give the unnamed file its name; over an existing file it gets a
        // temporary name first and then replaces the file in one step.
        if (LinkUnnamed(FHandle, Folder, Name) == 0) {
            ::close(std::exchange(FHandle, -1));
            return;
        }
        // Only a name already in use (EEXIST) leads to a temporary name; any other link failure
        // reaches the error below with its errno.
        for (int Attempt = 0; errno == EEXIST && Attempt <= 100; ++Attempt) {
            const QByteArray Temp = TempName();
            if (LinkUnnamed(FHandle, Folder, Temp.constData()) == 0) {
                FTempName = Temp;
                break;
            }
        }
        if (FTempName.isEmpty()) {
            const int Err = errno;
            Discard();
            ThrowFileError(TFileAction::Create, FFileName, Err);
        }
    }
    int Err = ::close(std::exchange(FHandle, -1)) == 0 ? 0 : errno;
    // rename replaces an existing target in one step, so a reader sees either the old file or the
    // new one, never part of either.
    if (Err == 0 && ::renameat(Folder, FTempName.constData(), Folder, Name) != 0) Err = errno;
    if (Err != 0) {
        ::unlinkat(Folder, FTempName.constData(), 0);
        ThrowFileError(TFileAction::Replace, FFileName, Err);
    }
}
