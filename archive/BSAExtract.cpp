// Copying entries out of an open archive: to files, to memory, to the
// preview buffer, and the whole archive into a folder.
#include "archive/BSAUnit.h"

#include "platform/AtomicFile.h"
#include "platform/CopyJobs.h"
#include "platform/EntryTarget.h"
#include "platform/FolderHandles.h"
#include "platform/FolderMerge.h"
#include "platform/Interrupt.h"
#include "platform/SafePath.h"

#include <QHash>
#include <QStringList>

namespace {

// Failures spelled out in the error's text; the rest are counted.
constexpr size_t ListedFailures = 20;

void WriteEntry(TEntryReader& Reader, const TFileData& Entry, TEntryTarget Target) {
    TAtomicFile Out(std::move(Target));
    Reader.CopyTo(Entry, Out);
    Out.Commit();
}

QString ExceptionReason(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const TFileError& E) {
        return E.Reason();
    } catch (const std::exception& E) {
        return QString::fromUtf8(E.what());
    }
}

// The plan of an extraction of every entry: where each entry goes, which
// entry of equal paths is written, and what cannot be.
struct TExtractPlan {
    std::vector<QString> Relative;                            // empty: not written
    QStringList Skipped;                                      // names that would leave the folder
    std::vector<std::pair<size_t, TExtractFailure>> Failures; // with their entries
    // Each file's path: its first entry (for clashes) and its last (written).
    struct TFile {
        qint32 First, Last;
    };
    QHash<QString, TFile> Files;
    QHash<QString, qint32> Folders; // each folder: the first entry below it
};

} // namespace

TExtractError::TExtractError(const QString& Archive, qint64 Total,
                             std::vector<TExtractFailure> Failures, QStringList Skipped)
    : TFileError(
          QStringLiteral("could not extract %1 of the %2 entries of")
              .arg(Failures.size())
              .arg(Total),
          Archive,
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
          }()),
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
    const QString Path = Target.Path();
    WriteEntry(*FReader, A[size_t(Index)], std::move(Target));
    return Path;
}

QStringList TBSA::ExtractAll(const QString& ExplorerPath) {
    if (ExplorerPath.isEmpty())
        ThrowFileError(QStringLiteral("cannot extract"), F->Name(),
                       QStringLiteral("no target folder was given"));
    const TInterruptible Interruptible;
    ForceFolder(ExplorerPath);

    // Where every entry goes. Names that would leave the target are set
    // aside; of names that give the same path the last in table order is
    // written, as writing them in turn would leave it; a file and a folder
    // of the same path cannot both be written, and the entry earlier in
    // table order wins.
    TExtractPlan Plan;
    Plan.Relative.resize(A.size());
    auto Fail = [&](size_t i, const QString& Relative, const QString& Reason) {
        Plan.Failures.emplace_back(
            i, TExtractFailure{EntryName(int(i)), JoinFolder(ExplorerPath, Relative), Reason});
    };
    QString LastFolder;
    for (size_t i = 0; i < A.size(); ++i) {
        const QString Relative = SafeRelativePath(A[i].FileName.toString());
        if (Relative.isEmpty()) {
            Plan.Skipped << EntryName(int(i));
            continue;
        }
        const auto Same = Plan.Files.find(Relative);
        if (Same != Plan.Files.end()) {
            Plan.Relative[size_t(Same->Last)].clear();
            Same->Last = qint32(i);
            Plan.Relative[i] = Relative;
            continue;
        }
        if (const auto Folder = Plan.Folders.constFind(Relative); Folder != Plan.Folders.cend()) {
            Fail(
                i, Relative,
                QStringLiteral("the entry %1 needs a folder of that name").arg(EntryName(*Folder)));
            continue;
        }
        // A folder seen before was checked then: no file can take its name since.
        const QString Folder = ParentFolder(Relative);
        if (!Folder.isEmpty() && Folder != LastFolder && !Plan.Folders.contains(Folder)) {
            qint32 Clash = -1;
            for (QString Up = Folder; !Up.isEmpty() && !Plan.Folders.contains(Up);
                 Up = ParentFolder(Up))
                if (const auto File = Plan.Files.constFind(Up); File != Plan.Files.cend())
                    Clash = File->First;
            if (Clash >= 0) {
                Fail(i, Relative,
                     QStringLiteral("the entry %1 is a file where it needs a folder")
                         .arg(EntryName(Clash)));
                continue;
            }
            for (QString Up = Folder; !Up.isEmpty() && !Plan.Folders.contains(Up);
                 Up = ParentFolder(Up))
                Plan.Folders.insert(Up, qint32(i));
        }
        LastFolder = Folder;
        Plan.Files.insert(Relative, TExtractPlan::TFile{qint32(i), qint32(i)});
        Plan.Relative[i] = Relative;
    }

    // The tree is written into a hidden staging folder inside the target
    // and then put in place, a whole folder in one step where the target
    // lacks it: nothing appears under its own name half written.
    const QString Staging = MakeStagingFolder(ExplorerPath);
    struct TRemove {
        QString Path;
        ~TRemove() { RemoveStaging(Path); }
    } Remove{Staging};
    QHash<QString, QString> FolderFaults; // folders that could not be made, and why
    LastFolder.clear();
    for (size_t i = 0; i < A.size(); ++i) {
        const QString Folder = ParentFolder(Plan.Relative[i]);
        if (Plan.Relative[i].isEmpty() || Folder.isEmpty() || Folder == LastFolder) continue;
        LastFolder = Folder;
        if (FolderFaults.contains(Folder)) continue;
        try {
            ForceFolder(JoinFolder(Staging, Folder));
        } catch (const TFileError& E) {
            FolderFaults.insert(Folder, E.Reason());
        }
    }

    if (FProgress) {
        FProgress->SetMax(FilesCount);
        FProgress->SetPosition(0);
    }
    TEntryReader Readers[2] = {TEntryReader(*F), TEntryReader(*F)};
    TFolderHandles Folders[2];
    const std::vector<TJobFailure> Failed =
        RunCopyJobs(A.size(), TOnFailure::Continue, FProgress, [&](size_t i, int Worker) {
            const QString& Relative = Plan.Relative[i];
            if (Relative.isEmpty()) return;
            const auto Fault = FolderFaults.constFind(ParentFolder(Relative));
            if (Fault != FolderFaults.cend()) ThrowFileError(QString(), Relative, *Fault);
            TAtomicFile Out(JoinFolder(Staging, Relative), Folders[Worker]);
            Readers[Worker].CopyTo(A[i], Out);
            Out.Commit();
        });
    for (const TJobFailure& Job : Failed)
        Fail(Job.Job, Plan.Relative[Job.Job], ExceptionReason(Job.Error));

    for (const TMergeProblem& Problem : MoveTreeInto(Staging, ExplorerPath)) {
        const auto File = Plan.Files.constFind(Problem.Relative);
        if (File != Plan.Files.cend()) {
            Fail(size_t(File->Last), Problem.Relative, Problem.Reason);
            continue;
        }
        // A folder: every entry below it stays out.
        const QString Prefix = Problem.Relative + u'/';
        for (size_t i = 0; i < A.size(); ++i)
            if (Plan.Relative[i].startsWith(Prefix))
                Fail(i, Plan.Relative[i],
                     QStringLiteral("\"%1\": %2")
                         .arg(JoinFolder(ExplorerPath, Problem.Relative), Problem.Reason));
    }

    if (!Plan.Failures.empty()) {
        std::stable_sort(Plan.Failures.begin(), Plan.Failures.end(),
                         [](const auto& L, const auto& R) { return L.first < R.first; });
        std::vector<TExtractFailure> Failures;
        for (auto& Failure : Plan.Failures)
            Failures.push_back(std::move(Failure.second));
        throw TExtractError(F->Name(), FilesCount, std::move(Failures), std::move(Plan.Skipped));
    }
    return Plan.Skipped;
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
