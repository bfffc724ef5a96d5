/*
 * Holds what every command shares: the usage text, option parsing, and TCli::Run, which sends the
 * first argument to a command method through a name table and turns thrown errors into exit
 * statuses. Parse and OneArchive throw TUsageError for a bad command line, which Run answers with
 * the message and the usage; file and other exceptions become status 1 after the output is
 * flushed. Finished turns output cut short into an error.
 */
#include "cli/CliCommands.h"

#include "cli/Cli.h"
#include "core/platform/FileLayer.h"

#include <utility>

// Printed to Out for --help, and to Err for an empty command line or a usage error.
QString CliUsage() {
    return QStringLiteral(
        "Usage: arcwright-cli COMMAND ...\n"
        "  or:  arcwright-cli --help | --version\n"
        "\n"
        "  list [-l] ARCHIVE                   every entry name in table order; with -l:\n"
        "                                      INDEX SIZE DATAPOS HASH1 HASH2 NAME, tab-separated\n"
        "                                      (BSA 103-105, BA2: INDEX UNPACKED STORED\n"
        "                                      stored|compressed NAME)\n"
        "  info ARCHIVE                        header, section positions and total size (BSA\n"
        "                                      103-105, BA2: the format's facts)\n"
        "  extract ARCHIVE [-o DIR] [NAME...]  entries (all without NAME) below DIR (default .)\n"
        "  create ARCHIVE [-C DIR] [-v] PATH...  a new archive of files and folders relative to\n"
        "                                      DIR; -v: every hash clash, not the first 20\n"
        "  hash NAME...                        the name hash as the log window prints it\n"
        "  verify ARCHIVE                      check tables, names, hashes, order and data ranges\n"
        "  textures ARCHIVE MODEL              where each texture the model names is found\n"
        "  image-info FILE | ARCHIVE NAME      the information bar's texts for every sub-image\n"
        "  image-export FILE | ARCHIVE NAME OUT.png [-s N]\n"
        "                                      sub-image N (from 1, default 1) as a PNG file\n"
        "  missing-textures ARCHIVE | SET      every model naming textures found nowhere, and\n"
        "                                      those names\n"
        "  diff A B                            entries only in A, only in B, and in both but\n"
        "                                      different\n"
        "  thumbnail INPUT | ARCHIVE NAME OUTPUT.png SIZE\n"
        "                                      a picture of at most SIZE pixels a side of a\n"
        "                                      texture or a model, for file managers\n"
        "  model-info FILE | ARCHIVE NAME | SET NAME\n"
        "                                      a model's blocks, shapes and textures\n"
        "  model-image FILE | ARCHIVE NAME | SET NAME OUT.png [-s SIZE] [--yaw DEG] [--pitch DEG]\n"
        "                                      the model drawn, SIZE pixels a side (default 512)\n"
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
}

int RunCli(const QStringList& Args, QIODevice& Out, QIODevice& Err, FILE* ProgressStream) {
    TCli Cli(Out, Err, ProgressStream);
    return Cli.Run(Args);
}

// One pass over the arguments; a WithValue option takes the next argument whatever it starts with,
// and a repeated option keeps its last value. Example: Args {"-o", "out", "a.bsa", "--", "-v"}
// with WithValue {"-o"} gives Options {-o: out} and Positional {a.bsa, -v}.
TParsed Parse(const QStringList& Args, const QStringList& WithValue, const QStringList& FlagNames) {
    TParsed P;
    bool OptionsEnded = false;
    for (qsizetype i = 0; i < Args.size(); ++i) {
        const QString& A = Args[i];
        // A lone "-" and anything after "--" are positional, not options.
        if (OptionsEnded || !A.startsWith(u'-') || A == u"-") {
            P.Positional << A;
        } else if (A == u"--") {
            OptionsEnded = true;
        } else if (WithValue.contains(A)) {
            // An option at the very end has no value, which is a usage error rather than an empty
            // value.
            if (i + 1 >= Args.size()) throw TUsageError{A + QStringLiteral(" needs a value")};
            P.Options.insert(A, Args[++i]);
        } else if (FlagNames.contains(A)) {
            P.Flags.insert(A);
        } else {
            throw TUsageError{QStringLiteral("unknown option ") + A};
        }
    }
    return P;
}

QString OneArchive(const TParsed& P) {
    // Both zero and several positional arguments are usage errors.
    if (P.Positional.size() != 1) throw TUsageError{QStringLiteral("expected one ARCHIVE")};
    return P.Positional.first();
}

QString ArchiveName(QString Name) {
    // For example "textures/a.dds" becomes "textures\a.dds"; names already using backslashes are
    // unchanged.
    return Name.replace(u'/', u'\\');
}

int TCli::Finished(int Status) {
    // Flushing first makes a failed buffered write show in Failure before the status is chosen.
    FOut.Flush();
    if (FOut.Failure().isEmpty()) return Status;
    // What was printed is not all there: a script must not take it as whole.
    Error(QStringLiteral("cannot write the output: ") + FOut.Failure());
    return ExitError;
}

int TCli::Run(QStringList Args) {
    // With no command at all, the usage goes to Err and the status is a usage error.
    if (Args.isEmpty()) {
        FErr.write(CliUsage().toUtf8());
        return ExitUsage;
    }
    if (Args.first() == u"--help" || Args.first() == u"-h" || Args.first() == u"help") {
        FOut.Raw(CliUsage());
        return 0;
    }
    if (Args.first() == u"--version") {
        FOut.Raw(QStringLiteral("arcwright-cli " ARCWRIGHT_VERSION "\n"));
        return 0;
    }
    // Args is taken by value so the command name can be removed; each handler sees only its own
    // arguments.
    const QString Command = Args.takeFirst();
    // In the order of the usage.
    const std::pair<const char*, int (TCli::*)(const QStringList&)> Commands[] = {
        {"list", &TCli::List},
        {"info", &TCli::Info},
        {"extract", &TCli::Extract},
        {"create", &TCli::Create},
        {"hash", &TCli::Hash},
        {"verify", &TCli::Verify},
        {"textures", &TCli::Textures},
        {"image-info", &TCli::ImageInfo},
        {"image-export", &TCli::ImageExport},
        {"missing-textures", &TCli::MissingTextures},
        {"diff", &TCli::Diff},
        {"thumbnail", &TCli::Thumbnail},
        {"model-info", &TCli::ModelInfo},
        {"model-image", &TCli::ModelImage},
        {"which", &TCli::Which},
        {"conflicts", &TCli::Conflicts},
        {"extract-set", &TCli::ExtractSet},
    };
    try {
        // The first matching name runs and its status passes through Finished; an unknown name is
        // thrown as a usage error so it shares the handling below.
        for (const auto& [Name, Handler] : Commands)
            if (Command == QLatin1String(Name)) return Finished((this->*Handler)(Args));
        throw TUsageError{QStringLiteral("unknown command ") + Command};
    } catch (const TUsageError& E) {
        FErr.write(("arcwright-cli: " + PrintableText(E.Message) + "\n\n" + CliUsage()).toUtf8());
        return ExitUsage;
    } catch (const TFileError& E) {
        // What the command printed before failing is flushed ahead of the message.
        FOut.Flush();
        Error(E.Message());
        return ExitError;
    } catch (const std::exception& E) {
        // Any other standard exception reports its what() text, read as UTF-8.
        FOut.Flush();
        Error(QString::fromUtf8(E.what()));
        return ExitError;
    }
}
