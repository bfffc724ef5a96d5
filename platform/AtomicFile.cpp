#include "platform/AtomicFile.h"

#include "platform/FileLayer.h"

#include <QFile>
#include <cerrno>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Unnamed files are linked into place through their /proc entry.
bool CanLinkUnnamed() {
    static const bool Can = ::access("/proc/self/fd", X_OK) == 0;
    return Can;
}

std::atomic<unsigned> TempCounter{0};

QByteArray TempNameIn(const QByteArray& Folder) {
    static const QByteArray Pid = QByteArray::number(::getpid());
    return Folder + ".arcwright-" + Pid + '-' + QByteArray::number(TempCounter.fetch_add(1)) + ".part";
}

// A short hidden name beside the target, created exclusively, with the mode
// a plain creation would give.
int CreateNamedTemp(const QByteArray& Folder, QByteArray& TempName) {
    for (int Attempt = 0;; ++Attempt) {
        TempName = TempNameIn(Folder);
        const int Handle = ::open(TempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Handle >= 0 || errno != EEXIST || Attempt > 100) return Handle;
    }
}

} // namespace

TAtomicFile::TAtomicFile(const QString& FileName) : FFileName(FileName) {
    FTarget = QFile::encodeName(FileName);
    const qsizetype Slash = FTarget.lastIndexOf('/');
    const QByteArray Base = FTarget.mid(Slash + 1);
    if (Base.isEmpty() || Base == "." || Base == "..")
        ThrowFileError(QStringLiteral("cannot create"), FileName, QStringLiteral("not a file name"));
    FFolder = FTarget.left(Slash + 1);
    // Preferably a file without a name until it is complete: nothing to
    // clean up if the program dies half way.
    if (CanLinkUnnamed()) {
        FHandle = ::open(FFolder.isEmpty() ? "." : FFolder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (FHandle >= 0) return;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            ThrowFileError(QStringLiteral("cannot create"), FileName, errno);
    }
    FHandle = CreateNamedTemp(FFolder, FTempName);
    if (FHandle < 0) ThrowFileError(QStringLiteral("cannot create"), FileName, errno);
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Discard() {
    if (FHandle < 0) return;
    ::close(FHandle);
    if (!FTempName.isEmpty()) ::unlink(FTempName.constData());
    FHandle = -1;
}

void TAtomicFile::Write(const char* Data, qint64 Count) {
    if (FHandle < 0)
        ThrowFileError(QStringLiteral("write error in"), FFileName, QStringLiteral("file closed"));
    while (Count > 0) {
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
    if (FTempName.isEmpty()) {
        // Give the unnamed file its name; over an existing file it gets a
        // temporary name first and then replaces the file in one step.
        const QByteArray Proc = "/proc/self/fd/" + QByteArray::number(FHandle);
        if (::linkat(AT_FDCWD, Proc.constData(), AT_FDCWD, FTarget.constData(), AT_SYMLINK_FOLLOW) == 0) {
            ::close(FHandle);
            FHandle = -1;
            return;
        }
        for (int Attempt = 0; errno == EEXIST && Attempt <= 100; ++Attempt) {
            const QByteArray Temp = TempNameIn(FFolder);
            if (::linkat(AT_FDCWD, Proc.constData(), AT_FDCWD, Temp.constData(), AT_SYMLINK_FOLLOW) == 0) {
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
    const int Handle = FHandle;
    FHandle = -1;
    if (::close(Handle) != 0) {
        const int Err = errno;
        ::unlink(FTempName.constData());
        ThrowFileError(QStringLiteral("write error in"), FFileName, Err);
    }
    if (::rename(FTempName.constData(), FTarget.constData()) != 0) {
        const int Err = errno;
        ::unlink(FTempName.constData());
        ThrowFileError(QStringLiteral("cannot replace"), FFileName, Err);
    }
}

void WriteWholeFile(const QString& FileName, const QByteArray& Data) {
    TAtomicFile File(FileName);
    File.Write(Data);
    File.Commit();
}
