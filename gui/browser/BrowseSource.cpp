// The browser's two sources: an archive's entries, and a data set's paths
// with each one's winner.
#include "gui/browser/BrowseSource.h"

#include "core/archive/BSAUnit.h"
#include "core/archive/DataSet.h"

#include <QFileInfo>

// The list gets the count now and a callback that calls Name on this source for each index, so the
// source must outlive the list.
TNameList TBrowseSource::Names() const {
    return {Count(), [this](int i) { return Name(i); }};
}

QString TBrowseSource::BaseName() const {
    // completeBaseName drops only the last extension: "Textures.bsa" gives "Textures" and
    // "a.b.bsa" gives "a.b". A set given by hand has an empty path, which is why "set" is used.
    const QString Base = QFileInfo(FilePath()).completeBaseName();
    return Base.isEmpty() ? QStringLiteral("set") : Base;
}

TArchiveSource::TArchiveSource(std::unique_ptr<TBSA> Bsa) : FBsa(std::move(Bsa)) {}
TArchiveSource::~TArchiveSource() = default;

int TArchiveSource::Count() const {
    return FBsa->Count();
}

QStringView TArchiveSource::Name(int Index) const {
    return FBsa->Items(Index).FileName;
}

const TBSARootFolders& TArchiveSource::Root() const {
    return FBsa->Root();
}

// The archive writes entry Index into the buffer it is handed, and its failures pass straight to
// the caller.
QByteArray TArchiveSource::Read(int Index) const {
    QByteArray Bytes;
    FBsa->ExtractFileToStream(Bytes, Index);
    return Bytes;
}

QString TArchiveSource::ExtractFileBelow(int Index, const QString& Folder,
                                         const QString& Name) const {
    return FBsa->ExtractFileBelow(Index, Folder, Name);
}

QString TArchiveSource::ExtractModelWithTextures(int Index, const QString& Folder,
                                                 QStringList* Written) const {
    // For an archive, a model is extracted with ExtractNifWithTextures, and Written is passed
    // through unchanged.
    return FBsa->ExtractNifWithTextures(Index, Folder, Written);
}

QString TArchiveSource::FilePath() const {
    return FBsa->BSAPathFileName;
}

// The source takes sole ownership of the set. ConfigFile is kept only to answer FilePath.
TSetSource::TSetSource(std::unique_ptr<TDataSet> Set, QString ConfigFile)
    : FSet(std::move(Set)), FConfigFile(std::move(ConfigFile)) {}
TSetSource::~TSetSource() = default;

int TSetSource::Count() const {
    return FSet->PathCount();
}

QStringView TSetSource::Name(int Index) const {
    return FSet->PathName(Index);
}

const TBSARootFolders& TSetSource::Root() const {
    return FSet->Root();
}

QByteArray TSetSource::Read(int Index) const {
    // A set's file is read from its winner, the provider whose copy the set uses for that path.
    return FSet->WinnerBytes(Index);
}

QString TSetSource::ExtractFileBelow(int Index, const QString& Folder, const QString& Name) const {
    // A set hands extraction to free functions that take the set itself.
    return ExtractSetPathBelow(*FSet, Index, Folder, Name);
}

QString TSetSource::ExtractModelWithTextures(int Index, const QString& Folder,
                                             QStringList* Written) const {
    return ExtractSetModelWithTextures(*FSet, Index, Folder, Written);
}
