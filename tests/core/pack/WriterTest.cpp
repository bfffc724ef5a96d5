/*
 * Packs sets of source files with TBSAPackWriter and checks the archive it writes in three ways:
 * byte for byte against an archive the fixture builder lays out by its own code, by reading
 * entries back through TBSA, and by the order of its entries. Every test calls AddFile for each
 * source, then FinalizeHeader, which sorts the entries by hash key, and then WriteBSAFile, which
 * reads the sources and writes the file. The failure tests cover a missing, changed, oversized,
 * non-regular or unencodable source and an unwritable target. In each case they expect a
 * TFileError naming the cause, and they check that any earlier archive at the target is left
 * untouched.
 */
#include "core/archive/BSAUnit.h"
#include "core/pack/BSAPackWriter.h"
#include "core/platform/CodePage.h"
#include "core/platform/Interrupt.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <csignal>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// One file to pack: the name it gets inside the archive, and the bytes written to its source file
// on disk.
struct TSource {
    QString Name;
    QByteArray Data;
};

// Writes the sources to disk, packs them and returns the archive's bytes.
QByteArray Pack(TScratch& Dir, const std::vector<TSource>& Sources, IProgress* Progress = nullptr) {
    // The writer is told the entry count up front. Each source goes to its own numbered file under
    // src/, so equal archive names or empty data never share a path on disk.
    TBSAPackWriter Writer(qint32(Sources.size()));
    Writer.FProgress = Progress;
    int i = 0;
    for (const auto& S : Sources)
        Writer.AddFile(S.Name, Dir.Put(QStringLiteral("src/%1").arg(i++), S.Data));
    Writer.FinalizeHeader();
    // WriteBSAFile reports success as a bool. A false result fails the test, but Pack still
    // returns whatever the output file then holds.
    EXPECT_TRUE(Writer.WriteBSAFile(Dir.Path("out.bsa")));
    return Dir.Read("out.bsa");
}

// The progress bar doubles as a hook: its maximum is set before any source
// is read.
class THookProgress final : public IProgress {
public:
    // Called from SetMax, which the writer calls before reading any source, so a test can change a
    // source between FinalizeHeader and the copy.
    std::function<void()> OnMax;
    void SetMax(int) override {
        if (OnMax) OnMax();
    }
    void SetPosition(int) override {}
    void SetVisible(bool) override {}
};

} // namespace

TEST(Writer, EmptyArchiveIsTheHeaderAlone) {
    TScratch Dir;
    // With no entries, the whole output is the fixed 12-byte header.
    EXPECT_EQ(Pack(Dir, {}), QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12));
}

TEST(Writer, OutputIsTheFormatByteForByte) {
    TScratch Dir;
    // Edge cases in one archive: mixed case, a Cyrillic name, a one-character name, an empty file,
    // and a file of 3 << 19 = 1,572,864 bytes.
    std::vector<TSource> Sources = {
        {"Meshes\\A.nif", QByteArray(100, 'a')},
        {"textures\\b.dds", QByteArray(50, 'b')},
        {"textures\\Дракон.dds", "dragon"},
        {"x", "one-character name"},
        {"empty\\zero.txt", ""},
        {"sound\\fx\\hit.wav", "wav"},
        {"music\\large.mp3", QByteArray(3 << 19, 'L')}}; // streamed, not batched
    for (int i = 0; i < 150; ++i)                        // several batches of small files
        Sources.push_back(
            {QStringLiteral("many\\%1.txt").arg(i), QByteArray(i * 7, char('0' + i % 10))});
    const QByteArray Written = Pack(Dir, Sources);

    // The same entries laid out independently, lower-cased, in key order.
    std::vector<std::pair<quint64, TFixtureEntry>> Keyed;
    for (const auto& S : Sources) {
        // Expected entries are built from the lower-cased name, hashed with CalcHash and stored in
        // the code page through UnicodeToAnsi, as the writer stores them.
        const QString Lower = S.Name.toLower();
        quint32 H1 = 0, H2 = 0;
        CalcHash(Lower, H1, H2);
        Keyed.push_back({MakeHashSortKey(H1, H2), TFixtureEntry{UnicodeToAnsi(Lower), S.Data}});
    }
    // stable_sort keeps any entries with equal keys in adding order, and the byte comparison then
    // expects the writer to order them the same way.
    std::stable_sort(Keyed.begin(), Keyed.end(),
                     [](auto& L, auto& R) { return L.first < R.first; });
    std::vector<TFixtureEntry> Expected;
    for (auto& K : Keyed)
        Expected.push_back(K.second);
    // BuildArchive writes the archive from the sorted list by its own code, so any difference in
    // entry order, offsets, name bytes or data fails this equality.
    EXPECT_EQ(Written, BuildArchive(Expected));
}

TEST(Writer, TwoEntryExampleAndReadBack) {
    TScratch Dir;
    const QByteArray Bytes = Pack(
        Dir, {{"meshes\\a.nif", QByteArray(100, 'a')}, {"textures\\b.dds", QByteArray(50, 'b')}});
    EXPECT_EQ(Bytes.size(), 230);
    EXPECT_EQ(PeekInt(Bytes, 4), 52);
    TBSA Bsa(Dir.Path("out.bsa"), nullptr);
    // The order inside the archive follows the two names' hash keys, so the test finds which name
    // came first and checks the offsets for either order.
    ASSERT_EQ(Bsa.Count(), 2);
    const int First = Bsa.Items(0).FileName == "meshes\\a.nif" ? 0 : 1;
    EXPECT_EQ(PeekInt(Bytes, 16), 0);                     // first data offset
    EXPECT_EQ(PeekInt(Bytes, 24), First == 0 ? 100 : 50); // second starts after the first
    // 13 is one past the 12 characters of "meshes\\a.nif", and 15 is one past the 14 characters of
    // "textures\\b.dds", so the second name starts one byte after the first name ends.
    EXPECT_EQ(PeekInt(Bytes, 32), First == 0 ? 13 : 15);  // second name offset
    QByteArray Data;
    // Reading an entry back through TBSA checks the written tables from the reader's side, not
    // only as raw bytes.
    EXPECT_TRUE(Bsa.ExtractFileToStream(Data, QStringLiteral("textures\\b.dds")));
    EXPECT_EQ(Data, QByteArray(50, 'b'));
}

TEST(Writer, MixedCaseAndDuplicatesAndShortNames) {
    TBSAPackWriter Writer(3);
    TScratch Dir;
    // Both names spell the same path in different case, so after lower-casing they share a name
    // and both hashes. Both are still kept as separate entries, as Count() of 3 confirms below.
    Writer.AddFile("Meshes\\A.NIF", Dir.Put("a", "1"));
    Writer.AddFile("meshes\\a.nif", Dir.Put("b", "2"));
    Writer.AddFile("q", Dir.Put("c", "3"));
    // Entries() stays in adding order until FinalizeHeader sorts it.
    const auto& E = Writer.Entries();
    EXPECT_EQ(E[0].FileName, "meshes\\a.nif");
    EXPECT_EQ(E[0].Hash1, E[1].Hash1);
    EXPECT_EQ(E[0].Hash2, E[1].Hash2);
    // A one-character name gets zero for both hashes and for its sort key, so after sorting it
    // comes before every other entry.
    EXPECT_EQ(E[2].Hash1, 0u);
    EXPECT_EQ(E[2].Hash2, 0u);
    EXPECT_EQ(E[2].HashSortKey, 0u);
    Writer.FinalizeHeader();
    EXPECT_EQ(Writer.Entries()[0].FileName, "q"); // key 0 sorts first
    Writer.WriteBSAFile(Dir.Path("out.bsa"));
    TBSA Bsa(Dir.Path("out.bsa"), nullptr);
    EXPECT_EQ(Bsa.Count(), 3);
    // The two same-name entries sit next to each other after the sort, at positions 1 and 2 behind
    // "q".
    EXPECT_EQ(Bsa.Items(1).FileName, Bsa.Items(2).FileName);
}

TEST(Writer, SortsAManyEntryArchiveByKey) {
    TScratch Dir;
    const QString Src = Dir.Put("src", "s");
    TBSAPackWriter Writer(3000);
    // i % 2500 makes names 0 to 499 appear twice, so the sort has to handle 500 pairs of equal
    // keys among 3000 entries.
    for (int i = 0; i < 3000; ++i)
        Writer.AddFile(QStringLiteral("f\\%1.dat").arg(i % 2500), Src);
    Writer.FinalizeHeader();
    for (size_t i = 1; i < Writer.Entries().size(); ++i)
        ASSERT_LE(Writer.Entries()[i - 1].HashSortKey, Writer.Entries()[i].HashSortKey);
}

TEST(Writer, ProgressCountsCopiedEntries) {
    TScratch Dir;
    TRecordingProgress Progress;
    Pack(Dir, {{"a\\1", "1"}, {"a\\2", "2"}}, &Progress);
    // SetMax comes first with the entry count. Position 0 is reported before the bar is shown,
    // then one position per copied entry, and the bar is hidden at the end.
    EXPECT_THAT(Progress.Calls, ElementsAre("max 2", "pos 0", "show", "pos 1", "pos 2", "hide"));
}

// A signal after the last source is copied: the archive is written whole,
// and the caller hears of the signal.
TEST(Writer, ASignalAfterTheLastSourceStillEndsIt) {
    // The handlers have to be in place before raise(SIGTERM) runs. Otherwise the signal's default
    // action would end the test process instead of being recorded for InterruptSignal.
    InstallInterruptHandlers();
    class TSignallingAtTheEnd final : public IProgress {
    public:
        void SetMax(int Max) override { FMax = Max; }
        void SetPosition(int Position) override {
            // Raises only when the position reaches the maximum, that is, after the last source is
            // copied. The FMax > 0 check keeps a SetPosition that arrives before SetMax from
            // raising.
            if (FMax > 0 && Position == FMax) ::raise(SIGTERM);
        }
        void SetVisible(bool) override {}

    private:
        int FMax = 0;
    } Progress;
    TScratch Dir;
    TBSAPackWriter Writer(2);
    Writer.FProgress = &Progress;
    Writer.AddFile("a\\1.txt", Dir.Put("src/1", "one"));
    Writer.AddFile("a\\2.txt", Dir.Put("src/2", "two"));
    Writer.FinalizeHeader();
    // TInterrupted is thrown only after the archive is complete, as the read-back of both entries
    // below shows.
    EXPECT_THROW(Writer.WriteBSAFile(Dir.Path("out.bsa")), TInterrupted);
    EXPECT_EQ(InterruptSignal(), SIGTERM);
    // Clears the recorded signal so later tests in the same process do not see it.
    ResetInterrupt();
    TBSA Bsa(Dir.Path("out.bsa"), nullptr);
    EXPECT_EQ(Bsa.Count(), 2);
}

TEST(WriterFailure, MissingSourceLeavesTheExistingArchiveAlone) {
    TScratch Dir;
    // The target already holds other bytes, which must survive the failed write.
    Dir.Put("out.bsa", "precious old archive");
    TBSAPackWriter Writer(2);
    Writer.AddFile("a\\ok.txt", Dir.Put("ok.txt", "ok"));
    // gone.txt is only named and never created, so the failure comes during WriteBSAFile, not at
    // AddFile.
    Writer.AddFile("a\\gone.txt", Dir.Path("gone.txt"));
    Writer.FinalizeHeader();
    try {
        Writer.WriteBSAFile(Dir.Path("out.bsa"));
        FAIL();
    } catch (const TFileError& E) {
        EXPECT_THAT(E.what(), HasSubstr("gone.txt"));
    }
    EXPECT_EQ(Dir.Read("out.bsa"), "precious old archive");
    EXPECT_EQ(Dir.Files(), (QStringList{"ok.txt", "out.bsa"})); // no temporary file left behind
}

TEST(Writer, SourcesAreMeasuredWhenTheirDataIsWritten) {
    // The new contents are once longer and once shorter than the 4 bytes present at AddFile, so a
    // size taken earlier would either cut the data or misplace it.
    for (const QByteArray& Now : {QByteArray("longer than before"), QByteArray("b")}) {
        TScratch Dir;
        TBSAPackWriter Writer(2);
        Writer.AddFile("a.txt", Dir.Put("a.txt", "aaaa"));
        Writer.AddFile("b.txt", Dir.Put("b.txt", "bbbb"));
        Writer.FinalizeHeader();
        THookProgress Hook; // runs after the files were added, before they are read
        // The hook rewrites b.txt after FinalizeHeader. The extracted b.txt must match the new
        // bytes, and a.txt must still read back unchanged, whatever its place in the order.
        Hook.OnMax = [&] { Dir.Put("b.txt", Now); };
        Writer.FProgress = &Hook;
        Writer.WriteBSAFile(Dir.Path("out.bsa"));
        TBSA Bsa(Dir.Path("out.bsa"), nullptr);
        QByteArray Data;
        EXPECT_TRUE(Bsa.ExtractFileToStream(Data, QStringLiteral("b.txt")));
        EXPECT_EQ(Data, Now);
        EXPECT_TRUE(Bsa.ExtractFileToStream(Data, QStringLiteral("a.txt")));
        EXPECT_EQ(Data, "aaaa");
    }
}

TEST(WriterFailure, ArchivesBeyond32BitOffsetsAreRefusedBeforeWriting) {
    TScratch Dir;
    const QString Big = Dir.Put("big.bin", "");
    // truncate makes a sparse file of 2^31 − 100 = 2,147,483,548 bytes without writing them. With
    // the 200-byte small file, the data totals 2,147,483,748 bytes, past 2,147,483,647, the
    // largest signed 32-bit value.
    ASSERT_EQ(::truncate(QFile::encodeName(Big).constData(), (qint64(1) << 31) - 100), 0); // sparse
    const QString Small = Dir.Put("small.bin", QByteArray(200, 's'));
    TBSAPackWriter Writer(2);
    Writer.AddFile("big.bin", Big);
    Writer.AddFile("small.bin", Small);
    Writer.FinalizeHeader();
    try {
        Writer.WriteBSAFile(Dir.Path("out.bsa"));
        FAIL();
    } catch (const TFileError& E) {
        EXPECT_THAT(E.what(), HasSubstr("out.bsa"));
        EXPECT_THAT(E.what(), HasSubstr("at most"));
    }
    // Refused before writing: no output file is created, not even an empty one.
    EXPECT_FALSE(Dir.Exists("out.bsa"));
}

TEST(WriterFailure, UnwritableTargetNamesIt) {
    TScratch Dir;
    // An empty writer is enough here, because the failure comes from creating the target in a
    // folder that does not exist.
    TBSAPackWriter Writer(0);
    Writer.FinalizeHeader();
    try {
        Writer.WriteBSAFile(Dir.Path("no/such/folder/out.bsa"));
        FAIL();
    } catch (const TFileError& E) {
        EXPECT_THAT(E.what(), HasSubstr("no/such/folder/out.bsa"));
    }
}

TEST(WriterFailure, AFailureAmongManyBatchesStopsTheWriteAndNamesTheSource) {
    TScratch Dir;
    Dir.Put("out.bsa", "precious old archive");
    TBSAPackWriter Writer(600); // runs for both workers, several times over
    for (int i = 0; i < 600; ++i)
        Writer.AddFile(QStringLiteral("f\\%1.txt").arg(i),
                       i == 451 ? Dir.Path("src/gone.txt")
                                : Dir.Put(QStringLiteral("src/%1.txt").arg(i), "data"));
    Writer.FinalizeHeader();
    try {
        Writer.WriteBSAFile(Dir.Path("out.bsa"));
        FAIL();
    } catch (const TFileError& E) {
        EXPECT_EQ(E.FileName(), Dir.Path("src/gone.txt"));
    }
    EXPECT_EQ(Dir.Read("out.bsa"), "precious old archive");
}

TEST(WriterFailure, SourcesThatAreNoLongerPlainFilesFailWithoutWaiting) {
    TScratch Dir;
    const QString Pipe = Dir.Path("pipe.dds");
    // Opening a FIFO for reading blocks until a writer opens it, so a writer that opened this
    // source would hang the test instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe).constData(), 0644), 0);
    const QString Real = Dir.Put("real.dds", "real");
    ASSERT_EQ(::symlink(QFile::encodeName(Real).constData(),
                        QFile::encodeName(Dir.Path("swapped.dds")).constData()),
              0);
    // A pipe where a file was; a link where the walk saw none.
    const std::pair<TDiskFile, const char*> Cases[] = {
        {TDiskFile{QFile::encodeName(Pipe), false}, "not a regular file"},
        {TDiskFile{QFile::encodeName(Pipe), true}, "not a regular file"},
        {TDiskFile{QFile::encodeName(Dir.Path("swapped.dds")), false}, "is a link now"},
    };
    // The second TDiskFile field says whether the source was seen as a link when it was listed.
    // The FIFO fails either way, while a link where none was seen fails as a link.
    for (const auto& [Source, Reason] : Cases) {
        TBSAPackWriter Writer(1);
        Writer.AddFile("a.dds", Source);
        Writer.FinalizeHeader();
        try {
            Writer.WriteBSAFile(Dir.Path("out.bsa"));
            ADD_FAILURE() << Reason;
        } catch (const TFileError& E) {
            EXPECT_THAT(E.Reason().toStdString(), HasSubstr(Reason));
        }
    }
    TBSAPackWriter Followed(1); // a link the walk saw is followed
    Followed.AddFile("a.dds", TDiskFile{QFile::encodeName(Dir.Path("swapped.dds")), true});
    Followed.FinalizeHeader();
    // With the flag set, the same link is followed to real.dds and the write succeeds.
    EXPECT_TRUE(Followed.WriteBSAFile(Dir.Path("out.bsa")));
}

TEST(WriterFailure, NamesTheCodePageCannotHoldAreAllListedBeforeWriting) {
    TScratch Dir;
    Dir.Put("out.bsa", "precious old archive");
    const QString Src = Dir.Put("src", "s");
    TBSAPackWriter Writer(4);
    Writer.AddFile(QStringLiteral("textures\\café.dds"), Src);
    Writer.AddFile(QStringLiteral("textures\\cafè.dds"), Src);   // would collapse into one
    Writer.AddFile(QStringLiteral("textures\\дракон.dds"), Src); // Cyrillic fits
    // The emoji is outside the code page. Together with é and è, the error counts 3 names and
    // lists each of them, while дракон, which fits, is left out.
    Writer.AddFile(QStringLiteral("textures\\\U0001F600.dds"), Src);
    Writer.FinalizeHeader();
    try {
        Writer.WriteBSAFile(Dir.Path("out.bsa"));
        FAIL();
    } catch (const TFileError& E) {
        EXPECT_THAT(E.Reason().toStdString(), HasSubstr("3 names"));
        for (const QString& Name :
             {QStringLiteral("café"), QStringLiteral("cafè"), QStringLiteral("\U0001F600")})
            EXPECT_TRUE(E.Reason().contains(Name)) << Name.toStdString();
        EXPECT_FALSE(E.Reason().contains(QStringLiteral("дракон")));
    }
    EXPECT_EQ(Dir.Read("out.bsa"), "precious old archive");
}
