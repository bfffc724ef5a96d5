// Models: model-info, model-image, and the thumbnail of a model file.
#include "cli/Cli.h"

#include "core/archive/DataSet.h"
#include "core/archive/TextureNames.h"
#include "core/model/ModelRenderer.h"
#include "core/model/ModelTextures.h"
#include "core/model/NifScene.h"
#include "core/platform/FileLayer.h"
#include "core/platform/SaveFile.h"

#include <QFile>
#include <cmath>
#include <stdexcept>

namespace {

// The flat colour behind a drawn model: a neutral grey-blue that neither
// white nor black textures vanish into.
constexpr QRgb ModelBackground = qRgb(0x4a, 0x50, 0x58);

// Returns Default when the option is absent. A value that is not a number, or is infinite or NaN,
// is a usage error.
float Degrees(const TParsed& P, const QString& Option, float Default) {
    if (!P.Options.contains(Option)) return Default;
    bool Ok = true;
    const float Value = P.Options.value(Option).toFloat(&Ok);
    if (!Ok || !std::isfinite(Value)) throw TUsageError{Option + QStringLiteral(" needs a number")};
    return Value;
}

} // namespace

TCli::TModelSource::TModelSource() = default;
TCli::TModelSource::~TModelSource() = default;
TCli::TModelSource::TModelSource(TModelSource&&) noexcept = default;

// Finds the model's bytes and a texture source in one of three ways: a set plus a NAME, an ARCHIVE
// plus a NAME, or a single FILE. The last Trailing positionals are left out for the caller, and P
// is filled with the parse for the caller to read.
TCli::TModelSource TCli::OpenModel(QStringList& Args, const QStringList& WithValue, int Trailing,
                                   TParsed& P) {
    TModelSource Source;
    // OpenSet removes the set options from Args before Parse sees them.
    if (NamesASet(Args)) Source.Set = OpenSet(Args);
    P = Parse(Args, WithValue, {});
    // Example: with Trailing 1, "a.bsa m.nif out.png" gives Given = {"a.bsa", "m.nif"}.
    const QStringList Given = P.Positional.mid(0, P.Positional.size() - Trailing);
    if (Source.Set) {
        if (Given.size() != 1) throw TUsageError{QStringLiteral("expected one NAME of the set")};
        Source.Name = ArchiveName(Given[0]);
        const int Path = Source.Set->FindPath(Source.Name);
        if (Path < 0)
            throw std::runtime_error(
                QStringLiteral("no file named %1 in the set").arg(Given[0]).toStdString());
        // Only the winning copy is read, capped at MaxModelBytes. Textures are then looked up
        // across the whole set.
        Source.Bytes = Source.Set->CopyBytes(Source.Set->Winner(Path), MaxModelBytes);
        Source.Textures = std::make_unique<TSetTextures>(*Source.Set);
        return Source;
    }
    // Two names mean an archive and an entry in it, and textures are looked up in that same
    // archive.
    if (Given.size() == 2) {
        Source.Bsa = Open(Given[0], nullptr);
        Source.Name = Given[1];
        Source.Bytes = EntryBytes(*Source.Bsa, Given[1]);
        Source.Textures = std::make_unique<TArchiveTextures>(*Source.Bsa);
        return Source;
    }
    if (Given.size() != 1)
        throw TUsageError{QStringLiteral("expected ARCHIVE NAME, a set and NAME, or FILE")};
    Source.Name = Given[0];
    // The file is read by its file-system name, capped at MaxModelBytes. Textures are looked up
    // below the data folder that holds it.
    Source.Bytes = ReadWholeFile(QFile::encodeName(Given[0]), Given[0], MaxModelBytes);
    Source.Textures = std::make_unique<TFolderTextures>(TFolderTextures::DataFolderOf(Given[0]));
    return Source;
}

int TCli::ModelInfo(const QStringList& Args) {
    QStringList Rest = Args;
    TParsed P;
    TModelSource Source = OpenModel(Rest, {}, 0, P);
    const TNifScene Scene = ReadNifScene(Source.Bytes, Source.Name);
    const TModelTextures Textures = ResolveModelTextures(Scene, *Source.Textures);
    FOut << "blocks: " << qint64(Scene.BlockCount) << "\n";
    // One line per block type, with its count.
    for (const auto& [Type, Count] : Scene.BlockTypes)
        FOut << "\t" << Type << "\t" << qint64(Count) << "\n";
    FOut << "shapes: " << qint64(Scene.Shapes.size()) << "\n";
    for (const TNifShape& Shape : Scene.Shapes)
        FOut << "\t" << (Shape.Name.isEmpty() ? QStringLiteral("(unnamed)") : Shape.Name)
             << " (block " << qint64(Shape.Block) << "): " << qint64(Shape.Vertices.size())
             << " vertices, " << qint64(Shape.Triangles.size()) << " triangles\n";
    FOut << "textures: " << qint64(Textures.FoundCount()) << " found, "
         << qint64(Textures.MissingCount()) << " missing\n";
    // Each texture use prints either its found path and location or "missing", followed by any
    // problem in parentheses.
    for (const TModelTextureUse& Use : Textures.Uses) {
        FOut << "\t" << Use.Name << "\t";
        if (Use.Missing())
            FOut << "missing";
        else
            FOut << Use.Found << "\t" << Use.Where;
        if (!Use.Problem.isEmpty()) FOut << "\t(" << Use.Problem << ")";
        FOut << "\n";
    }
    // A scene read only partway tells the block, type and reason where reading stopped.
    if (!Scene.Whole())
        FOut << "stopped at block " << qint64(Scene.StopBlock) << " (" << Scene.StopType
             << "): " << Scene.StopReason << "\n";
    return 0;
}

int TCli::ModelImage(const QStringList& Args) {
    QStringList Rest = Args;
    TParsed P;
    const QStringList Options = {QStringLiteral("-s"), QStringLiteral("--yaw"),
                                 QStringLiteral("--pitch")};
    // Trailing 1 keeps OUT.png, the last positional, out of the model's names.
    TModelSource Source = OpenModel(Rest, Options, 1, P);
    if (P.Positional.isEmpty()) throw TUsageError{QStringLiteral("expected OUT.png")};
    const QString Out = P.Positional.last();
    bool Ok = true;
    // The picture is 512 pixels square unless -s says otherwise.
    const int Size = P.Options.value(QStringLiteral("-s"), QStringLiteral("512")).toInt(&Ok);
    if (!Ok || Size < 1 || Size > 4096)
        throw TUsageError{QStringLiteral("-s must be a number from 1 to 4096")};
    TModelView View;
    // An absent --yaw or --pitch keeps TModelView's own angle.
    View.Yaw = Degrees(P, QStringLiteral("--yaw"), View.Yaw);
    View.Pitch = Degrees(P, QStringLiteral("--pitch"), View.Pitch);
    const TNifScene Scene = ReadNifScene(Source.Bytes, Source.Name);
    const TModelTextures Textures = ResolveModelTextures(Scene, *Source.Textures);
    const TModelRenderer Renderer(Scene, Textures.PerShape);
    const QImage Picture = Renderer.Render(QSize(Size, Size), View, ModelBackground);
    // The picture is written even from a partial scene, and a warning tells how far it got.
    WriteWholeFile(Out, PngBytes(Picture, Out));
    if (!Scene.Whole())
        Warning(QStringLiteral("%1: drawn as far as block %2 (%3): %4")
                    .arg(Source.Name)
                    .arg(Scene.StopBlock)
                    .arg(Scene.StopType, Scene.StopReason));
    return 0;
}

// Used by Thumbnail. The model is drawn with the default view on a fully transparent background.
QImage TCli::ModelThumbnail(const QString& Name, const QByteArray& Bytes,
                            IModelTextureSource& Textures, int Size) {
    const TNifScene Scene = ReadNifScene(Bytes, Name);
    const TModelTextures Resolved = ResolveModelTextures(Scene, Textures);
    const TModelRenderer Renderer(Scene, Resolved.PerShape);
    // File managers lay thumbnails on their own background.
    return Renderer.Render(QSize(Size, Size), TModelView{}, qRgba(0, 0, 0, 0));
}
