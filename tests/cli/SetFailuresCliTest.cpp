// The data-set commands when things go wrong: nothing readable, an output
// that cannot be written, names that cannot be written, targets that are
// links to nowhere, names on disk that are not UTF-8.
#include "cli/CliCommands.h"
#include "tests/cli/CliRun.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using testing::HasSubstr;

namespace {

// An output whose every write fails, as a full disk's does.
class TFullOutput final : public QIODevice {
public:
    // The device is opened write-only at once so writes reach writeData. Its error string is set
    // ahead of time so the command's message can quote it.
    TFullOutput() {
        open(QIODevice::WriteOnly);
        setErrorString(QStringLiteral("No space left on device"));
    }

protected:
    // Both return -1, QIODevice's sign of failure, so no byte is ever read or written.
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override { return -1; }
};

} // namespace

TEST(SetFailuresCli, ASetWithNothingReadableIsAnError) {
    TScratch Dir;
    const QString Text = Dir.Put("text.bsa", "not an archive at all, just some words");
    const QString Gone = Dir.Path("gone"), Also = Dir.Path("also-gone");
    // With missing folders, or a text file in the place of an archive, each command finds nothing
    // it can open.
    const QStringList Runs[] = {
        {"conflicts", "--data", Gone, "--data", Also},
        {"which", "--data", Gone, "x.dds"},
        {"missing-textures", "--archive", Text},
        {"extract-set", "--archive", Text, "-o", Dir.Path("out")},
    };
    for (const QStringList& Args : Runs) {
        const TRun R = Cli(Args);
        EXPECT_EQ(R.Status, 1) << Args.join(u' ').toStdString();
        EXPECT_THAT(R.Err.toStdString(),
                    HasSubstr("the set has no data folder or archive that can be read"));
    }
    // The failing extract-set leaves no output folder behind.
    EXPECT_FALSE(Dir.Exists("out"));
}

TEST(SetFailuresCli, AnOutputThatCannotBeWrittenFailsTheCommand) {
    TScratch Dir;
    // Two folders holding the same x.dds give conflicts a line to print, so the command really
    // does write to the failing output.
    Dir.Put("a/x.dds", "a");
    Dir.Put("b/x.dds", "b");
    TFullOutput Out;
    QBuffer Err;
    Err.open(QIODevice::WriteOnly);
    const int Status =
        RunCli({"conflicts", "--data", Dir.Path("a"), "--data", Dir.Path("b")}, Out, Err, nullptr);
    // Status 1, and a single error line that carries the device's errorString.
    EXPECT_EQ(Status, 1);
    EXPECT_EQ(Err.data().toStdString(),
              "arcwright-cli: cannot write the output: No space left on device\n");
}

TEST(SetFailuresCli, LoosePathsArePrintedAsTheirBytesOnDisk) {
    TScratch Dir;
    // Latin-1 bytes: no UTF-8, and read as Windows-1251 they spell another name.
    const QByteArray Name = "t\xe9t\xe9.dds";
    for (const char* Folder : {"a", "b"}) {
        // Putting keep creates the folder. The odd name itself is made with fopen on raw bytes, so
        // the name on disk is exactly those bytes.
        Dir.Put(QString::fromLatin1(Folder) + QStringLiteral("/keep"), "");
        const QByteArray Path =
            QFile::encodeName(Dir.Path(QString::fromLatin1(Folder))) + '/' + Name;
        FILE* File = std::fopen(Path.constData(), "w");
        ASSERT_NE(File, nullptr);
        std::fclose(File);
    }
    QBuffer Out, Err;
    Out.open(QIODevice::WriteOnly);
    Err.open(QIODevice::WriteOnly);
    ASSERT_EQ(
        RunCli({"conflicts", "--data", Dir.Path("a"), "--data", Dir.Path("b")}, Out, Err, nullptr),
        0)
        << Err.data().toStdString();
    const QByteArray A = QFile::encodeName(Dir.Path("a")) + '/' + Name;
    const QByteArray B = QFile::encodeName(Dir.Path("b")) + '/' + Name;
    // The conflict line holds b's path before a's, separated by tabs, each as the exact bytes on
    // disk.
    EXPECT_THAT(Out.data().toStdString(), HasSubstr(("\t" + B + "\t" + A + "\n").toStdString()));
    // Qt's removal of the scratch folder cannot name them.
    ::unlink(A.constData());
    ::unlink(B.constData());
}

TEST(SetFailuresCli, EachNameThatCannotBeWrittenSaysWhy) {
    TScratch Dir;
    // Four names are refused: one climbs out with "..", one holds byte 1, one is ".", and one ends
    // in a separator. Only ok.dds is ordinary.
    const QString Archive = Dir.Put("odd.bsa", BuildArchive({{"a\\..\\..\\up.dds", "1"},
                                                             {"bad\x01name.dds", "2"},
                                                             {".", "3"},
                                                             {"dir\\", "4"},
                                                             {"ok.dds", "5"}}));
    const TRun R = Cli({"extract-set", "--archive", Archive, "-o", Dir.Path("out")});
    EXPECT_EQ(R.Status, 1);
    const std::string Err = R.Err.toStdString();
    // The control character shows as '?' in the message. The closing summary counts 1 written and
    // 4 not, and the run still fails.
    for (const char* Why : {"a\\..\\..\\up.dds was not extracted to \"%1\": its name holds \"..\"",
                            "bad?name.dds was not extracted to \"%1\": its name holds a control "
                            "character",
                            ". was not extracted to \"%1\": its name names a folder, not a file",
                            "dir\\ was not extracted to \"%1\": its name names a folder, not a "
                            "file",
                            "1 file extracted to \"%1\", 4 not"})
        EXPECT_THAT(Err, HasSubstr(QString::fromUtf8(Why).arg(Dir.Path("out")).toStdString()));
    // Refused names do not stop the ordinary entry from being written.
    EXPECT_EQ(Dir.Read("out/ok.dds"), "5");
}

TEST(SetFailuresCli, ATargetThatIsABrokenLinkSaysSo) {
    TScratch Dir;
    Dir.Put("data/x.dds", "x");
    const QByteArray Dangling = QFile::encodeName(Dir.Path("dangling"));
    const QByteArray Loop = QFile::encodeName(Dir.Path("loop"));
    // The first link points at a name that does not exist; the second points at its own path.
    ASSERT_EQ(::symlink("nowhere", Dangling.constData()), 0);
    ASSERT_EQ(::symlink(Loop.constData(), Loop.constData()), 0);
    const struct {
        const char* Target;
        const char* Reason;
    } Cases[] = {
        {"dangling", "a link whose target is missing"},
        {"loop", "a link that leads back to itself"},
        {"dangling/sub", "a link whose target is missing"},
    };
    // A target below a dangling link, as in dangling/sub, reports the same reason as the link
    // itself.
    for (const auto& C : Cases) {
        const TRun R = Cli({"extract-set", "--data", Dir.Path("data"), "-o", Dir.Path(C.Target)});
        EXPECT_EQ(R.Status, 1) << C.Target;
        EXPECT_THAT(R.Err.toStdString(), HasSubstr(C.Reason)) << C.Target;
    }
}
