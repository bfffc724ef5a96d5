#pragma once

#include "core/model/ModelRenderer.h"
#include "core/model/NifScene.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TBSA;
class TDataSet;
class TCaseInsensitiveFolders;

// Where a model's textures are looked for: the archive it came from with
// the loose folder beside it, a data set, the data folder a loose model
// lies in. Each finds a file by its archive path (backslashes, letter case
// ignored).
class IModelTextureSource {
public:
    virtual ~IModelTextureSource() = default;
    // The file's bytes and, in Where, where they were found, as the
    // texture list says it; nothing when there is no such file.
    virtual std::optional<QByteArray> Find(const QString& ArchivePath, QString& Where) = 0;
};

// The archive's entries, then the loose folder beside the archive.
class TArchiveTextures final : public IModelTextureSource {
public:
    explicit TArchiveTextures(TBSA& Bsa);
    ~TArchiveTextures() override;
    std::optional<QByteArray> Find(const QString& ArchivePath, QString& Where) override;

private:
    TBSA& FBsa;
    std::unique_ptr<TCaseInsensitiveFolders> FLoose;
};

// The winner across a data set.
class TSetTextures final : public IModelTextureSource {
public:
    explicit TSetTextures(const TDataSet& Set) : FSet(Set) {}
    std::optional<QByteArray> Find(const QString& ArchivePath, QString& Where) override;

private:
    const TDataSet& FSet;
};

// The files below a data folder, letter case ignored, as the game finds
// loose files.
class TFolderTextures final : public IModelTextureSource {
public:
    explicit TFolderTextures(QString DataFolder);
    ~TFolderTextures() override;
    std::optional<QByteArray> Find(const QString& ArchivePath, QString& Where) override;
    // The data folder of a loose model: the folder above its "meshes"
    // folder, letter case ignored; the model's own folder when it lies in
    // none.
    static QString DataFolderOf(const QString& ModelFile);

private:
    QString FFolder;
    std::unique_ptr<TCaseInsensitiveFolders> FLoose;
};

// One texture a model names and what became of it.
struct TModelTextureUse {
    QString Name;    // as the model writes it; "(внутри модели)" stands for none
    QString Found;   // the archive path it was found at; empty when missing
    QString Where;   // where that file lies
    QString Problem; // why a file that was found could not be drawn
    bool Missing() const { return Found.isEmpty(); }
};

// Every shape's texture resolved as the model's texture list resolves it:
// the ".dds" form first, then the name as written, each below the textures
// folder unless it names that folder; decoded with its mipmaps. A texture found
// nowhere, or found but not decodable, is MissingTexture(); a picture the
// model holds is used as it is.
struct TModelTextures {
    std::vector<std::shared_ptr<const TModelTexture>> PerShape;
    std::vector<TModelTextureUse> Uses; // each external name once, in first use
    int FoundCount() const;
    int MissingCount() const;
};
TModelTextures ResolveModelTextures(const TNifScene& Scene, IModelTextureSource& Source);

// A picture decoded into the renderer's form: each level a DDS file holds,
// then halved down to 1 × 1. Empty when the bytes are no picture.
std::shared_ptr<const TModelTexture> DecodeModelTexture(const QByteArray& Bytes,
                                                        QString* Problem = nullptr);
// The same for a picture in memory (one the model holds).
std::shared_ptr<const TModelTexture> ModelTextureOf(const QImage& Picture);
