/*
 * Reads "BSA\0" archives of versions 103 to 105. ReadTables reads the 36-byte header, the folder
 * records, then each folder's optional name and its 16-byte file records, then the zero-separated
 * file-name block. It then peeks at each file's data for an embedded path and, when compressed,
 * the 4-byte unpacked size. Names are built in two passes into one block that the entries view.
 * FFolderRecords and FUnnamed, filled there, are what HashFaults checks stored hashes and order
 * against, so HashFaults must follow ReadTables. Unpack passes every entry to UnpackStored.
 */
#include "core/archive/BSA10xFormat.h"

#include "core/archive/BSA10xHash.h"
#include "core/archive/EntryUnpack.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileLayer.h"
#include "core/platform/ForwardWindow.h"
#include "core/platform/Progress.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace {

// The header is 36 bytes, and the header itself must state that size at offset 8.
constexpr qint64 HeaderSize = 36;

[[noreturn]] void Bad(const TByteSource& Source, const QString& Reason) {
    ThrowFileError(TFileAction::OpenArchive, Source.Name(), TFailure::DamagedHeader, Reason);
}

// Reads Count bytes at Position, refusing what lies past the end.
std::vector<char> ReadAt(const TByteSource& Source, qint64 Position, qint64 Count,
                         const char* What) {
    // A negative position or count is refused, as is a range ending past the file. The failure is
    // "data past end", quoting What.
    if (Position < 0 || Count < 0 || Position + Count > Source.Size())
        ThrowFileError(TFileAction::OpenArchive, Source.Name(), TFailure::DataPastEnd,
                       QStringLiteral("the %1 (%2 bytes at %3) lie past the end of the file")
                           .arg(QLatin1String(What))
                           .arg(Count)
                           .arg(Position));
    // A zero count returns an empty vector without reading.
    std::vector<char> Bytes(static_cast<size_t>(Count));
    if (Count) Source.ReadExact(Position, Bytes.data(), Count);
    return Bytes;
}

} // namespace

bool TBSA10xFormat::Recognises(QByteArrayView Head) {
    return Head.size() >= 4 && Head.first(4) == QByteArrayView("BSA\0", 4);
}

QString TBSA10xFormat::Name() const {
    return QStringLiteral("BSA %1").arg(FVersion);
}

QStringList TBSA10xFormat::Facts() const {
    // Turns a flag test into "yes" or "no" for the fact lines.
    auto YesNo = [](bool Value) { return Value ? QStringLiteral("yes") : QStringLiteral("no"); };
    return {QStringLiteral("Format: BSA (\"BSA\\0\")"),
            QStringLiteral("Version: %1").arg(FVersion),
            QStringLiteral("Archive flags: 0x%1").arg(FFlags, 8, 16, QLatin1Char('0')),
            QStringLiteral("Content flags: 0x%1").arg(FContent, 8, 16, QLatin1Char('0')),
            QStringLiteral("Folders: %1").arg(FFolders),
            QStringLiteral("Files: %1").arg(FFiles),
            QStringLiteral("Compressed by default: %1").arg(YesNo(FFlags & CompressedByDefault)),
            QStringLiteral("Compressed files: %1 (%2)")
                .arg(FCompressed)
                .arg(FVersion == 105 ? QStringLiteral("LZ4") : QStringLiteral("zlib")),
            QStringLiteral("Names embedded in the data: %1")
                .arg(YesNo(FVersion >= 104 && (FFlags & EmbeddedNames)))};
}

// Long on purpose: the tables are read in the order of the file and checked
// as they come.
void TBSA10xFormat::ReadTables(const TByteSource& Source, IProgress* Progress,
                               TFileDataArray& Entries, QString& Names) {
    // Header fields: the version at 4, the header size at 8, archive flags at 12, folder count at
    // 16, file count at 20, the length of the file-name block at 28, and content flags at 32.
    const std::vector<char> Header = ReadAt(Source, 0, HeaderSize, "header");
    FVersion = LoadCardinal(Header.data() + 4);
    FFlags = LoadCardinal(Header.data() + 12);
    FFolders = LoadCardinal(Header.data() + 16);
    FFiles = LoadCardinal(Header.data() + 20);
    const quint32 FileNamesLength = LoadCardinal(Header.data() + 28);
    FContent = LoadCardinal(Header.data() + 32);
    if (FVersion != 103 && FVersion != 104 && FVersion != 105)
        ThrowFileError(TFileAction::OpenArchive, Source.Name(), TFailure::NotArchive,
                       QStringLiteral("a \"BSA\\0\" archive of version %1, which is not read "
                                      "(versions 103, 104 and 105 are)")
                           .arg(FVersion));
    // An archive flagged for the Xbox is big-endian, which these little-endian reads cannot take.
    if (FFlags & Xbox)
        ThrowFileError(TFileAction::OpenArchive, Source.Name(), TFailure::NotArchive,
                       QStringLiteral("an archive made for the Xbox (big-endian), which is "
                                      "not read"));
    if (LoadCardinal(Header.data() + 8) != HeaderSize)
        Bad(Source, QStringLiteral("its header gives its own size as %1 bytes, not 36")
                        .arg(LoadCardinal(Header.data() + 8)));
    // Version 105 folder records are 24 bytes; earlier versions use 16. Their count is at offset 8
    // either way, and the hash is at offsets 0 and 4.
    const qint64 FolderRecord = FVersion == 105 ? 24 : 16;
    // Every count is held against the file before anything is sized by it.
    if (qint64(FFolders) * FolderRecord > Source.Size() || qint64(FFiles) * 16 > Source.Size())
        Bad(Source, QStringLiteral("it counts %1 folders and %2 files, more than the file holds")
                        .arg(FFolders)
                        .arg(FFiles));
    const bool NamesEmbedded = FVersion >= 104 && (FFlags & EmbeddedNames);
    // With neither a file-name block nor embedded names, no entry could be named.
    if (!(FFlags & FileNames) && !NamesEmbedded)
        Bad(Source,
            QStringLiteral("it keeps no file names (archive flags 0x%1)").arg(FFlags, 0, 16));

    // Only a large archive shows its reading.
    const TShownProgress Shown(FFiles > 10000 ? Progress : nullptr,
                               int(qMin<qint64>(FFiles, 0x7fffffff)));

    // All folder records are read at once. The folders' names and file records follow them in the
    // file, in folder order.
    const std::vector<char> Folders =
        ReadAt(Source, HeaderSize, qint64(FFolders) * FolderRecord, "folder records");
    // At tracks the read position through the interleaved folder names and file-record runs.
    qint64 At = HeaderSize + qint64(FFolders) * FolderRecord;
    Entries.assign(size_t(FFiles), TFileData{});
    std::vector<quint32> RawSizes(static_cast<size_t>(FFiles));
    qint64 File = 0;
    FFolderRecords.assign(FFolders, TFolder{});
    FUnnamed.clear();
    for (quint32 f = 0; f < FFolders; ++f) {
        const quint32 Count = LoadCardinal(Folders.data() + f * FolderRecord + 8);
        // File is the running entry index. A folder claiming more entries than remain would
        // overrun Entries.
        if (Count > FFiles - File)
            Bad(Source, QStringLiteral("folder %1 holds %2 files, past the %3 the header counts")
                            .arg(f)
                            .arg(Count)
                            .arg(FFiles));
        QString Folder;
        if (FFlags & FolderNames) {
            // The name is a length byte followed by the text, so it is read in two steps.
            const std::vector<char> Length = ReadAt(Source, At, 1, "folder name");
            const qint64 L = quint8(Length[0]);
            const std::vector<char> Text = ReadAt(Source, At + 1, L, "folder name");
            // The length counts the closing zero.
            Folder = AnsiToUnicode(Text.data(), qsizetype(qMax<qint64>(L - 1, 0)));
            At += 1 + L;
        }
        const char* Record = Folders.data() + f * FolderRecord;
        FFolderRecords[f] = TFolder{
            (quint64(LoadCardinal(Record + 4)) << 32) | LoadCardinal(Record), Folder, File, Count};
        const std::vector<char> Records = ReadAt(Source, At, qint64(Count) * 16, "file records");
        for (quint32 k = 0; k < Count; ++k, ++File) {
            const char* R = Records.data() + k * 16;
            TFileData& E = Entries[size_t(File)];
            E.Hash1 = LoadCardinal(R);
            E.Hash2 = LoadCardinal(R + 4);
            RawSizes[size_t(File)] = LoadCardinal(R + 8);
            // A file record holds Hash1 at 0, Hash2 at 4, the raw size word at 8 and the data
            // offset at 12. The offset is rewritten below once the data's prefixes are skipped.
            E.FilePosInBlob = LoadCardinal(R + 12);
            E.FileNamePos = qint32(File);
        }
        At += qint64(Count) * 16;
    }
    // Every file counted in the header must belong to some folder.
    if (File != FFiles)
        Bad(Source, QStringLiteral("its folders hold %1 files, not the %2 the header counts")
                        .arg(File)
                        .arg(FFiles));

    // The file names, decoded at once; each file's is a stretch of them.
    QString FileNamesText;
    std::vector<std::pair<qsizetype, qsizetype>> FileNamesAt; // start, length
    if (FFlags & FileNames) {
        // The block length comes from the header and is bounds-checked like every other read.
        const std::vector<char> Block = ReadAt(Source, At, FileNamesLength, "file names");
        FileNamesText = AnsiToUnicode(Block.data(), qsizetype(Block.size()));
        FileNamesAt.reserve(size_t(FFiles));
        qsizetype Start = 0;
        // Names end at zero bytes, and the split stops once FFiles names are found. For example,
        // "a\0b\0" with 2 files gives (0,1) and (2,1).
        for (qsizetype i = 0; i < FileNamesText.size() && qint64(FileNamesAt.size()) < FFiles; ++i)
            if (Block[size_t(i)] == 0) {
                FileNamesAt.emplace_back(Start, i - Start);
                Start = i + 1;
            }
        if (qint64(FileNamesAt.size()) != FFiles)
            Bad(Source, QStringLiteral("its file names block holds %1 names for %2 files")
                            .arg(FileNamesAt.size())
                            .arg(FFiles));
    }

    // Each file's data: its embedded path, its unpacked size. Data lies in
    // file order, so these small reads are served from a window of it.
    // The embedded path names a file whenever the tables leave out its
    // folder's name or its own.
    const bool PathsEmbedded = NamesEmbedded && (!(FFlags & FileNames) || !(FFlags & FolderNames));
    TForwardWindow Window(Source, 1 << 20);
    QStringList Embedded; // each file's embedded path; null where unread
    if (PathsEmbedded) Embedded.resize(qsizetype(FFiles));
    for (qint64 i = 0; i < qint64(FFiles); ++i) {
        TFileData& E = Entries[size_t(i)];
        const quint32 Raw = RawSizes[size_t(i)];
        // The invert bit flips the archive default: with compression on by default, a file whose
        // bit is set is stored.
        const bool Compressed = bool(FFlags & CompressedByDefault) != bool(Raw & InvertCompression);
        // The size is the low 30 bits of the raw word; the bits above it are flags.
        qint64 Size = Raw & 0x3FFFFFFF, Position = E.FilePosInBlob;
        // Data past the end (a file cut short) fails its own entry when it
        // is read, as the rest of the archive stays readable.
        if (Position + Size > Source.Size()) {
            // The entry keeps its raw position and default Packing, and reading its data fails
            // later. Its embedded path is left null for naming.
            E.FileSize = E.StoredSize = qint32(Size);
            continue;
        }
        if (NamesEmbedded) {
            const qint64 L = quint8(*Window.At(Position, 1));
            // The length byte and the path must fit inside the file's own data.
            if (1 + L > Size)
                Bad(Source,
                    QStringLiteral("the embedded name of file %1 runs past its data").arg(i));
            if (PathsEmbedded)
                Embedded[qsizetype(i)] = AnsiToUnicode(Window.At(Position + 1, L), qsizetype(L));
            Position += 1 + L;
            Size -= 1 + L;
        }
        // Compressed data starts with the 4-byte unpacked size; the packed stream follows it.
        if (Compressed) {
            if (Size < 4)
                Bad(Source, QStringLiteral("compressed file %1 is too short for its size").arg(i));
            // The unpacked size is clamped to the signed field. An excessive size is refused only
            // when the entry is unpacked.
            E.FileSize = qint32(qMin<quint32>(LoadCardinal(Window.At(Position, 4)), 0x7fffffff));
            Position += 4;
            Size -= 4;
            E.Packing = FVersion == 105 ? TFileData::TPacking::Lz4Frame : TFileData::TPacking::Zlib;
            ++FCompressed;
        } else {
            E.FileSize = qint32(Size);
        }
        // The entry now points past any embedded path and size prefix, at the bytes the unpacker
        // takes.
        E.FilePosInBlob = Position;
        E.StoredSize = qint32(Size);
        // Progress is updated every 4096 files, and only when Shown was given a progress.
        if (i % 4096 == 0) Shown.SetPosition(int(i));
    }

    // Each file's name: its embedded path where there is one to take, else
    // "folder\\file" from the tables; a file whose path lay in data cut off
    // with the file is named from the tables as far as they go, or by its
    // number. The files of a folder are its record's First .. First + Count.
    qsizetype Total = 0;
    // The first pass only counts characters, so Names is allocated once. The second pass must
    // produce exactly the lengths counted here.
    for (const TFolder& Folder : FFolderRecords)
        for (qint64 i = Folder.First; i < Folder.First + Folder.Count; ++i) {
            if (!PathsEmbedded) {
                // A table name is the folder name, a backslash if the folder has a name, and the
                // file name. For example, "meshes" and "a.nif" count 6 + 1 + 5 = 12.
                Total +=
                    Folder.Name.size() + !Folder.Name.isEmpty() + FileNamesAt[size_t(i)].second;
                continue;
            }
            QString& Path = Embedded[qsizetype(i)];
            // A null path here means the file's data ran past the end. It is named from the tables
            // instead, but without folder names that path lacks its folder, so it is marked
            // unnamed.
            if (Path.isNull() && (FFlags & FileNames)) {
                const auto [From, Length] = FileNamesAt[size_t(i)];
                Path = (Folder.Name.isEmpty() ? Folder.Name : Folder.Name + u'\\') +
                       FileNamesText.sliced(From, Length);
                // Without folder names its path is not known whole.
                if (!(FFlags & FolderNames)) FUnnamed.push_back(i);
            } else if (Path.isNull()) {
                Path = QStringLiteral("unreadable file %1").arg(i);
                // FUnnamed is filled in ascending index order, since folders hold consecutive runs
                // of entries. HashFaults binary-searches it and relies on that order.
                FUnnamed.push_back(i);
            }
            Total += Path.size();
        }
    // One block of names; each entry's name is a view of it.
    Names = QString(Total, Qt::Uninitialized);
    QChar* Put = Names.data();
    for (const TFolder& Folder : FFolderRecords)
        for (qint64 i = Folder.First; i < Folder.First + Folder.Count; ++i) {
            QChar* const Start = Put;
            if (PathsEmbedded) {
                const QString& Path = Embedded[qsizetype(i)];
                // The path, finished in the first pass, is copied as it is.
                Put = std::copy(Path.cbegin(), Path.cend(), Put);
            } else {
                Put = std::copy(Folder.Name.cbegin(), Folder.Name.cend(), Put);
                if (!Folder.Name.isEmpty()) *Put++ = u'\\';
                const auto [From, Length] = FileNamesAt[size_t(i)];
                Put = std::copy(FileNamesText.cbegin() + From,
                                FileNamesText.cbegin() + From + Length, Put);
            }
            // Separators are normalised only within this entry's own stretch, from Start to Put.
            std::replace(Start, Put, QChar(u'/'), QChar(u'\\'));
            // Each entry views its own stretch of Names, which must not be reallocated afterwards.
            Entries[size_t(i)].FileName = QStringView(Start, Put - Start);
        }
}

QByteArray TBSA10xFormat::Unpack(const TByteSource& Source, const TFileData& E) const {
    return UnpackStored(Source, E);
}

QStringList TBSA10xFormat::HashFaults(std::span<const TFileData> Entries) const {
    auto Hex = [](quint64 Value) {
        return QStringLiteral("0x%1").arg(Value, 16, 16, QLatin1Char('0'));
    };
    // Entries in FUnnamed have no name of their own to hash, so they are skipped. FUnnamed is
    // sorted, as the search requires.
    auto Named = [&](qint64 i) { return !std::binary_search(FUnnamed.begin(), FUnnamed.end(), i); };
    // Without folder names or embedded paths a folder's name is unknown.
    const bool PathsKnown = FVersion >= 104 && (FFlags & EmbeddedNames);
    QStringList Faults;
    for (size_t f = 0; f < FFolderRecords.size(); ++f) {
        const TFolder& Folder = FFolderRecords[f];
        QString Name = Folder.Name;
        // Without folder names the path comes with each file's own name.
        if (!(FFlags & FolderNames)) {
            if (!PathsKnown || Folder.Count == 0 || !Named(Folder.First)) continue;
            const QStringView Path = Entries[size_t(Folder.First)].FileName;
            // The folder is the part before the last backslash: "meshes\\a.nif" gives "meshes". A
            // path with no backslash gives an empty name, since -1 is raised to 0.
            Name = Path.first(qMax<qsizetype>(Path.lastIndexOf(u'\\'), 0)).toString();
        }
        // The name is hashed in the archive's code page, as stored, and not as UTF-16.
        const quint64 Hash = Bsa10xFolderHash(UnicodeToAnsi(Name));
        if (Hash != Folder.Hash)
            Faults << QStringLiteral("folder %1 (%2): stored hash %3, the name hashes to %4")
                          .arg(f)
                          .arg(Name, Hex(Folder.Hash), Hex(Hash));
        // The game looks names up by their hashes: folders in ascending
        // order of theirs, and each folder's files in ascending order.
        if (f > 0 && Folder.Hash < FFolderRecords[f - 1].Hash)
            Faults << QStringLiteral("folder %1 (%2): out of hash order").arg(f).arg(Name);
        for (qint64 i = Folder.First + 1; i < Folder.First + Folder.Count; ++i) {
            const TFileData &E = Entries[size_t(i)], &Before = Entries[size_t(i - 1)];
            // File order is compared on the 64-bit key made from Hash2 (high) and Hash1 (low),
            // within one folder only.
            if ((quint64(E.Hash2) << 32 | E.Hash1) < (quint64(Before.Hash2) << 32 | Before.Hash1))
                Faults << QStringLiteral("entry %1 (%2): out of hash order in its folder")
                              .arg(i)
                              .arg(E.FileName);
        }
    }
    for (size_t i = 0; i < Entries.size(); ++i) {
        const TFileData& E = Entries[i];
        if (!Named(qint64(i))) continue;
        // Only the part after the last backslash is hashed; a name with no backslash is hashed
        // whole, since -1 + 1 is 0.
        const QStringView Own = E.FileName.sliced(E.FileName.lastIndexOf(u'\\') + 1);
        const quint64 Stored = (quint64(E.Hash2) << 32) | E.Hash1;
        const quint64 Hash = Bsa10xFileHash(UnicodeToAnsi(Own.toString()));
        if (Hash != Stored)
            Faults << QStringLiteral("entry %1 (%2): stored hash %3, the name hashes to %4")
                          .arg(i)
                          .arg(E.FileName.toString(), Hex(Stored), Hex(Hash));
    }
    return Faults;
}
