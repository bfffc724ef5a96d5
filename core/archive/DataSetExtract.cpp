// Extracting a data set: every path from its winner, through the staging
// that extracting a whole archive uses.
#include "core/archive/BSAUnit.h"
#include "core/archive/DataSet.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/EntryTarget.h"
#include "core/platform/FolderMerge.h"
#include "core/platform/Interrupt.h"
#include "core/platform/Progress.h"
#include "core/platform/SafePath.h"

#include <QHash>
#include <algorithm>

namespace {

// A failure's reason; the file it names is given too unless it is the
// staging folder's, which the user never sees.
QString ReasonOf(const TFileError& E, const QString& Staging) {
    if (E.FileName().isEmpty() || E.FileName().startsWith(Staging)) return E.Reason();
    return QStringLiteral("%1: %2").arg(E.FileName(), E.Reason());
}

} // namespace

TSetExtractResult ExtractDataSet(const TDataSet& Set, const QString& Folder, IProgress* Progress) {
    if (Folder.isEmpty())
        ThrowFileError(TFileAction::Extract, Folder, TFailure::NoTargetFolder,
                       QStringLiteral("no target folder was given"));
    const TInterruptible Interruptible;
    ForceFolder(Folder);
    // Grouped by winner, so that each archive is opened once however few
    // may stay open.
    std::vector<std::pair<qint32, qint32>> Order; // winner, path
    Order.reserve(size_t(Set.PathCount()));
    for (int p = 0; p < Set.PathCount(); ++p)
        Order.emplace_back(Set.CopiesOf(p).front().Provider, p);
    std::sort(Order.begin(), Order.end());

    TSetExtractResult Result;
    const QString Staging = MakeStagingFolder(Folder);
    struct TRemove {
        QString Path;
        ~TRemove() { RemoveStaging(Path); }
    } Remove{Staging};
    QHash<QString, qint32> Written; // relative path: the path written there
    const TShownProgress Shown(Progress, int(Order.size()));
    for (size_t i = 0; i < Order.size(); ++i) {
        if (InterruptRequested()) throw TInterrupted();
        Shown.SetPosition(int(i));
        const int Path = Order[i].second;
        const QString Name = Set.PathName(Path).toString();
        const QString Relative = SafeRelativePath(Name);
        if (Relative.isEmpty()) {
            Result.Skipped << Name;
            continue;
        }
        try {
            const QByteArray Bytes = Set.WinnerBytes(Path);
            TAtomicFile Out(OpenEntryTarget(Staging, Name));
            Out.Write(Bytes);
            Out.Commit();
            Written.insert(Relative, Path);
        } catch (const TFileError& E) {
            Result.Failures.push_back(
                {Name, JoinFolder(Folder, Relative), ReasonOf(E, Staging), E.Failure()});
        }
    }
    qint64 Unplaced = 0;
    for (const TMergeProblem& Problem : MoveTreeInto(Staging, Folder)) {
        // A file, or a folder with every file below it.
        const QString Below = Problem.Relative + u'/';
        for (auto W = Written.cbegin(); W != Written.cend(); ++W)
            if (W.key() == Problem.Relative || W.key().startsWith(Below)) {
                ++Unplaced;
                Result.Failures.push_back({Set.PathName(W.value()).toString(),
                                           JoinFolder(Folder, W.key()), Problem.Reason,
                                           Problem.Failure});
            }
    }
    Result.Written = Written.size() - Unplaced;
    std::sort(Result.Failures.begin(), Result.Failures.end(),
              [](const TExtractFailure& L, const TExtractFailure& R) { return L.Entry < R.Entry; });
    return Result;
}
