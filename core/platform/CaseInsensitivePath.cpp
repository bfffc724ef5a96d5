#include "core/platform/CaseInsensitivePath.h"

#include "core/platform/TextHash.h"

#include <QFile>
#include <QVarLengthArray>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A name's key: the name with every character folded on its own, as a
// comparison without regard to case folds them, in UTF-8. Names equal that
// way have one key. ASCII, by far the most common, is folded as it is.
using TKey = QVarLengthArray<char, 256>;

void FoldedKey(QStringView Name, TKey& Key) {
    Key.clear();
    bool Ascii = true;
    for (const QChar C : Name)
        Ascii = Ascii && C.unicode() < 0x80;
    if (Ascii) {
        for (const QChar C : Name)
            Key.append(
                char(C.unicode() >= u'A' && C.unicode() <= u'Z' ? C.unicode() + 32 : C.unicode()));
        return;
    }
    QString Folded;
    Folded.reserve(Name.size());
    for (qsizetype i = 0; i < Name.size(); ++i) {
        char32_t C = Name[i].unicode();
        if (QChar::isHighSurrogate(C) && i + 1 < Name.size() && Name[i + 1].isLowSurrogate())
            C = QChar::surrogateToUcs4(char16_t(C), Name[++i].unicode());
        Folded.append(QChar::fromUcs4(QChar::toCaseFolded(C)));
    }
    const QByteArray Utf8 = Folded.toUtf8();
    Key.append(Utf8.constData(), Utf8.size());
}

void FoldedKey(const char* Raw, qsizetype Length, TKey& Key) {
    Key.clear();
    for (qsizetype i = 0; i < Length; ++i) {
        const auto C = quint8(Raw[i]);
        if (C >= 0x80) return FoldedKey(QFile::decodeName(QByteArray(Raw, Length)), Key);
        Key.append(char(C >= 'A' && C <= 'Z' ? C + 32 : C));
    }
}

quint32 HashOf(const char* Key, qsizetype Length) {
    return quint32(TextHash(QByteArrayView(Key, Length)));
}

// Name below the folder Dir, spelled as QDir(Dir).filePath(Name) spells it.
QString Join(const QString& Dir, QStringView Name) {
    QString Path = Dir.isEmpty() ? QStringLiteral(".") : Dir;
    if (Path.size() > 1 && Path.endsWith(u'/')) Path.chop(1);
    if (!Path.endsWith(u'/')) Path += u'/';
    return Path += Name;
}

// What a folder entry counts as: a link as what it leads to; a link to
// nothing, a pipe or a device as nothing to find (DT_UNKNOWN). A link to
// something that is neither a file nor a folder stays DT_LNK: it is listed
// as a file, as Qt lists it, and found as none.
unsigned char KindOf(DIR* D, const dirent* E, qint64& Looks) {
    const unsigned char Type = E->d_type;
    if (Type == DT_REG || Type == DT_DIR) return Type;
    if (Type != DT_LNK && Type != DT_UNKNOWN) return DT_UNKNOWN;
    struct stat St {};
    ++Looks;
    if (::fstatat(::dirfd(D), E->d_name, &St, 0) != 0) return DT_UNKNOWN;
    if (S_ISDIR(St.st_mode)) return DT_DIR;
    if (S_ISREG(St.st_mode)) return DT_REG;
    if (Type == DT_LNK) return DT_LNK;
    ++Looks;
    return ::fstatat(::dirfd(D), E->d_name, &St, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(St.st_mode)
               ? DT_LNK
               : DT_UNKNOWN;
}

} // namespace

// One folder's names in two blocks (their keys, and the names as the file
// system spells them) with an open-addressed table by key: a folder of
// thousands of files costs a few allocations, not thousands.
struct TCaseInsensitiveFolders::TListing {
    struct TEntry {
        qint32 Key, KeyLength, Name, NameLength;
        qint32 Next = -1; // the next entry of the same key
        unsigned char Kind = DT_UNKNOWN;
        TListing* Child = nullptr; // a folder's own listing, once made
    };
    QString Path; // as the lookups spell it
    bool Listed = false;
    bool Missing = false; // not there at all (nor anything below it)
    QByteArray Keys, Names;
    std::vector<TEntry> Entries;
    std::vector<qint32> Slots; // the first entry of each key; -1 for none

    void Read(qint64& Looks);
    void Index();
    qint32 FirstOf(const TKey& Key) const;
    QString NameOf(const TEntry& E) const {
        return QFile::decodeName(QByteArray::fromRawData(Names.constData() + E.Name, E.NameLength));
    }
    // Of the entries of the wanted kind whose names match Part without
    // regard to case: Part itself, else the last in the order of lower-cased
    // names (the order of a folder listing sorted without regard to case),
    // names equal when lower-cased taken in code-unit order.
    TEntry* Choose(QStringView Part, bool Folder);
};

void TCaseInsensitiveFolders::TListing::Read(qint64& Looks) {
    // The system would read a path only up to a NUL: some other folder.
    if (Path.contains(QChar(0))) {
        Missing = true;
        return;
    }
    ++Looks;
    DIR* D = ::opendir(QFile::encodeName(Path).constData());
    if (!D) {
        // A folder that is there unlisted (no right to read it) may still
        // hold a name asked for exactly; one that is not there holds none.
        Missing = errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP;
        return;
    }
    Listed = true;
    TKey Key;
    while (const dirent* E = ::readdir(D)) {
        if (std::strcmp(E->d_name, ".") == 0 || std::strcmp(E->d_name, "..") == 0) continue;
        const unsigned char Kind = KindOf(D, E, Looks); // hidden names count
        if (Kind == DT_UNKNOWN) continue;
        const auto Length = qsizetype(std::strlen(E->d_name));
        FoldedKey(E->d_name, Length, Key);
        Entries.push_back(TEntry{qint32(Keys.size()), qint32(Key.size()), qint32(Names.size()),
                                 qint32(Length), -1, Kind, nullptr});
        Keys.append(Key.constData(), Key.size());
        Names.append(E->d_name, Length);
    }
    ::closedir(D);
    Index();
}

void TCaseInsensitiveFolders::TListing::Index() {
    size_t Capacity = 16;
    while (Capacity < Entries.size() * 2)
        Capacity *= 2;
    Slots.assign(Capacity, -1);
    const size_t Mask = Capacity - 1;
    for (qint32 i = 0; i < qint32(Entries.size()); ++i) {
        TEntry& E = Entries[size_t(i)];
        const char* K = Keys.constData() + E.Key;
        for (size_t s = HashOf(K, E.KeyLength) & Mask;; s = (s + 1) & Mask) {
            if (Slots[s] < 0) {
                Slots[s] = i;
                break;
            }
            const TEntry& F = Entries[size_t(Slots[s])];
            if (F.KeyLength == E.KeyLength &&
                std::memcmp(Keys.constData() + F.Key, K, size_t(E.KeyLength)) == 0) {
                qint32 Last = Slots[s];
                while (Entries[size_t(Last)].Next >= 0)
                    Last = Entries[size_t(Last)].Next;
                Entries[size_t(Last)].Next = i;
                break;
            }
        }
    }
}

qint32 TCaseInsensitiveFolders::TListing::FirstOf(const TKey& Key) const {
    if (Slots.empty()) return -1;
    const size_t Mask = Slots.size() - 1;
    for (size_t s = HashOf(Key.constData(), Key.size()) & Mask;; s = (s + 1) & Mask) {
        if (Slots[s] < 0) return -1;
        const TEntry& E = Entries[size_t(Slots[s])];
        if (E.KeyLength == Key.size() &&
            std::memcmp(Keys.constData() + E.Key, Key.constData(), size_t(E.KeyLength)) == 0)
            return Slots[s];
    }
}

TCaseInsensitiveFolders::TListing::TEntry*
TCaseInsensitiveFolders::TListing::Choose(QStringView Part, bool Folder) {
    TKey Key;
    FoldedKey(Part, Key);
    TEntry* Best = nullptr;
    int Count = 0;
    for (qint32 i = FirstOf(Key); i >= 0; i = Entries[size_t(i)].Next)
        if ((Entries[size_t(i)].Kind == DT_DIR) == Folder) {
            Best = &Entries[size_t(i)];
            ++Count;
        }
    if (Count < 2) return Best;
    Best = nullptr;
    QString BestName, BestLower;
    for (qint32 i = FirstOf(Key); i >= 0; i = Entries[size_t(i)].Next) {
        TEntry& E = Entries[size_t(i)];
        if ((E.Kind == DT_DIR) != Folder) continue;
        const QString Name = NameOf(E);
        if (Name == Part) return &E;
        const QString Lower = Name.toLower();
        if (!Best || BestLower < Lower || (BestLower == Lower && BestName < Name)) {
            Best = &E;
            BestName = Name;
            BestLower = Lower;
        }
    }
    return Best;
}

TCaseInsensitiveFolders::TCaseInsensitiveFolders() = default;
TCaseInsensitiveFolders::~TCaseInsensitiveFolders() = default;

TCaseInsensitiveFolders::TListing& TCaseInsensitiveFolders::Listing(const QString& Path) {
    TListing*& Known = FByPath[Path];
    if (!Known) {
        FListings.push_back(std::make_unique<TListing>());
        Known = FListings.back().get();
        Known->Path = Path;
        Known->Read(FLooks);
    }
    return *Known;
}

bool TCaseInsensitiveFolders::Locate(const QString& Folder, const QString& Relative,
                                     QString* Found) {
    QVarLengthArray<QStringView, 8> Parts;
    for (const QStringView Part : QStringView(Relative).tokenize(u'/', Qt::SkipEmptyParts))
        Parts.append(Part);
    TListing* L = &Listing(Folder.isEmpty() ? QStringLiteral(".") : Folder);
    // Nothing is below a folder that is not there: asked of every folder for
    // every name, that would be a look at the disk each time.
    if (L->Missing) return false;
    for (qsizetype i = 0; i < Parts.size(); ++i) {
        // Where no listing can tell (a folder that cannot be listed, "." or
        // ".."), only the exact path is found. Elsewhere an exact match is
        // what the listing prefers, so the exact path needs no look of its
        // own.
        if (!L->Listed || Parts[i] == u"." || Parts[i] == u"..") {
            const QString Exact = Join(Folder, Relative);
            if (!IsRegularFile(Exact)) return false;
            if (Found) *Found = Exact;
            return true;
        }
        const bool Last = i + 1 == Parts.size();
        TListing::TEntry* Match = L->Choose(Parts[i], !Last);
        if (!Match) return false;
        if (Last) {
            if (Match->Kind == DT_REG && !Found) return true;
            const QString Path = Join(L->Path, L->NameOf(*Match));
            // A link to something other than a file is listed as a file,
            // and not found.
            if (Match->Kind != DT_REG && !IsRegularFile(Path)) return false;
            if (Found) *Found = Path;
            return true;
        }
        if (!Match->Child) Match->Child = &Listing(Join(L->Path, L->NameOf(*Match)));
        L = Match->Child;
    }
    return false;
}

bool TCaseInsensitiveFolders::IsRegularFile(const QString& Path) {
    if (Path.contains(QChar(0))) return false; // the system would look at another path
    ++FLooks;
    struct stat St {};
    return ::stat(QFile::encodeName(Path).constData(), &St) == 0 && S_ISREG(St.st_mode);
}

bool TCaseInsensitiveFolders::CanList(const QString& Folder) {
    return Listing(Folder.isEmpty() ? QStringLiteral(".") : Folder).Listed;
}

QString TCaseInsensitiveFolders::Find(const QString& Folder, const QString& Relative) {
    QString Path;
    return Locate(Folder, Relative, &Path) ? Path : QString();
}

bool TCaseInsensitiveFolders::Contains(const QString& Folder, const QString& Relative) {
    return Locate(Folder, Relative, nullptr);
}
