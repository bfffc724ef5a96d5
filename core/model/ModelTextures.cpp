/*
 * Turns texture files and pictures held in a model into the renderer's mipmapped textures, and
 * gives each shape of a scene its texture. Three sources answer lookups by archive path: an
 * archive's entries and then the loose folder beside it, the winning copy across a data set, and
 * the files under a data folder. ResolveModelTextures first collects one slot per distinct name or
 * held picture and asks the source for each name's lookup forms. It then decodes every slot in
 * turn, records what became of each name in Uses, and finally fills PerShape from the slots.
 * Halved and CompleteLevels extend any chain of levels down to 1 × 1.
 */
#include "core/model/ModelTextures.h"

#include "core/archive/BSAUnit.h"
#include "core/archive/DataSet.h"
#include "core/archive/TextureNames.h"
#include "core/imaging/MultiImage.h"
#include "core/platform/CaseInsensitivePath.h"
#include "core/platform/FileLayer.h"
#include "core/platform/SafePath.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cstdint>

namespace {

// Halves a picture by averaging each 2 × 2 block (an odd edge keeps its
// last row or column), as mipmaps are made.
QImage Halved(const QImage& Picture) {
    // Integer halving with qMax keeps a side of 1 at 1: 4 × 1 becomes 2 × 1, and the qMin clamps
    // then read the single row twice.
    const int W = qMax(1, Picture.width() / 2), H = qMax(1, Picture.height() / 2);
    // Reads four bytes per pixel by channel, so Picture must already be Format_RGBA8888; every
    // caller converts before calling.
    QImage Out(W, H, QImage::Format_RGBA8888);
    for (int y = 0; y < H; ++y) {
        const uchar* R0 = Picture.constScanLine(qMin(2 * y, Picture.height() - 1));
        const uchar* R1 = Picture.constScanLine(qMin(2 * y + 1, Picture.height() - 1));
        uchar* D = Out.scanLine(y);
        for (int x = 0; x < W; ++x) {
            const int X0 = qMin(2 * x, Picture.width() - 1) * 4;
            const int X1 = qMin(2 * x + 1, Picture.width() - 1) * 4;
            // The +2 rounds the sum of four to the nearest value: 1 + 2 + 2 + 2 = 7, (7 + 2) / 4 =
            // 2 rather than 1.
            for (int c = 0; c < 4; ++c)
                D[4 * x + c] = uchar((R0[X0 + c] + R0[X1 + c] + R1[X0 + c] + R1[X1 + c] + 2) / 4);
        }
    }
    return Out;
}

// Completes the levels down to 1 × 1.
void CompleteLevels(TModelTexture& Texture) {
    // Needs at least one level; both callers push level 0 first. For example, 8 × 2 goes on to 4 ×
    // 1, 2 × 1 and 1 × 1.
    while (Texture.Levels.back().width() > 1 || Texture.Levels.back().height() > 1)
        Texture.Levels.push_back(Halved(Texture.Levels.back()));
}

// The key under which names share a slot: "Tx/A.dds" and "tx\a.DDS" both become "tx\a.dds".
QString Lowered(const QString& Name) {
    return QString(Name).replace(u'/', u'\\').toLower();
}

} // namespace

std::shared_ptr<const TModelTexture> ModelTextureOf(const QImage& Picture) {
    // Returns nullptr for a null picture. Held-picture slots are skipped when MissingTexture() is
    // substituted, so such a shape is drawn untextured.
    if (Picture.isNull()) return nullptr;
    auto Texture = std::make_shared<TModelTexture>();
    Texture->Levels.push_back(Picture.convertToFormat(QImage::Format_RGBA8888));
    CompleteLevels(*Texture);
    return Texture;
}

std::shared_ptr<const TModelTexture> DecodeModelTexture(const QByteArray& Bytes, QString* Problem) {
    TMultiImage Image;
    // A failed load or a file with no images reports the loader's own error text.
    if (!Image.LoadFromBytes(Bytes) || Image.ImageCount() == 0) {
        if (Problem) *Problem = Image.Error();
        return nullptr;
    }
    auto Texture = std::make_shared<TModelTexture>();
    // The file's own mipmaps, as long as each is half the one before; the
    // first face only of a cube map.
    for (int i = 0; i < Image.ImageCount(); ++i) {
        // The chain ends at the first level that is not half the one before. For 256², 128², 32²,
        // two levels are kept and the rest are halved from 128². A cube map's second face, being
        // full size again, also ends it.
        if (i > 0 && (Image.Width(i) != qMax(1, Image.Width(i - 1) / 2) ||
                      Image.Height(i) != qMax(1, Image.Height(i - 1) / 2)))
            break;
        QImage Level = Image.ToQImage(i);
        if (Level.isNull()) break;
        Texture->Levels.push_back(Level.convertToFormat(QImage::Format_RGBA8888));
    }
    // This is reached only when level 0 itself cannot become a QImage.
    if (Texture->Levels.empty()) {
        if (Problem) *Problem = QStringLiteral("the picture cannot be decoded");
        return nullptr;
    }
    CompleteLevels(*Texture);
    return Texture;
}

TArchiveTextures::TArchiveTextures(TBSA& Bsa)
    : FBsa(Bsa), FLoose(std::make_unique<TCaseInsensitiveFolders>()) {}

TArchiveTextures::~TArchiveTextures() = default;

std::optional<QByteArray> TArchiveTextures::Find(const QString& ArchivePath, QString& Where) {
    // An archive entry wins over a loose file of the same path. Where then names the archive file,
    // not the entry.
    if (const int Index = FBsa.GetBSAIndexIgnoreCase(ArchivePath); Index >= 0) {
        QByteArray Bytes;
        FBsa.ExtractFileToStream(Bytes, Index);
        Where = FBsa.BSAPathFileName;
        return Bytes;
    }
    // The same FLoose object serves every call of this source. An empty result means no loose
    // file.
    const QString Loose = FBsa.LooseFile(ArchivePath, *FLoose);
    if (Loose.isEmpty()) return std::nullopt;
    Where = Loose;
    return ReadWholeFile(Loose);
}

std::optional<QByteArray> TSetTextures::Find(const QString& ArchivePath, QString& Where) {
    // A negative index means the set has no such path.
    const int Path = FSet.FindPath(ArchivePath);
    if (Path < 0) return std::nullopt;
    const TSetCopy Winner = FSet.Winner(Path);
    Where = FSet.CopyLocation(Winner);
    return FSet.CopyBytes(Winner);
}

TFolderTextures::TFolderTextures(QString DataFolder)
    : FFolder(std::move(DataFolder)), FLoose(std::make_unique<TCaseInsensitiveFolders>()) {}

TFolderTextures::~TFolderTextures() = default;

std::optional<QByteArray> TFolderTextures::Find(const QString& ArchivePath, QString& Where) {
    // An empty relative path is taken as no such file.
    const QString Relative = SafeRelativePath(ArchivePath);
    if (Relative.isEmpty()) return std::nullopt;
    const QString Found = FLoose->Find(FFolder, Relative);
    if (Found.isEmpty()) return std::nullopt;
    Where = Found;
    return ReadWholeFile(Found);
}

QString TFolderTextures::DataFolderOf(const QString& ModelFile) {
    // Walks up from the model's folder: for /game/Data/Meshes/x/a.nif it matches "Meshes" on the
    // second step and returns /game/Data.
    QDir Up = QFileInfo(ModelFile).absoluteDir();
    const QString Own = Up.absolutePath();
    for (;;) {
        if (Up.dirName().compare(QStringLiteral("meshes"), Qt::CaseInsensitive) == 0)
            return QFileInfo(Up.absolutePath()).absolutePath();
        // cdUp fails at the filesystem root, so a model outside any "meshes" folder gets its own
        // folder.
        if (!Up.cdUp()) return Own;
    }
}

int TModelTextures::FoundCount() const {
    // Counts names with a found file, so a file that was found but could not be decoded counts as
    // found, not missing.
    return int(std::count_if(Uses.begin(), Uses.end(),
                             [](const TModelTextureUse& U) { return !U.Missing(); }));
}

int TModelTextures::MissingCount() const {
    return int(Uses.size()) - FoundCount();
}

// Long on purpose: the files are found, then decoded, then handed to the
// shapes, each name once.
TModelTextures ResolveModelTextures(const TNifScene& Scene, IModelTextureSource& Source) {
    TModelTextures Result;
    // Each name is looked up and decoded once, however many shapes use it:
    // a shape's texture is a slot, one per name or picture held.
    QHash<QString, size_t> ByName;
    // One entry per held picture; SIZE_MAX means that picture has no slot yet.
    std::vector<size_t> PictureSlot(Scene.Pictures.size(), SIZE_MAX);
    struct TSlot {
        QByteArray Bytes;      // a found file, to decode
        const QImage* Picture; // or a picture the model holds
        // Stays -1 for held pictures, which have no line in Uses.
        int Use = -1;          // its line in Uses
        std::shared_ptr<const TModelTexture> Texture;
    };
    std::vector<TSlot> Slots;
    std::vector<size_t> ShapeSlot;
    for (const TNifShape& Shape : Scene.Shapes) {
        const TNifLook& Look = Shape.Look;
        if (Look.Texture.isEmpty()) {
            // A negative or out-of-range picture index leaves the shape with no texture (SIZE_MAX,
            // later nullptr).
            const bool Held = Look.Picture >= 0 && size_t(Look.Picture) < PictureSlot.size();
            if (Held && PictureSlot[size_t(Look.Picture)] == SIZE_MAX) {
                PictureSlot[size_t(Look.Picture)] = Slots.size();
                Slots.push_back({{}, &Scene.Pictures[size_t(Look.Picture)], -1, nullptr});
            }
            ShapeSlot.push_back(Held ? PictureSlot[size_t(Look.Picture)] : SIZE_MAX);
            continue;
        }
        const QString Key = Lowered(Look.Texture);
        // A repeated name reuses its slot: no second lookup and no second line in Uses.
        if (const auto Known = ByName.constFind(Key); Known != ByName.cend()) {
            ShapeSlot.push_back(*Known);
            continue;
        }
        TModelTextureUse Use{Look.Texture, {}, {}, {}};
        TSlot Slot{{}, nullptr, int(Result.Uses.size()), nullptr};
        // The forms are tried in TextureLookupNames order and the first one found wins. A
        // TFileError thrown by the source stores its message and moves on to the next form.
        for (const QString& Form : TextureLookupNames(Look.Texture)) {
            QString Where;
            std::optional<QByteArray> Bytes;
            try {
                Bytes = Source.Find(Form, Where);
            } catch (const TFileError& E) {
                Use.Problem = E.Message();
                continue;
            }
            // Not found under this form. If no form is found, Found stays empty, so the use is
            // Missing().
            if (!Bytes) continue;
            Use.Found = Form;
            Use.Where = Where;
            Slot.Bytes = std::move(*Bytes);
            break;
        }
        // A name found nowhere is still registered, so later shapes using it do not search again.
        ByName.insert(Key, Slots.size());
        ShapeSlot.push_back(Slots.size());
        Slots.push_back(std::move(Slot));
        Result.Uses.push_back(Use);
    }
    // One at a time: the block decoder spreads each picture over every core
    // already, and two pictures at once only fight over them.
    std::vector<QString> Problems(Slots.size());
    // A slot with no bytes (not found, or an empty file) keeps a null texture here.
    for (size_t k = 0; k < Slots.size(); ++k) {
        TSlot& Slot = Slots[k];
        if (Slot.Picture)
            Slot.Texture = ModelTextureOf(*Slot.Picture);
        else if (!Slot.Bytes.isEmpty())
            Slot.Texture = DecodeModelTexture(Slot.Bytes, &Problems[k]);
    }
    for (size_t k = 0; k < Slots.size(); ++k) {
        TSlot& Slot = Slots[k];
        if (Slot.Use < 0) continue;
        TModelTextureUse& Use = Result.Uses[size_t(Slot.Use)];
        // A found file that failed to decode takes the decoder's message, unless a lookup error is
        // already stored.
        if (!Slot.Texture && !Use.Missing() && Use.Problem.isEmpty()) Use.Problem = Problems[k];
        // Every named texture without a decoded result, whether missing or undecodable, is drawn
        // as MissingTexture(); only untextured or unheld-picture shapes get nullptr.
        if (!Slot.Texture) Slot.Texture = MissingTexture();
    }
    // ShapeSlot has one entry per shape in scene order, so PerShape lines up with Scene.Shapes as
    // the renderer's constructor expects.
    for (const size_t k : ShapeSlot)
        Result.PerShape.push_back(k == SIZE_MAX ? nullptr : Slots[k].Texture);
    return Result;
}
