// Extracting a data set under attack: targets inside what the set reads,
// folders that cannot be written, signals, files that fail midway.
#include "core/archive/BSAUnit.h"
#include "core/archive/DataSet.h"
#include "core/archive/DataSetConfig.h"
#include "core/platform/FileLayer.h"
#include "core/platform/Interrupt.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Hidden entries of a folder: a staging folder left behind shows here.
QStringList Hidden(const QString& Folder) {
    return QDir(Folder)
        .entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot)
        .filter(QStringLiteral(".arcwright-"));
}

// Raises a signal when the extraction's bar reaches a position.
class TSignalAt final : public IProgress {
public:
    TSignalAt(int Position, int Times) : FPosition(Position), FTimes(Times) {}
    void SetMax(int Max) override { FMax = Max; }
    void SetPosition(int Position) override {
        if (Position == (FPosition < 0 ? FMax : FPosition))
            for (int i = 0; i < FTimes; ++i)
                std::raise(SIGTERM);
    }
    void SetVisible(bool) override {}

private:
    int FPosition, FTimes, FMax = 0;
};

// Signal handling as the programs install it, for one test.
struct TSignals {
    std::vector<THeldWork> Told;
    TSignals() {
        InstallInterruptHandlers();
        SetHeldSignalCallback([this](THeldWork Work) { Told.push_back(Work); });
    }
    ~TSignals() {
        SetHeldSignalCallback({});
        ResetInterrupt();
    }
};

// A set of one data folder with Count files in folders of their own.
TDataSetSources FolderSet(const TScratch& Dir, int Count) {
    for (int i = 0; i < Count; ++i)
        Dir.Put(QStringLiteral("data/f%1/x.dds").arg(i), QByteArray::number(i));
    return {{Dir.Path("data")}, {}, {}};
}

} // namespace

TEST(DataSetExtract, RefusesTargetsThatAreInsideOrHoldWhatTheSetReads) {
    TScratch Dir;
    Dir.Put("a/textures/x.dds", "a");
    Dir.Put("a/arch.bsa", BuildArchive({{"textures\\y.dds", "arch"}}));
    Dir.Put("b/textures/x.dds", "b");
    Dir.Put("b/arch.bsa", "a loose file named as the archive");
    ASSERT_EQ(::symlink(QFile::encodeName(Dir.Path("a")).constData(),
                        QFile::encodeName(Dir.Path("alink")).constData()),
              0);
    Dir.Put("deep/inside/keep", "");
    ASSERT_EQ(::symlink(QFile::encodeName(Dir.Path("deep/inside")).constData(),
                        QFile::encodeName(Dir.Path("dlink")).constData()),
              0);
    Dir.Put("deep/a/keep", "");
    const TDataSet Set({{Dir.Path("a"), Dir.Path("b")}, {Dir.Path("a/arch.bsa")}, {}});
    const struct {
        const char* Target;
        const char* Reason;
        const char* Source;
    } Cases[] = {
        {"a", "it is the set's data folder", "a"},
        {"a/out", "it lies inside the set's data folder", "a"},
        {"b/new/deeper", "it lies inside the set's data folder", "b"},
        {"alink", "it is the set's data folder", "a"},
        {"alink/../b/x", "it lies inside the set's data folder", "b"},
        // Through a link, ".." leaves the folder the link leads to.
        {"dlink/../../a", "it is the set's data folder", "a"},
        {"fresh/../a", "it is the set's data folder", "a"},
        {"a/arch.bsa", "it is the set's archive", "a/arch.bsa"},
        {".", "it holds the set's data folder", "a"},
        {"b/arch.bsa", "it lies inside the set's data folder", "b"},
    };
    for (const auto& C : Cases) {
        const QString Target = Dir.Path(C.Target);
        const TFileError E = CaughtFileError([&] { ExtractDataSet(Set, Target); });
        EXPECT_EQ(E.Failure(), TFailure::TargetInSet) << C.Target;
        EXPECT_EQ(E.FileName(), Target);
        EXPECT_THAT(E.Reason().toStdString(),
                    HasSubstr(QStringLiteral("%1 \"%2\"")
                                  .arg(QString::fromUtf8(C.Reason), Dir.Path(C.Source))
                                  .toStdString()))
            << C.Target;
    }
    // Nothing was written anywhere: not even the refused folders.
    EXPECT_THAT(Dir.Files(), ElementsAre("a/arch.bsa", "a/textures/x.dds", "b/arch.bsa",
                                         "b/textures/x.dds", "deep/a/keep", "deep/inside/keep"));
    EXPECT_FALSE(Dir.Exists("a/out"));
    EXPECT_FALSE(Dir.Exists("b/new"));
    // A name that reads as a data folder but, through the link, is another.
    EXPECT_EQ(ExtractDataSet(Set, Dir.Path("dlink/../a")).Written, 3);
    EXPECT_EQ(Dir.Read("deep/a/textures/x.dds"), "b");
    // Beside the sources is fine.
    const TSetExtractResult R = ExtractDataSet(Set, Dir.Path("fresh"));
    EXPECT_EQ(R.Written, 3);
    EXPECT_EQ(Dir.Read("fresh/textures/x.dds"), "b");
    EXPECT_EQ(Dir.Read("fresh/arch.bsa"), "a loose file named as the archive");
}

TEST(DataSetExtract, AFolderThatCannotBeWrittenKeepsOutOnlyItsOwnFiles) {
    TScratch Dir;
    const TDataSetSources Sources = FolderSet(Dir, 26);
    // f3 already exists in the target and cannot be written; a read-only
    // file stands where f7's file goes.
    Dir.Put("out/f3/old.txt", "kept");
    Dir.Put("out/f7/x.dds", "read-only");
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.Path("out")).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.Path("out/f3")).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.Path("out/f7")).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(Dir.Path("out/f7/x.dds")).constData(), 0444), 0);
    QString Why;
    const int Result = RunUnprivileged(
        Dir,
        [&] {
            const TDataSet Set(Sources);
            const TSetExtractResult R = ExtractDataSet(Set, Dir.Path("out"));
            QStringList Lines{QString::number(R.Written)};
            for (const TExtractFailure& F : R.Failures)
                Lines << F.Entry + u'|' + F.Target + u'|' + F.Reason;
            QFile Report(Dir.Path("report.txt"));
            if (!Report.open(QIODevice::WriteOnly)) return 3;
            Report.write(Lines.join(u'\n').toUtf8());
            return 0;
        },
        Why);
    if (Result < 0) GTEST_SKIP() << Why.toStdString();
    ASSERT_EQ(Result, 0);
    const QStringList Lines = QString::fromUtf8(Dir.Read("report.txt")).split(u'\n');
    ASSERT_EQ(Lines.size(), 3) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Lines[0], "24");
    EXPECT_EQ(Lines[1],
              QStringLiteral("f3\\x.dds|%1|Permission denied").arg(Dir.Path("out/f3/x.dds")));
    EXPECT_EQ(Lines[2],
              QStringLiteral("f7\\x.dds|%1|the file is read-only").arg(Dir.Path("out/f7/x.dds")));
    for (int i = 0; i < 26; ++i) {
        if (i == 3 || i == 7) continue;
        EXPECT_EQ(Dir.Read(QStringLiteral("out/f%1/x.dds").arg(i)), QByteArray::number(i));
    }
    EXPECT_EQ(Dir.Read("out/f3/old.txt"), "kept");
    EXPECT_EQ(Dir.Read("out/f7/x.dds"), "read-only");
    EXPECT_TRUE(Hidden(Dir.Path("out")).isEmpty());
}

TEST(DataSetExtract, SignalsLeaveNoStagingFolder) {
    TScratch Dir;
    const TDataSet Set(FolderSet(Dir, 300));
    {
        // Two signals while files are written: the work stops, what was
        // written goes, and the program is not ended halfway.
        const TSignals Signals;
        TSignalAt Bar(100, 2);
        EXPECT_THROW(ExtractDataSet(Set, Dir.Path("stopped"), &Bar), TInterrupted);
        EXPECT_THAT(Signals.Told, ElementsAre(THeldWork::Staging));
        // Nothing is left, not even the target folder it made.
        EXPECT_FALSE(Dir.Exists("stopped"));
        EXPECT_EQ(InterruptSignal(), SIGTERM);
    }
    {
        // Signals after the last file: the tree is put in place whole, the
        // window is told what is finished, and then the work ends.
        const TSignals Signals;
        TSignalAt Bar(-1, 2);
        EXPECT_THROW(ExtractDataSet(Set, Dir.Path("moved"), &Bar), TInterrupted);
        EXPECT_THAT(Signals.Told, ElementsAre(THeldWork::MovingIntoPlace));
        EXPECT_EQ(Dir.Files().filter("moved/").size(), 300);
        EXPECT_TRUE(Hidden(Dir.Path("moved")).isEmpty());
    }
}

TEST(DataSetExtract, AStagingFolderThatAKilledRunLeftIsCleared) {
    TScratch Dir;
    const TDataSet Set(FolderSet(Dir, 2));
    const pid_t Gone = ::fork();
    if (Gone == 0) ::_exit(0);
    ASSERT_GT(Gone, 0);
    ::waitpid(Gone, nullptr, 0);
    const QString Left = QStringLiteral("out/.arcwright-%1-0.part").arg(Gone);
    Dir.Put(Left + QStringLiteral("/f0/x.dds"), "half");
    ExtractDataSet(Set, Dir.Path("out"));
    EXPECT_TRUE(Hidden(Dir.Path("out")).isEmpty());
    EXPECT_THAT(Dir.Files().filter("out/"), ElementsAre("out/f0/x.dds", "out/f1/x.dds"));
}

TEST(DataSetExtract, FilesThatFailLeaveNoEmptyFolderAndLargeOnesComeWhole) {
    TScratch Dir;
    // Larger than any piece a copy goes in, with no two pieces alike.
    QByteArray Large(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < Large.size(); ++i)
        Large[i] = char((i * 7 + i / 4093) & 0xFF);
    Dir.Put("data/textures/large.dds", Large);
    Dir.Put("data/meshes/gone/deeper/m.nif", "removed after the set was read");
    const QString Archive =
        Dir.Put("a.bsa", BuildArchive({{"textures\\large.dds", "overridden"}, {"b\\c.txt", "c"}}));
    const TDataSet Set({{Dir.Path("data")}, {Archive}, {}});
    ASSERT_TRUE(QFile::remove(Dir.Path("data/meshes/gone/deeper/m.nif")));
    const TSetExtractResult R = ExtractDataSet(Set, Dir.Path("out"));
    ASSERT_EQ(R.Failures.size(), 1u);
    EXPECT_EQ(R.Failures[0].Entry, "meshes\\gone\\deeper\\m.nif");
    EXPECT_THAT(R.Failures[0].Reason.toStdString(),
                HasSubstr(Dir.Path("data/meshes/gone/deeper/m.nif").toStdString()));
    EXPECT_EQ(R.Written, 2);
    EXPECT_EQ(Dir.Read("out/textures/large.dds"), Large);
    EXPECT_EQ(Dir.Read("out/b/c.txt"), "c");
    EXPECT_FALSE(Dir.Exists("out/meshes"));
}

TEST(DataSet, AModelLargerThanAnyModelIsNamedAndTheRestChecked) {
    TScratch Dir;
    Dir.Put("data/meshes/huge.nif", "");
    ASSERT_EQ(::truncate(QFile::encodeName(Dir.Path("data/meshes/huge.nif")).constData(),
                         qint64(100) << 20),
              0); // sparse: no disk is spent on it
    Dir.Put("data/meshes/small.nif", MakeNif({"none.dds"}));
    const TDataSet Set({{Dir.Path("data")}, {}, {}});
    const TSetMissingTextures Report = Set.MissingTextures();
    ASSERT_EQ(Report.Models.size(), 1u);
    EXPECT_EQ(Set.PathName(Report.Models[0].Path), "meshes\\small.nif");
    ASSERT_EQ(Report.Unreadable.size(), 1);
    EXPECT_THAT(Report.Unreadable[0].toStdString(),
                HasSubstr("meshes\\huge.nif (" + Dir.Path("data").toStdString() +
                          "): too large to be a model"));
}

TEST(DataSetExtract, RefusesToReplaceTheConfigurationFileTheSetCameFrom) {
    TScratch Dir;
    Dir.Put("data/openmw.cfg", "data=/somewhere/else\n");
    Dir.Put("data/x.dds", "x");
    const QString Config = Dir.Put("cfg/openmw.cfg", "data=../data\n");
    TDataSet Set(DataSetSourcesOf(Config));
    Set.SetConfigFile(Config);
    const TFileError E = CaughtFileError([&] { ExtractDataSet(Set, Dir.Path("cfg")); });
    EXPECT_EQ(E.Failure(), TFailure::TargetInSet);
    EXPECT_THAT(E.Reason().toStdString(), HasSubstr("would replace its configuration file"));
    EXPECT_EQ(Dir.Read("cfg/openmw.cfg"), "data=../data\n");
    // Beside it, where nothing lands on it, is fine.
    EXPECT_EQ(ExtractDataSet(Set, Dir.Path("cfg/out")).Written, 2);
}
