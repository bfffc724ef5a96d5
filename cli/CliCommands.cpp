#include "cli/CliCommands.h"

#include "core/archive/BSADiff.h"
#include "core/archive/BSAMissingTextures.h"
#include "core/archive/BSAUnit.h"
#include "core/archive/BSAVerify.h"
#include "cli/CliProgress.h"
#include "core/imaging/ImageResize.h"
#include "core/imaging/InfoBarTexts.h"
#include "core/imaging/MultiImage.h"
#include "core/pack/BSAPackWriter.h"
#include "core/pack/PackWarnings.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileLayer.h"
#include "core/platform/FolderWalk.h"
#include "core/platform/PrintableText.h"
#include "core/platform/SafePath.h"
#include "core/platform/SaveFile.h"
#include "core/platform/StringLists.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <utility>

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

constexpr int ExitError = 1;
constexpr int ExitUsage = 2;

struct TUsageError {
    QString Message;
};

// Output collected in one buffer and written in large pieces.
class TOutput {
public:
    explicit TOutput(QIODevice& Device) : FDevice(Device), FBuffer(Capacity, Qt::Uninitialized) {}
    ~TOutput() { Flush(); }
    // Text that comes from archives, files or the user: control characters
    // are shown as "?". Line and field breaks come as char strings.
    TOutput& operator<<(QStringView Text) {
        return HasControlCharacters(Text) ? Raw(PrintableText(Text)) : Raw(Text);
    }
    TOutput& Raw(QStringView Text) {
        const qsizetype Most = FEncoder.requiredSpace(Text.size());
        Room(Most);
        if (Most > FBuffer.size() - FUsed) { // larger than the whole buffer
            FDevice.write(FEncoder.encode(Text));
            return *this;
        }
        FUsed = FEncoder.appendToBuffer(FBuffer.data() + FUsed, Text) - FBuffer.constData();
        return *this;
    }
    TOutput& operator<<(qint64 Number) { return *this << QByteArray::number(Number).constData(); }
    TOutput& operator<<(const char* Text) {
        const qsizetype Length = qsizetype(std::strlen(Text));
        Room(Length);
        if (Length > FBuffer.size() - FUsed) {
            FDevice.write(Text, Length);
            return *this;
        }
        std::memcpy(FBuffer.data() + FUsed, Text, size_t(Length));
        FUsed += Length;
        return *this;
    }
    void Flush() {
        if (FUsed > 0) FDevice.write(FBuffer.constData(), FUsed);
        FUsed = 0;
    }

private:
    static constexpr qsizetype Capacity = 1 << 20;
    // Flushes unless Bytes more fit.
    void Room(qsizetype Bytes) {
        if (Bytes > FBuffer.size() - FUsed) Flush();
    }

    QIODevice& FDevice;
    QByteArray FBuffer;
    qsizetype FUsed = 0;
    QStringEncoder FEncoder{QStringEncoder::Utf8};
};

class TCli {
public:
    TCli(QIODevice& Out, QIODevice& Err, FILE* ProgressStream)
        : FOut(Out), FErr(Err), FProgressStream(ProgressStream) {}

    int Run(QStringList Args);

private:
    int List(const QStringList& Args);
    int Info(const QStringList& Args);
    int Extract(const QStringList& Args);
    int Create(const QStringList& Args);
    int Hash(const QStringList& Args);
    int Verify(const QStringList& Args);
    int Textures(const QStringList& Args);
    int ImageInfo(const QStringList& Args);
    int ImageExport(const QStringList& Args);
    int Thumbnail(const QStringList& Args);
    int Diff(const QStringList& Args);
    int MissingTextures(const QStringList& Args);
    // The bytes of FILE, or of the entry NAME of ARCHIVE (whole name, case ignored).
    QByteArray ImageBytes(const QStringList& Source);
    // The bytes of the entry Name (whole name, case ignored); an error when
    // the archive has none.
    static QByteArray EntryBytes(TBSA& Bsa, const QString& Name);

    void Error(const QString& Message) {
        FErr.write(("arcwright-cli: " + PrintableText(Message) + "\n").toUtf8());
    }
    void Warning(const QString& Message) { Error(QStringLiteral("warning: ") + Message); }
    std::unique_ptr<IProgress> Progress(const QString& Label) {
        if (!FProgressStream) return nullptr;
        return std::make_unique<TTerminalProgress>(FProgressStream, Label);
    }
    std::unique_ptr<TBSA> Open(const QString& Archive, IProgress* Bar) {
        return std::make_unique<TBSA>(Archive, Bar);
    }

    TOutput FOut;
    QIODevice& FErr;
    FILE* FProgressStream;
};

// Splits "-x VALUE" options (those in WithValue) and flags from positional
// arguments; "--" ends the options.
struct TParsed {
    QStringList Positional;
    QHash<QString, QString> Options;
    QSet<QString> Flags;
};

TParsed Parse(const QStringList& Args, const QStringList& WithValue, const QStringList& FlagNames) {
    TParsed P;
    bool OptionsEnded = false;
    for (qsizetype i = 0; i < Args.size(); ++i) {
        const QString& A = Args[i];
        if (OptionsEnded || !A.startsWith(u'-') || A == u"-") {
            P.Positional << A;
        } else if (A == u"--") {
            OptionsEnded = true;
        } else if (WithValue.contains(A)) {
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

QString ArchiveName(QString Name) {
    return Name.replace(u'/', u'\\');
}

} // namespace

QString CliUsage() {
    return QStringLiteral(
        "Usage: arcwright-cli COMMAND ...\n"
        "\n"
        "  list [-l] ARCHIVE                   every entry name in table order; with -l:\n"
        "                                      INDEX SIZE DATAPOS HASH1 HASH2 NAME, tab-separated\n"
        "  info ARCHIVE                        header, section positions and total size\n"
        "  extract ARCHIVE [-o DIR] [NAME...]  entries (all without NAME) below DIR (default .)\n"
        "  create ARCHIVE [-C DIR] PATH...     a new archive of files and folders relative to DIR\n"
        "  hash NAME...                        the name hash as the log window prints it\n"
        "  verify ARCHIVE                      check tables, names, hashes, order and data ranges\n"
        "  textures ARCHIVE MODEL              where each texture the model names is found\n"
        "  image-info FILE | ARCHIVE NAME      the information bar's texts for every sub-image\n"
        "  image-export FILE | ARCHIVE NAME  OUT.png [-s N]\n"
        "  thumbnail INPUT OUTPUT.png SIZE   a picture of at most SIZE pixels a side, for file managers\n"
        "  diff A B                          entries only in A, only in B, and in both but different\n"
        "  missing-textures ARCHIVE          every model naming textures found nowhere, and those names\n"
        "                                      sub-image N (from 1, default 1) as a PNG file\n"
        "\n"
        "Exit status: 0 done, 1 error, 2 usage error.\n");
}

int RunCli(const QStringList& Args, QIODevice& Out, QIODevice& Err, FILE* ProgressStream) {
    TCli Cli(Out, Err, ProgressStream);
    return Cli.Run(Args);
}

int TCli::Run(QStringList Args) {
    if (Args.isEmpty()) {
        FErr.write(CliUsage().toUtf8());
        return ExitUsage;
    }
    if (Args.first() == u"--help" || Args.first() == u"-h" || Args.first() == u"help") {
        FOut.Raw(CliUsage());
        return 0;
    }
    const QString Command = Args.takeFirst();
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
        {"thumbnail", &TCli::Thumbnail},
        {"diff", &TCli::Diff},
        {"missing-textures", &TCli::MissingTextures},
    };
    try {
        for (const auto& [Name, Handler] : Commands)
            if (Command == QLatin1String(Name)) return (this->*Handler)(Args);
        throw TUsageError{QStringLiteral("unknown command ") + Command};
    } catch (const TUsageError& E) {
        FErr.write(("arcwright-cli: " + PrintableText(E.Message) + "\n\n" + CliUsage()).toUtf8());
        return ExitUsage;
    } catch (const TFileError& E) {
        FOut.Flush();
        Error(E.Message());
        return ExitError;
    } catch (const std::exception& E) {
        FOut.Flush();
        Error(QString::fromUtf8(E.what()));
        return ExitError;
    }
}

static QString OneArchive(const TParsed& P) {
    if (P.Positional.size() != 1) throw TUsageError{QStringLiteral("expected one ARCHIVE")};
    return P.Positional.first();
}

int TCli::List(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {QStringLiteral("-l")});
    const auto Bar = Progress(QStringLiteral("reading"));
    const auto Bsa = Open(OneArchive(P), Bar.get());
    const bool Long = P.Flags.contains(QStringLiteral("-l"));
    for (int i = 0; i < Bsa->Count(); ++i) {
        const TFileData& E = Bsa->Items(i);
        if (Long)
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

int TCli::Extract(const QStringList& Args) {
    const TParsed P = Parse(Args, {QStringLiteral("-o")}, {});
    if (P.Positional.isEmpty()) throw TUsageError{QStringLiteral("expected ARCHIVE")};
    const QString Folder = P.Options.value(QStringLiteral("-o"), QStringLiteral("."));
    if (Folder.isEmpty()) throw TUsageError{QStringLiteral("-o needs a folder")};
    const QStringList Names = P.Positional.mid(1);
    const auto Bar = Progress(QStringLiteral("extracting"));
    const auto Bsa = Open(P.Positional.first(), Bar.get());
    const QString Archive = P.Positional.first();
    auto ReportSkipped = [&](const QStringList& Skipped) {
        for (const QString& Name : Skipped)
            Error(QStringLiteral("%1: entry %2 was not extracted: its name would leave the folder "
                                 "\"%3\"")
                      .arg(Archive, Name, Folder));
    };
    if (Names.isEmpty()) {
        try {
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
        const int Index = Bsa->GetBSAIndexIgnoreCase(ArchiveName(Name));
        if (Index < 0) {
            Error(QStringLiteral("%1: no entry named %2").arg(Archive, Name));
            Status = ExitError;
            continue;
        }
        try {
            Bsa->ExtractFileBelow(Index, Folder);
        } catch (const TFileError& E) {
            Error(E.Message());
            Status = ExitError;
        }
    }
    return Status;
}

int TCli::Create(const QStringList& Args) {
    const TParsed P = Parse(Args, {QStringLiteral("-C")}, {});
    if (P.Positional.size() < 2)
        throw TUsageError{QStringLiteral("expected ARCHIVE and at least one PATH")};
    const QString Archive = P.Positional.first();
    const QDir Base(P.Options.value(QStringLiteral("-C"), QStringLiteral(".")));
    if (!Base.exists())
        ThrowFileError(TFileAction::ReadFolder, Base.path(), TFailure::NotFound,
                       QStringLiteral("no such folder"));

    // The archive being written is never one of its own sources, as tar
    // skips its own output.
    struct stat Own {};
    const bool OwnExists = ::stat(QFile::encodeName(Archive).constData(), &Own) == 0;
    const QByteArray OwnName = '/' + QFile::encodeName(QFileInfo(Archive).fileName());
    auto IsOwn = [&](const QByteArray& Path) {
        struct stat St {};
        return OwnExists && ('/' + Path).endsWith(OwnName) && ::stat(Path.constData(), &St) == 0 &&
               St.st_dev == Own.st_dev && St.st_ino == Own.st_ino;
    };

    // Archive names are the paths relative to the base folder, formed by
    // slicing, not by asking the file system.
    struct TSource {
        QString Name;
        TDiskFile File;
    };
    std::vector<TSource> Files;
    QStringList Problems;
    auto Take = [&](const QString& Name, const TDiskFile& File) {
        if (IsOwn(File.Path))
            Warning(QStringLiteral("%1: skipped, it is the archive being written")
                        .arg(DecodeDiskName(File.Path)));
        else
            Files.push_back(TSource{Name, File});
    };
    for (const QString& Path : P.Positional.mid(1)) {
        const QString Disk = Base.filePath(Path);
        const QString Relative = QDir::cleanPath(
            QDir::isAbsolutePath(Path) ? QDir(Base.absolutePath()).relativeFilePath(Path) : Path);
        if (Relative.startsWith(QStringLiteral("../")) || Relative == u".." ||
            QDir::isAbsolutePath(Relative))
            ThrowFileError(TFileAction::Pack, Disk, TFailure::LeavesFolder,
                           QStringLiteral("it lies outside the folder \"%1\"").arg(Base.path()));
        const QFileInfo Info(Disk);
        const QByteArray DiskBytes = QFile::encodeName(Disk);
        if (Info.isDir()) {
            // Hidden files and folders stay out; linked folders are not followed.
            TWalkResult Found;
            ListFilesBelow(DiskBytes, Found);
            Problems << ProblemLines(Found.Problems);
            for (const TWalkProblem& Skipped : Found.Skipped)
                Warning(Skipped.Line());
            const qsizetype Skip = DiskBytes.size() + (DiskBytes.endsWith('/') ? 0 : 1);
            const QString Prefix = Relative == u"." ? QString() : ArchiveName(Relative) + u'\\';
            for (const TDiskFile& File : Found.Files)
                Take(Prefix + ArchiveName(DecodeDiskName(File.Path.mid(Skip))), File);
        } else if (Info.isFile()) {
            Take(ArchiveName(Relative), TDiskFile{DiskBytes, Info.isSymLink()});
        } else if (Info.isSymLink()) {
            Problems << QStringLiteral("%1: the link's target is missing").arg(Disk);
        } else if (Info.exists()) {
            Warning(QStringLiteral("%1: not a file or folder, skipped").arg(Disk));
        } else {
            ThrowFileError(TFileAction::Pack, Disk, TFailure::NotFound,
                           QStringLiteral("no such file or folder"));
        }
    }
    if (!Problems.isEmpty())
        ThrowFileError(TFileAction::Create, Archive, TFailure::Other,
                       QStringLiteral("these cannot be packed: ") +
                           Problems.join(QStringLiteral("; ")));
    // Each name once, when several paths may have named a file twice.
    if (P.Positional.size() > 2) {
        std::stable_sort(Files.begin(), Files.end(),
                         [](const TSource& L, const TSource& R) { return L.Name < R.Name; });
        Files.erase(
            std::unique(Files.begin(), Files.end(),
                        [](const TSource& L, const TSource& R) { return L.Name == R.Name; }),
            Files.end());
    }

    // What the names will do to the archive is told before writing; the
    // size, known once each file is read, after.
    QStringList Names;
    for (const TSource& Source : Files)
        Names << Source.Name;
    for (const TPackWarning& W : PackWarnings(Names, 0))
        Warning(PrintableText(WarningText(W)));

    const auto Bar = Progress(QStringLiteral("writing"));
    TBSAPackWriter Writer(qint32(Files.size()));
    Writer.FProgress = Bar.get();
    for (const TSource& Source : Files)
        Writer.AddFile(Source.Name, Source.File);
    Writer.FinalizeHeader();
    Writer.WriteBSAFile(Archive);
    qint64 Total = 0;
    for (const TFileDataEx& Entry : Writer.Entries())
        Total += Entry.FileSize;
    if (Total > PackSizeWarningLimit)
        Warning(WarningText({TPackWarning::TooLarge, {}, Total}));
    return 0;
}

int TCli::Hash(const QStringList& Args) {
    if (Args.isEmpty()) throw TUsageError{QStringLiteral("expected at least one NAME")};
    int Status = 0;
    for (const QString& Name : Args) {
        const QString Line = NameHashLine(Name);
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

QByteArray TCli::ImageBytes(const QStringList& Source) {
    if (Source.size() == 1) return ReadWholeFile(Source.first());
    return EntryBytes(*Open(Source.first(), nullptr), Source[1]);
}

QByteArray TCli::EntryBytes(TBSA& Bsa, const QString& Name) {
    QByteArray Bytes;
    if (!Bsa.ExtractFileToStream(Bytes, ArchiveName(Name)))
        ThrowFileError(QStringLiteral("no entry named ") + Name + QStringLiteral(" in"),
                       Bsa.BSAPathFileName, QStringLiteral("not in the archive"));
    return Bytes;
}

int TCli::Textures(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {});
    if (P.Positional.size() != 2) throw TUsageError{QStringLiteral("expected ARCHIVE and MODEL")};
    const auto Bsa = Open(P.Positional[0], nullptr);
    const QByteArray Model = EntryBytes(*Bsa, P.Positional[1]);
    QStringList Names, Report;
    TBSA::GetNifTexturesList(Model, Names);
    SortUniqueIgnoreCase(Names);
    Bsa->CheckTexturesInBSA(Names, Report);
    for (const QString& Line : Report)
        FOut << Line << "\n";
    return 0;
}

int TCli::ImageInfo(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {});
    if (P.Positional.isEmpty() || P.Positional.size() > 2)
        throw TUsageError{QStringLiteral("expected FILE, or ARCHIVE and NAME")};
    TMultiImage Image;
    if (!Image.LoadFromBytes(ImageBytes(P.Positional))) {
        FOut << "unsupported\n";
        FOut.Flush();
        Error(P.Positional.join(u' ') + QStringLiteral(": ") + Image.Error());
        return ExitError;
    }
    for (int i = 0; i < Image.ImageCount(); ++i) {
        Image.SetActiveImage(i);
        const TInfoBarTexts T = SupportedTexts(Image);
        FOut << T.Dimension << "\n" << T.DataFormat << "\n" << T.ActImage << "\n\n";
    }
    return 0;
}

int TCli::MissingTextures(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {});
    const auto Bar = Progress(QStringLiteral("checking"));
    const auto Bsa = Open(OneArchive(P), nullptr);
    const TMissingTextures Report = FindMissingTextures(*Bsa, Bar.get());
    for (const TMissingTextures::TModel& Model : Report.Models) {
        FOut << Model.Name << "\n";
        for (const QString& Texture : Model.Missing)
            FOut << "\t" << Texture << "\n";
    }
    for (const QString& Line : Report.Unreadable)
        FOut << "unreadable: " << Line << "\n";
    return Report.Any() ? 1 : 0;
}

int TCli::Diff(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {});
    if (P.Positional.size() != 2) throw TUsageError{QStringLiteral("expected two ARCHIVEs")};
    // As diff does: 0 the same, 1 different, 2 trouble.
    constexpr int Trouble = 2;
    try {
        const auto A = Open(P.Positional[0], nullptr);
        const auto B = Open(P.Positional[1], nullptr);
        const TArchiveDiff D = DiffArchives(*A, *B);
        for (const QString& Name : D.OnlyInA)
            FOut << "only in " << P.Positional[0] << ": " << Name << "\n";
        for (const QString& Name : D.OnlyInB)
            FOut << "only in " << P.Positional[1] << ": " << Name << "\n";
        for (const QString& Name : D.Different)
            FOut << "differ: " << Name << "\n";
        return D.Same() ? 0 : 1;
    } catch (const TFileError& E) {
        FOut.Flush();
        Error(E.Message());
        return Trouble;
    }
}

int TCli::Thumbnail(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {});
    if (P.Positional.size() != 3) throw TUsageError{QStringLiteral("expected INPUT OUTPUT.png SIZE")};
    bool Ok = true;
    const int Size = P.Positional[2].toInt(&Ok);
    // File managers ask for 128 to 1024; more is no thumbnail.
    if (!Ok || Size < 1 || Size > 4096)
        throw TUsageError{QStringLiteral("SIZE must be a number from 1 to 4096")};
    const QString In = P.Positional[0], Out = P.Positional[1];
    // Nor is a file read whole past what any texture holds.
    constexpr qint64 MaxInput = qint64(1) << 30;
    if (QFileInfo(In).size() > MaxInput)
        ThrowFileError(TFileAction::Read, In, TFailure::Other,
                       QStringLiteral("more than 1 GiB is too large for a thumbnail"));
    TMultiImage Image;
    if (!Image.LoadFromBytes(ReadWholeFile(In)) || Image.ImageCount() == 0)
        ThrowFileError(TFileAction::Read, In, TFailure::BadPicture, Image.Error());
    // A file manager waits on this: a picture that would take long to
    // decode (a texture without small levels past 4096 x 4096) is refused.
    const int Level = ThumbnailLevel(Image, Size);
    if (qint64(Image.Width(Level)) * Image.Height(Level) > qint64(4096) * 4096)
        ThrowFileError(TFileAction::Read, In, TFailure::Other,
                       QStringLiteral("%1 x %2 is too large for a thumbnail")
                           .arg(Image.Width(Level))
                           .arg(Image.Height(Level)));
    // A cube map shows its first face: the picture starts from the first
    // face's levels.
    const QImage Picture = ::Thumbnail(Image, Size);
    if (Picture.isNull())
        ThrowFileError(TFileAction::Read, In, TFailure::BadPicture,
                       QStringLiteral("the picture cannot be decoded"));
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    if (!Picture.save(&Buffer, "png"))
        ThrowFileError(TFileAction::Write, Out, TFailure::Other,
                       QStringLiteral("PNG encoding failed"));
    WriteWholeFile(Out, Png);
    return 0;
}

int TCli::ImageExport(const QStringList& Args) {
    const TParsed P = Parse(Args, {QStringLiteral("-s")}, {});
    if (P.Positional.size() < 2 || P.Positional.size() > 3)
        throw TUsageError{QStringLiteral("expected FILE or ARCHIVE NAME, then OUT.png")};
    bool Ok = true;
    const int Number = P.Options.value(QStringLiteral("-s"), QStringLiteral("1")).toInt(&Ok);
    if (!Ok) throw TUsageError{QStringLiteral("-s needs a number")};
    TMultiImage Image;
    const QString Out = P.Positional.last();
    if (!Image.LoadFromBytes(ImageBytes(P.Positional.mid(0, P.Positional.size() - 1)))) {
        FOut << "unsupported\n";
        FOut.Flush();
        Error(P.Positional.first() + QStringLiteral(": ") + Image.Error());
        return ExitError;
    }
    if (Number < 1 || Number > Image.ImageCount())
        ThrowFileError(QStringLiteral("no sub-image %1 in").arg(Number), P.Positional.first(),
                       QStringLiteral("it has %1").arg(Image.ImageCount()));
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    if (!Image.ToQImage(Number - 1).save(&Buffer, "png"))
        ThrowFileError(TFileAction::Write, Out, TFailure::Other,
                       QStringLiteral("PNG encoding failed"));
    WriteWholeFile(Out, Png);
    return 0;
}
