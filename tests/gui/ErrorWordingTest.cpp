// The window's Russian wording of the core's real failures.
#include "gui/window/ErrorWording.h"
#include "core/archive/EntryUnpack.h"
#include "core/pack/BSAPackAssembly.h"
#include "tests/support/ProvokedFailures.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

// Each case makes the core fail for real inside a scratch folder and gets back the resulting
// TFileError. It then checks three things: the window's Russian message, the action kind and the
// failure kind. Where the core adds an English detail, as for a text file or a damaged header
// opened as an archive, the wording keeps it unchanged in parentheses after the Russian reason.
TEST(ErrorWording, RealFailuresReadInRussian) {
    TScratch Dir;
    // Builds an absolute path inside the scratch folder, so each expected wording names the same
    // path the provocation used.
    const auto P = [&](const char* Name) { return Dir.Path(QString::fromUtf8(Name)); };
    struct TCase {
        TProvoke Provoke;
        TFileAction Action;
        TFailure Failure;
        QString Wording;
        // Marks cases that depend on a permission check; when the effective user id is 0 those
        // checks pass, so no failure would come and the case is skipped.
        bool RootPasses = false; // the superuser passes permission checks
    };
    // Every wording starts with the Russian action, then the path in «» quotes, then the Russian
    // reason. SaveWithoutFolder is the one case that names a bare file name rather than a path
    // from P.
    const TCase Cases[] = {
        {OpenMissingArchive, TFileAction::Open, TFailure::NotFound,
         QStringLiteral("Не удалось открыть «%1»: файл не найден").arg(P("none.bsa"))},
        {OpenFolderAsArchive, TFileAction::Open, TFailure::IsFolder,
         QStringLiteral("Не удалось открыть «%1»: это папка").arg(P("folder.bsa"))},
        {OpenUnreadableArchive, TFileAction::Open, TFailure::PermissionDenied,
         QStringLiteral("Не удалось открыть «%1»: нет доступа").arg(P("unreadable.bsa")), true},
        {CreateInReadOnlyFolder, TFileAction::Create, TFailure::PermissionDenied,
         QStringLiteral("Не удалось создать «%1»: нет доступа").arg(P("readonly/new.ini")), true},
        {ReplaceReadOnlyFile, TFileAction::Replace, TFailure::ReadOnlyFile,
         QStringLiteral("Не удалось заменить «%1»: файл только для чтения").arg(P("kept.ini"))},
        {CreateFolderBelowAFile, TFileAction::CreateFolder, TFailure::NotFolder,
         QStringLiteral("Не удалось создать папку «%1»: это не папка").arg(P("file/sub"))},
        {OpenTextAsArchive, TFileAction::OpenArchive, TFailure::NotArchive,
         QStringLiteral("Не удалось открыть архив «%1»: не архив BSA (not an archive of this kind: "
                        "its version is \"This\" (0x73696854), this program reads 0x100)")
             .arg(P("text.bsa"))},
        {OpenDamagedArchive, TFileAction::OpenArchive, TFailure::DamagedHeader,
         QStringLiteral("Не удалось открыть архив «%1»: повреждён заголовок архива (1000 entries "
                        "need 12012 bytes of tables, the file has 41 bytes)")
             .arg(P("damaged.bsa"))},
        {ReadPastTheEnd, TFileAction::ReadError, TFailure::DataPastEnd,
         QStringLiteral("Ошибка чтения «%1»: данные за концом файла (the data of entry a.txt (3 "
                        "bytes at 38) lies past the end of the file)")
             .arg(P("cut.bsa"))},
        {OpenHeldArchive, TFileAction::Open, TFailure::InUse,
         QStringLiteral("Не удалось открыть «%1»: файл занят другой программой")
             .arg(P("held.bsa"))},
        {PackNameOutsideCodePage, TFileAction::Write, TFailure::CodePage,
         QStringLiteral("Не удалось записать «%1»: имя нельзя записать в кодировке Windows-1251: "
                        "textures\\日本.dds")
             .arg(P("new.bsa"))},
        {PackPast2GiB, TFileAction::Pack, TFailure::TooLarge,
         QStringLiteral("Не удалось упаковать «%1»: архив слишком велик для формата")
             .arg(P("big.bin"))},
        {ExtractOutsideTheFolder, TFileAction::ExtractTo, TFailure::LeavesFolder,
         QStringLiteral("Не удалось извлечь ..\\up.txt в «%1»: имя выводит за пределы папки")
             .arg(P("out"))},
        {SaveWithoutFolder, TFileAction::Save, TFailure::NoFolderInPath,
         QStringLiteral("Не удалось сохранить «pack.bsa»: в пути нет папки")},
    };
    for (const TCase& C : Cases) {
        // Skipped cases are not counted anywhere, so nothing later depends on how many cases ran.
        if (C.RootPasses && ::geteuid() == 0) continue;
        // The provoking callback returns the error rather than throwing it, so every case runs
        // even when an earlier one fails its checks.
        const TFileError E = C.Provoke(Dir);
        // Streaming E.what() prints the core's own English text beside any mismatch.
        EXPECT_EQ(WindowMessage(E), C.Wording) << E.what();
        EXPECT_EQ(E.ActionKind(), C.Action) << E.what();
        EXPECT_EQ(E.Failure(), C.Failure) << E.what();
    }
}

// Errors built from free action text rather than a TFileAction kind. Unknown text stays as
// written, followed by «path» and the reason after a colon. Action text the window knows, such as
// "cannot extract", is still put into Russian, while its reason stays as given.
TEST(ErrorWording, AnActionOfNoKindKeepsItsOwnText) {
    const std::pair<TFileError, QString> Cases[] = {
        {TFileError(QStringLiteral("no entry named a.nif in"), QStringLiteral("a.bsa"),
                    QStringLiteral("not in the archive")),
         QStringLiteral("no entry named a.nif in «a.bsa»: not in the archive")},
        // An extraction job's failure names the entry's path alone.
        {TFileError(TFileAction::Other, QString(), QStringLiteral("meshes/a.nif"),
                    ErrnoReason(ENOSPC)),
         QStringLiteral("«meshes/a.nif»: на диске нет места")},
        // The window's own callers that name an action by its text.
        {TFileError(QStringLiteral("cannot extract"), QStringLiteral("a.bsa"),
                    QStringLiteral("no folder")),
         QStringLiteral("Не удалось извлечь «a.bsa»: no folder")},
    };
    for (const auto& [E, Wording] : Cases)
        EXPECT_EQ(WindowMessage(E), Wording);
}

// The loop walks the integer values 1 through DamagedEntry; each must give non-empty text that no
// other value gives.
TEST(ErrorWording, EveryKindHasAWordingOfItsOwn) {
    QSet<QString> Reasons;
    for (int K = 1; K <= int(TFailure::DamagedEntry); ++K) {
        const QString Text = FailureText(TFailure(K));
        EXPECT_FALSE(Text.isEmpty()) << K;
        EXPECT_FALSE(Reasons.contains(Text)) << Text.toStdString();
        Reasons.insert(Text);
    }
    // Other is checked to have empty text. The ELOOP case in WalkAndDropProblemsReadInRussian
    // shows such a reason keeping the system's own text.
    EXPECT_TRUE(FailureText(TFailure::Other).isEmpty());
    QSet<QString> Problems;
    // Each problem's last argument contains the word "reason", which no wording may show. That
    // proves each walk kind builds its own Russian text instead of copying the English one.
    for (int K = 1; K <= int(TWalkProblem::TKind::TooDeep); ++K) {
        const QString Text = WalkProblemText(
            TWalkProblem{QStringLiteral("a.dds"), TWalkProblem::TKind(K), TFailure::Other,
                         QStringLiteral("cause"), QStringLiteral("reason: cause")});
        EXPECT_FALSE(Text.contains(QStringLiteral("reason"))) << Text.toStdString();
        EXPECT_FALSE(Problems.contains(Text)) << Text.toStdString();
        Problems.insert(Text);
    }
    QSet<QString> Actions;
    // Both wordings of every action from 1 through Refresh must be non-empty; only ActionWording
    // must also be distinct.
    for (int K = 1; K <= int(TFileAction::Refresh); ++K) {
        const QString Text = ActionWording(TFileAction(K));
        EXPECT_FALSE(Text.isEmpty()) << K;
        EXPECT_FALSE(Actions.contains(Text)) << Text.toStdString();
        Actions.insert(Text);
        EXPECT_FALSE(FileActionText(TFileAction(K)).isEmpty()) << K;
    }
}

// Problems come from two places: a walk over a tree of troublesome entries, and paths dropped on a
// new pack. Each problem is matched to a table row by path, then checked for kind, failure and
// wording. Counts at the end make sure nothing turns up that the table leaves out.
TEST(ErrorWording, WalkAndDropProblemsReadInRussian) {
    TScratch Dir;
    const QString Tree = MakeTroubledTree(Dir);
    TWalkResult Found;
    // encodeName gives the path as local 8-bit bytes, the form ListFilesBelow takes.
    ListFilesBelow(QFile::encodeName(Tree), Found);
    std::vector<TWalkProblem> Walked = Found.Problems;
    // Skipped entries join the problems, so both lists are checked against the table as one.
    Walked.insert(Walked.end(), Found.Skipped.begin(), Found.Skipped.end());
    // Paths dropped on a new archive one by one, each named as dropped.
    TBSAPackAssembly Pack;
    // Hand creation has to start before anything is dropped on the pack.
    Pack.StartHandCreatingBSA(QDateTime::currentDateTime());
    const QString Meshes = QStringLiteral("meshes\\");
    std::vector<TWalkProblem> Dropped;
    const auto Keep = [&](const TAddResult& Result) {
        Dropped.insert(Dropped.end(), Result.Problems.begin(), Result.Problems.end());
    };
    // A missing file, a pipe and a dangling link; each drop should leave exactly one problem.
    for (const QString& Path :
         {Dir.Path("gone.dds"), Tree + QStringLiteral("/pipe"), Tree + QStringLiteral("/dangling")})
        Keep(Pack.AddDropped(Meshes, {}, Path));
    // The "gone" folder was never created, so adding it fails with NotFound; the table expects its
    // path with a trailing slash.
    Keep(Pack.AddSingleFolder(Meshes, {}, Dir.Path("gone"))); // gone since it was dropped
    Pack.RemoveFolder(Meshes, Meshes); // a file dropped now has no folder to go to
    // Dir.Put creates the file first, so the only problem left is the missing folder.
    Keep(Pack.AddDropped(Meshes, {}, Dir.Put("loose.dds", "x")));

    using TKind = TWalkProblem::TKind;
    struct TCase {
        bool FromDrop;
        QString Path;
        TKind Kind;
        TFailure Failure;
        QString Reason;
        bool RootPasses = false; // the superuser reads a locked folder
    };
    const TCase Cases[] = {
        {false, Tree + QStringLiteral("/locked"), TKind::FolderUnreadable,
         TFailure::PermissionDenied, QStringLiteral("папку не прочитать: нет доступа"), true},
        {false, Tree + QStringLiteral("/dangling"), TKind::BrokenLink, TFailure::NotFound,
         QStringLiteral("цель ссылки не найдена")},
        // A reason of no kind of its own keeps the system's text.
        {false, Tree + QStringLiteral("/loop"), TKind::LinkUnfollowable, TFailure::Other,
         QStringLiteral("по ссылке не пройти: ") + ErrnoText(ELOOP)},
        {false, Tree + QStringLiteral("/through"), TKind::LinkUnfollowable, TFailure::NotFolder,
         QStringLiteral("по ссылке не пройти: это не папка")},
        {false, Tree + QStringLiteral("/pipe"), TKind::Pipe, TFailure::NotRegularFile,
         QStringLiteral("канал — пропущен")},
        {false, Tree + QStringLiteral("/socket"), TKind::Socket, TFailure::NotRegularFile,
         QStringLiteral("сокет — пропущен")},
        {false, Tree + QStringLiteral("/null"), TKind::Device, TFailure::NotRegularFile,
         QStringLiteral("устройство — пропущено")},
        {true, Dir.Path("gone.dds"), TKind::CannotExamine, TFailure::NotFound,
         QStringLiteral("не удаётся исследовать: файл не найден")},
        {true, Tree + QStringLiteral("/pipe"), TKind::NotRegularFile, TFailure::NotRegularFile,
         QStringLiteral("не обычный файл — пропущен")},
        {true, Tree + QStringLiteral("/dangling"), TKind::BrokenLink, TFailure::NotFound,
         QStringLiteral("цель ссылки не найдена")},
        {true, Dir.Path("gone/"), TKind::FolderUnreadable, TFailure::NotFound,
         QStringLiteral("папку не прочитать: файл не найден")},
        {true, Dir.Path("loose.dds"), TKind::NoFolder, TFailure::Other,
         QStringLiteral("его папка удалена из архива — не добавлен")},
    };
    // Indexed by FromDrop: slot 0 counts walk cases, slot 1 counts drop cases.
    size_t Checked[2] = {};
    for (const TCase& C : Cases) {
        if (C.RootPasses && ::geteuid() == 0) continue;
        const std::vector<TWalkProblem>& From = C.FromDrop ? Dropped : Walked;
        // Only the first problem with the path is checked; a second one for the same path would
        // make the counts below disagree.
        const auto Problem = std::find_if(From.begin(), From.end(),
                                          [&](const TWalkProblem& P) { return P.Path == C.Path; });
        ASSERT_NE(Problem, From.end()) << C.Path.toStdString();
        EXPECT_EQ(Problem->Kind, C.Kind) << C.Path.toStdString();
        EXPECT_EQ(Problem->Failure, C.Failure) << C.Path.toStdString();
        // A problem's full text is its path, ": ", then the Russian reason.
        EXPECT_EQ(WalkProblemText(*Problem), C.Path + QStringLiteral(": ") + C.Reason);
        ++Checked[C.FromDrop];
    }
    // Nothing found that the table leaves out.
    EXPECT_EQ(Walked.size(), Checked[false]);
    // Under root the locked folder yields no problem and its case is skipped, so the walk count
    // still matches.
    EXPECT_EQ(Dropped.size(), Checked[true]);
    // The window lists them all, in their order.
    QStringList Texts;
    for (const TWalkProblem& P : Dropped)
        Texts << WalkProblemText(P);
    // The list form must give the same texts in the same order as wording each problem by itself.
    EXPECT_EQ(WalkProblemTexts(Dropped), Texts);
}

// Each kind of a set's warning that the window words itself names its
// subject, file and line in Russian, each kind its own way, rather than
// falling back to the English subject.
TEST(ErrorWording, SetWarningsReadInRussian) {
    using TKind = TSetWarning::TKind;
    // The file and the subject are different strings, so the contains checks below can tell which
    // of the two a text names.
    const QString File = QStringLiteral("/c/openmw.cfg"), Subject = QStringLiteral("/d/x");
    QSet<QString> Texts;
    for (const TKind K : {TKind::UnsupportedToken, TKind::ArchiveNotFound, TKind::NothingNamed,
                          TKind::Twice, TKind::NulInPath}) {
        const TSetWarning W(K, File, Subject, 7);
        const QString Text = SetWarningText(W);
        // The window's text must differ from the warning's own English text.
        EXPECT_NE(Text, W.Text()) << Text.toStdString();
        EXPECT_TRUE(Text.contains(File)) << Text.toStdString();
        // NothingNamed is the one kind allowed to leave the subject out.
        EXPECT_TRUE(K == TKind::NothingNamed || Text.contains(Subject)) << Text.toStdString();
        EXPECT_FALSE(Texts.contains(Text)) << Text.toStdString();
        Texts.insert(Text);
    }
    // Without a file: a source given directly.
    const QString Nul = QStringLiteral("/d/x") + QChar(0);
    // With no file, the text drops the ", строка N" prefix and starts with the subject itself; the
    // NUL character stays in the text as given.
    EXPECT_EQ(SetWarningText(TSetWarning(TKind::NulInPath, {}, Nul)),
              Nul + QStringLiteral(" пропущен: в пути не может быть символа NUL"));
    EXPECT_EQ(SetWarningText(TSetWarning(TKind::NulInPath, File, Nul, 3)),
              File + QStringLiteral(", строка 3: значение ") + Nul +
                  QStringLiteral(" пропущено — в пути не может быть символа NUL"));
    EXPECT_EQ(SetWarningText(TSetWarning(TKind::Twice, {}, Subject)),
              Subject + QStringLiteral(" назван дважды: в счёт идёт последний раз"));
}

// An entry of a later format that does not unpack reads in Russian and
// names the entry; the command line keeps the English reason.
TEST(ErrorWording, AnEntryThatDoesNotUnpackReadsInRussian) {
    // If no TFileError is thrown, control reaches ADD_FAILURE. Any other exception type escapes
    // the test, and gtest reports that as a failure.
    try {
        ThrowUnpackError(QStringLiteral("a.bsa"), u"textures\\a.dds",
                         QStringLiteral("its zlib stream is damaged"));
    } catch (const TFileError& E) {
        EXPECT_EQ(
            WindowMessage(E),
            "Ошибка чтения «a.bsa»: данные файла повреждены, он не читается: textures\\a.dds");
        // The English reason survives in what(), the text the command line shows.
        EXPECT_NE(QString::fromUtf8(E.what()).indexOf("its zlib stream is damaged"), -1);
        return;
    }
    ADD_FAILURE() << "no error";
}
