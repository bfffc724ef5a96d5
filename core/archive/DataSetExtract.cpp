// Extracting a data set: every path from its winner, through the staging
// that extracting a whole archive uses.
#include "core/archive/BSAUnit.h"
#include "core/archive/DataSet.h"
#include "core/archive/TextureNames.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/EntryTarget.h"
#include "core/platform/FolderMerge.h"
#include "core/platform/Interrupt.h"
#include "core/platform/Progress.h"
#include "core/platform/SafePath.h"
#include "core/platform/StringLists.h"

#include <QHash>
#include <algorithm>

namespace {

// A failure's reason; the file it names is given too unless it is the
// staging folder's, which the user never sees.
QString ReasonOf(const TFileError& E, const QString& Staging) {
    if (E.FileName().isEmpty() || E.FileName().startsWith(Staging)) return E.Reason();
    return QStringLiteral("%1: %2").arg(E.FileName(), E.Reason());
}

// Bytes as the file Name below Folder, through the one safe-name check.
QString WriteBelow(const QByteArray& Bytes, const QString& Folder, const QString& Name) {
    TEntryTarget Target = OpenEntryTarget(Folder, Name);
    QString Path = Target.Path();
    TAtomicFile Out(std::move(Target));
    Out.Write(Bytes);
    Out.Commit();
    return Path;
}

} // namespace

QString ExtractSetPathBelow(const TDataSet& Set, int Path, const QString& Folder,
                            const QString& Name) {
    const QByteArray Bytes = Set.WinnerBytes(Path);
    return WriteBelow(Bytes, Folder, Name.isEmpty() ? Set.PathName(Path).toString() : Name);
}

QString ExtractSetModelWithTextures(const TDataSet& Set, int Path, const QString& Folder,
                                    QStringList* Written) {
    const QByteArray Model = Set.WinnerBytes(Path);
    // Names come from the model: none may lead outside the folder.
    const QString ModelName = ExtractBSAName(Set.PathName(Path).toString());
    QString ModelPath;
    if (!SafeRelativePath(ModelName).isEmpty()) ModelPath = WriteBelow(Model, Folder, ModelName);
    if (Written && !ModelPath.isEmpty()) *Written << ModelPath;

    QStringList Textures;
    TBSA::GetNifTexturesList(Model, Textures);
    SortUniqueIgnoreCase(Textures);
    for (const QString& T : Textures) {
        // Each form is looked up below its prefix and written at the name
        // the model gives, as the single archive's copy does.
        const QStringList Forms = TextureLookupNames(T);
        const qsizetype Prefix = Forms.back().size() - T.size();
        for (const QString& Form : Forms) {
            const int Found = Set.FindPath(Form);
            if (Found < 0) continue;
            const QString Name = Form.mid(Prefix);
            if (SafeRelativePath(Name).isEmpty()) break;
            const QString Copied = WriteBelow(Set.WinnerBytes(Found), Folder, Name);
            if (Written) *Written << Copied;
            break;
        }
    }
    return ModelPath;
}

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
        Order.emplace_back(Set.Winner(p).Provider, p);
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
            WriteBelow(Set.WinnerBytes(Path), Staging, Name);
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
