/*
 * Merges data folders and archives into one index of relative paths, ranked so that each path
 * knows which source wins and which it overrides. The constructor ranks the sources lowest
 * priority first, drops repeats, then indexes archives on the calling thread while a second thread
 * walks the folders in order. Every path key lives once in an open-addressed table (FSlots)
 * pointing into FPaths. Each TPath heads a singly linked list in FCopies, newest provider first,
 * so the head is always the winner. Archives stay open up to FMaxOpen; the least recently used is
 * closed and reopened on demand.
 */
#include "core/archive/DataSet.h"

#include "core/archive/BSARootFolders.h"
#include "core/archive/BSAUnit.h"
#include "core/archive/TextureNames.h"
#include "core/imaging/FileKinds.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileLayer.h"
#include "core/platform/FolderHandles.h"
#include "core/platform/FolderWalk.h"
#include "core/platform/Progress.h"
#include "core/platform/StringLists.h"
#include "core/platform/TextHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// One source of files. Files holds a folder's files as full disk paths. Entries records an
// archive's entry count at indexing, and a reopened archive is checked against it. Bsa and LastUse
// are mutable because const lookups open and close archives.
struct TDataSet::TProvider {
    TProviderKind Kind = TProviderKind::Archive;
    QString Path;
    std::vector<QByteArray> Files; // a folder's, as the disk spells them
    qint32 Entries = 0;            // an archive's, when it was indexed
    mutable std::unique_ptr<TBSA> Bsa;
    mutable quint64 LastUse = 0;
};

namespace {

// A source's place in the rule, paired with its path as given.
struct TRanked {
    TProviderRank Rank;
    QString Path;
};

// The sources in the order of the rule, lowest priority first. A path
// holding a NUL is left out with a warning: the system would read it only
// up to the NUL, some other folder or archive (a folder's own parent, found
// again below each of its subfolders).
std::vector<TRanked> RankedSources(const TDataSetSources& Sources,
                                   std::vector<TSetWarning>& Warnings) {
    std::vector<TRanked> Ranked;
    Ranked.reserve(size_t(Sources.Archives.size() + Sources.Folders.size()));
    // A path's index within its own list is its rank position. NUL-holding paths take no place in
    // Ranked, but they keep their index.
    const auto Take = [&](TProviderKind Kind, const QStringList& Paths) {
        for (int i = 0; i < Paths.size(); ++i)
            if (Paths[i].contains(QChar(0)))
                Warnings.emplace_back(TSetWarning::TKind::NulInPath, QString(), Paths[i]);
            else
                Ranked.push_back({{Kind, i}, Paths[i]});
    };
    Take(TProviderKind::Archive, Sources.Archives);
    Take(TProviderKind::Folder, Sources.Folders);
    // The comparator puts L before R when R outranks L, so the result runs from lowest to highest
    // priority; the stable sort keeps equal ranks in input order.
    std::stable_sort(Ranked.begin(), Ranked.end(),
                     [](const TRanked& L, const TRanked& R) { return Outranks(R.Rank, L.Rank); });
    return Ranked;
}

// Slots and paths store this 32-bit cut of TextHash, and the table mask is applied to it.
quint32 KeyHash(QStringView Key) {
    return quint32(TextHash(Key));
}

// Carries the whole error with the warning so callers keep its failure kind and reason.
TSetWarning Unreadable(const TFileError& E) {
    TSetWarning W(TSetWarning::TKind::Unreadable, E.FileName(), QString());
    W.Error = E;
    return W;
}

TSetWarning WalkWarning(const TWalkProblem& Problem) {
    TSetWarning W(TSetWarning::TKind::WalkProblem, Problem.Path, QString());
    W.Problem = Problem;
    return W;
}

// A folder or archive named twice is one provider, at the later place: the
// later copy overrides the earlier in any case, and a source must not
// override itself. Sources are told apart by what they are on disk (device
// and inode, links followed), so that a folder named through a link or by
// another path is the same one; a source that cannot be examined is told by
// its path. Each keeps its own spelling, clean and absolute.
void KeepTheLaterOfEach(std::vector<TRanked>& Ranked, std::vector<TSetWarning>& Warnings) {
    // Each source's spelling at its later place, by node and by path.
    QHash<QPair<quint64, quint64>, QString> ByNode[2];
    // Both tables are indexed by int(Kind), so a folder and an archive are never merged with each
    // other; this needs the two kinds' values to be 0 and 1.
    QHash<QString, QString> ByPath[2];
    // The later spelling of what Path is, when it was met already; else
    // Path is kept as that.
    const auto LaterOf = [](auto& Seen, const auto& Key, const QString& Path) {
        const auto Found = Seen.constFind(Key);
        if (Found != Seen.cend()) return *Found;
        Seen.insert(Key, Path);
        return QString();
    };
    std::vector<TRanked> Kept;
    // Walks from highest priority down, so the first sighting of each source is the one kept and
    // every earlier copy is reported as Twice.
    for (auto R = Ranked.rbegin(); R != Ranked.rend(); ++R) {
        R->Path = CleanAbsolutePath(R->Path);
        const int Kind = int(R->Rank.Kind);
        // stat follows links, so a link to a folder yields the target's device and inode and
        // matches the folder itself.
        struct stat St {};
        const QString Later =
            ::stat(QFile::encodeName(R->Path).constData(), &St) == 0
                ? LaterOf(ByNode[Kind], qMakePair(quint64(St.st_dev), quint64(St.st_ino)), R->Path)
                : LaterOf(ByPath[Kind], R->Path, R->Path);
        if (!Later.isNull()) {
            // The kept spelling is named only when it differs, e.g. "/d/x" kept and "/d/./x"
            // cleaned to the same text gives an empty first field.
            Warnings.emplace_back(TSetWarning::TKind::Twice, Later == R->Path ? QString() : Later,
                                  R->Path);
            continue;
        }
        Kept.push_back(std::move(*R));
    }
    // Kept was filled from the back; reversing restores lowest-first order.
    Ranked.assign(std::make_move_iterator(Kept.rbegin()), std::make_move_iterator(Kept.rend()));
}

// The data folders' walks, made one after another by a thread of their own
// while the calling thread indexes the archives, which rank below every
// folder and so come first: a walk waits on the disk and the kernel, the
// index on the processor.
class TFolderWalks {
public:
    // FThread is declared last so the walk starts only after the vectors are sized. std::jthread
    // joins on destruction, and it is destroyed first, so the thread never outlives the other
    // members.
    explicit TFolderWalks(std::vector<QByteArray> Folders)
        : FFolders(std::move(Folders)), FResults(FFolders.size()), FErrors(FFolders.size()),
          FThread([this] { WalkAll(); }) {}
    // The walk of folder k, once it is made; raises what the walk raised.
    TWalkResult Take(size_t k) {
        // FDone counts walks finished in folder order, so FDone > k means walk k is stored. Each
        // result is moved out, so each k is taken once.
        std::unique_lock<std::mutex> Guard(FLock);
        FReady.wait(Guard, [&] { return FDone > k; });
        if (FErrors[k]) std::rethrow_exception(FErrors[k]);
        return std::move(FResults[k]);
    }

private:
    // A failing walk is caught and stored instead of ending the thread, so later folders are still
    // walked and Take rethrows it on the right folder.
    void WalkAll() {
        for (size_t k = 0; k < FFolders.size(); ++k) {
            TWalkResult Result;
            std::exception_ptr Error;
            try {
                ListFilesBelow(FFolders[k], Result);
            } catch (...) {
                Error = std::current_exception();
            }
            const std::lock_guard<std::mutex> Guard(FLock);
            FResults[k] = std::move(Result);
            FErrors[k] = Error;
            ++FDone;
            // Only the constructing thread waits, so one wake-up is enough.
            FReady.notify_one();
        }
    }

    std::vector<QByteArray> FFolders;
    std::vector<TWalkResult> FResults;
    std::vector<std::exception_ptr> FErrors;
    std::mutex FLock;
    std::condition_variable FReady;
    size_t FDone = 0;
    std::jthread FThread; // last: it starts once the rest is made
};

} // namespace

TDataSet::TDataSet(const TDataSetSources& Sources, IProgress* Progress, int MaxOpenArchives)
    : FWarnings(Sources.Warnings),
      FMaxOpen(MaxOpenArchives > 0 ? MaxOpenArchives : OpenFilesShare()) {
    std::vector<TRanked> Ranked = RankedSources(Sources, FWarnings);
    KeepTheLaterOfEach(Ranked, FWarnings);
    const TShownProgress Shown(Progress, int(Ranked.size()));
    // Starts at a power of two; Slot and Grow mask hashes with size − 1.
    FSlots.assign(1024, TSlot{});
    std::vector<QString> Folders;
    for (const TRanked& R : Ranked)
        if (R.Rank.Kind == TProviderKind::Folder) Folders.push_back(R.Path);
    std::vector<QByteArray> Disk;
    for (const QString& Folder : Folders)
        Disk.push_back(QFile::encodeName(Folder));
    TFolderWalks Walks(std::move(Disk));
    size_t Folder = 0;
    // Ranked is lowest first, so providers are numbered in rank order. Add relies on this to put
    // each new copy at the head.
    for (size_t i = 0; i < Ranked.size(); ++i) {
        Shown.SetPosition(int(i));
        if (Ranked[i].Rank.Kind == TProviderKind::Archive) {
            AddArchive(Ranked[i].Path);
            continue;
        }
        TWalkResult Walk;
        try {
            // Only TFileError becomes a warning; any other exception leaves the constructor, and
            // Walks joins its thread on the way out.
            Walk = Walks.Take(Folder);
        } catch (const TFileError& E) {
            FWarnings.push_back(Unreadable(E));
            // Folder still advances past a failed walk, keeping it in step with Folders.
            ++Folder;
            continue;
        }
        AddFolder(Folders[Folder++], std::move(Walk));
    }
}

TDataSet::~TDataSet() = default;

// An archive that cannot be opened leaves a warning and no provider, so provider numbers stay
// dense.
void TDataSet::AddArchive(const QString& Path) {
    auto Provider = std::make_unique<TProvider>();
    Provider->Path = Path;
    try {
        Provider->Bsa = std::make_unique<TBSA>(Path, nullptr);
    } catch (const TFileError& E) {
        FWarnings.push_back(Unreadable(E));
        return;
    }
    // The provider is not yet in FProviders, so CloseOldest cannot close the archive just opened.
    if (FOpenCount >= FMaxOpen) CloseOldest();
    ++FOpenCount;
    Provider->LastUse = ++FUseClock;
    const TBSA& Bsa = *Provider->Bsa;
    Provider->Entries = Bsa.Count();
    const auto Number = qint32(FProviders.size());
    FProviders.push_back(std::move(Provider));
    // Counts the name characters so Reserve can size the key text once.
    qsizetype Chars = 0;
    for (int i = 0; i < Bsa.Count(); ++i)
        Chars += Bsa.Items(i).FileName.size();
    Reserve(size_t(Bsa.Count()), Chars);
    AddAll(
        Bsa.Count(), [&Bsa](int i) { return QStringView(Bsa.Items(i).FileName); }, Number);
}

void TDataSet::AddFolder(const QString& Path, TWalkResult Walk) {
    auto Provider = std::make_unique<TProvider>();
    Provider->Kind = TProviderKind::Folder;
    Provider->Path = Path;
    const QByteArray Disk = QFile::encodeName(Path);
    // Link loops cannot happen: the walk follows no link to a folder.
    for (const TWalkProblem& Problem : Walk.Problems)
        FWarnings.push_back(WalkWarning(Problem));
    for (const TWalkProblem& Problem : Walk.Skipped)
        FWarnings.push_back(WalkWarning(Problem));
    // Strips the folder and one separator, e.g. "/data" (5 bytes) gives 6, so "/data/a.nif"
    // becomes "a.nif"; "/data/" is already 6.
    const qsizetype Prefix = Disk.endsWith('/') ? Disk.size() : Disk.size() + 1;
    const auto Number = qint32(FProviders.size());
    Provider->Files.reserve(Walk.Files.size());
    for (TDiskFile& File : Walk.Files)
        Provider->Files.push_back(std::move(File.Path));
    // The provider goes in before AddAll because Add reads FProviders[Provider]->Files when one
    // folder yields a name twice.
    FProviders.push_back(std::move(Provider));
    const std::vector<QByteArray>& Files = FProviders.back()->Files;
    qsizetype Chars = 0;
    for (const QByteArray& File : Files)
        Chars += File.size() - Prefix; // bytes: at least as many as the characters
    Reserve(Files.size(), Chars);
    AddAll(
        int(Files.size()),
        [&](int i) { return DecodeDiskName(QByteArrayView(Files[size_t(i)]).sliced(Prefix)); },
        Number);
}

// Linear probing: returns the slot holding Key or the first empty one. The table is kept at most
// half full, so the loop ends. A hash mismatch skips the string compare.
int TDataSet::Slot(QStringView Key, quint32 Hash) const {
    const size_t Mask = FSlots.size() - 1;
    for (size_t s = Hash & Mask;; s = (s + 1) & Mask) {
        const TSlot& At = FSlots[s];
        if (At.Path < 0) return int(s);
        if (At.Hash != Hash) continue;
        const TPath& Path = FPaths[size_t(At.Path)];
        if (QStringView(FKeys).sliced(Path.KeyAt, Path.KeyLength) == Key) return int(s);
    }
}

// Rehashes every path into a fresh table; Slots must be a power of two. Paths are unique, so no
// key compare is needed.
void TDataSet::Grow(size_t Slots) {
    FSlots.assign(Slots, TSlot{});
    const size_t Mask = FSlots.size() - 1;
    for (size_t p = 0; p < FPaths.size(); ++p) {
        size_t s = FPaths[p].Hash & Mask;
        while (FSlots[s].Path >= 0)
            s = (s + 1) & Mask;
        FSlots[s] = TSlot{qint32(p), FPaths[p].Hash};
    }
}

// Grows each store by at least double, so the cost over many providers stays amortized.
void TDataSet::Reserve(size_t More, qsizetype Chars) {
    const size_t Paths = FPaths.size() + More;
    // Every key appended moves nothing: the keys' text grows once.
    if (FKeys.capacity() < FKeys.size() + Chars)
        FKeys.reserve(std::max(FKeys.size() + Chars, FKeys.capacity() * 2));
    if (FPaths.capacity() < Paths) FPaths.reserve(std::max(Paths, FPaths.capacity() * 2));
    if (FCopies.capacity() < FCopies.size() + More)
        FCopies.reserve(std::max(FCopies.size() + More, FCopies.capacity() * 2));
    // The table grown once for what comes rather than doubled step by step.
    size_t Slots = FSlots.size();
    // Doubles until under half load, counting every name as new, e.g. 1024 slots and 3000 more
    // paths: 6000 > 1024, 2048, 4096, then 8192 stops.
    while (Paths * 2 > Slots)
        Slots *= 2;
    if (Slots != FSlots.size()) Grow(Slots);
}

template <typename TNameOf>
void TDataSet::AddAll(int Count, const TNameOf& NameOf, qint32 Provider) {
    // Names go in by batches: each batch's keys and hashes are made first
    // and the table slots they will probe asked of the memory ahead, as the
    // probes into a table of every path are what a set spends its time on.
    constexpr int Batch = 16;
    // Reused across batches; truncate keeps each string's buffer.
    QString Keys[Batch];
    quint32 Hashes[Batch];
    for (int First = 0; First < Count; First += Batch) {
        const int N = std::min(Batch, Count - First);
        const size_t Mask = FSlots.size() - 1;
        for (int k = 0; k < N; ++k) {
            Keys[k].truncate(0); // keeps its room for the next name
            AppendPathKey(NameOf(First + k), Keys[k]);
            Hashes[k] = KeyHash(Keys[k]);
            __builtin_prefetch(&FSlots[Hashes[k] & Mask]);
        }
        for (int k = 0; k < N; ++k)
            Add(Keys[k], Hashes[k], Provider, First + k);
    }
}

void TDataSet::Add(const QString& Key, quint32 Hash, qint32 Provider, qint32 Item) {
    // Returns either the key's slot or the empty slot where it belongs.
    const int S = Slot(Key, Hash);
    if (FSlots[size_t(S)].Path < 0) {
        FSlots[size_t(S)] = TSlot{qint32(FPaths.size()), Hash};
        // Fields are key offset, key length, first copy (set below) and hash.
        FPaths.push_back({qint32(FKeys.size()), qint32(Key.size()), -1, Hash});
        FKeys += Key;
        // Growing right after an insert keeps the table at most half full; S is not used
        // afterwards.
        if (FPaths.size() * 2 > FSlots.size()) Grow(FSlots.size() * 2);
        FCopies.push_back({{Provider, Item}, -1});
        FPaths.back().First = qint32(FCopies.size() - 1);
        return;
    }
    TPath& Path = FPaths[size_t(FSlots[size_t(S)].Path)];
    TSetCopy& Head = FCopies[size_t(Path.First)].Copy;
    // Providers are added one at a time in rank order, so an earlier copy from this provider can
    // only be at the head.
    if (Head.Provider == Provider) {
        // Twice in one provider: an archive answers with its first entry,
        // a folder (names apart only by letter case) with the lowest name.
        const TProvider& P = *FProviders[size_t(Provider)];
        // Among folder names that fold to one key, the lowest disk spelling answers; for an
        // archive the first entry stays.
        if (P.Kind == TProviderKind::Folder && P.Files[size_t(Item)] < P.Files[size_t(Head.Item)])
            Head.Item = Item;
        return;
    }
    // A copy from a later, higher-ranked provider goes to the front, so the list runs from winner
    // down to lowest.
    FCopies.push_back({{Provider, Item}, Path.First});
    Path.First = qint32(FCopies.size() - 1);
}

TProviderKind TDataSet::ProviderKind(int Provider) const {
    return FProviders[size_t(Provider)]->Kind;
}

QString TDataSet::ProviderPath(int Provider) const {
    return FProviders[size_t(Provider)]->Path;
}

QStringView TDataSet::PathName(int Path) const {
    const TPath& P = FPaths[size_t(Path)];
    return QStringView(FKeys).sliced(P.KeyAt, P.KeyLength);
}

int TDataSet::FindPath(const QString& Name) const {
    const QString Key = PathKey(Name);
    const int S = Slot(Key, KeyHash(Key));
    // -1 when the probe ended on an empty slot.
    return FSlots[size_t(S)].Path;
}

std::vector<TSetCopy> TDataSet::CopiesOf(int Path) const {
    std::vector<TSetCopy> Copies;
    // Winner first, then each overridden copy in falling priority.
    for (qint32 c = FPaths[size_t(Path)].First; c >= 0; c = FCopies[size_t(c)].Next)
        Copies.push_back(FCopies[size_t(c)].Copy);
    return Copies;
}

TSetCopy TDataSet::Winner(int Path) const {
    return FCopies[size_t(FPaths[size_t(Path)].First)].Copy;
}

bool TDataSet::IsOverridden(int Path) const {
    // More than one copy means the winner hides at least one other.
    return FCopies[size_t(FPaths[size_t(Path)].First)].Next >= 0;
}

QString TDataSet::CopyLocation(const TSetCopy& Copy) const {
    const TProvider& P = *FProviders[size_t(Copy.Provider)];
    // An archive copy is located by the archive's path; a folder copy by its own file.
    return P.Kind == TProviderKind::Archive ? P.Path : DecodeDiskName(P.Files[size_t(Copy.Item)]);
}

// Linear scan for the open archive with the smallest LastUse.
void TDataSet::CloseOldest() const {
    TProvider* Oldest = nullptr;
    for (const auto& P : FProviders)
        if (P->Bsa && (!Oldest || P->LastUse < Oldest->LastUse)) Oldest = P.get();
    if (!Oldest) return;
    Oldest->Bsa.reset();
    --FOpenCount;
}

TBSA& TDataSet::Archive(int Provider) const {
    const TProvider& P = *FProviders[size_t(Provider)];
    // Touched even when open, so this archive becomes the newest.
    P.LastUse = ++FUseClock;
    if (P.Bsa) return *P.Bsa;
    if (FOpenCount >= FMaxOpen) CloseOldest();
    auto Bsa = std::make_unique<TBSA>(P.Path, nullptr);
    // Copies hold entry indices from indexing time, so a changed entry count makes them unusable
    // and raises a Changed failure.
    if (Bsa->Count() != P.Entries)
        ThrowFileError(TFileAction::Read, P.Path, TFailure::Changed,
                       QStringLiteral("the archive changed since the set was read"));
    P.Bsa = std::move(Bsa);
    ++FOpenCount;
    return *P.Bsa;
}

// A negative MostBytes means no limit. For archives the entry's recorded size is checked before
// anything is read.
QByteArray TDataSet::CopyBytes(const TSetCopy& Copy, qint64 MostBytes) const {
    const TProvider& P = *FProviders[size_t(Copy.Provider)];
    if (P.Kind == TProviderKind::Folder) {
        const QByteArray& File = P.Files[size_t(Copy.Item)];
        return ReadWholeFile(File, DecodeDiskName(File), MostBytes);
    }
    TBSA& Bsa = Archive(Copy.Provider);
    if (MostBytes >= 0 && Bsa.Items(Copy.Item).FileSize > MostBytes)
        ThrowFileError(TFileAction::Read, P.Path, TFailure::TooLarge,
                       QStringLiteral("the entry %1 is larger than %2 bytes")
                           .arg(Bsa.EntryName(Copy.Item))
                           .arg(MostBytes));
    QByteArray Bytes;
    Bsa.ExtractFileToStream(Bytes, Copy.Item);
    return Bytes;
}

void TDataSet::CopyTo(const TSetCopy& Copy, TAtomicFile& Out, TFolderHandles* Folders) const {
    const TProvider& P = *FProviders[size_t(Copy.Provider)];
    if (P.Kind == TProviderKind::Archive) {
        const TBSA& Bsa = Archive(Copy.Provider);
        Bsa.NewReader().CopyTo(Bsa.Items(Copy.Item), Out);
        return;
    }
    const QByteArray& File = P.Files[size_t(Copy.Item)];
    TReason Reason;
    qint64 Size = 0;
    // Opens through the caller's folder handles when given, else relative to the current
    // directory.
    const int Handle = Folders ? Folders->OpenFile(File, true, Reason, Size)
                               : OpenRegularFile(AT_FDCWD, File.constData(), 0, Reason, &Size);
    if (Handle < 0) ThrowFileError(TFileAction::Open, DecodeDiskName(File), Reason);
    // Closes the handle on every way out, including a throw from CopyWhole.
    struct TCloser {
        int H;
        ~TCloser() { ::close(H); }
    } Closer{Handle};
    Out.CopyWhole(Handle, Size, DecodeDiskName(File));
}

QByteArray TDataSet::CopyDiskPath(const TSetCopy& Copy) const {
    const TProvider& P = *FProviders[size_t(Copy.Provider)];
    // Empty for archive copies, which have no file of their own.
    return P.Kind == TProviderKind::Folder ? P.Files[size_t(Copy.Item)] : QByteArray();
}

std::vector<qint32> TDataSet::Overridden() const {
    std::vector<qint32> Paths;
    // Sorted by key text, not by insertion order.
    for (size_t p = 0; p < FPaths.size(); ++p)
        if (FCopies[size_t(FPaths[p].First)].Next >= 0) Paths.push_back(qint32(p));
    std::sort(Paths.begin(), Paths.end(),
              [this](qint32 L, qint32 R) { return PathName(L) < PathName(R); });
    return Paths;
}

std::vector<TOverridePair> TDataSet::OverridePairs(IProgress* Progress) const {
    QHash<quint64, qint64> Counts;
    // Shown in steps of 4,096 paths: the walk itself is quick.
    const TShownProgress Shown(Progress, int(FPaths.size() / 4096));
    // A winner with n copies below it adds one to each (winner, overridden) pair, e.g. W over a
    // and b counts (W,a) and (W,b).
    for (size_t p = 0; p < FPaths.size(); ++p) {
        if ((p & 4095) == 0) Shown.SetPosition(int(p / 4096));
        const TPath& Path = FPaths[p];
        const TCopyLink& Winner = FCopies[size_t(Path.First)];
        for (qint32 c = Winner.Next; c >= 0; c = FCopies[size_t(c)].Next)
            ++Counts[quint64(Winner.Copy.Provider) << 32 |
                     quint32(FCopies[size_t(c)].Copy.Provider)];
    }
    std::vector<TOverridePair> Pairs;
    for (auto C = Counts.cbegin(); C != Counts.cend(); ++C)
        Pairs.push_back({qint32(C.key() >> 32), qint32(C.key() & 0xffffffffu), C.value()});
    // Most overridden first; ties ordered by the two providers' paths.
    std::sort(Pairs.begin(), Pairs.end(), [this](const TOverridePair& L, const TOverridePair& R) {
        if (L.Count != R.Count) return L.Count > R.Count;
        if (L.Winner != R.Winner) return ProviderPath(L.Winner) < ProviderPath(R.Winner);
        return ProviderPath(L.Overridden) < ProviderPath(R.Overridden);
    });
    return Pairs;
}

std::vector<qint32> TDataSet::OverriddenBy(int Winner, int Overridden) const {
    std::vector<qint32> Paths;
    for (size_t p = 0; p < FPaths.size(); ++p) {
        const TCopyLink& First = FCopies[size_t(FPaths[p].First)];
        if (First.Copy.Provider != Winner) continue;
        for (qint32 c = First.Next; c >= 0; c = FCopies[size_t(c)].Next)
            if (FCopies[size_t(c)].Copy.Provider == Overridden) {
                Paths.push_back(qint32(p));
                break;
            }
    }
    std::sort(Paths.begin(), Paths.end(),
              [this](qint32 L, qint32 R) { return PathName(L) < PathName(R); });
    return Paths;
}

int TDataSet::FindTexture(const QString& Texture) const {
    // Tries the lookup names in order; the first one present wins.
    for (const QString& Name : TextureLookupNames(Texture))
        if (const int Path = FindPath(Name); Path >= 0) return Path;
    return -1;
}

TSetMissingTextures TDataSet::MissingTextures(IProgress* Progress) const {
    std::vector<qint32> Models;
    for (size_t p = 0; p < FPaths.size(); ++p)
        if (IsModel(PathName(int(p)).toString())) Models.push_back(qint32(p));
    std::sort(Models.begin(), Models.end(),
              [this](qint32 L, qint32 R) { return PathName(L) < PathName(R); });
    // Models are read in name order, each from its winning copy only.
    const TShownProgress Shown(Progress, int(Models.size()));
    TSetMissingTextures Report;
    for (size_t m = 0; m < Models.size(); ++m) {
        Shown.SetPosition(int(m));
        const TSetCopy Winner = this->Winner(Models[m]);
        auto Unreadable = [&](const QString& Reason) {
            Report.Unreadable << QStringLiteral("%1 (%2): %3")
                                     .arg(PathName(Models[m]), ProviderPath(Winner.Provider),
                                          Reason);
        };
        QByteArray Bytes;
        try {
            // Reading is capped at MaxModelBytes; a model that fails to read is reported under
            // Unreadable and skipped.
            Bytes = CopyBytes(Winner, MaxModelBytes);
        } catch (const TFileError& E) {
            Unreadable(E.Failure() == TFailure::TooLarge ? TooLargeForAModel() : E.Reason());
            continue;
        } catch (const std::bad_alloc&) {
            Unreadable(QStringLiteral("not enough memory to read it"));
            continue;
        }
        QStringList Textures, Missing;
        TBSA::GetNifTexturesList(Bytes, Textures);
        // Duplicates are removed, letter case ignored, before any lookup.
        SortUniqueIgnoreCase(Textures);
        for (const QString& T : Textures)
            if (FindTexture(T) < 0) Missing << T;
        if (!Missing.isEmpty()) Report.Models.push_back({Models[m], Missing});
    }
    return Report;
}

const TBSARootFolders& TDataSet::Root() const {
    // Built on first call; path index p is filed as its number.
    if (!FRoot) {
        FRoot = std::make_unique<TBSARootFolders>();
        for (size_t p = 0; p < FPaths.size(); ++p)
            FRoot->AddBSAFile(PathName(int(p)), qint32(p));
    }
    return *FRoot;
}
