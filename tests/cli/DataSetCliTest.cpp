/*
 * Tests the data-set commands of the command-line tool: which, conflicts, missing-textures and
 * extract-set. Each test builds the same scratch set through TSetup, runs Cli with a command and
 * its arguments, and checks the exit status, standard output and standard error. Providers named
 * later on the command line outrank earlier ones. A run that finds nothing exits with 1, and a run
 * missing a required argument exits with 2. The configuration tests show how openmw.cfg lines
 * become providers and how lines the tool cannot use are reported as warnings.
 */
#include "cli/CliCommands.h"
#include "tests/cli/CliRun.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using testing::HasSubstr;

namespace {

// Two archives and two data folders; textures\wood.dds is in all four,
// meshes\chair.nif in both archives.
struct TSetup {
    TScratch Dir;
    QString A, B, Low, High;
    TSetup() {
        // The names differ in case and slash from the other providers' copies of wood.dds; every
        // test relies on these being matched as one path.
        A = Dir.Put("a.bsa", BuildArchive({{"Textures\\Wood.dds", "a"},
                                           {"meshes\\chair.nif", MakeNif({"wood.tga", "gone.tga"})},
                                           {"textures\\a_only.dds", "a"}}));
        B = Dir.Put("b.bsa", BuildArchive({{"textures\\wood.dds", "b"},
                                           {"meshes\\chair.nif", MakeNif({"wood.tga"})}}));
        // The folder and file names are spelled in different cases, so folder lookups must ignore
        // case just as archive lookups do.
        Dir.Put("low/Textures/WOOD.dds", "low");
        Dir.Put("high/textures/wood.dds", "high");
        // rock.nif exists only in high and names stone.dds, which no provider holds; the
        // missing-textures test depends on this.
        Dir.Put("high/meshes/rock.nif", MakeNif({"stone.dds"}));
        Low = Dir.Path("low");
        High = Dir.Path("high");
    }
    // The order sets rank from lowest to highest: a, low, b, high. The which test prints them
    // reversed.
    QStringList Set() const {
        return {"--archive", A, "--data", Low, "--archive", B, "--data", High};
    }
};

} // namespace

TEST(DataSetCli, WhichListsEveryProviderWinnerFirst) {
    const TSetup S;
    // The query mixes case and uses a forward slash, yet it still matches all four copies.
    const TRun R = Cli(QStringList{"which"} + S.Set() + QStringList{"TEXTURES/wood.DDS"});
    EXPECT_EQ(R.Status, 0) << R.Err.toStdString();
    EXPECT_EQ(R.Out, QStringLiteral("%1\n%2\n%3\n%4\n")
                         .arg(S.Dir.Path("high/textures/wood.dds"),
                              S.Dir.Path("low/Textures/WOOD.dds"), S.B, S.A));
    EXPECT_TRUE(R.Err.isEmpty());
    const TRun None = Cli(QStringList{"which"} + S.Set() + QStringList{"textures\\none.dds"});
    EXPECT_EQ(None.Status, 1);
    EXPECT_TRUE(None.Out.isEmpty());
    // Leaving out the path to look up is an argument error, which gives status 2.
    EXPECT_EQ(Cli(QStringList{"which"} + S.Set()).Status, 2);
}

TEST(DataSetCli, ConflictsListPathsThenPairs) {
    const TSetup S;
    const TRun R = Cli(QStringList{"conflicts"} + S.Set());
    EXPECT_EQ(R.Status, 0) << R.Err.toStdString();
    // In the pair lines, only each path's winner is paired with the providers it overrides.
    // wood.dds gives high over low, b and a, but adds no pair for b over a. That is why b over a
    // counts 1, from chair.nif alone.
    EXPECT_EQ(R.Out.toStdString(), QStringLiteral("meshes\\chair.nif\t%2\t%1\n"
                                                  "textures\\wood.dds\t%3\t%4\t%2\t%1\n"
                                                  "\n"
                                                  "%2\t%1\t1\n"
                                                  "%6\t%1\t1\n"
                                                  "%6\t%2\t1\n"
                                                  "%6\t%5\t1\n")
                                       .arg(S.A, S.B, S.Dir.Path("high/textures/wood.dds"),
                                            S.Dir.Path("low/Textures/WOOD.dds"), S.Low, S.High)
                                       .toStdString());
}

TEST(DataSetCli, TheDefaultConfigurationAndItsWarnings) {
    const TSetup S;
    // Pointing XDG_CONFIG_HOME at the scratch folder makes Cli read conf/openmw/openmw.cfg when
    // the command names no providers.
    const TEnv Config("XDG_CONFIG_HOME", S.Dir.Path("conf"));
    // The lines end in CRLF. The first data folder is the scratch root, which holds no textures
    // folder. A.BSA must be matched to a.bsa in that folder despite the case. The \x01 byte makes
    // the last archive name unusable.
    S.Dir.Put("conf/openmw/openmw.cfg",
              QStringLiteral("data=\"%1\"\r\ndata=?local?x\r\ndata-local=%2\r\n"
                             "fallback-archive=A.BSA\r\nfallback-archive=gone\x01.bsa\r\n")
                  .arg(S.Dir.Path(), S.High)
                  .toUtf8());
    const TRun R = Cli({"which", "textures\\wood.dds"});
    EXPECT_EQ(R.Status, 0) << R.Err.toStdString();
    // Only high, from data-local, and a, from the fallback archive, supply the file. high outranks
    // a.
    EXPECT_EQ(R.Out, S.Dir.Path("high/textures/wood.dds") + "\n" + S.A + "\n");
    const QStringList Lines = R.Err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 2) << R.Err.toStdString();
    EXPECT_THAT(Lines[0].toStdString(), HasSubstr("arcwright-cli: warning: "));
    EXPECT_THAT(Lines[0].toStdString(),
                HasSubstr("openmw.cfg:2: the token ?local? is not supported here"));
    // The control byte in the missing archive's name is printed as "?" in the warning.
    EXPECT_THAT(Lines[1].toStdString(), HasSubstr("gone?.bsa"));
    // The same file named with --config.
    EXPECT_EQ(
        Cli({"which", "--config", S.Dir.Path("conf/openmw/openmw.cfg"), "textures\\wood.dds"}).Out,
        R.Out);
    // A --config file that does not exist is a failure with status 1, not an argument error.
    EXPECT_EQ(Cli({"which", "--config", S.Dir.Path("none.cfg"), "x"}).Status, 1);
}

TEST(DataSetCli, MissingTexturesAcrossTheSet) {
    const TSetup S;
    const TRun R = Cli(QStringList{"missing-textures"} + S.Set());
    EXPECT_EQ(R.Status, 1) << R.Err.toStdString();
    // b's chair.nif wins and names only wood.tga, which is not reported, so only rock.nif's
    // stone.dds counts as missing.
    EXPECT_EQ(R.Out, QStringLiteral("meshes\\rock.nif (%1)\n\tstone.dds\n").arg(S.High));
    // Without the higher archive, a's model is the winner and names one missing.
    const TRun A = Cli({"missing-textures", "--archive", S.A});
    EXPECT_EQ(A.Out, QStringLiteral("meshes\\chair.nif (%1)\n\tgone.tga\n").arg(S.A));
    // One archive alone keeps its own report.
    EXPECT_EQ(Cli({"missing-textures", S.A}).Out,
              QStringLiteral("meshes\\chair.nif\n\tgone.tga\n"));
}

TEST(DataSetCli, ExtractSetWritesEachWinner) {
    const TSetup S;
    const QString Bad =
        S.Dir.Put("bad.bsa", BuildArchive({{"..\\up.txt", "no"}, {"ok.txt", "ok"}}));
    const TRun R = Cli(QStringList{"extract-set"} + S.Set() +
                       QStringList{"--archive", Bad, "-o", S.Dir.Path("out")});
    EXPECT_EQ(R.Status, 1);
    EXPECT_EQ(R.Err.toStdString(),
              QStringLiteral("arcwright-cli: ..\\up.txt was not extracted to \"%1\": its name "
                             "holds \"..\", which would leave the folder\n"
                             "arcwright-cli: 5 files extracted to \"%1\", 1 not\n")
                  .arg(S.Dir.Path("out"))
                  .toStdString());
    EXPECT_EQ(S.Dir.Read("out/textures/wood.dds"), "high");
    EXPECT_EQ(S.Dir.Read("out/textures/a_only.dds"), "a");
    EXPECT_EQ(S.Dir.Read("out/meshes/chair.nif"), MakeNif({"wood.tga"}));
    EXPECT_EQ(S.Dir.Read("out/ok.txt"), "ok");
    // The five are wood.dds, a_only.dds, chair.nif, rock.nif and ok.txt. Each path is written
    // once, from its winner.
    EXPECT_EQ(S.Dir.Files().filter("out/").size(), 5);
    EXPECT_FALSE(S.Dir.Exists("up.txt"));
    EXPECT_EQ(Cli(QStringList{"extract-set"} + S.Set()).Status, 2);
    // Something in the way: named with its target, the rest written.
    S.Dir.Put("out2/meshes", "in the way");
    const TRun Blocked =
        Cli(QStringList{"extract-set"} + S.Set() + QStringList{"-o", S.Dir.Path("out2")});
    EXPECT_EQ(Blocked.Status, 1);
    EXPECT_THAT(Blocked.Err.toStdString(),
                HasSubstr(QStringLiteral("meshes\\chair.nif was not extracted to \"%1\"")
                              .arg(S.Dir.Path("out2/meshes/chair.nif"))
                              .toStdString()));
    EXPECT_EQ(S.Dir.Read("out2/textures/wood.dds"), "high");
}

// A NUL cuts a path short for the system: the line is skipped, named by its
// file and number, and the rest of the set is read.
TEST(DataSetCli, AValueHoldingANulIsSkippedWithItsLine) {
    const TSetup S;
    S.Dir.Put("flat/x.txt", "flat");
    const QString Cfg =
        S.Dir.Put("openmw.cfg", "data=" + QFile::encodeName(S.Dir.Path("flat")) +
                                    QByteArray("\0x", 2) + "\ndata=" + QFile::encodeName(S.High));
    const TRun R = Cli({"which", "--config", Cfg, "x.txt"});
    // The flat folder is skipped, so x.txt is found nowhere. The warning prints the NUL as "?".
    EXPECT_EQ(R.Status, 1) << R.Err.toStdString();
    EXPECT_TRUE(R.Out.isEmpty()) << R.Out.toStdString();
    EXPECT_EQ(R.Err, QStringLiteral("arcwright-cli: warning: %1:1: the value %2?x holds a NUL "
                                    "character, which no path can hold; skipped\n")
                         .arg(Cfg, S.Dir.Path("flat")));
    // The line after the bad one is still read, so high answers this query.
    EXPECT_EQ(Cli({"which", "--config", Cfg, "meshes/rock.nif"}).Out,
              S.Dir.Path("high/meshes/rock.nif") + "\n");
}

// One folder named by ".." past the root, through a link and by its path is
// one provider, printed clean, at its later place: it overrides nothing of
// its own.
TEST(DataSetCli, AFolderSpelledManyWaysIsOneProviderPrintedClean) {
    const TSetup S;
    const QString Link = S.Dir.Path("highlink");
    ASSERT_EQ(::symlink(QFile::encodeName(S.High).constData(), QFile::encodeName(Link).constData()),
              0);
    // The count is the number of slashes in the current directory plus two. This many "../" climbs
    // past the root, where further ".." stays put, so the path resolves to low. For a current
    // directory of /home/u, that is four.
    const QString Up = QStringLiteral("../").repeated(QDir::currentPath().count(u'/') + 2);
    const QStringList Set{"--data", Up + S.Low.mid(1), "--data", Link, "--data", S.High};
    const TRun R = Cli(QStringList{"conflicts"} + Set);
    EXPECT_EQ(R.Status, 0) << R.Err.toStdString();
    // The ".." path is printed as the plain low path, and the link is merged into high, which
    // leaves a single pair.
    EXPECT_EQ(R.Out,
              QStringLiteral("textures\\wood.dds\t%1/textures/wood.dds\t%2/Textures/WOOD.dds\n"
                             "\n"
                             "%1\t%2\t1\n")
                  .arg(S.High, S.Low));
    EXPECT_EQ(R.Err, QStringLiteral("arcwright-cli: warning: %1 is named twice, the later time as "
                                    "%2: the later one counts\n")
                         .arg(Link, S.High));
}
