// Getting entries out of an archive: extract.
#include "cli/Cli.h"

#include "core/platform/FileLayer.h"
#include "core/platform/SafePath.h"

int TCli::Extract(const QStringList& Args) {
    const TParsed P = Parse(Args, {QStringLiteral("-o")}, {});
    if (P.Positional.isEmpty()) throw TUsageError{QStringLiteral("expected ARCHIVE")};
    // Without -o, entries go below the current folder; an explicit empty -o is refused.
    const QString Folder = P.Options.value(QStringLiteral("-o"), QStringLiteral("."));
    if (Folder.isEmpty()) throw TUsageError{QStringLiteral("-o needs a folder")};
    // The names after the archive. When there are none, the whole archive is extracted.
    const QStringList Names = P.Positional.mid(1);
    const auto Bar = Progress(QStringLiteral("extracting"));
    const auto Bsa = Open(P.Positional.first(), Bar.get());
    const QString Archive = P.Positional.first();
    auto ReportSkipped = [&](const QStringList& Skipped) {
        for (const QString& Name : Skipped)
            Error(QStringLiteral("%1: entry %2 was not extracted to \"%3\": %4")
                      .arg(Archive, Name, Folder, UnsafeNameReason(Name)));
    };
    if (Names.isEmpty()) {
        try {
            // ExtractAll returns the names it refused to write. A TExtractError carries both the
            // failed entries and the refused names, and each is reported.
            const QStringList Skipped = Bsa->ExtractAll(Folder);
            ReportSkipped(Skipped);
            return Skipped.isEmpty() ? 0 : ExitError;
        } catch (const TExtractError& E) {
            for (const TExtractFailure& F : E.Failures())
                Error(QStringLiteral("%1: entry %2 was not extracted to \"%3\": %4")
                          .arg(Archive, F.Entry, F.Target, F.Reason));
            ReportSkipped(E.Skipped());
            return ExitError;
        }
    }
    int Status = 0;
    for (const QString& Name : Names) {
        // The name is looked up case-insensitively after ArchiveName converts it.
        const int Index = Bsa->GetBSAIndexIgnoreCase(ArchiveName(Name));
        // A missing name is reported, and the remaining names are still extracted; the exit status
        // stays an error.
        if (Index < 0) {
            Error(QStringLiteral("%1: no entry named %2").arg(Archive, Name));
            Status = ExitError;
            continue;
        }
        try {
            // A file error on one entry is reported, and the loop goes on to the next name.
            Bsa->ExtractFileBelow(Index, Folder);
        } catch (const TFileError& E) {
            Error(E.Message());
            Status = ExitError;
        }
    }
    return Status;
}
