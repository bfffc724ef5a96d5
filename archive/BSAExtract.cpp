// Copying entries out of an open archive: to files, to memory, to the
// preview buffer, and the whole archive into a folder.
#include "archive/BSAUnit.h"

#include "platform/AtomicFile.h"
#include "platform/FolderHandles.h"
#include "platform/FolderMerge.h"
#include "platform/OrderedRuns.h"
#include "platform/SafePath.h"

#include <QSet>
#include <QStringList>

namespace {

// ExtractAll hands out entries to its two workers in runs of this many.
constexpr size_t ExtractRun = 64;
// Names listed in the error about entries that were not extracted.
constexpr qsizetype ListedSkipped = 20;

void WriteEntry(TEntryReader& Reader, const TFileData& Entry, const QString& Target) {
    TAtomicFile Out(Target);
    Reader.CopyTo(Entry, Out);
    Out.Commit();
}

} // namespace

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
    WriteEntry(*FReader, A[size_t(Index)], ExplorerPathName);
    return true;
}

void TBSA::ExtractAll(const QString& ExplorerPath) {
    // The whole tree is written into a hidden staging folder inside the
    // target and then put in place, a whole folder in one step where the
    // target lacks it: nothing appears under its own name half written.
    ForceFolder(ExplorerPath);
    const QString Staging = MakeStagingFolder(ExplorerPath);

    // Every folder first, so that each entry finds its folder. Names that
    // would leave the target are set aside; of equal names only the last in
    // table order is written, as writing them in turn would leave it.
    std::vector<QString> Targets(A.size());
    QStringList Skipped;
    QSet<QString> Seen, Made;
    QString LastFolder;
    std::exception_ptr Error;
    try {
        for (size_t i = A.size(); i-- > 0;) {
            const QString Relative = SafeRelativePath(A[i].FileName);
            if (Relative.isEmpty()) {
                Skipped.prepend(A[i].FileName);
                continue;
            }
            if (Seen.contains(Relative)) continue;
            Seen.insert(Relative);
            Targets[i] = JoinFolder(Staging, Relative);
            const QString Folder = ParentFolder(Relative);
            if (!Folder.isEmpty() && Folder != LastFolder && !Made.contains(Folder)) {
                ForceFolder(JoinFolder(Staging, Folder));
                Made.insert(Folder);
            }
            LastFolder = Folder;
        }
        Seen.clear();

        if (FProgress) {
            FProgress->SetMax(FilesCount);
            FProgress->SetPosition(0);
        }
        // Two workers write runs of entries; this thread reports them done
        // in table order.
        const size_t Runs = (A.size() + ExtractRun - 1) / ExtractRun;
        TEntryReader Readers[2] = {TEntryReader(*F), TEntryReader(*F)};
        TFolderHandles Folders[2];
        RunOrdered(
            Runs, 64,
            [&](size_t Run, int Worker) {
                for (size_t i = Run * ExtractRun; i < qMin((Run + 1) * ExtractRun, A.size()); ++i) {
                    if (Targets[i].isEmpty()) continue;
                    TAtomicFile Out(Targets[i], Folders[Worker]);
                    Readers[Worker].CopyTo(A[i], Out);
                    Out.Commit();
                }
            },
            [&](size_t Run) {
                if (FProgress)
                    for (size_t i = Run * ExtractRun; i < qMin((Run + 1) * ExtractRun, A.size());
                         ++i)
                        FProgress->SetPosition(int(i) + 1);
            });
    } catch (...) {
        Error = std::current_exception(); // what was written so far still goes in place
    }
    const QStringList InTheWay = MoveTreeInto(Staging, ExplorerPath);
    if (Error) std::rethrow_exception(Error);
    if (!InTheWay.isEmpty())
        ThrowFileError(QStringLiteral("could not extract all of"), F->Name(),
                       InTheWay.join(QStringLiteral("; ")));

    if (!Skipped.isEmpty()) {
        QStringList Listed = Skipped.mid(0, ListedSkipped);
        if (Skipped.size() > ListedSkipped)
            Listed << QStringLiteral("and %1 more").arg(Skipped.size() - ListedSkipped);
        ThrowFileError(QStringLiteral("extracted all but %1 entries of").arg(Skipped.size()),
                       F->Name(),
                       QStringLiteral("these names would leave the folder \"%1\": %2")
                           .arg(ExplorerPath, Listed.join(QStringLiteral(", "))));
    }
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
