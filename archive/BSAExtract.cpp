// Copying entries out of an open archive: to files, to memory, to the
// preview buffer, and the whole archive into a folder.
#include "archive/BSAUnit.h"

#include "platform/AtomicFile.h"
#include "platform/SafePath.h"

#include <QSet>
#include <QStringList>

namespace {

// Entries are copied through a buffer of at most this size, so a large entry
// is never held in memory whole on its way to disk.
constexpr qint64 CopyBlock = 1 << 20;

QString ParentFolder(const QString& Path) {
    const qsizetype Slash = Path.lastIndexOf(u'/');
    return Slash <= 0 ? QString() : Path.left(Slash);
}

} // namespace

void TBSA::CheckEntryRange(int Index) const {
    const TFileData& E = A[size_t(Index)];
    if (E.FileSize < 0)
        ThrowFileError(QStringLiteral("read error in"), F->Name(),
                       QStringLiteral("entry %1 has a negative size (%2)").arg(E.FileName).arg(E.FileSize));
    if (E.FilePosInBlob < 0 || E.FilePosInBlob + E.FileSize > F->Size())
        ThrowFileError(QStringLiteral("read error in"), F->Name(),
                       QStringLiteral("the data of entry %1 (%2 bytes at %3) lies past the end of the file")
                           .arg(E.FileName)
                           .arg(E.FileSize)
                           .arg(E.FilePosInBlob));
}

void TBSA::CopyEntry(int Index, TAtomicFile& Out) {
    CheckEntryRange(Index);
    const TFileData& E = A[size_t(Index)];
    if (FCopyBuffer.empty()) FCopyBuffer.resize(size_t(CopyBlock));
    for (qint64 Done = 0; Done < E.FileSize;) {
        const qint64 Count = qMin<qint64>(CopyBlock, E.FileSize - Done);
        F->ReadExact(E.FilePosInBlob + Done, FCopyBuffer.data(), Count);
        Out.Write(FCopyBuffer.data(), Count);
        Done += Count;
    }
}

void TBSA::CopyEntry(int Index, QByteArray& Out) {
    CheckEntryRange(Index);
    const TFileData& E = A[size_t(Index)];
    Out.resize(E.FileSize);
    F->ReadExact(E.FilePosInBlob, Out.data(), E.FileSize);
}

bool TBSA::ExtractFile(const QString& BSAFile, const QString& ExplorerPathName) {
    const int Index = GetBSAIndexIgnoreCase(BSAFile);
    if (Index < 0) return false;
    CheckEntryRange(Index); // a read error comes before any folder is made
    ForceFolder(ParentFolder(ExplorerPathName));
    return ExtractFile(Index, ExplorerPathName);
}

bool TBSA::ExtractFile(int Index, const QString& ExplorerPathName) {
    if (Index < 0) return false;
    CheckEntryRange(Index);
    TAtomicFile Out(ExplorerPathName);
    CopyEntry(Index, Out);
    Out.Commit();
    return true;
}

void TBSA::ExtractAll(const QString& ExplorerPath) {
    // Every folder first, so that each entry finds its folder; names that
    // would leave the target are set aside.
    ForceFolder(ExplorerPath);
    std::vector<QString> Targets(A.size());
    QStringList Skipped;
    QSet<QString> Made;
    QString LastFolder;
    for (size_t i = 0; i < A.size(); ++i) {
        const QString Relative = SafeRelativePath(A[i].FileName);
        if (Relative.isEmpty()) {
            Skipped.append(A[i].FileName);
            continue;
        }
        Targets[i] = JoinFolder(ExplorerPath, Relative);
        const QString Folder = ParentFolder(Relative);
        if (!Folder.isEmpty() && Folder != LastFolder && !Made.contains(Folder)) {
            ForceFolder(JoinFolder(ExplorerPath, Folder));
            Made.insert(Folder);
        }
        LastFolder = Folder;
    }

    if (FProgress) {
        FProgress->SetMax(FilesCount);
        FProgress->SetPosition(0);
    }
    for (size_t i = 0; i < A.size(); ++i) {
        if (!Targets[i].isEmpty()) ExtractFile(int(i), Targets[i]);
        if (FProgress) FProgress->SetPosition(int(i) + 1);
    }

    if (!Skipped.isEmpty())
        ThrowFileError(QStringLiteral("extracted all but %1 entries of").arg(Skipped.size()), F->Name(),
                       QStringLiteral("these names would leave the folder \"%1\": %2")
                           .arg(ExplorerPath, Skipped.join(QStringLiteral(", "))));
}

bool TBSA::ExtractFileToStream(QByteArray& Stream, const QString& BSAFile) {
    return ExtractFileToStream(Stream, GetBSAIndexIgnoreCase(BSAFile));
}

bool TBSA::ExtractFileToStream(QByteArray& Stream, int BSAIndex) {
    if (BSAIndex < 0) return false;
    Stream.clear();
    CopyEntry(BSAIndex, Stream);
    return true;
}

bool TBSA::SetPreviewBuffer(const QString& BSAFile) {
    const int Index = GetBSAIndex(BSAFile);
    if (Index < 0) return false;
    PreviewBuffer.clear();
    CopyEntry(Index, PreviewBuffer);
    return true;
}
