// The textures a model names: found in its bytes, located in the archive or
// beside it, and copied out with the model.
#include "core/archive/BSAUnit.h"
#include "core/archive/TextureNames.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/CaseInsensitivePath.h"
#include "core/platform/CodePage.h"
#include "core/platform/EntryTarget.h"
#include "core/platform/SafePath.h"
#include "core/platform/StringLists.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Each place this byte string occurs in a model's bytes starts one texture name. The name's
// one-byte length lies LengthAt bytes after that place, and its characters start NameAt bytes
// after it.
const QByteArray TypeName = QByteArrayLiteral("NiSourceTexture");
constexpr qsizetype LengthAt = 28, NameAt = 32;

QString TexturesPrefix() {
    return QStringLiteral("textures\\");
}

// The prefix a texture name gets for lookups: none when it names the
// textures folder already.
QString PrefixFor(const QString& Name) {
    // The test is for "textures\\" anywhere in the lower-cased name, not only at its start.
    return Name.toLower().contains(TexturesPrefix()) ? QString() : TexturesPrefix();
}

// The name with its extension replaced by ".dds" (appended when it has none).
QString AsDds(const QString& Name) {
    const qsizetype Dot = Name.lastIndexOf(u'.');
    // A dot inside a folder name is not taken for an extension: "a.b\\c" becomes "a.b\\c.dds",
    // while "c.tga" becomes "c.dds".
    const qsizetype Slash = qMax(Name.lastIndexOf(u'\\'), Name.lastIndexOf(u':'));
    return (Dot > Slash ? Name.left(Dot) : Name) + QStringLiteral(".dds");
}

// Copies the loose file From to the archive path Name below Folder;
// returns the copy's path.
QString CopyLooseBelow(const QString& From, const QString& Folder, const QString& Name) {
    TReason Reason;
    qint64 Size = 0;
    const int Handle =
        OpenRegularFile(AT_FDCWD, QFile::encodeName(From).constData(), 0, Reason, &Size);
    if (Handle < 0) ThrowFileError(TFileAction::Read, From, Reason);
    // Closes the handle on every way out, including when the copy or the commit throws.
    struct TCloser {
        int H;
        ~TCloser() { ::close(H); }
    } Closer{Handle};
    TEntryTarget Target = OpenEntryTarget(Folder, Name);
    // The path is read before Target is moved into the writer.
    QString Path = Target.Path();
    TAtomicFile Out(std::move(Target));
    Out.CopyWhole(Handle, Size, From);
    Out.Commit();
    return Path;
}

} // namespace

QStringList TextureLookupNames(const QString& Texture) {
    const QString P = PrefixFor(Texture);
    // The .dds form comes first; for a name already ending in .dds, both entries are the same.
    return {P + AsDds(Texture), P + Texture};
}

QString TooLargeForAModel() {
    // The shift turns bytes into whole MiB, rounding down.
    return QStringLiteral("too large to be a model (more than %1 MiB)").arg(MaxModelBytes >> 20);
}

QString TBSA::NotSupportedText() {
    return QCoreApplication::translate("TBSA", "Поле NiSourceTexture не поддерживается");
}

void TBSA::GetNifTexturesList(const QByteArray& NifFileStream, QStringList& List) {
    const qsizetype Size = NifFileStream.size();
    const auto* Bytes = reinterpret_cast<const quint8*>(NifFileStream.constData());
    // Bytes past the end of the stream count as zeros.
    auto At = [&](qsizetype i) { return i < Size ? Bytes[i] : quint8(0); };
    // Each occurrence of the type name yields one list entry, including repeated names. List is
    // appended to and never cleared.
    for (qsizetype p = NifFileStream.indexOf(TypeName); p >= 0;
         p = NifFileStream.indexOf(TypeName, p + 1)) {
        const int Length = At(p + LengthAt);
        QByteArray Name(Length, '\0');
        for (int k = 0; k < Length; ++k)
            Name[k] = char(At(p + NameAt + k));
        const QString Text = AnsiToUnicode(Name);
        // Text holding a zero character is replaced by a fixed notice rather than passed on.
        List.append(Text.contains(QChar(0)) ? NotSupportedText() : Text);
    }
}

QString TBSA::LooseFile(const QString& ArchivePath, TCaseInsensitiveFolders& Folders) const {
    const QString Relative = SafeRelativePath(ArchivePath);
    // Empty when the path would lead outside the data folder or no data folder is known. Folders
    // keeps each folder listing across calls.
    if (Relative.isEmpty() || DataFilesPath.isEmpty()) return {};
    return Folders.Find(DataFilesPath, Relative);
}

bool TBSA::HasLooseFile(const QString& ArchivePath, TCaseInsensitiveFolders& Folders) const {
    const QString Relative = SafeRelativePath(ArchivePath);
    return !Relative.isEmpty() && !DataFilesPath.isEmpty() &&
           Folders.Contains(DataFilesPath, Relative);
}

// Each check lists the loose folders once, however many names it looks up.
void TBSA::CheckTexturesInBSA(const QStringList& SourceList, QStringList& ResultList) const {
    TCaseInsensitiveFolders Folders;
    QStringList Groups[3];
    for (const QString& T : SourceList) {
        const QString P = PrefixFor(T);
        for (const QString& Name : {AsDds(T), T}) {
            // The archive wins over the loose folder. Both the .dds form and the name as written
            // are classified, so each texture gives two lines, each listed without the textures
            // prefix.
            const int Group = BSAFileExists(P + Name) ? 0 : HasLooseFile(P + Name, Folders) ? 1 : 2;
            Groups[Group].append(Name);
        }
    }
    AppendStatusGroups(Groups, ResultList);
}

QStringList TBSA::MissingTextures(const QStringList& SourceList,
                                  TCaseInsensitiveFolders* Folders) const {
    TCaseInsensitiveFolders Own;
    // A cache passed in by the caller lets several checks share one set of folder listings.
    TCaseInsensitiveFolders& Loose = Folders ? *Folders : Own;
    QStringList Missing;
    for (const QString& T : SourceList) {
        const QString P = PrefixFor(T);
        bool Found = false;
        // A texture counts as present if either form is in the archive or loose; the short-circuit
        // skips the folder lookups once one form is found.
        for (const QString& Name : {AsDds(T), T})
            Found = Found || BSAFileExists(P + Name) || HasLooseFile(P + Name, Loose);
        if (!Found) Missing << T;
    }
    return Missing;
}

void TBSA::CheckListFilesInBSA(const QStringList& SourceList, QStringList& ResultList) const {
    TCaseInsensitiveFolders Folders;
    QStringList Groups[3];
    for (const QString& Name : SourceList)
        Groups[BSAFileExists(Name) ? 0 : HasLooseFile(Name, Folders) ? 1 : 2].append(Name);
    AppendStatusGroups(Groups, ResultList);
}

void TBSA::AppendStatusGroups(const QStringList (&Groups)[3], QStringList& ResultList) const {
    const QString Headings[3] = {QCoreApplication::translate("TBSA", "В архиве"),
                                 QCoreApplication::translate("TBSA", "В папке ") + DataFilesPath,
                                 QCoreApplication::translate("TBSA", "Отсутствует")};
    for (int g = 0; g < 3; ++g) {
        if (Groups[g].isEmpty()) continue;
        ResultList << Headings[g] << Groups[g];
        // A blank line separates a printed group from the next; none follows the missing group.
        if (g < 2) ResultList << QString();
    }
}

void TBSA::ExtractNifWithTextures(const QString& BSAFile, const QString& TempFolder) {
    const int Index = GetBSAIndexIgnoreCase(BSAFile);
    // A name not in the archive, compared without letter case, does nothing.
    if (Index >= 0) ExtractNifWithTextures(Index, ExtractBSAName(BSAFile), TempFolder);
}

QString TBSA::ExtractNifWithTextures(int Index, const QString& TempFolder, QStringList* Written) {
    return ExtractNifWithTextures(Index, ExtractBSAName(EntryName(Index)), TempFolder, Written);
}

QString TBSA::ExtractNifWithTextures(int Index, const QString& ModelName, const QString& TempFolder,
                                     QStringList* Written) {
    QByteArray Model;
    // The model's bytes are read even when its name is unsafe, since its texture names are still
    // needed.
    ExtractFileToStream(Model, Index);
    // Names come from the model: none may lead outside the scratch folder.
    QString ModelPath;
    if (!SafeRelativePath(ModelName).isEmpty())
        ModelPath = ExtractFileBelow(Index, TempFolder, ModelName);
    if (Written && !ModelPath.isEmpty()) *Written << ModelPath;

    QStringList Textures;
    GetNifTexturesList(Model, Textures);
    SortUniqueIgnoreCase(Textures);
    TCaseInsensitiveFolders Folders;
    for (const QString& T : Textures) {
        const QString P = PrefixFor(T), D = AsDds(T);
        QString Loose, Name = D;
        int Entry = GetBSAIndexIgnoreCase(P + D);
        // The lookup order is the archive's .dds form, then the loose .dds form, then the
        // archive's name as written. A loose file under the name as written is not tried, and a
        // texture found nowhere is skipped.
        if (Entry < 0 && (Loose = LooseFile(P + D, Folders)).isEmpty()) {
            Entry = GetBSAIndexIgnoreCase(P + T);
            Name = T;
            if (Entry < 0) continue;
        }
        // Files land below TempFolder under the texture name without the textures prefix; a name
        // that would lead outside it is skipped.
        if (SafeRelativePath(Name).isEmpty()) continue;
        const QString Path = Entry >= 0 ? ExtractFileBelow(Entry, TempFolder, Name)
                                        : CopyLooseBelow(Loose, TempFolder, Name);
        if (Written) *Written << Path;
    }
    // Empty when the model name was unsafe and the model itself was not written.
    return ModelPath;
}
