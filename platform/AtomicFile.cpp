#include "platform/AtomicFile.h"

#include "platform/FileLayer.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t CreationMode() {
    // The mode a plain creat(0666) would give, honouring the umask.
    static const mode_t Mode = [] {
        const mode_t Mask = ::umask(0);
        ::umask(Mask);
        return mode_t(0666 & ~Mask);
    }();
    return Mode;
}

} // namespace

TAtomicFile::TAtomicFile(const QString& FileName) : FFileName(FileName) {
    const QByteArray Native = QFile::encodeName(FileName);
    const qsizetype Slash = Native.lastIndexOf('/');
    const QByteArray Base = Native.mid(Slash + 1);
    if (Base.isEmpty() || Base == "." || Base == "..")
        ThrowFileError(QStringLiteral("cannot create"), FileName, QStringLiteral("not a file name"));
    FTempName = Native.left(Slash + 1) + '.' + Base + ".XXXXXX";
    FHandle = ::mkostemp(FTempName.data(), O_CLOEXEC);
    if (FHandle < 0) ThrowFileError(QStringLiteral("cannot create"), FileName, errno);
    ::fchmod(FHandle, CreationMode());
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Discard() {
    if (FHandle < 0) return;
    ::close(FHandle);
    ::unlink(FTempName.constData());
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
        FSize += Done;
    }
}

void TAtomicFile::Commit() {
    if (FHandle < 0)
        ThrowFileError(QStringLiteral("write error in"), FFileName, QStringLiteral("file closed"));
    const int Handle = FHandle;
    FHandle = -1;
    if (::close(Handle) != 0) {
        const int Err = errno;
        ::unlink(FTempName.constData());
        ThrowFileError(QStringLiteral("write error in"), FFileName, Err);
    }
    if (::rename(FTempName.constData(), QFile::encodeName(FFileName).constData()) != 0) {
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
