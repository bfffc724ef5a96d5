// Reading archives: list, info, verify, diff, and the name hash.
#include "cli/Cli.h"

#include "core/archive/ArchiveFormat.h"
#include "core/archive/BSADiff.h"
#include "core/archive/BSAUnit.h"
#include "core/archive/BSAVerify.h"
#include "core/platform/FileLayer.h"

#include <utility>

int TCli::List(const QStringList& Args) {
    // -l is a flag and takes no value.
    const TParsed P = Parse(Args, {}, {QStringLiteral("-l")});
    const auto Bar = Progress(QStringLiteral("reading"));
    const auto Bsa = Open(OneArchive(P), Bar.get());
    const bool Long = P.Flags.contains(QStringLiteral("-l"));
    // The later formats' long lines tell what the file stores beside what
    // the entry unpacks to: index, unpacked size, stored size, compressed.
    const bool Later = Bsa->Format() != nullptr;
    for (int i = 0; i < Bsa->Count(); ++i) {
        const TFileData& E = Bsa->Items(i);
        // Long line for later formats: index, unpacked size, held size, and whether the entry is
        // compressed or stored.
        if (Long && Later)
            FOut << qint64(i) << "\t" << qint64(E.FileSize) << "\t" << E.Held() << "\t"
                 << (Bsa->Format()->Compressed(E) ? "compressed" : "stored") << "\t";
        else if (Long)
            FOut << qint64(i) << "\t" << qint64(E.FileSize) << "\t" << E.FilePosInBlob << "\t"
                 << qint64(E.Hash1) << "\t" << qint64(E.Hash2) << "\t";
        FOut << E.FileName << "\n";
    }
    return 0;
}

int TCli::Info(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {});
    const auto Bar = Progress(QStringLiteral("reading"));
    const auto Bsa = Open(OneArchive(P), Bar.get());
    // A later format has facts of its own, not the version-256 sections.
    if (const IArchiveFormat* Format = Bsa->Format()) {
        // A later format prints its own facts and the total size, then returns.
        for (const QString& Line : Format->Facts())
            FOut << Line << "\n";
        FOut << "TotalSize: " << Bsa->TotalSize() << "\n";
        return 0;
    }
    // The version-256 header fields and section offsets, each printed as "Key: value".
    const std::pair<const char*, qint64> Lines[] = {
        {"VersionNumber", Bsa->Header.VersionNumber},
        {"DataSectionSize", Bsa->Header.DataSectionSize},
        {"FilesCount", Bsa->Header.FilesCount},
        {"FileSize_OffsetForFileData2", Bsa->SectionPos.FileSize_OffsetForFileData2},
        {"OffsetForFileName3", Bsa->SectionPos.OffsetForFileName3},
        {"FileNames4", Bsa->SectionPos.FileNames4},
        {"HashTable5", Bsa->SectionPos.HashTable5},
        {"BlodData6", Bsa->SectionPos.BlodData6},
        {"TotalSize", Bsa->TotalSize()},
    };
    for (const auto& [Key, Value] : Lines)
        FOut << Key << ": " << Value << "\n";
    return 0;
}

int TCli::Hash(const QStringList& Args) {
    // Every argument is taken as a name: Args goes through no Parse, so even a leading "-x" is
    // hashed.
    if (Args.isEmpty()) throw TUsageError{QStringLiteral("expected at least one NAME")};
    int Status = 0;
    for (const QString& Name : Args) {
        const QString Line = NameHashLine(Name);
        // An empty line means the name is too short. FOut is flushed first so that the error
        // follows the lines already printed, and the remaining names are still hashed.
        if (Line.isEmpty()) {
            FOut.Flush();
            Error(QStringLiteral("\"%1\": a name needs at least 2 characters").arg(Name));
            Status = ExitError;
            continue;
        }
        FOut << Line << "\n";
    }
    return Status;
}

int TCli::Verify(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {});
    // VerifyArchive reads the file through a TLockedFile rather than an opened archive.
    const TLockedFile File(OneArchive(P));
    const QStringList Problems = VerifyArchive(File);
    if (Problems.isEmpty()) {
        FOut << "ok\n";
        return 0;
    }
    for (const QString& Line : Problems)
        FOut << Line << "\n";
    return ExitError;
}

int TCli::Diff(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {});
    if (P.Positional.size() != 2) throw TUsageError{QStringLiteral("expected two ARCHIVEs")};
    // As diff does: 0 the same, 1 different, 2 trouble.
    constexpr int Trouble = 2;
    // A failure to open either archive also ends in status 2, rather than the usual error exit.
    try {
        const auto A = Open(P.Positional[0], nullptr);
        const auto B = Open(P.Positional[1], nullptr);
        const TArchiveDiff D = DiffArchives(*A, *B);
        for (const int i : D.OnlyInA)
            FOut << "only in " << P.Positional[0] << ": " << A->Items(i).FileName << "\n";
        for (const int j : D.OnlyInB)
            FOut << "only in " << P.Positional[1] << ": " << B->Items(j).FileName << "\n";
        for (const int i : D.Different)
            FOut << "differ: " << A->Items(i).FileName << "\n";
        // An entry that cannot be read is trouble, told at the end of a
        // comparison that went on without it.
        for (const auto& [i, Reason] : D.Unreadable)
            FOut << "unreadable: " << A->Items(i).FileName << ": " << Reason << "\n";
        // Unreadable entries outrank differences: any of them makes the status 2 rather than 1.
        if (!D.Unreadable.empty()) return Trouble;
        return D.Same() ? 0 : 1;
    } catch (const TFileError& E) {
        // The flush puts the lines already found ahead of the error message.
        FOut.Flush();
        Error(E.Message());
        return Trouble;
    }
}
