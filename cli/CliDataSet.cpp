// Data sets, the files a game sees through its data folders and archives:
// which, conflicts, missing-textures of a set, extract-set.
#include "cli/Cli.h"

#include "core/archive/DataSet.h"
#include "core/platform/FileLayer.h"
#include "core/platform/SafePath.h"

#include <stdexcept>

namespace {

// The options that name a set. Each takes the next argument as its value.
const QStringList SetOptions = {QStringLiteral("--config"), QStringLiteral("--data"),
                                QStringLiteral("--archive")};

// Where a copy lies: a loose file's path as its bytes are on disk, since
// a name that is not UTF-8 would print, decoded, as a path that does not
// exist.
TOutput& PrintCopy(TOutput& Out, const TDataSet& Set, const TSetCopy& Copy) {
    const QByteArray Disk = Set.CopyDiskPath(Copy);
    return Disk.isEmpty() ? Out << Set.CopyLocation(Copy) : Out.DiskName(Disk);
}

} // namespace

// A set option after "--" is a positional argument, not an option. So {"x", "--", "--data"} gives
// false, and {"--archive", "a.bsa"} gives true.
bool TCli::NamesASet(const QStringList& Args) {
    for (const QString& A : Args) {
        if (A == u"--") return false;
        if (SetOptions.contains(A)) return true;
    }
    return false;
}

// Strips every set option and its value out of Args, so the caller's Parse sees only what is left.
// Then it opens the set from either the given folders and archives or a config file.
std::unique_ptr<TDataSet> TCli::OpenSet(QStringList& Args) {
    QStringList Configs;
    TDataSetSources Given;
    // i only moves on past arguments that are kept. A taken pair closes up, and the argument after
    // it lands at i.
    for (qsizetype i = 0; i < Args.size();) {
        if (Args[i] == u"--") break;
        if (!SetOptions.contains(Args[i])) {
            ++i;
            continue;
        }
        // An option as the last argument has nothing to take.
        if (i + 1 >= Args.size()) throw TUsageError{Args[i] + QStringLiteral(" needs a value")};
        // Both takes use the same i: the first removes the option, and the second removes the
        // value that slid into its place.
        const QString Option = Args.takeAt(i), Value = Args.takeAt(i);
        // An empty value, as from --data "", is refused like a missing one.
        if (Value.isEmpty()) throw TUsageError{Option + QStringLiteral(" needs a value")};
        (Option == u"--config" ? Configs
         : Option == u"--data" ? Given.Folders
                               : Given.Archives)
            << Value;
    }
    // Two --config options are refused, not silently reduced to the last.
    if (Configs.size() > 1) throw TUsageError{QStringLiteral("--config may be given once")};
    if (!Configs.isEmpty() && (!Given.Folders.isEmpty() || !Given.Archives.isEmpty()))
        throw TUsageError{QStringLiteral("--config goes without --data and --archive")};
    // Direct only when folders or archives are given. With no set option at all, the default
    // config file supplies the sources.
    const bool Direct =
        Configs.isEmpty() && (!Given.Folders.isEmpty() || !Given.Archives.isEmpty());
    const TDataSetSources Sources =
        Direct ? Given : DataSetSourcesOf(Configs.isEmpty() ? DefaultDataSetConfig() : Configs[0]);
    const auto Bar = Progress(QStringLiteral("reading"));
    auto Set = std::make_unique<TDataSet>(Sources, Bar.get());
    // The config file is recorded only when the sources came from one.
    if (!Direct) Set->SetConfigFile(Configs.isEmpty() ? DefaultDataSetConfig() : Configs[0]);
    // Warnings are printed before the check below, so that its message can point to them.
    for (const TSetWarning& W : Set->Warnings())
        Warning(W.Text());
    // An answer from nothing would read as "no conflicts", "nothing missing".
    if (Set->ProviderCount() == 0)
        throw std::runtime_error(
            "the set has no data folder or archive that can be read (see the warnings above)");
    return Set;
}

int TCli::Which(const QStringList& Args) {
    QStringList Rest = Args;
    const auto Set = OpenSet(Rest);
    const TParsed P = Parse(Rest, {}, {});
    if (P.Positional.size() != 1) throw TUsageError{QStringLiteral("expected one NAME")};
    // A name not in the set exits with an error and prints nothing.
    const int Path = Set->FindPath(ArchiveName(P.Positional.first()));
    if (Path < 0) return ExitError;
    // One line per copy, in the order CopiesOf gives them.
    for (const TSetCopy& Copy : Set->CopiesOf(Path))
        PrintCopy(FOut, *Set, Copy) << "\n";
    return 0;
}

int TCli::Conflicts(const QStringList& Args) {
    QStringList Rest = Args;
    const auto Set = OpenSet(Rest);
    if (!Parse(Rest, {}, {}).Positional.isEmpty())
        throw TUsageError{QStringLiteral("expected no arguments but the set")};
    const std::vector<qint32> Paths = Set->Overridden();
    // Each overridden path is printed on one line: its name, then each of its copies after a tab.
    for (const qint32 Path : Paths) {
        FOut << Set->PathName(Path);
        for (const TSetCopy& Copy : Set->CopiesOf(Path))
            PrintCopy(FOut << "\t", *Set, Copy);
        FOut << "\n";
    }
    // With no overridden paths, no blank line and no pair section follow.
    if (Paths.empty()) return 0;
    FOut << "\n";
    // Each pair prints the winning provider, the overridden provider and the pair's count,
    // separated by tabs.
    for (const TOverridePair& Pair : Set->OverridePairs())
        FOut << Set->ProviderPath(Pair.Winner) << "\t" << Set->ProviderPath(Pair.Overridden) << "\t"
             << Pair.Count << "\n";
    return 0;
}

int TCli::MissingTexturesOfSet(const QStringList& Args) {
    QStringList Rest = Args;
    const auto Set = OpenSet(Rest);
    // The message names ARCHIVE as well, since MissingTextures hands over to this function
    // whenever a set option appears.
    if (!Parse(Rest, {}, {}).Positional.isEmpty())
        throw TUsageError{QStringLiteral("expected an ARCHIVE or a set, not both")};
    const auto Bar = Progress(QStringLiteral("checking"));
    const TSetMissingTextures Report = Set->MissingTextures(Bar.get());
    for (const TSetMissingTextures::TModel& Model : Report.Models) {
        FOut << Set->PathName(Model.Path) << " ("
             << Set->ProviderPath(Set->Winner(Model.Path).Provider) << ")\n";
        for (const QString& Texture : Model.Missing)
            FOut << "\t" << Texture << "\n";
    }
    for (const QString& Line : Report.Unreadable)
        FOut << "unreadable: " << Line << "\n";
    // Exits with an error when the report found anything missing or unreadable.
    return Report.Any() ? ExitError : 0;
}

int TCli::ExtractSet(const QStringList& Args) {
    QStringList Rest = Args;
    const auto Set = OpenSet(Rest);
    const TParsed P = Parse(Rest, {QStringLiteral("-o")}, {});
    if (!P.Positional.isEmpty())
        throw TUsageError{QStringLiteral("expected no arguments but the set and -o DIR")};
    const QString Folder = P.Options.value(QStringLiteral("-o"));
    if (Folder.isEmpty()) throw TUsageError{QStringLiteral("-o needs a folder")};
    const auto Bar = Progress(QStringLiteral("extracting"));
    const TSetExtractResult Result = ExtractDataSet(*Set, Folder, Bar.get());
    // A failure carries its own target. A skipped name is reported against the output folder, with
    // the reason its name was refused.
    for (const TExtractFailure& F : Result.Failures)
        Error(
            QStringLiteral("%1 was not extracted to \"%2\": %3").arg(F.Entry, F.Target, F.Reason));
    for (const QString& Name : Result.Skipped)
        Error(QStringLiteral("%1 was not extracted to \"%2\": %3")
                  .arg(Name, Folder, UnsafeNameReason(Name)));
    // Example: 3 written, 1 failed and 2 skipped prints "3 files extracted to "out", 3 not".
    const qint64 NotWritten = qint64(Result.Failures.size()) + Result.Skipped.size();
    if (NotWritten == 0) return 0;
    Error(QStringLiteral("%1 %2 extracted to \"%3\", %4 not")
              .arg(Result.Written)
              .arg(Result.Written == 1 ? QStringLiteral("file") : QStringLiteral("files"))
              .arg(Folder)
              .arg(NotWritten));
    return ExitError;
}
