// Building an archive: create, over GatherSources.
#include "cli/Cli.h"

#include "core/pack/BSAPackWriter.h"
#include "core/pack/PackWarnings.h"
#include "core/platform/FileLayer.h"

#include <QDir>

namespace {

// A warning about an archive about to be written, as the command line says it.
QString WarningText(const TPackWarning& W) {
    switch (W.Kind) {
    case TPackWarning::HashClash:
        return QStringLiteral("these names have the same hash pair, so lookups cannot tell them "
                              "apart: ") +
               W.Names.join(QStringLiteral(", "));
    case TPackWarning::CodePage:
        return QStringLiteral("the archive's code page cannot hold these names: ") +
               W.Names.join(QStringLiteral(", "));
    case TPackWarning::SameName:
        return QStringLiteral("%1 is given %2 times; the archive gets an entry for each")
            .arg(W.Names.first())
            .arg(W.Names.size());
    case TPackWarning::TooLarge:
        return QStringLiteral("the archive holds %1 MiB, past 1.8 GiB: the format's offsets end "
                              "at 2 GiB")
            .arg(W.TotalSize / 1048576);
    }
    return {};
}

} // namespace

int TCli::Create(const QStringList& Args) {
    const TParsed P = Parse(Args, {QStringLiteral("-C")}, {QStringLiteral("-v")});
    if (P.Positional.size() < 2)
        throw TUsageError{QStringLiteral("expected ARCHIVE and at least one PATH")};
    const QString Archive = P.Positional.first();
    TGatherOptions Options;
    Options.Base = P.Options.value(QStringLiteral("-C"), QStringLiteral("."));
    if (const QDir Base(Options.Base); !Base.exists())
        ThrowFileError(TFileAction::ReadFolder, Base.path(), TFailure::NotFound,
                       QStringLiteral("no such folder"));
    // As tar does: a file named by several paths is packed once, and the
    // archive being written is never one of its own sources. A path that is
    // missing or outside the folder fails the command.
    Options.Repeats = TGatherOptions::TRepeats::KeepFirst;
    Options.Leave = Archive;
    Options.Strict = true;
    TGathered Found;
    try {
        GatherSources(P.Positional.mid(1), Options, Found);
    } catch (const TFileError&) {
        TellSkipped(Found.Skipped); // what was passed over before the path refused
        throw;
    }
    TellSkipped(Found.Skipped);
    if (!Found.Problems.empty())
        ThrowFileError(TFileAction::Create, Archive, TFailure::Other,
                       QStringLiteral("these cannot be packed: ") +
                           ProblemLines(Found.Problems).join(QStringLiteral("; ")));

    // What the names will do to the archive is told before writing; the
    // size, known once each file is read, after.
    QStringList Names;
    Names.reserve(qsizetype(Found.Files.size()));
    for (const TGatheredFile& Source : Found.Files)
        Names << Found.ArchiveName(Source);
    qsizetype Hidden = 0;
    const bool Every = P.Flags.contains(QStringLiteral("-v"));
    for (const TPackWarning& W :
         ListedWarnings(PackWarnings(Names, 0), Every ? -1 : ListedClashes, Hidden))
        Warning(PrintableText(WarningText(W)));
    if (Hidden > 0)
        Warning(QStringLiteral("%1 more sets of names have the same hash pair (-v lists them all)")
                    .arg(Hidden));
    WriteArchive(Archive, Names, Found.Files);
    return 0;
}

void TCli::TellSkipped(const std::vector<TWalkProblem>& Skipped) {
    for (const TWalkProblem& Each : Skipped)
        Warning(Each.Kind == TWalkProblem::TKind::NotRegularFile
                    ? QStringLiteral("%1: not a file or folder, skipped").arg(Each.Path)
                    : Each.Line());
}

void TCli::WriteArchive(const QString& Archive, const QStringList& Names,
                        const std::vector<TGatheredFile>& Files) {
    const auto Bar = Progress(QStringLiteral("writing"));
    TBSAPackWriter Writer(qint32(Files.size()));
    Writer.FProgress = Bar.get();
    for (size_t i = 0; i < Files.size(); ++i)
        Writer.AddFile(Names[qsizetype(i)], Files[i].File);
    Writer.FinalizeHeader();
    Writer.WriteBSAFile(Archive);
    qint64 Total = 0;
    for (const TFileDataEx& Entry : Writer.Entries())
        Total += Entry.FileSize;
    if (Total > PackSizeWarningLimit) Warning(WarningText({TPackWarning::TooLarge, {}, Total}));
}
