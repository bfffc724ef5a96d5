#pragma once

#include "core/platform/Progress.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <ostream>
#include <vector>

// Readable values in test failures.
inline void PrintTo(const QString& S, std::ostream* Os) {
    *Os << '"' << S.toStdString() << '"';
}
inline void PrintTo(const QByteArray& B, std::ostream* Os) {
    *Os << '"' << B.left(200).toStdString() << (B.size() > 200 ? "..." : "") << '"';
}
inline void PrintTo(const QStringList& L, std::ostream* Os) {
    PrintTo(L.join(QStringLiteral(" | ")), Os);
}
inline void PrintTo(QStringView S, std::ostream* Os) {
    PrintTo(S.toString(), Os);
}
// Entry names are views of an archive's names; tests compare them with
// UTF-8 literals as text.
inline bool operator==(QStringView A, const char* B) {
    return A == QString::fromUtf8(B);
}

// A progress bar that records every call as "max N", "pos N", "show", "hide".
class TRecordingProgress final : public IProgress {
public:
    void SetMax(int Max) override { Calls.push_back("max " + std::to_string(Max)); }
    void SetPosition(int Position) override { Calls.push_back("pos " + std::to_string(Position)); }
    void SetVisible(bool Visible) override { Calls.push_back(Visible ? "show" : "hide"); }
    std::vector<std::string> Positions() const;
    std::vector<std::string> Calls;
};

// A temporary folder with helpers to put and read files in it.
// Sets an environment variable for one test, restoring it afterwards.
struct TEnv {
    QByteArray Name, Old;
    bool Had;
    TEnv(const char* Variable, const QString& Value)
        : Name(Variable), Old(qgetenv(Variable)), Had(qEnvironmentVariableIsSet(Variable)) {
        qputenv(Variable, Value.toUtf8());
    }
    ~TEnv() {
        if (Had)
            qputenv(Name.constData(), Old);
        else
            qunsetenv(Name.constData());
    }
    TEnv(const TEnv&) = delete;
    TEnv& operator=(const TEnv&) = delete;
};

class TScratch {
public:
    TScratch();
    QString Path(const QString& Relative = {}) const;
    QString Put(const QString& Relative, const QByteArray& Data) const;
    QByteArray Read(const QString& Relative) const;
    bool Exists(const QString& Relative) const;
    // Every file below the folder, relative, sorted.
    QStringList Files() const;

private:
    QTemporaryDir FDir;
};

// An exclusive flock on a file, held through a descriptor of its own until
// destroyed, as another program that writes the file holds it: flock locks
// belong to open files, so this conflicts with this process's own readers
// too. Held() is false when a reader's shared lock kept it out.
class TExclusiveLock {
public:
    explicit TExclusiveLock(const QString& Path);
    ~TExclusiveLock();
    TExclusiveLock(const TExclusiveLock&) = delete;
    TExclusiveLock& operator=(const TExclusiveLock&) = delete;
    bool Held() const { return FHeld; }

private:
    int FHandle = -1;
    bool FHeld = false;
};

class TFileError;
// The file layer's error that Provoke raises; a test failure, and an empty
// error, when it raises none.
TFileError CaughtFileError(const std::function<void()>& Provoke);

// Runs Work in a child process as an unprivileged user, for the cases
// where permissions matter: the superuser writes into read-only folders.
// Run as the superuser, the child becomes "nobody" (Dir's folder is opened
// to everyone first); run as anyone else, it stays that user. Returns
// Work's result, or -1 with Why set when no unprivileged child could be
// had (the test then skips with that message).
int RunUnprivileged(const TScratch& Dir, const std::function<int()>& Work, QString& Why);
