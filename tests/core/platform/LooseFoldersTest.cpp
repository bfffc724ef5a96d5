// Files found below a folder without regard to letter case: which file is
// found, and one listing of each folder for a check of many names.
#include "core/platform/CaseInsensitivePath.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(LooseFolders, WhichFileIsFound) {
    TScratch Dir;
    Dir.Put("Textures/Armor/Iron.DDS", "1");
    Dir.Put("textures/armor/iron.dds", "2"); // a second folder, of other letter case
    Dir.Put("Textures/Armor/Steel.dds", "3");
    Dir.Put("Textures/Armor/STEEL.dds", "4");
    Dir.Put("Textures/Armor/steel.DDS", "5");
    Dir.Put("Textures/.Hidden.dds", "6");
    Dir.Put("Textures/Только.dds", "7");
    Dir.Put("Textures/clash/a.dds", "8"); // a folder named as the file looked for
    Dir.Put("Textures/Clash", "9");       // and a file named as the folder
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(Dir.Path("Textures/gone.dds")).constData()),
              0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(Dir.Path("Textures/pipe")).constData(), 0644), 0);
    ASSERT_EQ(::symlink("pipe", QFile::encodeName(Dir.Path("Textures/ToPipe.dds")).constData()), 0);
    ASSERT_EQ(::symlink("Armor", QFile::encodeName(Dir.Path("Textures/Linked")).constData()), 0);
    struct TCase {
        const char* Relative;
        const char* Found; // relative to the folder; empty: none
    };
    const TCase Cases[] = {
        {"textures/armor/iron.dds", "textures/armor/iron.dds"}, // the exact one first
        // else the last in lower-case order, and of names equal lower-cased
        // the last in code order; the walk never turns back
        {"TEXTURES/ARMOR/IRON.DDS", "textures/armor/iron.dds"},
        {"Textures/Armor/Iron.DDS", "Textures/Armor/Iron.DDS"},
        {"Textures/Armor/steel.dds", "Textures/Armor/steel.DDS"},
        {"Textures/Armor/STEEL.dds", "Textures/Armor/STEEL.dds"},
        {"Textures/.HIDDEN.dds", "Textures/.Hidden.dds"},
        {"Textures/ТОЛЬКО.DDS", "Textures/Только.dds"},
        {"Textures/clash", "Textures/Clash"},
        {"Textures/CLASH/A.DDS", "Textures/clash/a.dds"},
        {"Textures/GONE.dds", ""},
        {"Textures/topipe.dds", ""}, // a link to no file
        {"Textures/pipe", ""},
        {"Textures/LINKED/steel.DDS", "Textures/Linked/steel.DDS"}, // a link to a folder
        {"Textures/armor", ""},                                     // a folder is no file
        {"TEXTURES/none.dds", ""},
        {"Textures/./Clash", "Textures/./Clash"}, // a component no listing holds: exact only
        {"Textures/./CLASH", ""},
        {"", ""},
    };
    TCaseInsensitiveFolders Folders;
    for (const TCase& C : Cases) {
        const QString Expected = *C.Found ? Dir.Path(QString::fromUtf8(C.Found)) : QString();
        const QString Relative = QString::fromUtf8(C.Relative);
        EXPECT_EQ(Folders.Find(Dir.Path(), Relative), Expected) << C.Relative;
        EXPECT_EQ(Folders.Contains(Dir.Path(), Relative), !Expected.isEmpty()) << C.Relative;
    }
}

TEST(LooseFolders, OneCheckListsEachFolderOnce) {
    TScratch Dir;
    Dir.Put("textures/a.dds", "a");
    TCaseInsensitiveFolders Check;
    EXPECT_EQ(Check.Find(Dir.Path(), "TEXTURES/A.DDS"), Dir.Path("textures/a.dds"));
    // A file added after the folder was listed is news to a new check only.
    Dir.Put("textures/b.dds", "b");
    EXPECT_EQ(Check.Find(Dir.Path(), "TEXTURES/B.DDS"), QString());
    EXPECT_EQ(TCaseInsensitiveFolders().Find(Dir.Path(), "TEXTURES/B.DDS"),
              Dir.Path("textures/b.dds"));
    EXPECT_EQ(Check.Find(Dir.Path(), "textures/b.dds"), QString());
}

TEST(LooseFolders, AFolderThatCannotBeListedGivesItsExactNamesOnly) {
    TScratch Dir;
    Dir.Put("textures/a.dds", "a");
    // No descriptor left to open a folder with; paths are still looked at.
    const int Next = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(Next, 0);
    ::close(Next);
    struct rlimit Saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &Saved), 0);
    struct rlimit None = Saved;
    None.rlim_cur = rlim_t(Next);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &None), 0);
    TCaseInsensitiveFolders Check;
    const QString Exact = Check.Find(Dir.Path(), "textures/a.dds");
    const QString Other = Check.Find(Dir.Path(), "TEXTURES/A.DDS");
    ::setrlimit(RLIMIT_NOFILE, &Saved);
    EXPECT_EQ(Exact, Dir.Path("textures/a.dds"));
    EXPECT_EQ(Other, QString());
}
