/*
 * Supplies the helpers tests share: a scratch folder, a flock holder, a catcher of file-layer
 * errors and a runner that drops privileges. TScratch puts, reads and lists files under one
 * temporary folder. CaughtFileError turns a raised TFileError into a value. RunUnprivileged forks,
 * becomes "nobody" when run as the superuser, and returns the child's exit code.
 */
#include "tests/support/TestSupport.h"

#include "core/platform/FileLayer.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

std::vector<std::string> TRecordingProgress::Positions() const {
    std::vector<std::string> Result;
    // rfind at 0 is a prefix test; substr(4) drops "pos ", so "pos 3" gives "3".
    for (const auto& C : Calls)
        if (C.rfind("pos ", 0) == 0) Result.push_back(C.substr(4));
    return Result;
}

TScratch::TScratch() {
    // Throws at construction, so no test goes on without its folder.
    if (!FDir.isValid()) throw std::runtime_error("cannot make a temporary folder");
}

QString TScratch::Path(const QString& Relative) const {
    // An empty name gives the folder itself.
    return Relative.isEmpty() ? FDir.path() : FDir.path() + u'/' + Relative;
}

QString TScratch::Put(const QString& Relative, const QByteArray& Data) const {
    const QString P = Path(Relative);
    // Creates missing parent folders first, so nested names work.
    ForceFolder(QFileInfo(P).path());
    QFile F(P);
    if (!F.open(QIODevice::WriteOnly) || F.write(Data) != Data.size())
        throw std::runtime_error("cannot write fixture " + P.toStdString());
    return P;
}

QByteArray TScratch::Read(const QString& Relative) const {
    QFile F(Path(Relative));
    // A marker that compares unequal to any real content.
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
    // Nonblocking: a conflict is recorded in FHeld rather than waited on or thrown.
    FHeld = ::flock(FHandle, LOCK_EX | LOCK_NB) == 0;
}

TExclusiveLock::~TExclusiveLock() {
    ::close(FHandle);
}

// Exceptions of other types propagate to the test.
TFileError CaughtFileError(const std::function<void()>& Provoke) {
    try {
        Provoke();
    } catch (const TFileError& E) {
        return E;
    }
    ADD_FAILURE() << "no TFileError was raised";
    return TFileError(QString(), QString(), QString());
}

int RunUnprivileged(const TScratch& Dir, const std::function<int()>& Work, QString& Why) {
    const bool Root = ::geteuid() == 0;
    // Opens the folder to everyone so that "nobody" can work in it.
    if (Root && ::chmod(QFile::encodeName(Dir.Path()).constData(), 0777) != 0) {
        Why = QStringLiteral("cannot open the scratch folder to everyone");
        return -1;
    }
    const pid_t Child = ::fork();
    if (Child < 0) {
        Why = QStringLiteral("cannot fork");
        return -1;
    }
    if (Child == 0) {
        constexpr uid_t Nobody = 65534;
        constexpr gid_t NoGroup = 65534;
        // Groups, then gid, then uid: once the uid is dropped, the ids can no longer be changed.
        if (Root && (::setgroups(0, nullptr) != 0 || ::setresgid(NoGroup, NoGroup, NoGroup) != 0 ||
                     ::setresuid(Nobody, Nobody, Nobody) != 0))
            ::_exit(125);
        // 124 remains the result when Work throws.
        int Result = 124;
        try {
            Result = Work();
        } catch (...) {
        }
        ::_exit(Result);
    }
    int Status = 0;
    // Retries when a signal interrupts the wait.
    while (::waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == 125) {
        Why = QStringLiteral("cannot become an unprivileged user");
        return -1;
    }
    // Reached when the child was killed by a signal.
    if (!WIFEXITED(Status)) {
        Why = QStringLiteral("the unprivileged child died");
        return -1;
    }
    return WEXITSTATUS(Status);
}
