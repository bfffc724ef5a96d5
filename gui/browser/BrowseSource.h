#pragma once

#include "core/archive/BSAFind.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class TBSA;
class TBSARootFolders;
class TDataSet;

// What the browser shows in its tabs: one archive, or a data set as the
// game sees it. Its files are numbered from 0, and the folder index files
// file i as i. Read and write failures raise TFileError.
class TBrowseSource {
public:
    virtual ~TBrowseSource() = default;
    virtual int Count() const = 0;
    // The file's full path, as the folder index has it.
    virtual QStringView Name(int Index) const = 0;
    QString EntryName(int Index) const { return Name(Index).toString(); }
    TNameList Names() const;
    virtual const TBSARootFolders& Root() const = 0;
    // The file's bytes: the entry's, or the set's winner's.
    virtual QByteArray Read(int Index) const = 0;
    // The file written below Folder at Name (its own path when empty),
    // through the one safe-name check; returns the path written.
    virtual QString ExtractFileBelow(int Index, const QString& Folder,
                                     const QString& Name = {}) const = 0;
    // A model written into Folder with the textures it names.
    virtual QString ExtractModelWithTextures(int Index, const QString& Folder,
                                             QStringList* Written) const = 0;
    // The archive's path, or the set's configuration file's.
    virtual QString FilePath() const = 0;
    // That file's name without its extension ("set" for a set given folder
    // by folder): what the folders it is extracted or dragged into are named.
    QString BaseName() const;
    // The one of these the source is; null for the other.
    virtual TBSA* Archive() const { return nullptr; }
    virtual TDataSet* DataSet() const { return nullptr; }
};

class TArchiveSource final : public TBrowseSource {
public:
    explicit TArchiveSource(std::unique_ptr<TBSA> Bsa);
    ~TArchiveSource() override;
    int Count() const override;
    QStringView Name(int Index) const override;
    const TBSARootFolders& Root() const override;
    QByteArray Read(int Index) const override;
    QString ExtractFileBelow(int Index, const QString& Folder,
                             const QString& Name = {}) const override;
    QString ExtractModelWithTextures(int Index, const QString& Folder,
                                     QStringList* Written) const override;
    QString FilePath() const override;
    TBSA* Archive() const override { return FBsa.get(); }

private:
    std::unique_ptr<TBSA> FBsa;
};

class TSetSource final : public TBrowseSource {
public:
    // ConfigFile: what the set was read from; empty for a set given by hand.
    TSetSource(std::unique_ptr<TDataSet> Set, QString ConfigFile);
    ~TSetSource() override;
    int Count() const override;
    QStringView Name(int Index) const override;
    const TBSARootFolders& Root() const override;
    QByteArray Read(int Index) const override;
    QString ExtractFileBelow(int Index, const QString& Folder,
                             const QString& Name = {}) const override;
    QString ExtractModelWithTextures(int Index, const QString& Folder,
                                     QStringList* Written) const override;
    QString FilePath() const override { return FConfigFile; }
    TDataSet* DataSet() const override { return FSet.get(); }

private:
    std::unique_ptr<TDataSet> FSet;
    QString FConfigFile;
};
