/*
 * Builds and queries a three-level index of archive paths: top-level folder, folder, file.
 * TBSARootFolders::AddBSAFile files a path under the root named by its text up to the first
 * backslash, creating that root on first sight. TRootFolder does the same for the folder part, up
 * to the last backslash or colon, and TBSAFolder records the bare name with its archive index. The
 * hash maps key on views of each level's own path string, and those strings live in objects held
 * by unique_ptr, so they stay put when the vectors grow. Hash lookups match case exactly, while
 * FileExists and BSAIndexOf scan and compare lower-cased.
 */
#include "core/archive/BSARootFolders.h"

#include "core/platform/TextHash.h"

namespace {

// Returns the position of the last backslash or colon, or -1, so a caller's left(+1) gives an
// empty folder and mid(+1) the whole path. For "meshes\\a.nif" it is 6, giving "meshes\\" and
// "a.nif".
qsizetype LastDelimiter(QStringView Path) {
    for (qsizetype i = Path.size() - 1; i >= 0; --i)
        if (Path[i] == u'\\' || Path[i] == u':') return i;
    return -1;
}

} // namespace

size_t qHash(TFolderKey Key, size_t Seed) noexcept {
    return size_t(TextHash(Key.Path, Seed));
}

QString ExtractBSAFolder(const QString& FullPath) {
    return FullPath.left(LastDelimiter(FullPath) + 1);
}

QString ExtractBSAName(const QString& FullPath) {
    return FullPath.mid(LastDelimiter(FullPath) + 1);
}

// --- TBSAFolder

TBSAFolder::TBSAFolder(const QString& Path) : SelfPath(Path) {}

int TBSAFolder::AddFile(QStringView Name, qint32 BSAIndex) {
    A.push_back(TFileRec{Name, BSAIndex});
    return int(A.size()) - 1;
}

int TBSAFolder::BSAIndexOf(const QString& FileName) const {
    const QString Wanted = FileName.toLower();
    for (size_t i = 0; i < A.size(); ++i)
        if (A[i].Name.toString().toLower() == Wanted) return int(i);
    return -1;
}

void TBSAFolder::GetFilesList(QStringList& List) const {
    List.clear();
    List.reserve(qsizetype(A.size()));
    for (const TFileRec& Rec : A)
        List.append(Rec.Name.toString());
}

// --- TRootFolder

TRootFolder::TRootFolder(const QString& RootPath) : FPath(RootPath) {}

int TRootFolder::IndexOfFolder(const QString& BSAFile) const {
    // Only the folder part of BSAFile is looked up, so a full file path and a folder path ending
    // in its delimiter find the same folder.
    return FFolderIndex.value({QStringView(BSAFile).left(LastDelimiter(BSAFile) + 1)}, -1);
}

int TRootFolder::AddBSAFile(QStringView BSAFile, qint32 BSAIndex) {
    const qsizetype Delim = LastDelimiter(BSAFile);
    int Index = FFolderIndex.value({BSAFile.left(Delim + 1)}, -1);
    if (Index < 0) {
        Folders.push_back(std::make_unique<TBSAFolder>(BSAFile.left(Delim + 1).toString()));
        Index = int(Folders.size()) - 1;
        // The key is a view of the new folder's own path string, which lives as long as the folder
        // does.
        FFolderIndex.insert({Folders.back()->PathRef()}, Index);
    }
    Folders[size_t(Index)]->AddFile(BSAFile.mid(Delim + 1), BSAIndex);
    return Index;
}

TBSAFolder* TRootFolder::GetBSAFolder(const QString& Path) const {
    const int Index = IndexOfFolder(Path);
    return Index < 0 ? nullptr : Folders[size_t(Index)].get();
}

void TRootFolder::GetFolderList(QStringList& List) const {
    for (const auto& Folder : Folders)
        List.append(Folder->Path());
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
    const qsizetype Slash = FullPath.indexOf(u'\\');
    return Slash < 0 ? QString() : FullPath.left(Slash + 1);
}

int TBSARootFolders::GetRootIndex(const QString& RootFolder) const {
    return FRootIndex.value({RootFolder}, -1);
}

int TBSARootFolders::AddRootFolder(const QString& RootFolder) {
    Roots.push_back(std::make_unique<TRootFolder>(RootFolder));
    const int Index = int(Roots.size()) - 1;
    FRootIndex.insert({Roots.back()->PathRef()}, Index);
    return Index;
}

void TBSARootFolders::AddBSAFile(QStringView BSAFile, qint32 BSAIndex) {
    // For a path without a backslash, indexOf gives -1 and so an empty root; all such paths are
    // filed together under it.
    const QStringView Root = BSAFile.left(BSAFile.indexOf(u'\\') + 1);
    int Index = FRootIndex.value({Root}, -1);
    if (Index < 0) Index = AddRootFolder(Root.toString());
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
    // Every root whose lower-cased path occurs anywhere in the lower-cased argument is tried, and
    // the last of them decides. That root gives null if it lacks the folder. Roots with empty
    // paths are skipped.
    for (const auto& Root : Roots)
        if (!Root->Path().isEmpty() && Lower.contains(Root->Path().toLower()))
            Result = Root->GetBSAFolder(BSAFolderPath);
    return Result;
}
