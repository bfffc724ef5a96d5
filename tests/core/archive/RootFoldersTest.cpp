/*
 * Builds folder indexes from plain name lists and checks how TBSARootFolders groups names into
 * top-level folders and folders, and how its lookups compare names. Index adds each name with its
 * list position as the archive index. Dump flattens the result into one line per folder, so whole
 * layouts compare as string lists.
 */
#include "core/archive/BSARootFolders.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The index keeps views of its names: they live beside it.
struct TIndex {
    // Declared before Root, so it is destroyed after Root and outlives the views Root keeps.
    QStringList Names;
    TBSARootFolders Root;
};

// Fills the whole name list before indexing any name, and passes each name's position as its
// archive index.
std::unique_ptr<TIndex> Index(std::initializer_list<const char*> Names) {
    auto Held = std::make_unique<TIndex>();
    for (const char* Name : Names)
        Held->Names << QString::fromLatin1(Name);
    for (int i = 0; i < Held->Names.size(); ++i)
        Held->Root.AddBSAFile(Held->Names[i], i);
    return Held;
}

// "path: name->index name->index" for every folder, in order.
QStringList Dump(const TBSARootFolders& Root) {
    QStringList Out;
    for (int r = 0; r < Root.Count(); ++r)
        for (int f = 0; f < Root.GetRootFolder(r)->Count(); ++f) {
            const TBSAFolder* Folder = Root.GetRootFolder(r)->GetFolder(f);
            QString Line = Root.GetRootFolder(r)->Path() + u'|' + Folder->Path() + u':';
            for (int k = 0; k < Folder->Count(); ++k)
                Line += QStringLiteral(" %1->%2")
                            .arg(Folder->GetFile(k).Name)
                            .arg(Folder->GetFile(k).BSAIndex);
            Out << Line;
        }
    return Out;
}

} // namespace

// Folders come in the order their first file was seen, and files in input order. The duplicate
// a.nif is kept with both indexes. "Meshes" forms its own top-level folder because case counts,
// and readme.txt lands in the empty-path folder of the empty-path root.
TEST(FolderIndex, FilesNamesInFirstSeenOrder) {
    const auto Held = Index({"meshes\\a.nif", "meshes\\x\\b.nif", "textures\\c.dds",
                             "meshes\\d.nif", "readme.txt", "Meshes\\e.nif", "meshes\\a.nif"});
    const TBSARootFolders& Root = Held->Root;
    EXPECT_EQ(Dump(Root), (QStringList{
                              "meshes\\|meshes\\: a.nif->0 d.nif->3 a.nif->6",
                              "meshes\\|meshes\\x\\: b.nif->1",
                              "textures\\|textures\\: c.dds->2",
                              "|: readme.txt->4",
                              "Meshes\\|Meshes\\: e.nif->5",
                          }));
}

TEST(FolderIndex, Lookups) {
    const auto Held =
        Index({"meshes\\a.nif", "meshes\\x\\b.nif", "textures\\c.dds", "meshes\\d.nif"});
    const TBSARootFolders& Root = Held->Root;
    // The two-argument form takes a top-level folder and a folder path; a folder under a different
    // top-level folder, or an unknown top-level folder, gives null.
    EXPECT_EQ(Root.GetBSAFolder("meshes\\", "meshes\\x\\")->GetFile(0).Name, "b.nif");
    EXPECT_EQ(Root.GetBSAFolder("textures\\", "meshes\\x\\"), nullptr);
    EXPECT_EQ(Root.GetBSAFolder("nothing\\", "meshes\\x\\"), nullptr);
    // A full file name finds its folder as well.
    EXPECT_EQ(Root.GetBSAFolder("meshes\\", "meshes\\x\\zzz.nif")->Path(), "meshes\\x\\");
    // The one-argument form: top-level folders match ignoring case, folders exactly.
    ASSERT_NE(Root.GetBSAFolder(QStringLiteral("meshes\\x\\")), nullptr);
    EXPECT_EQ(Root.GetBSAFolder(QStringLiteral("meshes\\x\\"))->Path(), "meshes\\x\\");
    EXPECT_EQ(Root.GetBSAFolder(QStringLiteral("MESHES\\x\\")), nullptr);
    EXPECT_EQ(Root.GetRootIndex("textures\\"), 1);
    EXPECT_EQ(Root.GetRootIndex("Textures\\"), -1);

    const TBSAFolder* Meshes = Root.GetBSAFolder("meshes\\", "meshes\\");
    EXPECT_EQ(Meshes->BSAIndexOf("D.NIF"), 1); // position in the folder, not the archive index
    EXPECT_EQ(Meshes->BSAIndexOf("x.nif"), -1);
    // FileExists takes the full path ignoring case, and finds a file only in the folder it
    // actually sits in.
    EXPECT_TRUE(Root.GetRootFolder(0)->FileExists("MESHES\\X\\B.NIF"));
    EXPECT_FALSE(Root.GetRootFolder(0)->FileExists("meshes\\b.nif"));
    EXPECT_EQ(TBSARootFolders::ExtractRootFolder("meshes\\x\\a.nif"), "meshes\\");
    EXPECT_EQ(TBSARootFolders::ExtractRootFolder("a.nif"), "");
}

// GetFilesList replaces the list with the folder's file names, while GetFolderList adds folder
// paths after what the list already holds.
TEST(FolderIndex, FilesListClearsAndFolderListAppends) {
    const auto Held = Index({"meshes\\a.nif", "meshes\\x\\b.nif"});
    const TBSARootFolders& Root = Held->Root;
    QStringList List{"old"};
    Root.GetRootFolder(0)->GetFolder(0)->GetFilesList(List);
    EXPECT_EQ(List, QStringList{"a.nif"});
    List = QStringList{"old"};
    Root.GetRootFolder(0)->GetFolderList(List);
    EXPECT_EQ(List, (QStringList{"old", "meshes\\", "meshes\\x\\"}));
}

// A colon ends a folder as a backslash does, so meshes\c:x.nif gives the folder meshes\c: and the
// file x.nif.
TEST(FolderIndex, ColonEndsAFolderToo) {
    const auto Held = Index({"meshes\\c:x.nif"});
    const TBSARootFolders& Root = Held->Root;
    EXPECT_EQ(Dump(Root), QStringList{"meshes\\|meshes\\c:: x.nif->0"});
}
