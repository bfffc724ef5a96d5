// Extracting a data set: every path from its winner, through the plan and
// the staging that extracting a whole archive uses.
#include "core/archive/BSAUnit.h"
#include "core/archive/DataSet.h"
#include "core/archive/ExtractPlan.h"
#include "core/archive/TextureNames.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/CopyJobs.h"
#include "core/platform/EntryTarget.h"
#include "core/platform/FolderHandles.h"
#include "core/platform/FolderMerge.h"
#include "core/platform/Interrupt.h"
#include "core/platform/Progress.h"
#include "core/platform/SafePath.h"
#include "core/platform/StringLists.h"
#include "core/platform/TargetOverlap.h"

#include <QFile>
#include <algorithm>

namespace {

// A job's failure as the user is told it: the file it names is given too
// unless it is in the staging folder, which the user never sees (the
// target path is told beside it).
TReason SetReason(const std::exception_ptr& Error, const QString& Staging) {
    try {
        std::rethrow_exception(Error);
    } catch (const TFileError& E) {
        if (E.FileName().isEmpty() || E.FileName().startsWith(Staging))
            return {E.Failure(), E.Reason()};
        return {E.Failure(), QStringLiteral("%1: %2").arg(E.FileName(), E.Reason())};
    } catch (...) {
        return ExceptionReason(Error);
    }
}

// The file Name below Folder, through the one safe-name check, filled by
// Fill; returns its path.
template <typename TFill>
QString WriteBelow(const QString& Folder, const QString& Name, const TFill& Fill) {
    TEntryTarget Target = OpenEntryTarget(Folder, Name);
    QString Path = Target.Path();
    TAtomicFile Out(std::move(Target));
    Fill(Out);
    Out.Commit();
    return Path;
}

// A copy of the set as the file Name below Folder, in bounded pieces.
QString WriteCopyBelow(const TDataSet& Set, const TSetCopy& Copy, const QString& Folder,
                       const QString& Name) {
    return WriteBelow(Folder, Name, [&](TAtomicFile& Out) { Set.CopyTo(Copy, Out); });
}

// Positions of one group of jobs shown on the bar of the whole.
class TOffsetProgress final : public IProgress {
public:
    TOffsetProgress(IProgress* Bar, int Offset) : FBar(Bar), FOffset(Offset) {}
    void SetMax(int) override {}
    void SetPosition(int Position) override {
        if (FBar) FBar->SetPosition(FOffset + Position);
    }
    void SetVisible(bool) override {}

private:
    IProgress* FBar;
    int FOffset;
};

QString OverlapText(TOverlap Overlap, bool Archive) {
    const QString What = Archive ? QStringLiteral("archive") : QStringLiteral("data folder");
    switch (Overlap) {
    case TOverlap::Same:
        return QStringLiteral("it is the set's %1").arg(What);
    case TOverlap::Inside:
        return QStringLiteral("it lies inside the set's %1").arg(What);
    case TOverlap::Holds:
        return QStringLiteral("it holds the set's %1").arg(What);
    case TOverlap::None:
        break;
    }
    return {};
}

// The configuration file the set was read from is what it reads too: a
// target that holds it where one of the set's paths would land (lower-cased,
// as they are written) would replace it.
void RefuseOverwritingTheConfig(const TDataSet& Set, const TTargetPlace& Place,
                                const QString& Folder) {
    if (Set.ConfigFile().isEmpty()) return;
    const QString Below = QFile::decodeName(Place.PathBelow(Set.ConfigFile()));
    if (Below.isEmpty() || Below != Below.toLower() || Set.FindPath(Below) < 0) return;
    TFileError E(TFileAction::Extract, Folder,
                 TReason{TFailure::TargetInSet,
                         QStringLiteral("the set's file %1 would replace its configuration file "
                                        "\"%2\"")
                             .arg(Below, Set.ConfigFile())});
    E.SetNames({Set.ConfigFile()});
    throw E;
}

} // namespace

void RefuseTargetInSet(const TDataSet& Set, const QString& Folder) {
    // The closest overlap is named: the source the target is, else the one
    // it lies in, else one it holds; a data folder before an archive.
    const TTargetPlace Place(Folder);
    int Named = -1;
    auto Rank = [&](TOverlap O, int Provider) {
        const int Kind = Set.ProviderKind(Provider) == TProviderKind::Folder ? 0 : 1;
        return (O == TOverlap::Same ? 0 : O == TOverlap::Inside ? 2 : 4) + Kind;
    };
    TOverlap Found = TOverlap::None;
    for (int p = 0; p < Set.ProviderCount(); ++p) {
        const TOverlap Overlap = Place.With(Set.ProviderPath(p));
        if (Overlap == TOverlap::None) continue;
        if (Named < 0 || Rank(Overlap, p) < Rank(Found, Named)) {
            Named = p;
            Found = Overlap;
        }
    }
    if (Named < 0) {
        RefuseOverwritingTheConfig(Set, Place, Folder);
        return;
    }
    const QString Source = Set.ProviderPath(Named);
    TFileError E(
        TFileAction::Extract, Folder,
        TReason{TFailure::TargetInSet,
                QStringLiteral("%1 \"%2\"")
                    .arg(OverlapText(Found, Set.ProviderKind(Named) == TProviderKind::Archive),
                         Source)});
    E.SetNames({Source});
    throw E;
}

QString ExtractSetPathBelow(const TDataSet& Set, int Path, const QString& Folder,
                            const QString& Name) {
    return WriteCopyBelow(Set, Set.Winner(Path), Folder,
                          Name.isEmpty() ? Set.PathName(Path).toString() : Name);
}

QString ExtractSetModelWithTextures(const TDataSet& Set, int Path, const QString& Folder,
                                    QStringList* Written) {
    QByteArray Model;
    try {
        Model = Set.CopyBytes(Set.Winner(Path), MaxModelBytes);
    } catch (const TFileError& E) {
        if (E.Failure() != TFailure::TooLarge) throw;
        ThrowFileError(TFileAction::Read, E.FileName(), TFailure::TooLarge, TooLargeForAModel());
    }
    // Names come from the model: none may lead outside the folder.
    const QString ModelName = ExtractBSAName(Set.PathName(Path).toString());
    QString ModelPath;
    if (!SafeRelativePath(ModelName).isEmpty())
        ModelPath = WriteBelow(Folder, ModelName, [&](TAtomicFile& Out) { Out.Write(Model); });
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
            const QString Copied = WriteCopyBelow(Set, Set.Winner(Found), Folder, Name);
            if (Written) *Written << Copied;
            break;
        }
    }
    return ModelPath;
}

// Long on purpose: the plan, the staging, the groups of jobs and the report
// share the state of one extraction, as the archive's does.
TSetExtractResult ExtractDataSet(const TDataSet& Set, const QString& Folder, IProgress* Progress) {
    if (Folder.isEmpty())
        ThrowFileError(TFileAction::Extract, Folder, TFailure::NoTargetFolder,
                       QStringLiteral("no target folder was given"));
    // Nothing is written, not even the target folder, where it would change
    // what the set reads.
    RefuseTargetInSet(Set, Folder);
    const TInterruptible Interruptible;
    const TTargetFolder Target(Folder);

    TExtractPlan Plan(size_t(Set.PathCount()), [&Set](size_t p) { return Set.PathName(int(p)); });
    TSetExtractResult Result;
    auto Fail = [&](size_t p, const QString& Relative, const TReason& Why) {
        Result.Failures.push_back(
            {Set.PathName(int(p)).toString(), JoinFolder(Folder, Relative), Why.Text, Why.Failure});
    };
    for (const size_t p : Plan.Skipped)
        Result.Skipped << Set.PathName(int(p)).toString();
    for (const TExtractPlan::TClash& C : Plan.Clashes)
        Fail(C.Entry, SafeRelativePath(Set.PathName(int(C.Entry))),
             C.WinnerIsFile
                 ? TReason{TFailure::NotFolder,
                           QStringLiteral("the path %1 is a file where it needs a folder")
                               .arg(Set.PathName(C.Winner))}
                 : TReason{TFailure::IsFolder,
                           QStringLiteral("the path %1 needs a folder of that name")
                               .arg(Set.PathName(C.Winner))});

    TStaging Staging(Folder);
    Plan.MakeFolders(Staging.Path());

    // Grouped by winner, so that each archive is opened once however few
    // may stay open, and read by two workers while it is.
    std::vector<std::pair<qint32, qint32>> Order; // winner, path
    Order.reserve(size_t(Set.PathCount()));
    for (int p = 0; p < Set.PathCount(); ++p)
        if (!Plan.Relative[size_t(p)].isEmpty()) Order.emplace_back(Set.Winner(p).Provider, p);
    std::sort(Order.begin(), Order.end());
    const TShownProgress Shown(Progress, int(Order.size()));
    TFolderHandles Handles[2];
    size_t CopyFailures = 0;
    for (size_t First = 0; First < Order.size();) {
        const qint32 Provider = Order[First].first;
        size_t End = First;
        while (End < Order.size() && Order[End].first == Provider)
            ++End;
        auto PathAt = [&](size_t Job) { return Order[First + Job].second; };
        const TBSA* Bsa = nullptr;
        std::vector<TEntryReader> Readers;
        if (Set.ProviderKind(Provider) == TProviderKind::Archive) {
            try {
                Bsa = &Set.ArchiveOf(Provider);
            } catch (const TFileError&) {
                const std::exception_ptr Error = std::current_exception();
                for (size_t Job = 0; Job < End - First; ++Job)
                    Fail(size_t(PathAt(Job)), Plan.Relative[size_t(PathAt(Job))],
                         SetReason(Error, Staging.Path()));
                CopyFailures += End - First;
                First = End;
                continue;
            }
            Readers.push_back(Bsa->NewReader());
            Readers.push_back(Bsa->NewReader());
        }
        TOffsetProgress Bar(Progress, int(First));
        const std::vector<TJobFailure> Failed =
            RunCopyJobs(End - First, TOnFailure::Continue, &Bar, [&](size_t Job, int Worker) {
                const int Path = PathAt(Job);
                const QString& Relative = Plan.Relative[size_t(Path)];
                if (const TReason* Fault = Plan.FolderFault(Relative))
                    ThrowFileError(TFileAction::Other, QString(), Relative, *Fault);
                const TSetCopy Copy = Set.Winner(Path);
                TAtomicFile Out(JoinFolder(Staging.Path(), Relative), Handles[Worker]);
                // The archive's readers are kept for the group: each serves
                // neighbouring small entries from one read.
                if (Bsa)
                    Readers[size_t(Worker)].CopyTo(Bsa->Items(Copy.Item), Out);
                else
                    Set.CopyTo(Copy, Out, &Handles[Worker]);
                Out.Commit();
            });
        for (const TJobFailure& Job : Failed)
            Fail(size_t(PathAt(Job.Job)), Plan.Relative[size_t(PathAt(Job.Job))],
                 SetReason(Job.Error, Staging.Path()));
        CopyFailures += Failed.size();
        First = End;
    }
    if (CopyFailures > 0) Plan.RemoveEmptyFolders(Staging.Path());

    qint64 Unplaced = 0;
    for (const TMergeProblem& Problem : Staging.MoveIntoPlace())
        Plan.ForEachUnplaced(Problem, Folder, [&](size_t p, const TReason& Why) {
            Fail(p, Plan.Relative[p], Why);
            ++Unplaced;
        });
    // A signal that came while the tree was moved: it is in place, and the
    // caller still ends as the signal asked.
    if (InterruptRequested()) throw TInterrupted();

    Result.Written = qint64(Order.size() - CopyFailures) - Unplaced;
    std::sort(Result.Failures.begin(), Result.Failures.end(),
              [](const TExtractFailure& L, const TExtractFailure& R) { return L.Entry < R.Entry; });
    return Result;
}
