// Copying entries out of an open archive: to files, to memory, to the
// preview buffer, and the whole archive into a folder.
#include "core/archive/BSAUnit.h"

#include "core/archive/ExtractPlan.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/CopyJobs.h"
#include "core/platform/EntryTarget.h"
#include "core/platform/FolderHandles.h"
#include "core/platform/FolderMerge.h"
#include "core/platform/Interrupt.h"
#include "core/platform/SafePath.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <cerrno>
#include <sys/stat.h>

namespace {

// Failures spelled out in the error's text; the rest are counted.
constexpr size_t ListedFailures = 20;

void WriteEntry(TEntryReader& Reader, const TFileData& Entry, TEntryTarget Target) {
    TAtomicFile Out(std::move(Target));
    Reader.CopyTo(Entry, Out);
    Out.Commit();
}

} // namespace

TExtractError::TExtractError(const QString& Archive, qint64 Total,
                             std::vector<TExtractFailure> Failures, QStringList Skipped)
    : TFileError(
          TFileAction::ExtractAll,
          QStringLiteral("could not extract %1 of the %2 entries of")
              .arg(Failures.size())
              .arg(Total),
          Archive,
          TReason{
              TFailure::Other,
              [&] {
                  QStringList Lines;
                  for (size_t i = 0; i < Failures.size() && i < ListedFailures; ++i)
                      Lines << QStringLiteral("%1 to \"%2\": %3")
                                   .arg(Failures[i].Entry, Failures[i].Target, Failures[i].Reason);
                  if (Failures.size() > ListedFailures)
                      Lines << QStringLiteral("and %1 more").arg(Failures.size() - ListedFailures);
                  if (!Skipped.isEmpty())
                      Lines << QStringLiteral("%1 names that would leave the folder were skipped")
                                   .arg(Skipped.size());
                  return Lines.join(QStringLiteral("; "));
              }()}),
      FFailures(std::move(Failures)), FSkipped(std::move(Skipped)) {}

bool TBSA::ExtractFile(const QString& BSAFile, const QString& ExplorerPathName) {
    const int Index = GetBSAIndexIgnoreCase(BSAFile);
    if (Index < 0) return false;
    FReader->CheckRange(A[size_t(Index)]); // a read error comes before any folder is made
    ForceFolder(ParentFolder(ExplorerPathName));
    return ExtractFile(Index, ExplorerPathName);
}

bool TBSA::ExtractFile(int Index, const QString& ExplorerPathName) {
    if (Index < 0) return false;
    FReader->CheckRange(A[size_t(Index)]);
    WriteEntry(*FReader, A[size_t(Index)], OpenPathTarget(ExplorerPathName));
    return true;
}

QString TBSA::ExtractFileBelow(int Index, const QString& Folder, const QString& Name) {
    FReader->CheckRange(A[size_t(Index)]);
    TEntryTarget Target = OpenEntryTarget(Folder, Name.isEmpty() ? EntryName(Index) : Name);
    QString Path = Target.Path();
    WriteEntry(*FReader, A[size_t(Index)], std::move(Target));
    return Path;
}

// Long on purpose: staging, folders, the two workers and the report share
// the state of one extraction, and apart they would pass it all around.
QStringList TBSA::ExtractAll(const QString& ExplorerPath) {
    if (ExplorerPath.isEmpty())
        ThrowFileError(TFileAction::Extract, F->Name(), TFailure::NoTargetFolder,
                       QStringLiteral("no target folder was given"));
    const TInterruptible Interruptible;
    const TTargetFolder Target(ExplorerPath);

    TExtractPlan Plan(A.size(), [this](size_t i) { return A[i].FileName; });
    std::vector<std::pair<size_t, TExtractFailure>> Failures; // with their entries
    auto Fail = [&](size_t i, const QString& Relative, const TReason& Reason) {
        Failures.emplace_back(i,
                              TExtractFailure{EntryName(int(i)), JoinFolder(ExplorerPath, Relative),
                                              Reason.Text, Reason.Failure});
    };
    for (const TExtractPlan::TClash& C : Plan.Clashes)
        Fail(C.Entry, SafeRelativePath(A[C.Entry].FileName),
             C.WinnerIsFile
                 ? TReason{TFailure::NotFolder,
                           QStringLiteral("the entry %1 is a file where it needs a folder")
                               .arg(EntryName(C.Winner))}
                 : TReason{TFailure::IsFolder,
                           QStringLiteral("the entry %1 needs a folder of that name")
                               .arg(EntryName(C.Winner))});

    // The tree is written into a hidden staging folder inside the target
    // and then put in place, a whole folder in one step where the target
    // lacks it: nothing appears under its own name half written.
    TStaging Staging(ExplorerPath);
    Plan.MakeFolders(Staging.Path());

    if (FProgress) {
        FProgress->SetMax(FilesCount);
        FProgress->SetPosition(0);
    }
    TEntryReader Readers[2] = {NewReader(), NewReader()};
    TFolderHandles Folders[2];
    const std::vector<TJobFailure> Failed =
        RunCopyJobs(A.size(), TOnFailure::Continue, FProgress, [&](size_t i, int Worker) {
            const QString& Relative = Plan.Relative[i];
            if (Relative.isEmpty()) return;
            if (const TReason* Fault = Plan.FolderFault(Relative))
                ThrowFileError(TFileAction::Other, QString(), Relative, *Fault);
            TAtomicFile Out(JoinFolder(Staging.Path(), Relative), Folders[Worker]);
            Readers[Worker].CopyTo(A[i], Out);
            Out.Commit();
        });
    for (const TJobFailure& Job : Failed)
        Fail(Job.Job, Plan.Relative[Job.Job], ExceptionReason(Job.Error));
    if (!Failed.empty()) Plan.RemoveEmptyFolders(Staging.Path());

    for (const TMergeProblem& Problem : Staging.MoveIntoPlace())
        Plan.ForEachUnplaced(Problem, ExplorerPath,
                             [&](size_t i, const TReason& Why) { Fail(i, Plan.Relative[i], Why); });

    // A signal that came after the last entry was copied: the tree is in
    // place, and the caller still ends as the signal asked.
    if (InterruptRequested()) throw TInterrupted();

    QStringList Skipped;
    for (const size_t i : Plan.Skipped)
        Skipped << EntryName(int(i));
    if (!Failures.empty()) {
        std::stable_sort(Failures.begin(), Failures.end(),
                         [](const auto& L, const auto& R) { return L.first < R.first; });
        std::vector<TExtractFailure> Listed;
        Listed.reserve(Failures.size());
        for (auto& Failure : Failures)
            Listed.push_back(std::move(Failure.second));
        throw TExtractError(F->Name(), FilesCount, std::move(Listed), std::move(Skipped));
    }
    return Skipped;
}

bool TBSA::ExtractFileToStream(QByteArray& Stream, const QString& BSAFile) {
    return ExtractFileToStream(Stream, GetBSAIndexIgnoreCase(BSAFile));
}

bool TBSA::ExtractFileToStream(QByteArray& Stream, int BSAIndex) {
    if (BSAIndex < 0) return false;
    Stream.clear();
    FReader->CopyTo(A[size_t(BSAIndex)], Stream);
    return true;
}

bool TBSA::SetPreviewBuffer(const QString& BSAFile) {
    const int Index = GetBSAIndex(BSAFile);
    if (Index < 0) return false;
    PreviewBuffer.clear();
    FReader->CopyTo(A[size_t(Index)], PreviewBuffer);
    return true;
}
