// Textures and pictures: textures, missing-textures, image-info,
// image-export and the file managers' thumbnail.
#include "cli/Cli.h"

#include "core/archive/BSAMissingTextures.h"
#include "core/imaging/FileKinds.h"
#include "core/imaging/ImageResize.h"
#include "core/imaging/InfoBarTexts.h"
#include "core/imaging/MultiImage.h"
#include "core/model/ModelTextures.h"
#include "core/platform/FileLayer.h"
#include "core/platform/InPlaceFile.h"
#include "core/platform/SaveFile.h"
#include "core/platform/StringLists.h"

#include <QBuffer>
#include <QFileInfo>

QByteArray PngBytes(const QImage& Picture, const QString& Out) {
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    if (!Picture.save(&Buffer, "png"))
        ThrowFileError(TFileAction::Write, Out, TFailure::Other,
                       QStringLiteral("PNG encoding failed"));
    return Png;
}

namespace {

// Why a described picture gave no pixels: the decoder's reason where it
// has one (a format named but not decoded, data it could not read).
// A picture that fails is told as not drawn: the file itself was read.
const QString Drawing = QStringLiteral("cannot draw a picture of");

QString NotDecoded(const TMultiImage& Image) {
    const QString Why = QStringLiteral("the picture cannot be decoded");
    return Image.Error().isEmpty() ? Why : Why + QStringLiteral(": ") + Image.Error();
}

} // namespace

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

int TCli::MissingTextures(const QStringList& Args) {
    if (NamesASet(Args)) return MissingTexturesOfSet(Args);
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

int TCli::ImageInfo(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {});
    if (P.Positional.isEmpty() || P.Positional.size() > 2)
        throw TUsageError{QStringLiteral("expected FILE, or ARCHIVE and NAME")};
    TMultiImage Image;
    if (!Image.LoadFromBytes(ImageBytes(P.Positional))) {
        // A texture refused for its format: the bar's texts name it.
        if (!Image.NamedFormat().isEmpty()) {
            const TInfoBarTexts T = UnsupportedTexts(&Image);
            FOut << T.Dimension << "\n" << T.DataFormat << "\n" << T.ActImage << "\n\n";
        }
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

int TCli::ImageExport(const QStringList& Args) {
    const TParsed P = Parse(Args, {QStringLiteral("-s")}, {});
    if (P.Positional.size() < 2 || P.Positional.size() > 3)
        throw TUsageError{QStringLiteral("expected FILE or ARCHIVE NAME, then OUT.png")};
    bool Ok = true;
    const int Number = P.Options.value(QStringLiteral("-s"), QStringLiteral("1")).toInt(&Ok);
    if (!Ok) throw TUsageError{QStringLiteral("-s needs a number")};
    TMultiImage Image;
    const QString Out = P.Positional.last();
    const QStringList Source = P.Positional.mid(0, P.Positional.size() - 1);
    if (!Image.LoadFromBytes(ImageBytes(Source))) {
        FOut << "unsupported\n";
        FOut.Flush();
        Error(Source.join(u' ') + QStringLiteral(": ") + Image.Error());
        return ExitError;
    }
    if (Number < 1 || Number > Image.ImageCount())
        ThrowFileError(QStringLiteral("no sub-image %1 in").arg(Number), P.Positional.first(),
                       QStringLiteral("it has %1").arg(Image.ImageCount()));
    // Headers that describe a picture its data cannot give: the decoder's
    // failure is the cause, not the encoding after it.
    const QImage Picture = Image.ToQImage(Number - 1);
    if (Picture.isNull())
        ThrowFileError(TFileAction::Read, Drawing, Source.first(),
                       {TFailure::BadPicture,
                        (Source.size() == 2 ? Source[1] + QStringLiteral(": ") : QString()) +
                            NotDecoded(Image)});
    WriteWholeFile(Out, PngBytes(Picture, Out));
    return 0;
}

int TCli::Thumbnail(const QStringList& Args) {
    const TParsed P = Parse(Args, {}, {});
    const qsizetype N = P.Positional.size();
    if (N != 3 && N != 4)
        throw TUsageError{QStringLiteral("expected INPUT or ARCHIVE NAME, then OUTPUT.png SIZE")};
    bool Ok = true;
    const int Size = P.Positional[N - 1].toInt(&Ok);
    // File managers ask for 128 to 1024; more is no thumbnail.
    if (!Ok || Size < 1 || Size > 4096)
        throw TUsageError{QStringLiteral("SIZE must be a number from 1 to 4096")};
    const QString Out = P.Positional[N - 2];
    const QStringList Source = P.Positional.mid(0, N - 2);
    // The file, or the entry's name; failures name the file they read, an
    // entry's name before the reason.
    const QString In = Source.last(), Where = Source.first();
    const QString Entry = Source.size() == 2 ? In + QStringLiteral(": ") : QString();
    // Nor is anything read whole past what any texture holds.
    constexpr qint64 MaxInput = qint64(1) << 30;
    std::unique_ptr<TBSA> Bsa;
    if (Source.size() == 2) {
        Bsa = Open(Where, nullptr);
        const int Index = Bsa->GetBSAIndexIgnoreCase(ArchiveName(In));
        if (Index >= 0 && Bsa->Items(Index).FileSize > MaxInput)
            ThrowFileError(TFileAction::Read, Where, TFailure::Other,
                           Entry + QStringLiteral("more than 1 GiB is too large for a thumbnail"));
    } else if (QFileInfo(In).size() > MaxInput) {
        ThrowFileError(TFileAction::Read, In, TFailure::Other,
                       QStringLiteral("more than 1 GiB is too large for a thumbnail"));
    }
    const QByteArray Bytes = Bsa ? EntryBytes(*Bsa, In) : ReadWholeFile(In);
    if (IsModel(In)) {
        std::unique_ptr<IModelTextureSource> Textures;
        if (Bsa)
            Textures = std::make_unique<TArchiveTextures>(*Bsa);
        else
            Textures = std::make_unique<TFolderTextures>(TFolderTextures::DataFolderOf(In));
        // The file manager made OUTPUT and reads it through the handle it
        // holds: the picture goes into that file.
        WriteFileInPlace(Out, PngBytes(ModelThumbnail(In, Bytes, *Textures, Size), Out));
        return 0;
    }
    TMultiImage Image;
    if (!Image.LoadFromBytes(Bytes) || Image.ImageCount() == 0)
        ThrowFileError(TFileAction::Read, Drawing, Where,
                       {TFailure::BadPicture, Entry + Image.Error()});
    // A file manager waits on this: a picture that would take long to
    // decode (a texture without small levels past 4096 x 4096) is refused.
    const int Level = ThumbnailLevel(Image, Size);
    if (qint64(Image.Width(Level)) * Image.Height(Level) > qint64(4096) * 4096)
        ThrowFileError(TFileAction::Read, Where, TFailure::Other,
                       Entry + QStringLiteral("%1 x %2 is too large for a thumbnail")
                                   .arg(Image.Width(Level))
                                   .arg(Image.Height(Level)));
    // A cube map shows its first face: the picture starts from the first
    // face's levels.
    const QImage Picture = ::Thumbnail(Image, Size);
    if (Picture.isNull())
        ThrowFileError(TFileAction::Read, Drawing, Where,
                       {TFailure::BadPicture, Entry + NotDecoded(Image)});
    const QByteArray Png = PngBytes(Picture, Out);
    // The file manager made OUTPUT and reads it through the handle it holds:
    // the picture goes into that file, not into one renamed over it.
    WriteFileInPlace(Out, Png);
    return 0;
}
