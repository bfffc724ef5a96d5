/*
 * Runs the command line end to end in this process. Each test builds archives, pictures or trees
 * in a scratch folder, calls Cli() and checks the exit status and the exact or partial text on
 * stdout and stderr. Statuses are 0 for done, 1 for error and 2 for usage error; for diff, 1 means
 * differences were found and 2 means trouble. RunCli shares this process, so tests that change the
 * current folder or the open-file limit restore it right after the run, before any ASSERT can
 * leave the test. The findings of verify and diff go to stdout, and failures go to stderr.
 */
#include "cli/CliCommands.h"
#include "core/archive/BSATypes.h"
#include "core/archive/BSAUnit.h"
#include "tests/cli/CliRun.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/fixtures/SampleTree.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

// Shared by several tests: three entries in table order, one with a name stored as non-ASCII bytes
// and one with no data, so their data totals 4 + 2 + 0 = 6 bytes.
const std::vector<TFixtureEntry> Entries = {
    {"meshes\\a.nif", "aaaa"}, {"textures\\\xC4\xF0.dds", "bb"}, {"readme.txt", ""}};

} // namespace

TEST(Cli, ListShortAndLong) {
    TScratch Dir;
    const QString Archive = Dir.Put("a.bsa", BuildArchive(Entries));
    const TRun Short = Cli({"list", Archive});
    EXPECT_EQ(Short.Status, 0);
    EXPECT_EQ(Short.Out, QStringLiteral("meshes\\a.nif\ntextures\\Др.dds\nreadme.txt\n"));

    const TRun Long = Cli({"list", "-l", Archive});
    const QStringList Lines = Long.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 3);
    quint32 H1 = 0, H2 = 0;
    // The expected pair comes from CalcHash itself. The added 4 is the first entry's "aaaa", which
    // comes before entry 1's data; 72 + 40 = 112 matches BlodData6 in info's output.
    CalcHash(QStringLiteral("textures\\Др.dds"), H1, H2);
    // data starts after 12 + 20 * 3 bytes of tables and 40 bytes of names
    EXPECT_EQ(
        Lines[1],
        QStringLiteral("1\t2\t%1\t%2\t%3\ttextures\\Др.dds").arg(72 + 40 + 4).arg(H1).arg(H2));
}

TEST(Cli, InfoPrintsEveryKeyInOrder) {
    TScratch Dir;
    const TRun R = Cli({"info", Dir.Put("a.bsa", BuildArchive(Entries))});
    EXPECT_EQ(R.Status, 0);
    // TotalSize is the sum of the entries' data, 4 + 2 + 0 = 6. The keys must appear in exactly
    // this order, one per line.
    EXPECT_EQ(R.Out, "VersionNumber: 256\nDataSectionSize: 76\nFilesCount: 3\n"
                     "FileSize_OffsetForFileData2: 12\nOffsetForFileName3: 36\nFileNames4: 48\n"
                     "HashTable5: 88\nBlodData6: 112\nTotalSize: 6\n");
}

TEST(Cli, ExtractAllOrNamedEntries) {
    TScratch Dir;
    const QString Archive = Dir.Put("a.bsa", BuildArchive(Entries));
    // Extracting everything turns each backslash in a name into a folder below -o.
    EXPECT_EQ(Cli({"extract", Archive, "-o", Dir.Path("all")}).Status, 0);
    EXPECT_EQ(Dir.Read("all/meshes/a.nif"), "aaaa");
    EXPECT_EQ(Dir.Read(QStringLiteral("all/textures/Др.dds")), "bb");

    // Names are matched ignoring case and slash direction. A name that matches nothing makes the
    // status 1 and is named in the error, yet the matching entry is still written.
    const TRun R = Cli({"extract", Archive, "-o", Dir.Path("some"), "MESHES/A.NIF", "none\\x.dds"});
    EXPECT_EQ(R.Status, 1);
    EXPECT_EQ(Dir.Read("some/meshes/a.nif"), "aaaa");
    EXPECT_THAT(R.Err.toStdString(), StartsWith("arcwright-cli: "));
    EXPECT_THAT(R.Err.toStdString(), HasSubstr("none\\x.dds"));
}

TEST(Cli, ExtractRefusesUnsafeNames) {
    TScratch Dir;
    const QString Archive = Dir.Put("a.bsa", BuildArchive({{"..\\up.txt", "x"}, {"ok.txt", "y"}}));
    // With no names (everything) and with the unsafe name asked for explicitly, the entry climbing
    // out with .. fails the run and is named, while ok.txt is still extracted.
    for (const QStringList& Names : {QStringList{}, QStringList{"..\\up.txt", "ok.txt"}}) {
        TScratch Out;
        const TRun R = Cli(QStringList{"extract", Archive, "-o", Out.Path("in")} + Names);
        EXPECT_EQ(R.Status, 1);
        EXPECT_THAT(R.Err.toStdString(), HasSubstr("..\\up.txt"));
        // Files() sees the whole scratch folder, so a lone in/ok.txt shows that nothing landed
        // beside or above in.
        EXPECT_EQ(Out.Files(), QStringList{"in/ok.txt"});
    }
}

TEST(Cli, CreateRoundTripsATreeAndSkipsHiddenFiles) {
    TScratch Dir;
    const int Count = MakeSampleTree(Dir.Path("tree"));
    // A hidden file and a file inside a hidden folder must both stay out of the archive.
    Dir.Put("tree/.hidden", "h");
    Dir.Put("tree/meshes/.git/config", "h");
    const QString Archive = Dir.Path("new.bsa");
    // meshes is named twice, yet the listing must hold exactly the Count names that MakeSampleTree
    // made.
    const TRun Made = Cli({"create", Archive, "-C", Dir.Path("tree"), "meshes", "textures", "icons",
                           "bookart", "sound", "readme.txt", "meshes"});
    ASSERT_EQ(Made.Status, 0) << Made.Err.toStdString();
    const TRun Listed = Cli({"list", Archive});
    QStringList Names = Listed.Out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(Names.size(), Count);
    EXPECT_TRUE(Names.contains("meshes\\clutter\\barrel01.nif")); // stored lower-cased
    // verify prints just ok for a sound archive.
    EXPECT_EQ(Cli({"verify", Archive}).Out, "ok\n");
    EXPECT_EQ(Cli({"extract", Archive, "-o", Dir.Path("back")}).Status, 0);
    EXPECT_EQ(Dir.Read("back/textures/sky/clouds.tga"), Dir.Read("tree/textures/sky/clouds.tga"));
}

TEST(Cli, CreateWarnsOfNamesLookupsCannotTellApartAndStillWrites) {
    TScratch Dir;
    Dir.Put("tree/textures/abcdefgh/ijklmno.dds", "one");
    Dir.Put("tree/textures/ebcdafgh/ijklmno.dds", "two"); // the same hash pair
    const TRun Made = Cli({"create", Dir.Path("new.bsa"), "-C", Dir.Path("tree"), "."});
    ASSERT_EQ(Made.Status, 0) << Made.Err.toStdString();
    // There is exactly one warning for the one clashing pair, and the archive is written anyway
    // and verifies.
    EXPECT_EQ(Made.Err.count(QStringLiteral("warning:")), 1) << Made.Err.toStdString();
    EXPECT_THAT(Made.Err.toStdString(),
                HasSubstr("same hash pair, so lookups cannot tell them apart: "
                          "textures\\abcdefgh\\ijklmno.dds, textures\\ebcdafgh\\ijklmno.dds"));
    EXPECT_EQ(Cli({"verify", Dir.Path("new.bsa")}).Out, "ok\n");
}

// Generated trees clash in many groups: the first 20 are listed and the
// rest counted, all of them with -v.
TEST(Cli, CreateListsTwentyHashClashesAndCountsTheRest) {
    TScratch Dir;
    // a and e swap four letters apart in the first half of a long name:
    // the same hash pair.
    for (int i = 0; i < 25; ++i) {
        const QString File =
            QStringLiteral("/f%1_long_file_name.dds").arg(i, 2, 10, QLatin1Char('0'));
        Dir.Put("tree/textures/abcdefgh" + File, "one");
        Dir.Put("tree/textures/ebcdafgh" + File, "two"); // the same hash pair
    }
    // Without -v, the first 20 of the 25 clash groups get a line each, and one line counts the
    // other 25 - 20 = 5. With -v, all 25 are listed and there is no count line.
    const struct {
        QStringList Flags;
        qsizetype Listed;
        const char* More;
    } Cases[] = {
        {{}, 20, "5 more sets of names have the same hash pair (-v lists them all)"},
        {{"-v"}, 25, nullptr},
    };
    for (const auto& C : Cases) {
        const TRun Made = Cli(QStringList{"create", Dir.Path("new.bsa")} + C.Flags +
                              QStringList{"-C", Dir.Path("tree"), "."});
        ASSERT_EQ(Made.Status, 0) << Made.Err.toStdString();
        EXPECT_EQ(Made.Err.count(QStringLiteral("cannot tell them apart")), C.Listed);
        EXPECT_EQ(Made.Err.count(QStringLiteral("more sets of names")), C.More ? 1 : 0);
        if (C.More) {
            EXPECT_THAT(Made.Err.toStdString(), HasSubstr(C.More));
        }
    }
}

TEST(Cli, CreateNamesEntriesRelativeToTheFolderHoweverItIsGiven) {
    TScratch Dir;
    Dir.Put("base/meshes/a.nif", "a");
    Dir.Put("base/b.txt", "b");
    const QString Previous = QDir::currentPath();
    QDir::setCurrent(Dir.Path());
    // Run from inside the scratch folder: first a relative -C with a relative folder and a ./
    // file, then an absolute -C with an absolute path inside it and ".".
    const TRun Relative = Cli({"create", "r.bsa", "-C", "base", "meshes", "./b.txt"});
    const TRun Absolute =
        Cli({"create", "a.bsa", "-C", Dir.Path("base"), Dir.Path("base/meshes"), "."});
    // Restored before the ASSERTs, so a failing one cannot leave the process, and the tests after
    // it, in the scratch folder.
    QDir::setCurrent(Previous);
    ASSERT_EQ(Relative.Status, 0) << Relative.Err.toStdString();
    ASSERT_EQ(Absolute.Status, 0) << Absolute.Err.toStdString();
    // Both archives list the same two names, so neither the -C spelling nor the path spelling
    // reaches the entry names.
    EXPECT_EQ(Cli({"list", Dir.Path("r.bsa")}).Out.split('\n', Qt::SkipEmptyParts).join(' '),
              "b.txt meshes\\a.nif");
    EXPECT_EQ(Cli({"list", Dir.Path("a.bsa")}).Out.split('\n', Qt::SkipEmptyParts).join(' '),
              "b.txt meshes\\a.nif");
}

TEST(Cli, CreateRefusesPathsOutsideTheFolderAndMissingOnes) {
    TScratch Dir;
    Dir.Put("outside.txt", "o");
    Dir.Put("tree/in.txt", "i");
    // A path leading out of -C with .. and a path that does not exist both end the run with status
    // 1, name the file and leave no archive behind.
    for (const QString& Path : {QStringLiteral("../outside.txt"), QStringLiteral("missing")}) {
        const TRun R = Cli({"create", Dir.Path("x.bsa"), "-C", Dir.Path("tree"), Path});
        EXPECT_EQ(R.Status, 1);
        // fileName() reduces the two paths to outside.txt and missing, the part the error must
        // contain.
        EXPECT_THAT(R.Err.toStdString(), HasSubstr(QFileInfo(Path).fileName().toStdString()));
        EXPECT_FALSE(Dir.Exists("x.bsa"));
    }
}

TEST(Cli, HashLines) {
    // Names that can be hashed are printed in order even though a later one, "x", is refused. Its
    // error quotes it, and the status becomes 1.
    const TRun R = Cli({"hash", "SIMPLE.DDS", "ab", "x"});
    EXPECT_EQ(R.Status, 1);
    // The values are compared as fixed text, with two spaces between the pair.
    EXPECT_EQ(R.Out, "Hash1=1886218527  Hash2=2244872588\nHash1=97  Hash2=2147483672\n");
    EXPECT_THAT(R.Err.toStdString(), HasSubstr("\"x\""));
}

TEST(Cli, VerifyReportsProblems) {
    TScratch Dir;
    QByteArray Bytes = BuildArchive(Entries);
    // PatchInt writes 9999 at byte 12. verify must then report a range outside the data section on
    // stdout and exit with 1.
    PatchInt(Bytes, 12, 9999);
    const TRun R = Cli({"verify", Dir.Put("bad.bsa", Bytes)});
    EXPECT_EQ(R.Status, 1);
    EXPECT_THAT(R.Out.toStdString(), HasSubstr("outside the data section"));
}

// No command takes a file of another kind for an empty archive, nor says
// nothing about it; verify does not call it ok.
TEST(Cli, FilesOfAnotherKindAreRefusedWithTheReason) {
    TScratch Dir;
    QByteArray Version101 = BuildArchive(Entries);
    PatchInt(Version101, 0, 0x101);
    // A 5-byte file is too short for a header, and the version patched to 0x101 is refused; each
    // reason is checked word for word.
    const std::pair<QString, const char*> Files[] = {
        {Dir.Put("short.bsa", QByteArray("\x00\x01\x00\x00\x00", 5)),
         "too short for an archive header (5 bytes)"},
        {Dir.Put("v101.bsa", Version101),
         "not an archive of this kind: its version is 0x101, this program reads 0x100"},
    };
    for (const auto& [File, Reason] : Files) {
        // list and info must write nothing to stdout, and must put the quoted file name and the
        // reason on stderr.
        for (const char* Command : {"list", "info"}) {
            const TRun R = Cli({Command, File});
            EXPECT_EQ(R.Status, 1) << Command << " " << Reason;
            EXPECT_EQ(R.Out, "") << Command << " " << Reason;
            EXPECT_THAT(
                R.Err.toStdString(),
                HasSubstr(QStringLiteral("not a valid archive: \"%1\": ").arg(File).toStdString() +
                          Reason));
        }
        // verify gives the same reason as a finding on stdout, after "header: ", and exits with 1.
        const TRun R = Cli({"verify", File});
        EXPECT_EQ(R.Status, 1) << Reason;
        EXPECT_THAT(R.Out.toStdString(), StartsWith(std::string("header: ")));
        EXPECT_THAT(R.Out.toStdString(), HasSubstr(Reason));
    }
}

// The kernel's memory file gives its size as 0 and refuses reads: a
// message naming it and why, never a silent failure.
TEST(Cli, ASystemFileWithoutASizeIsNamedWithTheReason) {
    for (const char* Command : {"list", "info"}) {
        const TRun R = Cli({Command, "/proc/self/mem"});
        EXPECT_EQ(R.Status, 1) << Command;
        EXPECT_THAT(R.Err.toStdString(), StartsWith("arcwright-cli: ")) << Command;
        // The path is quoted in the error, after the program name and a colon.
        EXPECT_THAT(R.Err.toStdString(), HasSubstr("\"/proc/self/mem\": ")) << Command;
    }
    const TRun R = Cli({"verify", "/proc/self/mem"});
    EXPECT_EQ(R.Status, 1);
    // verify must not report ok, and must say something on one stream or the other.
    EXPECT_THAT(R.Out.toStdString(), Not(HasSubstr("ok")));
    EXPECT_FALSE((R.Out + R.Err).isEmpty());
}

TEST(Cli, UsageAndErrors) {
    TScratch Dir;
    struct TCase {
        QStringList Args;
        int Status;
        const char* Err;
    };
    // Usage mistakes, including an empty -o value, exit with 2. A missing archive is an ordinary
    // error: it exits with 1 and names the file.
    const TCase Cases[] = {
        {{}, 2, "Usage:"},
        {{"frobnicate"}, 2, "unknown command frobnicate"},
        {{"list"}, 2, "expected one ARCHIVE"},
        {{"list", "-x", "a.bsa"}, 2, "unknown option -x"},
        {{"extract", "a.bsa", "-o"}, 2, "-o needs a value"},
        {{"extract", "a.bsa", "-o", ""}, 2, "-o needs a folder"},
        {{"list", Dir.Path("missing.bsa")}, 1, "missing.bsa"},
    };
    for (const auto& C : Cases) {
        const TRun R = Cli(C.Args);
        EXPECT_EQ(R.Status, C.Status) << C.Err;
        EXPECT_THAT(R.Err.toStdString(), HasSubstr(C.Err));
    }
}

// The whole usage text, so a command's line cannot drift under another's.
TEST(Cli, HelpListsEveryCommandWithItsOwnLines) {
    const TRun Help = Cli({"--help"});
    EXPECT_EQ(Help.Status, 0);
    // Compared as one whole string, so a change to any command's lines or to the column they align
    // on fails here.
    EXPECT_EQ(
        Help.Out.toStdString(),
        "Usage: arcwright-cli COMMAND ...\n"
        "  or:  arcwright-cli --help | --version\n"
        "\n"
        "  list [-l] ARCHIVE                   every entry name in table order; with -l:\n"
        "                                      INDEX SIZE DATAPOS HASH1 HASH2 NAME, "
        "tab-separated\n"
        "                                      (BSA 103-105, BA2: INDEX UNPACKED STORED\n"
        "                                      stored|compressed NAME)\n"
        "  info ARCHIVE                        header, section positions and total size (BSA\n"
        "                                      103-105, BA2: the format's facts)\n"
        "  extract ARCHIVE [-o DIR] [NAME...]  entries (all without NAME) below DIR "
        "(default .)\n"
        "  create ARCHIVE [-C DIR] [-v] PATH...  a new archive of files and folders relative "
        "to\n"
        "                                      DIR; -v: every hash clash, not the first 20\n"
        "  hash NAME...                        the name hash as the log window prints it\n"
        "  verify ARCHIVE                      check tables, names, hashes, order and data "
        "ranges\n"
        "  textures ARCHIVE MODEL              where each texture the model names is found\n"
        "  image-info FILE | ARCHIVE NAME      the information bar's texts for every "
        "sub-image\n"
        "  image-export FILE | ARCHIVE NAME OUT.png [-s N]\n"
        "                                      sub-image N (from 1, default 1) as a PNG file\n"
        "  missing-textures ARCHIVE | SET      every model naming textures found nowhere, "
        "and\n"
        "                                      those names\n"
        "  diff A B                            entries only in A, only in B, and in both "
        "but\n"
        "                                      different\n"
        "  thumbnail INPUT | ARCHIVE NAME OUTPUT.png SIZE\n"
        "                                      a picture of at most SIZE pixels a side of a\n"
        "                                      texture or a model, for file managers\n"
        "  model-info FILE | ARCHIVE NAME | SET NAME\n"
        "                                      a model's blocks, shapes and textures\n"
        "  model-image FILE | ARCHIVE NAME | SET NAME OUT.png [-s SIZE] [--yaw DEG] [--pitch "
        "DEG]\n"
        "                                      the model drawn, SIZE pixels a side (default "
        "512)\n"
        "  which [SET] NAME                    every provider of NAME in the set, the winner "
        "first\n"
        "  conflicts [SET]                     every path with more than one provider, then a\n"
        "                                      count per winner and provider it overrides\n"
        "  extract-set [SET] -o DIR            each path of the set from its winner, below DIR\n"
        "\n"
        "SET is --config FILE, or --data DIR and --archive FILE repeated, lowest priority\n"
        "first; without them, $XDG_CONFIG_HOME/openmw/openmw.cfg.\n"
        "\n"
        "Exit status: 0 done, 1 error, 2 usage error.\n");
    // The version line, as help2man reads it for the manual page.
    const TRun Version = Cli({"--version"});
    EXPECT_EQ(Version.Status, 0);
    // The program name, a space and a dotted version of at least two numbers, then a newline.
    EXPECT_THAT(Version.Out.toStdString(),
                testing::MatchesRegex("arcwright-cli [0-9]+(\\.[0-9]+)+\n"));
}

TEST(Cli, TexturesOfAModel) {
    TScratch Dir;
    Dir.Put("data/textures/tx_stone.dds", "loose");
    // The model names tx_wood.tga twice, in different case, and TX_STONE.dds. tx_wood.dds is in
    // the archive, and tx_stone.dds lies loose under data/textures, next to the archive.
    const QString Archive =
        Dir.Put("data/a.bsa",
                BuildArchive(
                    {{"meshes\\chair.nif", MakeNif({"tx_wood.tga", "TX_STONE.dds", "tx_wood.TGA"})},
                     {"textures\\tx_wood.dds", "w"}}));
    const TRun R = Cli({"textures", Archive, "Meshes/Chair.nif"});
    EXPECT_EQ(R.Status, 0) << R.Err.toStdString();
    // Three groups separated by blank lines, each a heading followed by names; the middle heading
    // carries the folder data/ that holds the archive.
    EXPECT_EQ(R.Out,
              QStringLiteral("В архиве\ntx_wood.dds\n\nВ папке %1\nTX_STONE.dds\nTX_STONE.dds\n\n"
                             "Отсутствует\ntx_wood.tga\n")
                  .arg(Dir.Path("data/")));
    // A model name that is not in the archive is an error.
    EXPECT_EQ(Cli({"textures", Archive, "meshes\\none.nif"}).Status, 1);
}

TEST(Cli, ImageInfoAndExport) {
    TScratch Dir;
    const QByteArray Dds = MakeDDS(TestPattern(8, 4), {TPixelFormat::DXT5, 3, false, false});
    const QString File = Dir.Put("t.dds", Dds);
    const QString Archive =
        Dir.Put("a.bsa", BuildArchive({{"textures\\t.dds", Dds}, {"readme.txt", "text"}}));
    // DXT5 stores 16 bytes per 4x4 block, rounded up. So 8x4 is 2 blocks, or 32 B, while 4x2 and
    // 2x1 each take one block, 16 B.
    const QString Expected =
        "Dimension: 8x4 pixels\nDataFormat: DXT5   (Size in memory: 32 B)\nSubImage: 1/3\n\n"
        "Dimension: 4x2 pixels\nDataFormat: DXT5   (Size in memory: 16 B)\nSubImage: 2/3\n\n"
        "Dimension: 2x1 pixels\nDataFormat: DXT5   (Size in memory: 16 B)\nSubImage: 3/3\n\n";
    EXPECT_EQ(Cli({"image-info", File}).Out, Expected);
    // An archive entry named in other case and with forward slashes gives the same text as the
    // loose file.
    EXPECT_EQ(Cli({"image-info", Archive, "TEXTURES/T.DDS"}).Out, Expected);
    const TRun Bad = Cli({"image-info", Archive, "readme.txt"});
    EXPECT_EQ(Bad.Status, 1);
    // An entry that is not a picture prints unsupported and exits with 1.
    EXPECT_EQ(Bad.Out, "unsupported\n");

    EXPECT_EQ(
        Cli({"image-export", Archive, "textures\\t.dds", Dir.Path("out.png"), "-s", "2"}).Status,
        0);
    QImage Png(Dir.Path("out.png"));
    EXPECT_EQ(Png.size(), QSize(4, 2));
    EXPECT_EQ(Cli({"image-export", File, Dir.Path("one.png")}).Status, 0);
    EXPECT_EQ(QImage(Dir.Path("one.png")).size(), QSize(8, 4));
    // There are only three sub-images, so -s 4 fails and leaves no PNG behind.
    const TRun Range = Cli({"image-export", File, Dir.Path("x.png"), "-s", "4"});
    EXPECT_EQ(Range.Status, 1);
    EXPECT_THAT(Range.Err.toStdString(), HasSubstr("no sub-image 4"));
    EXPECT_FALSE(Dir.Exists("x.png"));
}

TEST(Cli, ControlCharactersInNamesAreShownAsQuestionMarks) {
    TScratch Dir;
    // One name holds a newline, a tab and an escape sequence; the other holds NUL bytes, which
    // QByteArray keeps because the length 9 is given.
    const QString Archive = Dir.Put("a.bsa", BuildArchive({{"forged\nline\tfield\x1b[31m.dds", "x"},
                                                           {QByteArray("a\0b\0c.txt", 9), "y"}}));
    const TRun Short = Cli({"list", Archive});
    const QStringList Lines = Short.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 2);
    // Each control character becomes a single ?, so the printable rest of the name stays as it
    // was.
    EXPECT_EQ(Lines[0], "forged?line?field?[31m.dds");
    EXPECT_EQ(Lines[1], "a?b?c.txt");
    const TRun Long = Cli({"list", "-l", Archive});
    for (const QString& Line : Long.Out.split('\n', Qt::SkipEmptyParts))
        EXPECT_EQ(Line.split('\t').size(), 6) << Line.toStdString();
    // Errors keep the whole name and stay one line.
    const TRun Missing = Cli({"list", Dir.Path(QStringLiteral("no\nsuch.bsa"))});
    // The newline in the missing path is shown as ? too, and the whole error stays one line.
    EXPECT_THAT(Missing.Err.toStdString(), HasSubstr("no?such.bsa"));
    EXPECT_EQ(Missing.Err.count('\n'), 1);
}

TEST(Cli, CreateNeverPacksItsOwnArchiveAndKeepsRawNames) {
    TScratch Dir;
    Dir.Put("tree/a.txt", "a");
    // The name is a byte string, so the file is made through ::open with those bytes.
    const QByteArray Raw = QFile::encodeName(Dir.Path("tree/")) + "caf\xE9.dds"; // Windows-1251
    const int Handle = ::open(Raw.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(Handle, 0);
    ASSERT_EQ(::write(Handle, "cafe", 4), 4);
    ::close(Handle);
    const QString Previous = QDir::currentPath();
    QDir::setCurrent(Dir.Path("tree"));
    // The archive is written into the folder it packs. The first run finds no pack.bsa; the second
    // finds the first run's file and must skip it by name.
    const TRun First = Cli({"create", "pack.bsa", "."});
    const TRun Second = Cli({"create", "pack.bsa", "."});
    QDir::setCurrent(Previous);
    ASSERT_EQ(First.Status, 0) << First.Err.toStdString();
    ASSERT_EQ(Second.Status, 0) << Second.Err.toStdString();
    EXPECT_THAT(Second.Err.toStdString(),
                HasSubstr("pack.bsa: skipped, it is the archive being written"));
    const TRun Listed = Cli({"list", Dir.Path("tree/pack.bsa")});
    QStringList Names = Listed.Out.split('\n', Qt::SkipEmptyParts);
    Names.sort();
    // The raw name comes back as the text given here, both in the listing and on extraction, and
    // the archive verifies.
    EXPECT_EQ(Names, (QStringList{"a.txt", QStringLiteral("cafй.dds")}));
    EXPECT_EQ(Cli({"verify", Dir.Path("tree/pack.bsa")}).Out, "ok\n");
    EXPECT_EQ(Cli({"extract", Dir.Path("tree/pack.bsa"), "-o", Dir.Path("back")}).Status, 0);
    EXPECT_EQ(Dir.Read(QStringLiteral("back/cafй.dds")), "cafe");
}

TEST(Cli, CreateNamesWhatItCannotPackAndSkipsPipes) {
    TScratch Dir;
    Dir.Put("tree/a.txt", "a");
    Dir.Put("old.bsa", "precious old archive");
    // A named pipe in the tree is reported as skipped, and the archive is still made, from a.txt
    // alone.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Dir.Path("tree/pipe")).constData(), 0644), 0);
    const TRun Piped = Cli({"create", Dir.Path("new.bsa"), "-C", Dir.Path("tree"), "."});
    EXPECT_EQ(Piped.Status, 0) << Piped.Err.toStdString();
    EXPECT_THAT(Piped.Err.toStdString(), HasSubstr("pipe: a pipe, skipped"));
    EXPECT_EQ(Cli({"list", Dir.Path("new.bsa")}).Out, "a.txt\n");

    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(Dir.Path("tree/dangling.dds")).constData()),
              0);
    // A dangling link makes create fail with 1, and the existing old.bsa it was meant to replace
    // keeps its bytes.
    const TRun Dangling = Cli({"create", Dir.Path("old.bsa"), "-C", Dir.Path("tree"), "."});
    EXPECT_EQ(Dangling.Status, 1);
    EXPECT_THAT(Dangling.Err.toStdString(),
                HasSubstr("dangling.dds: the link's target is missing"));
    EXPECT_EQ(Dir.Read("old.bsa"), "precious old archive");
    // Given a pipe as an archive, info refuses to open it, with exactly this one line.
    EXPECT_EQ(Cli({"info", Dir.Path("tree/pipe")}).Err,
              QStringLiteral("arcwright-cli: cannot open \"%1\": not a regular file\n")
                  .arg(Dir.Path("tree/pipe")));
}

TEST(Cli, CreateFromManyFoldersStaysWithinTheLimitOnOpenFiles) {
    TScratch Dir;
    // 400 folders of one file each, more than the 256 open files allowed below, so create cannot
    // keep a descriptor open for every folder at once.
    for (int f = 0; f < 400; ++f)
        Dir.Put(QStringLiteral("tree/d%1/f.txt").arg(f), "x");
    struct rlimit Saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &Saved), 0);
    struct rlimit Low = Saved;
    Low.rlim_cur = 256;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &Low), 0);
    const TRun R = Cli({"create", Dir.Path("many.bsa"), "-C", Dir.Path("tree"), "."});
    ::setrlimit(RLIMIT_NOFILE, &Saved);
    EXPECT_EQ(R.Status, 0) << R.Err.toStdString();
    EXPECT_EQ(Cli({"list", Dir.Path("many.bsa")}).Out.count('\n'), 400);
}

TEST(Cli, ThumbnailsKeepTheAspectRatioShowTheFirstFaceAndRefuseHostileFiles) {
    TScratch Dir;
    struct TCase {
        const char* What;
        QByteArray Input;
        int Size;
        QSize Expected; // empty: refused
    };
    QByteArray Truncated = MakeDDS(TestPattern(64, 64), {TPixelFormat::DXT1, 1, false, false});
    // Drops the last 100 bytes, so the picture's data runs past the end of the file.
    Truncated.chop(100);
    QByteArray Huge = MakeDDS(TestPattern(4, 4), {TPixelFormat::DXT1, 1, false, false});
    PatchInt(Huge, 12, 0x7FFFFFFF); // height
    // 16384 x 16384 pixels in 10 MB: one colour in packets of 128.
    QByteArray HugeTga = MakeTGA(TestPattern(1, 1), {2, 32, true, false, false});
    HugeTga.truncate(18);
    // Bytes 12 to 15 of the 18-byte TGA header hold the width and height, low byte first: 0x4000 =
    // 16384 each.
    HugeTga[12] = 0;
    HugeTga[13] = char(0x40); // width 16384
    HugeTga[14] = 0;
    HugeTga[15] = char(0x40); // height 16384
    // 16384 * 16384 / 128 = 2,097,152 packets of 5 bytes, or 10,485,760 bytes of file for
    // 268,435,456 pixels.
    for (int i = 0; i < 16384 * 16384 / 128; ++i)
        HugeTga.append("\xFF\x0A\x14\x1E\xFF", 5);
    // Expected sizes keep the aspect ratio within Size: 256x64 at 128 gives 128x32, and the 100x50
    // TGA at 256 stays 100x50.
    const TCase Cases[] = {
        {"dxt1 mipmaps",
         MakeDDS(TestPattern(256, 256), {TPixelFormat::DXT1, 9, false, false}),
         128,
         {128, 128}},
        {"dxt1 mipmaps small",
         MakeDDS(TestPattern(256, 256), {TPixelFormat::DXT1, 9, false, false}),
         32,
         {32, 32}},
        {"non-square dxt5",
         MakeDDS(TestPattern(256, 64), {TPixelFormat::DXT5, 1, false, false}),
         128,
         {128, 32}},
        {"tga, never enlarged", MakeTGA(TestPattern(100, 50), {}), 256, {100, 50}},
        {"truncated dds", Truncated, 128, {}},
        {"dds of a huge height", Huge, 128, {}},
        {"not a picture", QByteArray(5000, 'x'), 128, {}},
        {"a huge rle tga", HugeTga, 128, {}},
    };
    for (const TCase& C : Cases) {
        const QString In = Dir.Put(QStringLiteral("in.bin"), C.Input);
        const QString Out = Dir.Path(QStringLiteral("out.png"));
        // Removed first, so a refused case cannot pass on a PNG left over from the case before it.
        QFile::remove(Out);
        const TRun R = Cli({"thumbnail", In, Out, QString::number(C.Size)});
        if (C.Expected.isEmpty()) {
            EXPECT_EQ(R.Status, 1) << C.What;
            EXPECT_THAT(R.Err.toStdString(), HasSubstr("in.bin")) << C.What;
            EXPECT_FALSE(QFile::exists(Out)) << C.What;
        } else {
            ASSERT_EQ(R.Status, 0) << C.What << ": " << R.Err.toStdString();
            EXPECT_EQ(QImage(Out).size(), C.Expected) << C.What;
        }
    }

    // A cube map's thumbnail is its first face's.
    const QString Cube =
        Dir.Put("cube.dds", MakeDDS(TestPattern(64, 64), {TPixelFormat::DXT1, 7, true, false}));
    const QString Face =
        Dir.Put("face.dds", MakeDDS(TestPattern(64, 64), {TPixelFormat::DXT1, 7, false, false}));
    ASSERT_EQ(Cli({"thumbnail", Cube, Dir.Path("cube.png"), "32"}).Status, 0);
    ASSERT_EQ(Cli({"thumbnail", Face, Dir.Path("face.png"), "32"}).Status, 0);
    // A seven-level cube map and a plain texture made from the same pattern give equal thumbnails.
    EXPECT_EQ(QImage(Dir.Path("cube.png")), QImage(Dir.Path("face.png")));
    // A size of 0 is a usage error and exits with 2.
    EXPECT_EQ(Cli({"thumbnail", Face, Dir.Path("x.png"), "0"}).Status, 2);
    // A file past 1 GiB is not read at all (a sparse one here).
    const QString Big = Dir.Put("big.dds", Dir.Read("face.dds"));
    // Extends the copy to 1 GiB + 1 byte as a sparse file; its size alone must make the command
    // refuse it and write no PNG.
    ASSERT_EQ(::truncate(QFile::encodeName(Big).constData(), (qint64(1) << 30) + 1), 0);
    const TRun Refused = Cli({"thumbnail", Big, Dir.Path("big.png"), "32"});
    EXPECT_EQ(Refused.Status, 1);
    EXPECT_THAT(Refused.Err.toStdString(), HasSubstr("too large"));
    EXPECT_FALSE(QFile::exists(Dir.Path("big.png")));
}

TEST(Cli, DiffNamesWhatIsOnlyOnOneSideAndWhatDiffersAndExitsAsDiffDoes) {
    TScratch Dir;
    // Names are paired ignoring case, so SAME.NIF matches same.nif. gone.nif is only in A and
    // new.dds only in B; size.nif differs in length and bytes.nif in one byte.
    const QString A = Dir.Put("a.bsa", BuildArchive({{"meshes\\same.nif", "same"},
                                                     {"meshes\\size.nif", "short"},
                                                     {"meshes\\bytes.nif", "abcd"},
                                                     {"meshes\\gone.nif", "g"}}));
    const QString B = Dir.Put("b.bsa", BuildArchive({{"MESHES\\SAME.NIF", "same"},
                                                     {"meshes\\size.nif", "longer"},
                                                     {"meshes\\bytes.nif", "abce"},
                                                     {"textures\\new.dds", "n"}}));
    const TRun Differ = Cli({"diff", A, B});
    // Differences give status 1, and the differ lines come after the only-in lines.
    EXPECT_EQ(Differ.Status, 1);
    EXPECT_EQ(Differ.Out,
              QStringLiteral("only in %1: meshes\\gone.nif\nonly in %2: textures\\new.dds\n"
                             "differ: meshes\\bytes.nif\ndiffer: meshes\\size.nif\n")
                  .arg(A, B));
    const QString Copy = Dir.Put("copy.bsa", Dir.Read("a.bsa"));
    const TRun Same = Cli({"diff", A, Copy});
    EXPECT_EQ(Same.Status, 0);
    EXPECT_EQ(Same.Out, "");
    const TRun Trouble = Cli({"diff", A, Dir.Path("missing.bsa")});
    // An archive that cannot be opened counts as trouble, status 2, not as a difference.
    EXPECT_EQ(Trouble.Status, 2);
    EXPECT_THAT(Trouble.Err.toStdString(), HasSubstr("missing.bsa"));
}

TEST(Cli, DiffOfAnArchiveWithItselfByAnyNameFindsNothing) {
    TScratch Dir;
    const QString A = Dir.Put("a.bsa", BuildArchive(Entries));
    const QString Hard = Dir.Path("hard.bsa"), Soft = Dir.Path("soft.bsa");
    ASSERT_EQ(::link(QFile::encodeName(A).constData(), QFile::encodeName(Hard).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(A).constData(), QFile::encodeName(Soft).constData()), 0);
    // a.bsa itself, a hard link to it and a symbolic link to it must each compare equal, with
    // nothing printed on either stream.
    for (const QString& B : {A, Hard, Soft}) {
        const TRun R = Cli({"diff", A, B});
        EXPECT_EQ(R.Status, 0) << B.toStdString() << ": " << R.Err.toStdString();
        EXPECT_EQ(R.Out, "");
        EXPECT_EQ(R.Err, "");
    }
}

TEST(Cli, ReadsAnArchiveThatIsOpenElsewhereUnlessItIsHeldExclusively) {
    TScratch Dir;
    const QString Archive = Dir.Put("a.bsa", BuildArchive(Entries));
    {
        const TBSA Open(Archive, nullptr); // as the window holds the archive it shows
        const TRun Listed = Cli({"list", Archive});
        EXPECT_EQ(Listed.Status, 0) << Listed.Err.toStdString();
        EXPECT_EQ(Listed.Out, QStringLiteral("meshes\\a.nif\ntextures\\Др.dds\nreadme.txt\n"));
        // Reading works while another TBSA holds the file, and verify keeps stderr empty.
        EXPECT_EQ(Cli({"verify", Archive}).Err, ""); // read, its findings on stdout
    }
    const TExclusiveLock Writer(Archive);
    ASSERT_TRUE(Writer.Held());
    // While an exclusive lock is held on the file, list, info and verify each refuse with the same
    // one-line error on stderr.
    for (const char* Command : {"list", "info", "verify"}) {
        const TRun R = Cli({Command, Archive});
        EXPECT_EQ(R.Status, 1) << Command;
        EXPECT_EQ(R.Err,
                  QStringLiteral("arcwright-cli: cannot open \"%1\": the file is in use by another "
                                 "process\n")
                      .arg(Archive))
            << Command;
    }
}

TEST(Cli, MissingTexturesListsEachModelWithTheNamesFoundNowhere) {
    TScratch Dir;
    Dir.Put("data/textures/loose.dds", "loose");
    const QString Archive = Dir.Put(
        "data/a.bsa", BuildArchive({{"meshes\\b.nif",
                                     MakeNif({"gone.dds", "in.tga", "Loose.tga", "also_gone.tga"})},
                                    {"meshes\\a.nif", MakeNif({"in.dds"})},
                                    {"meshes\\c.nif", MakeNif({"asis.tga", "nowhere.dds"})},
                                    {"textures\\in.dds", "i"},
                                    {"textures\\asis.tga", "a"}}));
    const TRun Missing = Cli({"missing-textures", Archive});
    // Anything missing makes the status 1. Each model that lacks something gets its line, then
    // each missing name after a tab; a.nif, whose texture is found, is left out.
    EXPECT_EQ(Missing.Status, 1) << Missing.Err.toStdString();
    // in.tga is there as in.dds, Loose.tga loose as loose.dds, asis.tga as written.
    EXPECT_EQ(Missing.Out,
              "meshes\\b.nif\n\talso_gone.tga\n\tgone.dds\nmeshes\\c.nif\n\tnowhere.dds\n");

    const QString Whole =
        Dir.Put("data/whole.bsa",
                BuildArchive({{"meshes\\a.nif", MakeNif({"in.dds"})}, {"textures\\in.dds", "i"}}));
    // A second archive in the same folder, which holds its only model's texture itself, reports
    // nothing and exits with 0.
    const TRun None = Cli({"missing-textures", Whole});
    EXPECT_EQ(None.Status, 0);
    EXPECT_EQ(None.Out, "");
}

TEST(Cli, ThumbnailWritesIntoTheFileTheFileManagerHoldsOpen) {
    TScratch Dir;
    const QString In =
        Dir.Put("in.dds", MakeDDS(TestPattern(64, 64), {TPixelFormat::DXT1, 1, false, false}));
    // The file manager makes OUTPUT, runs the command, then reads OUTPUT
    // through the handle it kept.
    const QString Out = Dir.Put("out.png", "");
    QFile Held(Out);
    // Held open for reading before the run, the way the file manager keeps its handle.
    ASSERT_TRUE(Held.open(QIODevice::ReadOnly));
    const TRun R = Cli({"thumbnail", In, Out, "32"});
    ASSERT_EQ(R.Status, 0) << R.Err.toStdString();
    // Reading through the old handle sees the new PNG, so the thumbnail was written into that same
    // file, not into a new file put in its place.
    EXPECT_EQ(QImage::fromData(Held.readAll(), "png").size(), QSize(32, 32));

    // A refused input leaves OUTPUT as it was, the same file.
    struct stat Before {
    }, After{};
    ASSERT_EQ(::stat(QFile::encodeName(Out).constData(), &Before), 0);
    const QByteArray Written = Dir.Read("out.png");
    const QString Bad = Dir.Put("bad.dds", "not a picture at all");
    EXPECT_EQ(Cli({"thumbnail", Bad, Out, "32"}).Status, 1);
    ASSERT_EQ(::stat(QFile::encodeName(Out).constData(), &After), 0);
    // The same inode and the same modification time show that a refused input neither replaces
    // OUTPUT nor touches it.
    EXPECT_EQ(After.st_ino, Before.st_ino);
    EXPECT_EQ(After.st_mtim.tv_nsec, Before.st_mtim.tv_nsec);
    EXPECT_EQ(Dir.Read("out.png"), Written);
}

TEST(Cli, ATopDownBmpIsShownAndAPictureThatCannotBeDecodedIsNamedSo) {
    TScratch Dir;
    const QImage Picture = TestPattern(6, 4).convertToFormat(QImage::Format_RGB32);
    const QString Bmp = Dir.Put("top.bmp", MakeTopDownBmp(Picture));
    EXPECT_THAT(Cli({"image-info", Bmp}).Out.toStdString(), StartsWith("Dimension: 6x4 pixels\n"));
    const TRun Exported = Cli({"image-export", Bmp, Dir.Path("top.png")});
    ASSERT_EQ(Exported.Status, 0) << Exported.Err.toStdString();
    // The export must match the picture pixel for pixel, so the top-down rows come out in the
    // right order.
    EXPECT_EQ(QImage(Dir.Path("top.png")).convertToFormat(QImage::Format_RGB32), Picture);
    const TRun Thumb = Cli({"thumbnail", Bmp, Dir.Path("thumb.png"), "3"});
    ASSERT_EQ(Thumb.Status, 0) << Thumb.Err.toStdString();
    // Fitting 6x4 within 3 keeps the aspect ratio, giving 3x2.
    EXPECT_EQ(QImage(Dir.Path("thumb.png")).size(), QSize(3, 2));

    // Headers that describe a picture Qt's reader will not decode (no
    // planes): the export says so, and writes nothing.
    QByteArray NoPlanes = MakeTopDownBmp(Picture);
    // Byte 26 is the low byte of the planes field: the 14-byte file header plus offset 12 in the
    // info header.
    NoPlanes[26] = 0;
    const QString Bad = Dir.Put("bad.bmp", NoPlanes);
    const QString Archive = Dir.Put("a.bsa", BuildArchive({{"textures\\bad.bmp", NoPlanes}}));
    for (const QStringList& Source :
         {QStringList{Bad}, QStringList{Archive, "textures\\bad.bmp"}}) {
        // image-info still succeeds on these headers; only the export, which has to decode, fails.
        EXPECT_EQ(Cli(QStringList{"image-info"} + Source).Status, 0);
        const TRun R = Cli(QStringList{"image-export"} + Source + QStringList{Dir.Path("bad.png")});
        EXPECT_EQ(R.Status, 1);
        EXPECT_THAT(R.Err.toStdString(), HasSubstr("the picture cannot be decoded"));
        // The error names the source (the file path or the entry name) and never mentions PNG.
        EXPECT_THAT(R.Err.toStdString(), HasSubstr(Source.last().toStdString()));
        EXPECT_THAT(R.Err.toStdString(), testing::Not(HasSubstr("PNG")));
        EXPECT_FALSE(Dir.Exists("bad.png"));
    }
}

TEST(Cli, DiffGoesOnPastAnEntryItCannotReadAndEndsInTrouble) {
    TScratch Dir;
    // BuildArchive fills Layout, and Layout.Data is the base of the position in the expected
    // message.
    TFixtureLayout Layout;
    QByteArray Damaged = BuildArchive({{"a.txt", "aaaa"},
                                       {"b.txt", "bbbb"},
                                       {"c.txt", "cccc"},
                                       {"twice.txt", "one"},
                                       {"TWICE.TXT", "two"}},
                                      &Layout);
    // The expected message puts b.txt's data at Layout.Data + (1 << 20), so the patched value
    // counts from Layout.Data.
    PatchInt(Damaged, 12 + 8 * 1 + 4, 1 << 20); // b.txt's data lies past the end
    const QString A = Dir.Put("a.bsa", Damaged);
    const QString B = Dir.Put("b.bsa", BuildArchive({{"twice.txt", "one"},
                                                     {"A.TXT", "aaaa"},
                                                     {"b.txt", "bbbb"},
                                                     {"c.txt", "cccx"},
                                                     {"d.txt", "d"}}));
    const TRun R = Cli({"diff", A, B});
    // One unreadable entry makes the status 2, yet the comparison goes on and still reports c.txt
    // and d.txt.
    EXPECT_EQ(R.Status, 2);
    // The second twice.txt has no match: names held twice pair in turn.
    EXPECT_EQ(R.Out, QStringLiteral("only in %1: TWICE.TXT\nonly in %2: d.txt\ndiffer: c.txt\n"
                                    "unreadable: b.txt: read error in \"%1\": the data of "
                                    "entry b.txt (4 bytes at %3) lies past the end of the file\n")
                         .arg(A, B)
                         .arg(Layout.Data + (1 << 20)));
    // The read failure appears on stdout as an unreadable line, and stderr stays empty.
    EXPECT_EQ(R.Err, "");
    // The other way round, the entry of the second archive is the one named.
    EXPECT_THAT(Cli({"diff", B, A}).Out.toStdString(),
                HasSubstr("unreadable: b.txt: read error in \"" + A.toStdString() + "\""));
}
