/*
 * Creates or replaces a file so that it appears only when complete. A constructor opens the
 * target's folder, or borrows one from TFolderHandles for staging. Create then opens one of three
 * things: a staging file under its final name, an unnamed O_TMPFILE file, or a hidden temporary
 * beside the target. Write and WriteAt fill it, and Commit closes it and links or renames it into
 * place. FTempName holds whatever name Discard must unlink, and each failure path in Create, Write
 * and Commit calls Discard before throwing.
 */
#include "platform/AtomicFile.h"

#include "platform/FileLayer.h"
#include "platform/FolderHandles.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Together with the pid, keeps temporaries of different processes and threads apart; a collision
// that remains is retried on EEXIST.
std::atomic<unsigned> TempCounter{0};

QByteArray TempName() {
    static const QByteArray Pid = QByteArray::number(::getpid());
    return ".arcwright-" + Pid + '-' + QByteArray::number(TempCounter.fetch_add(1)) + ".part";
}

// How an unnamed file gets its name: directly, where the process may (it
// needs the right to reach files by descriptor), else through its /proc
// entry. Learnt at the first try.
std::atomic<int> DirectLink{-1}; // -1 not tried, 0 no, 1 yes

// After one direct link fails with EPERM, ENOENT or EINVAL, later calls go straight to /proc. Any
// other error, EEXIST included, returns -1 with errno intact and leaves the learnt state as it
// was.
int LinkUnnamed(int Handle, int Folder, const char* Name) {
    if (DirectLink.load() != 0) {
        if (::linkat(Handle, "", Folder, Name, AT_EMPTY_PATH) == 0) {
            DirectLink = 1;
            return 0;
        }
        if (errno != EPERM && errno != ENOENT && errno != EINVAL) return -1;
        DirectLink = 0;
    }
    const QByteArray Proc = "/proc/self/fd/" + QByteArray::number(Handle);
    // AT_SYMLINK_FOLLOW links the file the /proc entry points at, not the entry.
    return ::linkat(AT_FDCWD, Proc.constData(), Folder, Name, AT_SYMLINK_FOLLOW);
}

bool CanLinkUnnamed() {
    // Checked once; without /proc/self/fd an unnamed file could not be named once a direct link is
    // refused, so Create does not make one.
    static const bool Can = ::access("/proc/self/fd", X_OK) == 0;
    return Can;
}

void CheckName(const QString& FileName, const QByteArray& Base) {
    // A trailing slash ("dir/") gives an empty base; ".", ".." and empty name a folder, not a
    // file.
    if (Base.isEmpty() || Base == "." || Base == "..")
        ThrowFileError(QStringLiteral("cannot create"), FileName,
                       QStringLiteral("not a file name"));
}

} // namespace

TAtomicFile::TAtomicFile(const QString& FileName) : FFileName(FileName) {
    const QByteArray Native = QFile::encodeName(FileName);
    const qsizetype Slash = Native.lastIndexOf('/');
    FBase = Native.mid(Slash + 1);
    CheckName(FileName, FBase);
    // Keeps the slash: "a/b" gives folder "a/" and base "b", "/x" gives "/"; with no slash the
    // current folder is used.
    const QByteArray Folder = Slash < 0 ? QByteArray(".") : Native.left(Slash + 1);
    // O_PATH is enough, since the folder only serves as the base of *at calls.
    FFolder = ::open(Folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (FFolder < 0) ThrowFileError(QStringLiteral("cannot create"), FileName, errno);
    // Set only after a successful open, so Discard closes only descriptors this object opened; the
    // staging constructor leaves it false.
    FOwnsFolder = true;
    Create();
}

TAtomicFile::TAtomicFile(const QString& FileName, TFolderHandles& Folders)
    : FFileName(FileName), FInStaging(true) {
    // The descriptor stays Folders'; FolderOf also fills FBase, which CheckName then tests.
    FFolder = Folders.FolderOf(FileName, FBase);
    CheckName(FileName, FBase);
    if (FFolder == -1) ThrowFileError(QStringLiteral("cannot create"), FileName, errno);
    Create();
}

void TAtomicFile::Create() {
    if (FInStaging) {
        // O_EXCL: the name must be new, and an existing file is an error rather than replaced.
        FHandle =
            ::openat(FFolder, FBase.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FHandle < 0) ThrowFileError(QStringLiteral("cannot create"), FFileName, errno);
        FTempName = FBase; // removed unless completed
        return;
    }
    // Preferably a file without a name until it is complete: nothing to
    // clean up if the program dies half way.
    if (CanLinkUnnamed()) {
        // The unnamed file is made in the target's own folder, so linking it there never crosses
        // file systems.
        FHandle = ::openat(FFolder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (FHandle >= 0) return;
        // These errors mean O_TMPFILE is not available here, and the named temporary below is used
        // instead; any other error is a real failure.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            const int Err = errno;
            Discard();
            ThrowFileError(QStringLiteral("cannot create"), FFileName, Err);
        }
    }
    // A short hidden name beside the target, created exclusively, with the
    // mode a plain creation would give.
    for (int Attempt = 0; FHandle < 0; ++Attempt) {
        FTempName = TempName();
        FHandle =
            ::openat(FFolder, FTempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FHandle < 0 && (errno != EEXIST || Attempt > 100)) {
            const int Err = errno;
            // Cleared so that Discard does not unlink a name this object did not create.
            FTempName.clear();
            Discard();
            ThrowFileError(QStringLiteral("cannot create"), FFileName, Err);
        }
    }
}

TAtomicFile::~TAtomicFile() {
    Discard();
}

void TAtomicFile::Discard() {
    if (FHandle >= 0) {
        ::close(FHandle);
        // A named temporary or staging file is unlinked; an unnamed one is gone once closed.
        if (!FTempName.isEmpty()) ::unlinkat(FFolder, FTempName.constData(), 0);
        FHandle = -1;
    }
    // Also reached from the destructor after Commit; with FHandle at -1 and FOwnsFolder false, a
    // repeat call does nothing.
    if (FOwnsFolder && FFolder >= 0) ::close(FFolder);
    FOwnsFolder = false;
}

void TAtomicFile::Write(const char* Data, qint64 Count) {
    if (FHandle < 0)
        ThrowFileError(QStringLiteral("write error in"), FFileName, QStringLiteral("file closed"));
    while (Count > 0) {
        // write may take fewer bytes than asked; the loop continues from where it stopped.
        const ssize_t Done = ::write(FHandle, Data, size_t(Count));
        if (Done < 0) {
            if (errno == EINTR) continue;
            const int Err = errno;
            Discard();
            ThrowFileError(QStringLiteral("write error in"), FFileName, Err);
        }
        Data += Done;
        Count -= Done;
    }
}

void TAtomicFile::WriteAt(qint64 Position, const char* Data, qint64 Count) const {
    while (Count > 0) {
        // pwrite leaves the file offset alone, so WriteAt calls on separate ranges and Write do
        // not move each other's position.
        const ssize_t Done = ::pwrite(FHandle, Data, size_t(Count), Position);
        if (Done < 0) {
            if (errno == EINTR) continue;
            ThrowFileError(QStringLiteral("write error in"), FFileName, errno);
        }
        Data += Done;
        Position += Done;
        Count -= Done;
    }
}

void TAtomicFile::Commit() {
    if (FHandle < 0)
        ThrowFileError(QStringLiteral("write error in"), FFileName, QStringLiteral("file closed"));
    if (FInStaging) {
        // close can report a failed write; the staged file is then unlinked so that no partial
        // file is moved in later.
        const int Err = ::close(FHandle) == 0 ? 0 : errno;
        FHandle = -1;
        if (Err != 0) ::unlinkat(FFolder, FTempName.constData(), 0);
        Discard();
        if (Err != 0) ThrowFileError(QStringLiteral("write error in"), FFileName, Err);
        return;
    }
    if (FTempName.isEmpty()) {
        // Give the unnamed file its name; over an existing file it gets a
        // temporary name first and then replaces the file in one step.
        if (LinkUnnamed(FHandle, FFolder, FBase.constData()) == 0) {
            Discard();
            return;
        }
        // Reads the errno of the last LinkUnnamed: on EEXIST it links under a fresh hidden name,
        // and the rename below then replaces the target.
        for (int Attempt = 0; errno == EEXIST && Attempt <= 100; ++Attempt) {
            const QByteArray Temp = TempName();
            if (LinkUnnamed(FHandle, FFolder, Temp.constData()) == 0) {
                FTempName = Temp;
                break;
            }
        }
        if (FTempName.isEmpty()) {
            const int Err = errno;
            Discard();
            ThrowFileError(QStringLiteral("cannot create"), FFileName, Err);
        }
    }
    // Cleared first so that Discard does not close the handle again; for that reason the unlink
    // below is explicit.
    const int Handle = FHandle;
    FHandle = -1;
    int Err = ::close(Handle) == 0 ? 0 : errno;
    // Renames only after a clean close, so the target is replaced only by fully written data, in
    // one step.
    if (Err == 0 && ::renameat(FFolder, FTempName.constData(), FFolder, FBase.constData()) != 0)
        Err = errno;
    if (Err != 0) ::unlinkat(FFolder, FTempName.constData(), 0);
    Discard();
    if (Err != 0) ThrowFileError(QStringLiteral("cannot replace"), FFileName, Err);
}

void WriteWholeFile(const QString& FileName, const QByteArray& Data) {
    // If Write or Commit throws, the destructor discards the temporary and any existing file stays
    // as it was.
    TAtomicFile File(FileName);
    File.Write(Data);
    File.Commit();
}
