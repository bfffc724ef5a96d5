#include "core/platform/TargetOverlap.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

// The path resolved by the system, or empty when it does not exist.
QByteArray RealPath(const QByteArray& Path) {
    char* Real = ::realpath(Path.constData(), nullptr);
    if (!Real) return {};
    QByteArray Result(Real);
    std::free(Real);
    return Result;
}

QByteArray ParentOf(const QByteArray& Real) {
    const qsizetype Slash = Real.lastIndexOf('/');
    return Slash <= 0 ? QByteArray("/") : Real.left(Slash);
}

} // namespace

TTargetPlace::TTargetPlace(const QString& Target) {
    // Component by component, as creating the folder would go: while the
    // path exists each step is resolved by the system; past that, a ".."
    // takes back the component made before it.
    // Made absolute by hand: Qt's absolute paths take ".." back as text,
    // which is wrong after a link.
    QByteArray Path = QFile::encodeName(Target);
    if (!Path.startsWith('/')) Path = QFile::encodeName(QDir::currentPath()) + '/' + Path;
    QByteArray Real("/");
    QByteArrayList Missing;
    for (const QByteArray& Part : Path.split('/')) {
        if (Part.isEmpty() || Part == ".") continue;
        if (Part == "..") {
            if (!Missing.isEmpty())
                Missing.removeLast();
            else
                Real = ParentOf(Real);
            continue;
        }
        if (Missing.isEmpty()) {
            const QByteArray Next = RealPath((Real == "/" ? Real : Real + '/') + Part);
            if (!Next.isEmpty()) {
                Real = Next;
                continue;
            }
        }
        Missing << Part;
    }
    FExists = Missing.isEmpty();
    if (FExists) FReal = Real;
    for (QByteArray Up = Real;; Up = ParentOf(Up)) {
        struct stat St {};
        if (::stat(Up.constData(), &St) == 0) FUp.push_back(TId{St.st_dev, St.st_ino});
        if (Up == "/") break;
    }
}

TOverlap TTargetPlace::With(const QString& Source) const {
    const QByteArray Path = QFile::encodeName(Source);
    struct stat St {};
    if (FUp.empty() || ::stat(Path.constData(), &St) != 0) return TOverlap::None;
    const TId Id{St.st_dev, St.st_ino};
    for (size_t k = 0; k < FUp.size(); ++k)
        if (FUp[k] == Id) return FExists && k == 0 ? TOverlap::Same : TOverlap::Inside;
    if (!FExists) return TOverlap::None; // a folder yet to be made holds nothing
    const QByteArray Real = RealPath(Path);
    for (QByteArray Up = ParentOf(Real); !Real.isEmpty(); Up = ParentOf(Up)) {
        if (::stat(Up.constData(), &St) == 0 && TId{St.st_dev, St.st_ino} == FUp.front())
            return TOverlap::Holds;
        if (Up == "/") break;
    }
    return TOverlap::None;
}

QByteArray TTargetPlace::PathBelow(const QString& Source) const {
    if (With(Source) != TOverlap::Holds) return {};
    const QByteArray Real = RealPath(QFile::encodeName(Source));
    const QByteArray Prefix = FReal == "/" ? FReal : FReal + '/';
    return Real.startsWith(Prefix) ? Real.mid(Prefix.size()) : QByteArray();
}
