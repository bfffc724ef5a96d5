/*
 * Exercises how a pack is built and saved. TFoldersOwner holds the flat folder list of one page,
 * merging folder paths without regard to case and storing file names lower-cased. TBSAPackAssembly
 * keeps an owner per page caption, places dropped files and folders, keeps file and byte totals
 * and warnings as items come and go, and writes the archive with WriteBSAFile. A saved archive is
 * checked by VerifyArchive and read back through TBSA. PackWarnings and TPackNames report names
 * that clash by hash, repeat once lower-cased, cannot be encoded, or a pack that is too large. The
 * fixture starts each test with a fresh pack and a small mod tree.
 */
#include "core/archive/BSAUnit.h"
#include "core/archive/BSAVerify.h"
#include "core/pack/BSAPackAssembly.h"
#include "core/platform/FileLayer.h"
#include "tests/support/ProvokedFailures.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using testing::HasSubstr;

namespace {

// Wraps a path, encoded with the platform's file-name encoding, as a disk source for AddFile.
TDiskFile Disk(const QString& Path) {
    return TDiskFile{QFile::encodeName(Path), false};
}

// Every folder of an owner with its files: "inner: a b".
QStringList Shape(const TFoldersOwner& Owner) {
    // Both the file names and the lines are sorted, so the result depends on neither insertion
    // order nor storage order. An empty folder renders as "inner:" with nothing after the colon.
    QStringList Lines;
    for (const auto& Folder : Owner.Folders()) {
        QStringList Files = Folder->Files;
        Files.sort();
        Lines << (Folder->InnerPath + u':' +
                  (Files.isEmpty() ? QString() : u' ' + Files.join(u' ')));
    }
    Lines.sort();
    return Lines;
}

} // namespace

// A new owner already holds its root folder, so the shape has one line, while both totals start at
// zero.
TEST(PackFolders, AFreshOwnerHasOnlyItsEmptyRootFolder) {
    TFoldersOwner Owner(QStringLiteral("textures\\"));
    EXPECT_EQ(Shape(Owner), QStringList{"textures\\:"});
    EXPECT_EQ(Owner.GetFilesCount(), 0);
    EXPECT_EQ(Owner.GetFoldersSize(), 0);
}

TEST(PackFolders, FoldersMergeIgnoringCaseAndFilesMayRepeat) {
    TScratch Dir;
    const QString Source = Dir.Put("ArmorIron.DDS", "12345");
    TFoldersOwner Owner(QStringLiteral("textures\\"));
    // AddFolder returns the folder's index. The same path in another case returns that index
    // again, so only the root and armor exist.
    const int Armor = Owner.AddFolder(QStringLiteral("textures\\armor\\"));
    EXPECT_EQ(Owner.AddFolder(QStringLiteral("Textures\\Armor\\")), Armor);
    EXPECT_EQ(Owner.Folders().size(), 2u);

    // AddFile finds the folder without regard to case and stores the name lower-cased. A second
    // add of the same name keeps both entries, and an add to a folder never created returns false.
    EXPECT_TRUE(Owner.AddFile(QStringLiteral("Textures\\ARMOR\\"), QStringLiteral("ArmorIron.DDS"),
                              Disk(Source)));
    EXPECT_TRUE(Owner.AddFile(QStringLiteral("textures\\armor\\"), QStringLiteral("armoriron.dds"),
                              Disk(Source)));
    EXPECT_FALSE(
        Owner.AddFile(QStringLiteral("textures\\none\\"), QStringLiteral("x.dds"), Disk(Source)));
    EXPECT_EQ(Owner.GetFolder(QStringLiteral("textures\\armor\\"))->Files,
              (QStringList{"armoriron.dds", "armoriron.dds"}));
    EXPECT_EQ(Owner.GetFilesCount(), 2);
    // The size is the sum of the sources' sizes on disk: two entries of the 5-byte file make 10.
    EXPECT_EQ(Owner.GetFoldersSize(), 10);
    // Both a full inner path and a bare file name resolve to the disk path regardless of case. An
    // unknown name gives an empty string.
    for (const char* Asked : {"textures\\armor\\ArmorIron.dds", "armoriron.dds"})
        EXPECT_EQ(
            Owner.GetExplorerFile(QStringLiteral("textures\\armor\\"), QString::fromUtf8(Asked)),
            Source);
    EXPECT_EQ(Owner.GetExplorerFile(QStringLiteral("textures\\armor\\"), QStringLiteral("no.dds")),
              QString());

    EXPECT_TRUE(
        Owner.RemoveFile(QStringLiteral("textures\\armor\\"), QStringLiteral("ARMORIRON.DDS")));
    EXPECT_EQ(Owner.GetFilesCount(), 1); // the first of the two only
    // A file gone from disk counts as -1, as the size query fails.
    QFile::remove(Source);
    EXPECT_EQ(Owner.GetFoldersSize(), -1);
}

TEST(PackFolders, RemovingAFolderKeepsTheFoldersBelowIt) {
    TFoldersOwner Owner(QStringLiteral("meshes\\"));
    Owner.AddFolder(QStringLiteral("meshes\\a\\"));
    Owner.AddFolder(QStringLiteral("meshes\\a\\b\\"));
    Owner.AddFile(QStringLiteral("meshes\\a\\b\\"), QStringLiteral("x.nif"),
                  Disk("/nowhere/x.nif"));
    Owner.RemoveFolder(QStringLiteral("meshes\\A\\"));
    EXPECT_EQ(Shape(Owner), (QStringList{"meshes\\:", "meshes\\a\\b\\: x.nif"}));
    Owner.RemoveFolder(QStringLiteral("meshes\\"));
    EXPECT_FALSE(Owner.AddFile(QStringLiteral("meshes\\"), QStringLiteral("y.nif"), Disk("/y")));
    EXPECT_EQ(Owner.IndexOf(QStringLiteral("meshes\\a\\b\\")), 0); // the index follows removals
}

// Besides two .nif files, the tree holds a dot-named file, a dot-named folder and an empty folder.
// The expected shapes below show that the dot-named entries are never gathered, while the empty
// folder is.
class PackAssembly : public testing::Test {
protected:
    void SetUp() override {
        Pack.StartHandCreatingBSA(QDateTime(QDate(2025, 3, 1), QTime(9, 5)));
        Dir.Put("Mods/Armor/iron/cuirass.nif", "cuirass");
        Dir.Put("Mods/Armor/iron/Helmet.NIF", "helm");
        Dir.Put("Mods/Armor/.hidden.nif", "h");
        Dir.Put("Mods/Armor/.git/config", "h");
        QDir().mkpath(Dir.Path("Mods/Armor/empty"));
        Loose = Dir.Put("loose/Rock.DDS", "rock");
    }
    QStringList ShapeOf(const char* Owner) const {
        return Shape(*Pack.FindOwner(QString::fromLatin1(Owner)));
    }
    TScratch Dir;
    TBSAPackAssembly Pack;
    QString Loose;
};

// Inner equal to the caption means a drop on the page's folder list; otherwise it names the
// selected folder. A dropped folder keeps its case under the caption ("Meshes\\Armor\\") while the
// root and file names are lower-cased. The dropped folder lands under the root or under the
// selection, and a loose file lands in the root or in the selected folder.
TEST_F(PackAssembly, DroppedItemsLandWhereTheListAndTheSelectionSay) {
    struct TCase {
        const char* Caption;
        const char* Inner; // the page caption for the folder list, else the selected folder
        const char* Dropped;
        QStringList Expected;
    };
    const std::vector<TCase> Cases = {
        {"Meshes\\",
         "Meshes\\",
         "Mods/Armor",
         {"Meshes\\Armor\\:", "Meshes\\Armor\\empty\\:",
          "Meshes\\Armor\\iron\\: cuirass.nif helmet.nif", "meshes\\:"}},
        {"Icons\\", "Icons\\", "loose/Rock.DDS", {"icons\\: rock.dds"}},
        {"Textures\\",
         "textures\\armor\\",
         "Mods/Armor",
         {"textures\\:", "textures\\armor\\:", "textures\\armor\\Armor\\:",
          "textures\\armor\\Armor\\empty\\:",
          "textures\\armor\\Armor\\iron\\: cuirass.nif helmet.nif"}},
        {"Textures\\",
         "textures\\armor\\",
         "loose/Rock.DDS",
         {"textures\\:", "textures\\armor\\: rock.dds"}},
    };
    for (const TCase& C : Cases) {
        Pack.StartHandCreatingBSA(QDateTime::currentDateTime());
        Pack.FindOwner(QStringLiteral("textures\\"))
            ->AddFolder(QStringLiteral("textures\\armor\\"));
        const TAddResult Got =
            Pack.AddDropped(QString::fromLatin1(C.Caption), QString::fromLatin1(C.Inner),
                            Dir.Path(QString::fromLatin1(C.Dropped)));
        EXPECT_TRUE(Got.Problems.empty())
            << C.Dropped << ": " << ProblemLines(Got.Problems).join(u';').toStdString();
        EXPECT_EQ(ShapeOf(C.Caption), C.Expected) << C.Caption << " " << C.Dropped;
        // On a fresh pack, one drop's Added count equals the pack's file count, and both count
        // queries agree.
        EXPECT_EQ(Pack.FilesCount(), Got.Added);
        EXPECT_EQ(Pack.FilesCount(), Pack.GetFilesCount());
    }
}

TEST_F(PackAssembly, TheLastFolderOfAPath) {
    // The last component of a path ending in a slash is returned with a backslash in place of the
    // slash.
    EXPECT_EQ(TBSAPackAssembly::GetLastFolder("/home/u/Armor/"), "Armor\\");
    EXPECT_EQ(TBSAPackAssembly::GetLastFolder("/Armor/"), "Armor\\");
    EXPECT_EQ(TBSAPackAssembly::GetLastFolder("/"), ""); // a root adds no level
}

TEST_F(PackAssembly, TotalsFollowAddsAndRemovalsAcrossPages) {
    // The caption and the inner path given later in lower case still find these pages, so page
    // lookup ignores case.
    Pack.AddDropped(QStringLiteral("Meshes\\"), QStringLiteral("Meshes\\"), Dir.Path("Mods/Armor"));
    Pack.AddDropped(QStringLiteral("Icons\\"), QStringLiteral("Icons\\"), Loose);
    Pack.AddDropped(QStringLiteral("Icons\\"), QStringLiteral("Icons\\"),
                    Loose); // twice: both kept
    EXPECT_EQ(Pack.FilesCount(), 4);
    // "cuirass" is 7 bytes, "helm" 4, and each of the two "rock" entries 4, so the total is 19.
    EXPECT_EQ(Pack.FilesSize(), 7 + 4 + 4 + 4);
    ASSERT_EQ(Pack.Warnings().size(), 1u);
    // One SameName-style warning lists both lower-cased names, with the page's root in front.
    EXPECT_EQ(Pack.Warnings()[0].Names, (QStringList{"icons\\rock.dds", "icons\\rock.dds"}));
    Pack.RemoveFile(QStringLiteral("Icons\\"), QStringLiteral("icons\\"),
                    QStringLiteral("ROCK.dds"));
    EXPECT_EQ(Pack.FilesCount(), 3);
    EXPECT_EQ(Pack.FilesSize(), 7 + 4 + 4);
    EXPECT_TRUE(Pack.Warnings().empty());
    // Removing the iron folder takes cuirass and helm with it, leaving the single rock entry: 1
    // file, 4 bytes.
    Pack.RemoveFolder(QStringLiteral("meshes\\"), QStringLiteral("meshes\\armor\\iron\\"));
    EXPECT_EQ(Pack.FilesCount(), 1);
    EXPECT_EQ(Pack.FilesSize(), 4);

    // Without its root folder a page takes no loose files; folders still come.
    Pack.RemoveFolder(QStringLiteral("Icons\\"), QStringLiteral("icons\\"));
    EXPECT_EQ(Pack.AddDropped(QStringLiteral("Icons\\"), QStringLiteral("Icons\\"), Loose).Added,
              0);
    // Removing the icons root took the remaining rock.dds with it, and the loose drop added
    // nothing back.
    EXPECT_EQ(Pack.FilesCount(), 0);
    EXPECT_EQ(
        Pack.AddDropped(QStringLiteral("Icons\\"), QStringLiteral("Icons\\"), Dir.Path("loose"))
            .Added,
        1);
}

TEST_F(PackAssembly, TotalsAre64Bit) {
    const QString Big = Dir.Put("big/huge.dds", "");
    // Makes the file 3 << 29 bytes, which is 1.5 GiB; three drops give 9 << 29 = 4,831,838,208
    // bytes, more than even an unsigned 32-bit count holds.
    ASSERT_EQ(::truncate(QFile::encodeName(Big).constData(), qint64(3) << 29), 0); // sparse
    for (int i = 0; i < 3; ++i)
        Pack.AddDropped(QStringLiteral("Textures\\"), {}, Big);
    EXPECT_EQ(Pack.FilesSize(), qint64(9) << 29); // 4.5 GiB
    const auto Warnings = Pack.Warnings();
    ASSERT_FALSE(Warnings.empty());
    // The TooLarge warning comes last among the warnings.
    EXPECT_EQ(Warnings.back().Kind, TPackWarning::TooLarge);
    try {
        Pack.WriteBSAFile(Dir.Path("out/big.bsa"), nullptr);
        FAIL() << "an archive past 2 GiB was written";
    } catch (const TPackSaveError& E) {
        EXPECT_EQ(E.Step, TPackSaveError::Writing);
        EXPECT_THAT(E.Detail.toStdString(), HasSubstr("big.bsa"));
        // The saving error carries the writer's failure as its cause; its message equals the
        // detail, and the detail names the path.
        ASSERT_TRUE(E.Cause); // the writer's own error, for the window to word
        EXPECT_EQ(E.Cause->Failure(), TFailure::TooLarge);
        EXPECT_EQ(E.Cause->Message(), E.Detail);
    }
    // A refused save leaves no partial archive behind.
    EXPECT_FALSE(Dir.Exists("out/big.bsa"));
}

TEST_F(PackAssembly, WhatCannotBeAddedIsNamedAndTheRestIsAdded) {
    // A dangling link inside the folder that is then dropped.
    ASSERT_EQ(::symlink("/nowhere/at/all",
                        QFile::encodeName(Dir.Path("Mods/Armor/broken.nif")).constData()),
              0);
    const TAddResult Folder =
        Pack.AddDropped(QStringLiteral("Meshes\\"), {}, Dir.Path("Mods/Armor"));
    // The two real files are added; the link becomes one problem whose line names it, and it stops
    // nothing else.
    EXPECT_EQ(Folder.Added, 2);
    ASSERT_EQ(Folder.Problems.size(), 1u);
    EXPECT_THAT(Folder.Problems.front().Line().toStdString(),
                HasSubstr("broken.nif: the link's target is missing"));

    const TAddResult File =
        Pack.AddDropped(QStringLiteral("Meshes\\"), {}, Dir.Path("Mods/Armor/broken.nif"));
    EXPECT_EQ(File.Added, 0);
    ASSERT_EQ(File.Problems.size(), 1u);
    EXPECT_THAT(File.Problems.front().Line().toStdString(), HasSubstr("broken.nif"));
    EXPECT_EQ(Pack.FilesCount(), 2);
}

// The lines of what a drop cannot add stay as they were, word for word.
TEST_F(PackAssembly, WhatCannotBeAddedKeepsItsEnglishLines) {
    const QString Tree = MakeTroubledTree(Dir);
    const QString Meshes = QStringLiteral("meshes\\");
    struct TCase {
        QString Dropped;
        QStringList Lines; // sorted
    };
    // Each line is the full path, a colon and a reason; link and read failures end with the
    // system's text for the errno.
    QStringList Walked{
        Tree + QStringLiteral("/dangling: the link's target is missing"),
        Tree + QStringLiteral("/loop: the link cannot be followed: ") + ErrnoText(ELOOP),
        Tree + QStringLiteral("/null: a device, skipped"),
        Tree + QStringLiteral("/pipe: a pipe, skipped"),
        Tree + QStringLiteral("/socket: a socket, skipped"),
        Tree + QStringLiteral("/through: the link cannot be followed: ") + ErrnoText(ENOTDIR),
    };
    if (::geteuid() != 0) // the superuser reads the folder all the same
        Walked << Tree + QStringLiteral("/locked: the folder cannot be read: ") + ErrnoText(EACCES);
    // Both sides are sorted because problems arrive in the walk's order.
    Walked.sort();
    // A pipe dropped on its own is worded "not a regular file", while the walk words it "a pipe".
    // A missing path gives only the system's text after the colon.
    const TCase Cases[] = {
        {Tree, Walked},
        {Dir.Path("gone.dds"), {Dir.Path("gone.dds: ") + ErrnoText(ENOENT)}},
        {Tree + QStringLiteral("/dangling"),
         {Tree + QStringLiteral("/dangling: the link's target is missing")}},
        {Tree + QStringLiteral("/pipe"),
         {Tree + QStringLiteral("/pipe: not a regular file, skipped")}},
    };
    for (const TCase& C : Cases) {
        QStringList Got = ProblemLines(Pack.AddDropped(Meshes, {}, C.Dropped).Problems);
        Got.sort();
        EXPECT_EQ(Got, C.Lines) << C.Dropped.toStdString();
    }
    // A folder gone between the drop and the walk.
    EXPECT_EQ(ProblemLines(Pack.AddSingleFolder(Meshes, {}, Dir.Path("gone")).Problems),
              QStringList{Dir.Path("gone/: ") + ErrnoText(ENOENT)});
}

TEST_F(PackAssembly, DefaultNameIsTheStartTime) {
    // The name takes day.month.year hour-minute of the start time; seconds are dropped, so
    // 09:05:59 gives "09-05".
    Pack.StartHandCreatingBSA(QDateTime(QDate(2025, 3, 1), QTime(9, 5, 59)));
    EXPECT_EQ(Pack.DefaultFileName(), "01.03.2025 09-05.bsa");
    Pack.StartHandCreatingBSA(QDateTime(QDate(2024, 12, 10), QTime(15, 42)));
    EXPECT_EQ(Pack.DefaultFileName(), "10.12.2024 15-42.bsa");
}

TEST_F(PackAssembly, ASavedPackReadsBackByteForByteAndSavesAgain) {
    Pack.AddDropped(QStringLiteral("Meshes\\"), {}, Dir.Path("Mods/Armor"));
    Pack.AddDropped(QStringLiteral("Icons\\"), {}, Loose);
    for (int Time = 0; Time < 2; ++Time) { // the same path twice: replaced without asking
        TRecordingProgress Progress;
        // The save succeeds though new/sub did not exist beforehand, and progress is reported
        // while writing.
        Pack.WriteBSAFile(Dir.Path("new/sub/pack.bsa"), &Progress);
        EXPECT_FALSE(Progress.Calls.empty());
        // VerifyArchive returns an empty list when it finds nothing wrong.
        EXPECT_EQ(VerifyArchive(TLockedFile(Dir.Path("new/sub/pack.bsa"))), QStringList());
        TBSA Bsa(Dir.Path("new/sub/pack.bsa"), nullptr);
        // Three files: the two meshes and the rock icon. The dot-named entries and the empty
        // folder add none.
        ASSERT_EQ(Bsa.Count(), 3);
        const std::pair<const char*, QByteArray> Expected[] = {
            {"meshes\\armor\\iron\\cuirass.nif", "cuirass"},
            {"meshes\\armor\\iron\\helmet.nif", "helm"},
            {"icons\\rock.dds", "rock"}};
        for (const auto& [Name, Bytes] : Expected) {
            QByteArray Data;
            // Files are extracted by their lower-cased archive names, and the bytes must match the
            // sources.
            EXPECT_TRUE(Bsa.ExtractFileToStream(Data, QString::fromLatin1(Name))) << Name;
            EXPECT_EQ(Data, Bytes);
        }
    }
}

TEST_F(PackAssembly, AnEmptyPackIsAHeaderOnly) {
    Pack.WriteBSAFile(Dir.Path("empty.bsa"), nullptr);
    // An empty pack still writes a 12-byte file, the header alone.
    EXPECT_EQ(Dir.Read("empty.bsa").size(), 12);
}

TEST_F(PackAssembly, BadSavePathsAreRefusedNamingThePathBeforeWriting) {
    Pack.AddDropped(QStringLiteral("Icons\\"), {}, Loose);
    Dir.Put("blocker", "a file where a folder should be");
    // The paths are: empty, a bare relative name, a path ending in a slash, and a path whose
    // parent is an existing file. Each throws a TFileError naming the path exactly as given.
    const QString Paths[] = {QString(), QStringLiteral("bare.bsa"), Dir.Path("folder/"),
                             Dir.Path("blocker/sub/pack.bsa")};
    for (const QString& Path : Paths) {
        try {
            Pack.WriteBSAFile(Path, nullptr);
            ADD_FAILURE() << "saved to " << Path.toStdString();
        } catch (const TFileError& E) {
            EXPECT_EQ(E.FileName(), Path);
        }
    }
    // A bare name would land in the process's working folder, so the check looks there; no folder
    // is left behind either.
    EXPECT_FALSE(QFile::exists(QStringLiteral("bare.bsa")));
    EXPECT_FALSE(Dir.Exists("folder"));
}

TEST(PackWarnings, NameWhatWillGoWrong) {
    // The second argument is the pack's size; 6 raises no TooLarge warning. Warnings come in the
    // order hash clash, code page, same name.
    const auto Got = PackWarnings(
        {
            "textures\\abcdefgh\\ijklmno.dds",
            "textures\\ebcdafgh\\ijklmno.dds", // same hash pair
            "meshes\\café.nif",
            "meshes\\a.nif",
            "Meshes\\A.nif", // the same name once lower-cased
            "meshes\\кириллица.nif",
        },
        6);
    ASSERT_EQ(Got.size(), 3u);
    EXPECT_EQ(Got[0].Kind, TPackWarning::HashClash);
    EXPECT_EQ(Got[0].Names,
              (QStringList{"textures\\abcdefgh\\ijklmno.dds", "textures\\ebcdafgh\\ijklmno.dds"}));
    EXPECT_EQ(Got[1].Kind, TPackWarning::CodePage);
    // Only café is reported as not encodable; the Cyrillic name raises no warning.
    EXPECT_EQ(Got[1].Names, QStringList{"meshes\\café.nif"});
    EXPECT_EQ(Got[2].Kind, TPackWarning::SameName);
    EXPECT_EQ(Got[2].Names, (QStringList{"meshes\\a.nif", "meshes\\a.nif"}));
    EXPECT_TRUE(PackWarnings({"meshes\\a.nif"}, PackSizeWarningLimit).empty());

    // Removing one name of a clash, or a repeat, or the unencodable name, ends its warning.
    TPackNames Index;
    for (const char* Name : {"textures\\abcdefgh\\ijklmno.dds", "textures\\ebcdafgh\\ijklmno.dds",
                             "a\\b.nif", "A\\B.NIF", "meshes\\café.nif"})
        Index.Add(QString::fromUtf8(Name).toLower());
    EXPECT_TRUE(Index.AnyShared());
    // a\b.nif is shared because "A\B.NIF" lower-cases to it; café stands alone.
    EXPECT_TRUE(Index.Shared(QStringLiteral("a\\b.nif")));
    EXPECT_FALSE(Index.Shared(QStringLiteral("meshes\\café.nif")));
    for (const char* Name :
         {"TEXTURES\\ABCDEFGH\\IJKLMNO.DDS", "a\\b.nif", "meshes\\café.nif", "never\\added"})
        Index.Remove(QString::fromUtf8(Name).toLower());
    EXPECT_FALSE(Index.AnyShared());
    // With café removed too, no warning remains for an empty size of 0.
    EXPECT_TRUE(Index.Warnings({}, 0).empty());
    // A size of exactly PackSizeWarningLimit raises nothing, while one byte more raises TooLarge.
    EXPECT_EQ(PackWarnings({"meshes\\a.nif"}, PackSizeWarningLimit + 1).at(0).Kind,
              TPackWarning::TooLarge);
}
