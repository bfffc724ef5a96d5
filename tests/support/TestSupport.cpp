#include "tests/support/TestSupport.h"

#include "core/platform/FileLayer.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

std::vector<std::string> TRecordingProgress::Positions() const {
    std::vector<std::string> Result;
    for (const auto& C : Calls)
        if (C.rfind("pos ", 0) == 0) Result.push_back(C.substr(4));
    return Result;
}

TScratch::TScratch() {
    if (!FDir.isValid()) throw std::runtime_error("cannot make a temporary folder");
}

QString TScratch::Path(const QString& Relative) const {
    return Relative.isEmpty() ? FDir.path() : FDir.path() + u'/' + Relative;
}

QString TScratch::Put(const QString& Relative, const QByteArray& Data) const {
    const QString P = Path(Relative);
    ForceFolder(QFileInfo(P).path());
    QFile F(P);
    if (!F.open(QIODevice::WriteOnly) || F.write(Data) != Data.size())
        throw std::runtime_error("cannot write fixture " + P.toStdString());
    return P;
}

QByteArray TScratch::Read(const QString& Relative) const {
    QFile F(Path(Relative));
    if (!F.open(QIODevice::ReadOnly)) return "<missing>";
    return F.readAll();
}

bool TScratch::Exists(const QString& Relative) const {
    return QFileInfo::exists(Path(Relative));
}

QStringList TScratch::Files() const {
    QStringList Result;
    QDirIterator It(FDir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext())
        Result << It.next().mid(FDir.path().size() + 1);
    Result.sort();
    return Result;
}

TExclusiveLock::TExclusiveLock(const QString& Path)
    : FHandle(::open(QFile::encodeName(Path).constData(), O_RDWR | O_CLOEXEC)) {
    if (FHandle < 0) throw std::runtime_error("cannot open " + Path.toStdString());
    FHeld = ::flock(FHandle, LOCK_EX | LOCK_NB) == 0;
}

TExclusiveLock::~TExclusiveLock() {
    ::close(FHandle);
}

TFileError CaughtFileError(const std::function<void()>& Provoke) {
    try {
        Provoke();
    } catch (const TFileError& E) {
        return E;
    }
    ADD_FAILURE() << "no TFileError was raised";
    return TFileError(QString(), QString(), QString());
}
