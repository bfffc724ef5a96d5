/*
 * Tests the data set from both ends: the rank rule and path key that order copies, the reading of
 * an openmw.cfg-style file into folders, archive names and warnings, and the TDataSet built from
 * those sources. Each test builds its inputs in a TScratch folder with fixture builders, sometimes
 * pointing XDG variables elsewhere through TEnv. Sources reach a set either through
 * DataSetSourcesOf or directly as {folders, archives, given warnings}, where each given warning is
 * repeated among the set's own. The helpers below turn copies and warnings into string lists, so
 * whole orders can be compared with ElementsAre.
 */
#include "core/archive/DataSet.h"
#include "core/archive/BSAUnit.h"
#include "core/archive/DataSetConfig.h"
#include "core/archive/DataSetRule.h"
#include "core/platform/CaseInsensitivePath.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/Ba2Builder.h"
#include "tests/fixtures/Bsa10xBuilder.h"
#include "tests/support/ProvokedFailures.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The locations of every copy of Name, the winner first.
QStringList Locations(const TDataSet& Set, const QString& Name) {
    QStringList Out;
    // FindPath answers -1 for a name no provider holds, so an absent name gives an empty list
    // rather than a failed lookup.
    const int Path = Set.FindPath(Name);
    if (Path < 0) return Out;
    // CopiesOf lists copies winner first, so the first location is the one WinnerBytes reads.
    for (const TSetCopy& Copy : Set.CopiesOf(Path))
        Out << Set.CopyLocation(Copy);
    return Out;
}

// Flattens warnings to their texts, in the set's order, so messages can be compared whole and in
// sequence.
QStringList Texts(const std::vector<TSetWarning>& Warnings) {
    QStringList Out;
    for (const TSetWarning& W : Warnings)
        Out << W.Text();
    return Out;
}

// What Qt warns of while this lives ("Broken filename passed to function"
// when a path holding a NUL reaches its file functions).
class TQtWarnings {
public:
    // Installs Keep as the process-wide handler and keeps the previous one. The kept list is a
    // static shared by every instance, so it is cleared here to drop messages from earlier tests.
    TQtWarnings() : FOld(qInstallMessageHandler(&Keep)) { Messages().clear(); }
    // Restores the previous handler, so messages after this object is gone are handled as before.
    ~TQtWarnings() { qInstallMessageHandler(FOld); }
    // Copies are deleted because each copy's destructor would reinstall the same saved handler.
    TQtWarnings(const TQtWarnings&) = delete;
    TQtWarnings& operator=(const TQtWarnings&) = delete;
    // Static because Keep is a plain function pointer with no instance through which to reach a
    // member list.
    static QStringList& Messages() {
        static QStringList Kept;
        return Kept;
    }

private:
    // The message type and context are ignored: every kind of message is recorded, not only
    // warnings.
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& Text) {
        Messages() << Text;
    }
    QtMessageHandler FOld;
};

// The absolute Path spelled from the folder Base by way of ".." past the
// root, as a configuration file may spell it.
QString AboveTheRoot(const QString& Base, const QString& Path) {
    // Climbs one "../" per slash in Base plus two, then appends Path without its leading slash.
    // For example, Base "/t/s/cfg" has 3 slashes, giving 5 "../" before "t/s/x/retex". Three of
    // them reach the root, and the extra ones stay there, as the CleanAbsolutePath rows show.
    return QStringLiteral("../").repeated(Base.count(u'/') + 2) + Path.mid(1);
}

} // namespace

// A folder outranks any archive whatever the positions. Within one kind, the higher position wins.
// Equal ranks give false, so a provider never overrides itself.
TEST(DataSetRule, LooseFilesWinThenTheLaterListed) {
    using K = TProviderKind;
    const struct {
        TProviderRank A, B;
        bool AWins;
    } Rows[] = {
        {{K::Folder, 0}, {K::Archive, 9}, true},  // any folder over any archive
        {{K::Archive, 9}, {K::Folder, 0}, false}, //
        {{K::Folder, 2}, {K::Folder, 1}, true},   // the later folder (data-local is last)
        {{K::Folder, 1}, {K::Folder, 2}, false},  //
        {{K::Archive, 1}, {K::Archive, 0}, true}, // the later archive
        {{K::Archive, 0}, {K::Archive, 1}, false},
        {{K::Archive, 3}, {K::Archive, 3}, false}, // nothing outranks itself
    };
    // The failure message prints both kinds as numbers with their positions, so the failing row
    // can be found.
    for (const auto& Row : Rows)
        EXPECT_EQ(Outranks(Row.A, Row.B), Row.AWins)
            << int(Row.A.Kind) << Row.A.Position << " vs " << int(Row.B.Kind) << Row.B.Position;
}

// Keys lowercase every letter (Cyrillic too) and turn '/' into '\', so a loose file and an archive
// entry meet on one key. An empty name keys to an empty key.
TEST(DataSetRule, PathsCompareAsArchiveNames) {
    const struct {
        const char* Name;
        const char* Key;
    } Rows[] = {
        {"Textures\\TX_Wood.DDS", "textures\\tx_wood.dds"},
        {"textures/tx_wood.dds", "textures\\tx_wood.dds"},
        {"Meshes/Б/Дом.NIF", "meshes\\б\\дом.nif"},
        {"", ""},
    };
    for (const auto& Row : Rows)
        EXPECT_EQ(PathKey(QString::fromUtf8(Row.Name)), QString::fromUtf8(Row.Key)) << Row.Name;
}

TEST(DataSetConfig, ReadsFoldersArchivesTokensAndQuotes) {
    TScratch Dir;
    const TEnv Data("XDG_DATA_HOME", Dir.Path("xdata"));
    const TEnv Config("XDG_CONFIG_HOME", Dir.Path("xconfig"));
    const QString Cfg = Dir.Put("cfg/openmw.cfg", "# a comment\r\n"
                                                  "data=\"/games/Data Files\"\r\n"
                                                  "  data = rel/mods  \n"
                                                  "data-local=/first/local\n"
                                                  "data=\"/odd &\"name&&\" ignored\"\n"
                                                  "data-local=?userdata?data\n"
                                                  "data=?local?mods\n"
                                                  "data=?userconfig?more\n"
                                                  "data=?global?data\n"
                                                  "data=:colon\n" // no resource path
                                                  "resources=/elsewhere\n"
                                                  "fallback-archive=Morrowind.bsa\n"
                                                  "fallback-archive=\"Tribunal.bsa\"\n"
                                                  "data=\n"
                                                  "no equals sign\n");
    const TDataSetConfig C = ReadDataSetConfig(Cfg);
    // The later data-local (?userdata?data) replaces /first/local and goes last, after every data=
    // folder, whatever its place in the file.
    EXPECT_THAT(C.Folders,
                ElementsAre("/games/Data Files", Dir.Path("cfg/rel/mods"), "/odd \"name&",
                            Dir.Path("xconfig/openmw/more"), "/usr/share/games/openmw/data",
                            Dir.Path("cfg/:colon"), Dir.Path("xdata/openmw/data")));
    EXPECT_THAT(C.ArchiveNames, ElementsAre("Morrowind.bsa", "Tribunal.bsa"));
    ASSERT_EQ(C.Warnings.size(), 1);
    EXPECT_THAT(C.Warnings[0].Text().toStdString(), HasSubstr("openmw.cfg:7: "));
    EXPECT_THAT(C.Warnings[0].Text().toStdString(), HasSubstr("?local?"));
    // A missing configuration file is an error naming that file, not an empty result.
    EXPECT_EQ(CaughtFileError([&] { ReadDataSetConfig(Dir.Path("none.cfg")); }).FileName(),
              Dir.Path("none.cfg"));
}

TEST(DataSetConfig, ArchivesComeFromTheHighestFolderHoldingThem) {
    TScratch Dir;
    // The archive names are found without regard to case. SHARED.bsa sits in both folders, and the
    // later-listed folder "high" supplies it.
    Dir.Put("low/Shared.BSA", BuildArchive({}));
    Dir.Put("high/shared.bsa", BuildArchive({}));
    Dir.Put("low/only.bsa", BuildArchive({}));
    const QString Cfg = Dir.Put("openmw.cfg", "data=low\ndata=high\nfallback-archive=only.bsa\n"
                                              "fallback-archive=SHARED.bsa\n"
                                              "fallback-archive=gone.bsa\n");
    const TDataSetSources S = DataSetSourcesOf(Cfg);
    // Archives keep their fallback-archive order: only.bsa first, then shared.bsa. The unfound
    // gone.bsa yields exactly one warning.
    EXPECT_THAT(S.Archives, ElementsAre(Dir.Path("low/only.bsa"), Dir.Path("high/shared.bsa")));
    ASSERT_EQ(S.Warnings.size(), 1);
    EXPECT_THAT(S.Warnings[0].Text().toStdString(), HasSubstr("gone.bsa"));
    const TEnv Config("XDG_CONFIG_HOME", QStringLiteral("/x/conf"));
    // The default path is XDG_CONFIG_HOME followed by openmw/openmw.cfg.
    EXPECT_EQ(DefaultDataSetConfig(), "/x/conf/openmw/openmw.cfg");
}

// The system reads a path only up to a NUL: such a value would name
// another folder (or, below its subfolders, the folder itself again).
TEST(DataSetConfig, AValueHoldingANulIsRefusedWithItsLineAndTheRestRead) {
    TScratch Dir;
    Dir.Put("flat/x.txt", "flat");
    Dir.Put("good/y.txt", "good");
    // Built from a pointer and a length, because a C string literal would end at the NUL; the two
    // bytes are NUL then 'x'.
    const QByteArray Nul("\0x", 2);
    const QString Cfg =
        Dir.Put("openmw.cfg", "data=flat" + Nul + "\ndata=good\n" + "fallback-archive=a" + Nul +
                                  ".bsa\n" + "data-local=\"q&" + Nul + "\"\n");
    // Captures Qt's messages, so the last check can show that no NUL path reached Qt's file
    // functions.
    const TQtWarnings Qt;
    const TDataSetConfig C = ReadDataSetConfig(Cfg);
    EXPECT_THAT(C.Folders, ElementsAre(Dir.Path("good")));
    EXPECT_TRUE(C.ArchiveNames.isEmpty());
    const QString Skipped =
        QStringLiteral(" holds a NUL character, which no path can hold; skipped");
    EXPECT_THAT(Texts(C.Warnings),
                ElementsAre(Cfg + ":1: the value flat" + QChar(0) + "x" + Skipped,
                            Cfg + ":3: the value a" + QChar(0) + "x.bsa" + Skipped,
                            Cfg + ":4: the value q" + QChar(0) + "x" + Skipped));
    for (const TSetWarning& W : C.Warnings)
        EXPECT_EQ(W.Kind, TSetWarning::TKind::NulInPath);

    // Given to a set directly, such a source is refused as well, before any
    // file function sees it.
    const QString Flat = Dir.Path("flat") + QChar(0) + "x";
    const QString Archive = Dir.Path("good/y.txt") + QChar(0) + ".bsa";
    // Passed straight to the constructor, the bad folder and archive never become providers. Good
    // is the one provider left.
    const TDataSet Set({{Flat, Dir.Path("good")}, {Archive}, {}});
    EXPECT_EQ(Set.ProviderCount(), 1);
    // If flat were read up to the NUL, x.txt would be found there. The -1 shows the folder was not
    // opened.
    EXPECT_EQ(Set.FindPath("x.txt"), -1);
    EXPECT_THAT(Locations(Set, "y.txt"), ElementsAre(Dir.Path("good/y.txt")));
    // The set reports the refused archive before the refused folder.
    EXPECT_THAT(Texts(Set.Warnings()), ElementsAre(Archive + Skipped, Flat + Skipped));
    EXPECT_TRUE(Qt.Messages().isEmpty()) << Qt.Messages().join('\n').toStdString();
}

TEST(DataSetConfig, PathsAreCleanAndAbsolute) {
    const QString Here = QDir::currentPath();
    const struct {
        const char *Path, *Base, *Clean;
    } Rows[] = {
        {"/../../x", "", "/x"}, // the system stays at the root
        {"/..", "", "/"},          {"../../..", "/a", "/"},       {"b/../../../c/", "/a", "/c"},
        {"//a/./b//", "", "/a/b"}, {"/.../x", "", "/.../x"},      // names, not ".."
        {"/..x/y", "", "/..x/y"},  {":colon", "/a", "/a/:colon"}, // no resource path
        {"rel", "", nullptr},                                     // below the current folder
    };
    // Relative paths join Base, or the current folder when Base is empty; "." and doubled slashes
    // vanish, and ".." pops a component but never past the root. For example, "b/../../../c/" on
    // "/a" goes /a/b, /a, /, /, then /c. "..." and "..x" are ordinary names.
    for (const auto& Row : Rows)
        EXPECT_EQ(CleanAbsolutePath(Row.Path, Row.Base),
                  Row.Clean ? QString(Row.Clean) : Here + "/" + Row.Path)
            << Row.Path;
}

// Each data folder is looked at once: names are looked for only in those
// there are, so a thousand missing folders cost a thousand looks, not one
// per folder and name.
TEST(DataSetConfig, MissingFoldersAreLookedAtOnceWhateverTheNames) {
    TScratch Dir;
    Dir.Put("real/Found.BSA", BuildArchive({}));
    // The bound checked below is 2000 + 1 + 50 = 2051 looks, while one look per folder and name
    // would be about 2001 × 51.
    constexpr int Missing = 2000, Names = 50;
    QByteArray Text = "data=real\n";
    for (int f = 0; f < Missing; ++f)
        Text += "data=missing" + QByteArray::number(f) + "\n";
    for (int n = 0; n < Names; ++n)
        Text += "fallback-archive=name" + QByteArray::number(n) + ".bsa\n";
    Text += "fallback-archive=found.bsa\n";
    const QString Cfg = Dir.Put("openmw.cfg", Text);
    // The cache is passed in so its DiskLooks counter can be read after the sources are found.
    TCaseInsensitiveFolders Folders;
    const TDataSetSources S = DataSetSourcesOf(Cfg, Folders);
    EXPECT_THAT(S.Archives, ElementsAre(Dir.Path("real/Found.BSA")));
    ASSERT_EQ(S.Warnings.size(), size_t(Names));
    for (int n = 0; n < Names; ++n) {
        EXPECT_EQ(S.Warnings[size_t(n)].Kind, TSetWarning::TKind::ArchiveNotFound);
        EXPECT_EQ(S.Warnings[size_t(n)].Subject, QStringLiteral("name%1.bsa").arg(n));
    }
    const qint64 Looks = Folders.DiskLooks();
    // At most one look per data folder plus one per name searched in the real folder.
    EXPECT_LE(Looks, Missing + 1 + Names);
    // A missing folder is remembered as such: asked again, it costs nothing.
    for (int n = 0; n < Names; ++n)
        EXPECT_EQ(Folders.Find(Dir.Path("missing7"), QStringLiteral("name%1.bsa").arg(n)),
                  QString());
    EXPECT_EQ(Folders.DiskLooks(), Looks);
}

TEST(DataSet, EachPathHasItsProvidersWinnerFirst) {
    TScratch Dir;
    const QString A = Dir.Put("a.bsa", BuildArchive({{"Textures\\Wood.dds", "archive a"},
                                                     {"meshes\\chair.nif", "chair"},
                                                     {"textures\\wood.DDS", "a again"}}));
    const QString B = Dir.Put("b.bsa", BuildArchive({{"textures\\wood.dds", "archive b"}}));
    Dir.Put("data1/Textures/WOOD.dds", "folder 1");
    Dir.Put("data2/textures/wood.dds", "folder 2");
    Dir.Put("data2/textures/only.dds", "only");
    Dir.Put("local/readme.txt", "local");
    const TDataSet Set({{Dir.Path("data1"), Dir.Path("data2"), Dir.Path("local")}, {A, B}, {}});
    // The later folder data2 wins over data1, both win over archives, and the later archive b wins
    // over a. a.bsa holds two entries on this key, and only one copy of a is listed.
    EXPECT_THAT(Locations(Set, "TEXTURES/wood.dds"),
                ElementsAre(Dir.Path("data2/textures/wood.dds"),
                            Dir.Path("data1/Textures/WOOD.dds"), B, A));
    EXPECT_THAT(Locations(Set, "meshes\\chair.nif"), ElementsAre(A));
    EXPECT_EQ(Set.FindPath("textures\\none.dds"), -1);
    EXPECT_EQ(Set.WinnerBytes(Set.FindPath("textures\\wood.dds")), "folder 2");
    EXPECT_EQ(Set.WinnerBytes(Set.FindPath("meshes\\chair.nif")), "chair");
    const std::vector<TSetCopy> Copies = Set.CopiesOf(Set.FindPath("textures\\wood.dds"));
    EXPECT_EQ(Set.CopyBytes(Copies[2]), "archive b");
    // Of a's two entries on one key, the first in its table is the copy answered.
    EXPECT_EQ(Set.CopyBytes(Copies[3]), "archive a"); // an archive answers with its first entry
    // Four keys: the wood texture, the chair, only.dds and readme.txt.
    EXPECT_EQ(Set.PathCount(), 4);
    EXPECT_TRUE(Set.Warnings().empty());
    // Browsed as an archive is.
    EXPECT_NE(Set.Root().GetBSAFolder("textures\\"), nullptr);
}

// A set of every format: archives are providers whatever their
// generation, resolved by the one rule, their copies unpacked.
TEST(DataSet, ArchivesOfEveryFormatAreProvidersAlike) {
    TScratch Dir;
    const QString Old =
        Dir.Put("old.bsa",
                BuildArchive({{"textures\\rock.dds", "version 256"}, {"meshes\\a.nif", "old a"}}));
    const QString Packed =
        Dir.Put("packed.bsa", BuildBsa10x({{"textures", "rock.dds", "version 105"},
                                           {"meshes", "b.nif", QByteArray(500, 'b')}},
                                          {105, 0x3, false, true}));
    const QString General =
        Dir.Put("general.ba2", BuildBa2General({{"textures\\rock.dds", "ba2", true},
                                                {"meshes\\a.nif", QByteArray(300, 'n'), true}}));
    Dir.Put("data/textures/rock.dds", "loose");
    const TDataSet Set({{Dir.Path("data")}, {Old, Packed, General}, {}});
    EXPECT_TRUE(Set.Warnings().empty());
    // Among archives only list position counts, not format: general.ba2, listed last, wins over
    // packed.bsa and old.bsa, and the loose file wins over all.
    EXPECT_THAT(Locations(Set, "textures\\rock.dds"),
                ElementsAre(Dir.Path("data/textures/rock.dds"), General, Packed, Old));
    EXPECT_EQ(Set.WinnerBytes(Set.FindPath("textures\\rock.dds")), "loose");
    const std::vector<TSetCopy> Copies = Set.CopiesOf(Set.FindPath("textures\\rock.dds"));
    EXPECT_EQ(Set.CopyBytes(Copies[1]), "ba2");
    EXPECT_EQ(Set.CopyBytes(Copies[2]), "version 105");
    EXPECT_EQ(Set.WinnerBytes(Set.FindPath("meshes\\a.nif")), QByteArray(300, 'n'));
    // b.nif exists only in the Bsa10x archive, so its 500 bytes must come from that format's
    // entry.
    EXPECT_EQ(Set.WinnerBytes(Set.FindPath("meshes\\b.nif")), QByteArray(500, 'b'));
}

TEST(DataSet, ConflictsAndTheirPairs) {
    TScratch Dir;
    const QString A = Dir.Put("a.bsa", BuildArchive({{"x\\1", "a"}, {"x\\2", "a"}, {"x\\3", "a"}}));
    const QString B = Dir.Put("b.bsa", BuildArchive({{"x\\2", "b"}, {"x\\3", "b"}}));
    Dir.Put("d/x/3", "d");
    Dir.Put("d/x/4", "d");
    const TDataSet Set({{Dir.Path("d")}, {A, B}, {}});
    std::vector<QString> Names;
    // Only paths with more than one copy are listed: x\2 (a, b) and x\3 (a, b, d). x\1 and x\4
    // have one copy each.
    for (const qint32 P : Set.Overridden())
        Names.push_back(Set.PathName(P).toString());
    EXPECT_THAT(Names, ElementsAre("x\\2", "x\\3"));
    QStringList Pairs;
    for (const TOverridePair& P : Set.OverridePairs())
        Pairs << QStringLiteral("%1>%2:%3")
                     .arg(QFileInfo(Set.ProviderPath(P.Winner)).fileName(),
                          QFileInfo(Set.ProviderPath(P.Overridden)).fileName())
                     .arg(P.Count);
    // Pairs count the path's winner against each loser only. x\3 gives d>a and d>b but not b>a, so
    // b>a.bsa counts just x\2.
    EXPECT_THAT(Pairs, ElementsAre("b.bsa>a.bsa:1", "d>a.bsa:1", "d>b.bsa:1"));
}

TEST(DataSet, HostileSourcesAreWarnedOfAndTheRestResolved) {
    TScratch Dir;
    // Each troubled entry must appear in the warnings, while ok.txt beside them is still resolved.
    const QString Tree = MakeTroubledTree(Dir); // a link loop, a dangling link, a pipe …
    const QString Good = Dir.Put("good.bsa", BuildArchive({{"a\\b.txt", "good"}}));
    const QString Text = Dir.Put("text.bsa", "no archive at all");
    const QString Gone = Dir.Path("gone.bsa");
    const QString File = Dir.Put("file", "a file, not a folder");
    // A non-archive file, an absent archive, a file given as a folder and an absent folder each
    // add a warning, and the given warning is kept among them.
    const TDataSet Set({{Tree, File, Dir.Path("none")},
                        {Text, Good, Gone},
                        {TSetWarning(QStringLiteral("given"))}});
    EXPECT_THAT(Locations(Set, "ok.txt"), ElementsAre(Tree + "/ok.txt"));
    EXPECT_THAT(Locations(Set, "a\\b.txt"), ElementsAre(Good));
    QStringList Lines;
    for (const TSetWarning& W : Set.Warnings())
        Lines << W.Text();
    const std::string All = Lines.join('\n').toStdString();
    for (const QString& Named : {Tree + "/loop", Tree + "/dangling", Text, Gone, File,
                                 Dir.Path("none"), QStringLiteral("given")})
        EXPECT_THAT(All, HasSubstr(Named.toStdString()));
    // A file that vanishes once the set is read: its bytes are an error naming it.
    QFile::remove(Tree + "/ok.txt");
    EXPECT_EQ(CaughtFileError([&] { Set.WinnerBytes(Set.FindPath("ok.txt")); }).FileName(),
              Tree + "/ok.txt");
}

// The same folder or archive named twice (a global and a user file, say)
// is one provider at its later place, never overriding itself.
TEST(DataSet, ASourceNamedTwiceIsOneProviderAtItsLaterPlace) {
    TScratch Dir;
    const QString A = Dir.Put("a.bsa", BuildArchive({{"x.txt", "a"}, {"y.txt", "a"}}));
    const QString B = Dir.Put("b.bsa", BuildArchive({{"x.txt", "b"}}));
    Dir.Put("d1/y.txt", "d1");
    Dir.Put("d2/y.txt", "d2");
    const TDataSet Set(
        {{Dir.Path("d1"), Dir.Path("d2"), Dir.Path("d1/../d1")}, {A, B, Dir.Path("./a.bsa")}, {}});
    EXPECT_EQ(Set.ProviderCount(), 4);
    EXPECT_THAT(Locations(Set, "x.txt"), ElementsAre(A, B)); // a.bsa now above b.bsa
    EXPECT_THAT(Locations(Set, "y.txt"),
                ElementsAre(Dir.Path("d1/y.txt"), Dir.Path("d2/y.txt"), A));
    // x.txt and y.txt each have several copies, and no pair sets a provider against itself.
    EXPECT_TRUE(Set.Overridden().size() == 2u);
    for (const TOverridePair& P : Set.OverridePairs())
        EXPECT_NE(P.Winner, P.Overridden);
    // One warning for each doubly named source.
    ASSERT_EQ(Set.Warnings().size(), 2u);
    EXPECT_EQ(Set.Warnings()[0].Kind, TSetWarning::TKind::Twice);
    EXPECT_THAT(Set.Warnings()[0].Text().toStdString(), HasSubstr("named twice"));
}

// A source is the folder or archive it is on disk, however it is spelled:
// by a path, by ".." past the root, through a link. Named again, it is one
// provider at its later place, printed as that place spells it, clean.
TEST(DataSet, OneSourceSpelledManyWaysIsOneProvider) {
    TScratch Dir;
    Dir.Put("x/retex/t.dds", "retex");
    const QString Cfg =
        Dir.Put("cfg/openmw.cfg",
                QStringLiteral("data=%1\ndata=%2\ndata=retexlink\n")
                    .arg(Dir.Path("x/retex"), AboveTheRoot(Dir.Path("cfg"), Dir.Path("x/retex")))
                    .toUtf8());
    const QString Link = Dir.Path("cfg/retexlink");
    // The link is made after the file is written but before it is read, with an absolute target.
    ASSERT_EQ(::symlink(QFile::encodeName(Dir.Path("x/retex")).constData(),
                        QFile::encodeName(Link).constData()),
              0);
    const TDataSetSources Sources = DataSetSourcesOf(Cfg);
    // The ".." spelling cleans to the plain path, and the link is kept as written: sources are not
    // resolved through links.
    EXPECT_THAT(Sources.Folders, ElementsAre(Dir.Path("x/retex"), Dir.Path("x/retex"), Link));
    const TDataSet Set(Sources);
    EXPECT_EQ(Set.ProviderCount(), 1);
    // The one provider is printed as its last spelling, the link.
    EXPECT_THAT(Locations(Set, "t.dds"), ElementsAre(Link + "/t.dds"));
    EXPECT_TRUE(Set.Overridden().empty());
    const QString Twice = Dir.Path("x/retex") + " is named twice, the later time as " + Link +
                          ": the later one counts";
    // Both earlier spellings clean to the same text, so the two warnings read alike.
    EXPECT_THAT(Texts(Set.Warnings()), ElementsAre(Twice, Twice));

    // Archives alike; a source that cannot be examined is told by its path.
    const QString A = Dir.Put("x/a.bsa", BuildArchive({{"t.dds", "a"}}));
    const QString Alias = Dir.Path("alias.bsa");
    ASSERT_EQ(::symlink(QFile::encodeName(A).constData(), QFile::encodeName(Alias).constData()), 0);
    // "gone" is found twice by its clean spelling although it does not exist, and "/../.." + A
    // cleans to A, which the alias then names again.
    const TDataSet Archives({{Dir.Path("gone"), Dir.Path("x/../gone")}, {"/../.." + A, Alias}, {}});
    EXPECT_EQ(Archives.ProviderCount(), 1);
    EXPECT_THAT(Locations(Archives, "t.dds"), ElementsAre(Alias));
    const QStringList Warnings = Texts(Archives.Warnings());
    ASSERT_EQ(Warnings.size(), 3);
    // When both spellings clean alike, the warning omits the "later time as" part.
    EXPECT_EQ(Warnings[0], Dir.Path("gone") + " is named twice: the later one counts");
    EXPECT_EQ(Warnings[1],
              A + " is named twice, the later time as " + Alias + ": the later one counts");
    // The third warning is that the gone folder could not be examined, told by its path.
    EXPECT_THAT(Warnings[2].toStdString(), HasSubstr(Dir.Path("gone").toStdString()));
}

TEST(DataSet, HoldsABoundedNumberOfArchivesOpen) {
    TScratch Dir;
    TDataSetSources Sources;
    for (int i = 0; i < 5; ++i)
        Sources.Archives << Dir.Put(QStringLiteral("%1.bsa").arg(i),
                                    BuildArchive({{"same.txt", QByteArray::number(i)},
                                                  {"own" + QByteArray::number(i), "x"}}));
    // The third argument caps the archives held open at two. Reading all five copies then needs
    // archives closed and reopened.
    const TDataSet Set(Sources, nullptr, 2);
    EXPECT_LE(Set.OpenArchives(), 2);
    const std::vector<TSetCopy> Copies = Set.CopiesOf(Set.FindPath("same.txt"));
    ASSERT_EQ(Copies.size(), 5u);
    for (int round = 0; round < 2; ++round)
        for (size_t c = 0; c < Copies.size(); ++c) {
            // Copies run winner first: c = 0 is 4.bsa, so the bytes are 4 - c. The second round
            // reopens archives closed by the first.
            EXPECT_EQ(Set.CopyBytes(Copies[c]), QByteArray::number(4 - int(c)));
            EXPECT_LE(Set.OpenArchives(), 2);
        }
}

TEST(DataSet, MissingTexturesAreResolvedAcrossTheSet) {
    TScratch Dir;
    const QString A = Dir.Put(
        "a.bsa", BuildArchive({{"meshes\\chair.nif", MakeNif({"wood.tga", "gone.dds", "b\\x.tga"})},
                               {"meshes\\ok.nif", MakeNif({"textures\\wood.tga"})}}));
    const QString B = Dir.Put("b.bsa", BuildArchive({{"textures\\b\\x.tga", "as written"}}));
    Dir.Put("data/Textures/WOOD.dds", "loose");
    Dir.Put("data/meshes/loose.nif", MakeNif({"none.dds"}));
    const TDataSet Set({{Dir.Path("data")}, {A, B}, {}});
    const TSetMissingTextures Report = Set.MissingTextures();
    // Only models with something missing are reported; ok.nif is absent because its one texture
    // resolves.
    ASSERT_EQ(Report.Models.size(), 2u);
    EXPECT_EQ(Set.PathName(Report.Models[0].Path), "meshes\\chair.nif");
    EXPECT_THAT(Report.Models[0].Missing, ElementsAre("gone.dds"));
    EXPECT_EQ(Set.PathName(Report.Models[1].Path), "meshes\\loose.nif");
    EXPECT_THAT(Report.Models[1].Missing, ElementsAre("none.dds"));
    EXPECT_TRUE(Report.Unreadable.isEmpty());
}

TEST(DataSet, ExtractWritesEachWinnerSafely) {
    TScratch Dir;
    const QString A = Dir.Put("a.bsa", BuildArchive({{"Textures\\Wood.dds", "archive"},
                                                     {"meshes\\m.nif", "model"},
                                                     {"..\\escape.txt", "no"}}));
    Dir.Put("data/textures/wood.dds", "loose");
    const TDataSet Set({{Dir.Path("data")}, {A}, {}});
    // Only winners are written, at their lowercase keyed paths: the loose wood.dds, not the
    // archive's.
    const TSetExtractResult R = ExtractDataSet(Set, Dir.Path("out"));
    EXPECT_TRUE(R.Failures.empty());
    // An entry escaping the target is skipped, not counted as a failure. Written counts the two
    // others.
    EXPECT_THAT(R.Skipped, ElementsAre("..\\escape.txt"));
    EXPECT_EQ(R.Written, 2);
    EXPECT_EQ(Dir.Read("out/textures/wood.dds"), "loose");
    EXPECT_EQ(Dir.Read("out/meshes/m.nif"), "model");
    EXPECT_FALSE(Dir.Exists("escape.txt"));
    // Something in the way of one path: that one is reported, the rest written.
    Dir.Put("out2/meshes", "a file where a folder goes");
    // A file where the meshes folder should be fails only m.nif, with its entry and target
    // reported. The rest is still written, and nothing else lands under out2.
    const TSetExtractResult Blocked = ExtractDataSet(Set, Dir.Path("out2"));
    ASSERT_EQ(Blocked.Failures.size(), 1u);
    EXPECT_EQ(Blocked.Failures[0].Entry, "meshes\\m.nif");
    EXPECT_EQ(Blocked.Failures[0].Target, Dir.Path("out2/meshes/m.nif"));
    EXPECT_EQ(Dir.Read("out2/textures/wood.dds"), "loose");
    EXPECT_THAT(Dir.Files().filter("out2/"), ElementsAre("out2/meshes", "out2/textures/wood.dds"));
}
