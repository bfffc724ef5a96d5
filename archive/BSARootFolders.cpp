/*
 * Builds a two-level index of archive names. A path's text up to its first backslash picks a root,
 * and its text up to the last backslash or colon picks a folder in that root; the folder stores
 * the remaining name with its entry index. Roots own their folders, and both levels map the exact
 * path text to a position for lookup. FileExists and BSAIndexOf compare names without regard to
 * case.
 */
#include "archive/BSARootFolders.h"

namespace {

// Gives -1 when there is no delimiter, so callers' +1 yields 0: such a name gets an empty folder
// and keeps its whole text as the name.
qsizetype LastDelimiter(const QString& Path) {
    for (qsizetype i = Path.size() - 1; i >= 0; --i)
        if (Path[i] == u'\\' || Path[i] == u':') return i;
    return -1;
}

} // namespace

QString ExtractBSAFolder(const QString& FullPath) { return FullPath.left(LastDelimiter(FullPath) + 1); }

QString ExtractBSAName(const QString& FullPath) { return FullPath.mid(LastDelimiter(FullPath) + 1); }

// --- TBSAFolder

TBSAFolder::TBSAFolder(const QString& Path) : SelfPath(Path) {}

int TBSAFolder::AddFile(const QString& Name, qint32 BSAIndex) {
    A.push_back(TFileRec{Name, BSAIndex});
    return int(A.size()) - 1;
}

// A linear, case-insensitive search that returns the record's position in this folder, not its
// archive entry index.
int TBSAFolder::BSAIndexOf(const QString& FileName) const {
    const QString Wanted = FileName.toLower();
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].Name.toLower() == Wanted) return int(i);
    return -1;
}

void TBSAFolder::GetFilesList(QStringList& List) const {
    List.clear();
    List.reserve(qsizetype(A.size()));
    for (const TFileRec& Rec : A) List.append(Rec.Name);
}

// --- TRootFolder

TRootFolder::TRootFolder(const QString& RootPath) : FPath(RootPath) {}

int TRootFolder::IndexOfFolder(const QString& BSAFile) const {
    return FFolderIndex.value(ExtractBSAFolder(BSAFile), -1);
}

int TRootFolder::AddBSAFile(const QString& BSAFile, qint32 BSAIndex) {
    const qsizetype Delim = LastDelimiter(BSAFile);
    // One split serves the lookup, the new folder and the file record.
    const QString Folder = BSAFile.left(Delim + 1);
    // The map key is the exact folder text, so "A\" and "a\" become two separate folders.
    int Index = FFolderIndex.value(Folder, -1);
    if (Index < 0) {
        Folders.push_back(std::make_unique<TBSAFolder>(Folder));
        Index = int(Folders.size()) - 1;
        FFolderIndex.insert(Folder, Index);
    }
    Folders[size_t(Index)]->AddFile(BSAFile.mid(Delim + 1), BSAIndex);
    return Index;
}

TBSAFolder* TRootFolder::GetBSAFolder(const QString& Path) const {
    const int Index = IndexOfFolder(Path);
    return Index < 0 ? nullptr : Folders[size_t(Index)].get();
}

void TRootFolder::GetFolderList(QStringList& List) const {
    for (const auto& Folder : Folders) List.append(Folder->Path());
}

bool TRootFolder::FileExists(const QString& BSAFile) const {
    const QString Folder = ExtractBSAFolder(BSAFile).toLower();
    const QString Name = ExtractBSAName(BSAFile);
    for (const auto& F : Folders)
        if (F->Path().toLower() == Folder && F->BSAIndexOf(Name) >= 0) return true;
    return false;
}

// --- TBSARootFolders

QString TBSARootFolders::ExtractRootFolder(const QString& FullPath) {
    // A name without a backslash falls into the root whose path is empty.
    const qsizetype Slash = FullPath.indexOf(u'\\');
    return Slash < 0 ? QString() : FullPath.left(Slash + 1);
}

int TBSARootFolders::GetRootIndex(const QString& RootFolder) const {
    return FRootIndex.value(RootFolder, -1);
}

int TBSARootFolders::AddRootFolder(const QString& RootFolder) {
    Roots.push_back(std::make_unique<TRootFolder>(RootFolder));
    const int Index = int(Roots.size()) - 1;
    FRootIndex.insert(RootFolder, Index);
    return Index;
}

void TBSARootFolders::AddBSAFile(const QString& BSAFile, qint32 BSAIndex) {
    const QString Root = ExtractRootFolder(BSAFile);
    int Index = GetRootIndex(Root);
    if (Index < 0) Index = AddRootFolder(Root);
    Roots[size_t(Index)]->AddBSAFile(BSAFile, BSAIndex);
}

TBSAFolder* TBSARootFolders::GetBSAFolder(const QString& RootFolder,
                                          const QString& BSAFolderPath) const {
    const int Index = GetRootIndex(RootFolder);
    return Index < 0 ? nullptr : Roots[size_t(Index)]->GetBSAFolder(BSAFolderPath);
}

TBSAFolder* TBSARootFolders::GetBSAFolder(const QString& BSAFolderPath) const {
    const QString Lower = BSAFolderPath.toLower();
    TBSAFolder* Result = nullptr;
    // Every root whose lower-cased path occurs anywhere in the argument is tried, and the last
    // such root in creation order decides, even when its lookup gives null.
    for (const auto& Root : Roots)
        if (!Root->Path().isEmpty() && Lower.contains(Root->Path().toLower()))
            Result = Root->GetBSAFolder(BSAFolderPath);
    return Result;
}
