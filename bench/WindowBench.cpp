// The window's figures: opening a large archive against the reader alone,
// a click on a folder of 50,000 files, painting an icons folder against
// decoding it, the window's memory with 200,000 entries open, and an archive
// of 100,000 top-level folders. Runs offscreen.
#include "bench/WindowBenchSupport.h"
#include "core/archive/BSAFind.h"
#include "core/archive/BSAUnit.h"
#include "core/imaging/MultiImage.h"
#include "core/platform/NameFilter.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/PageControl.h"
#include "gui/pages/PictureView.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/fixtures/LaterBench.h"
#include <QLabel>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <squish.h>

namespace {

QTemporaryDir& Scratch() {
    static QTemporaryDir Dir;
    return Dir;
}

// An archive file of the given entries, written once.
QString ArchiveFile(const char* Name, const std::function<std::vector<TFixtureEntry>()>& Make) {
    const QString Path = Scratch().filePath(QLatin1String(Name));
    if (!QFile::exists(Path)) {
        QFile File(Path);
        File.open(QIODevice::WriteOnly);
        File.write(BuildArchive(Make()));
    }
    return Path;
}

// 200,000 entries in 2,000 folders of 100 below four top-level folders.
QString Large() {
    return ArchiveFile("large.bsa", [] {
        std::vector<TFixtureEntry> E;
        const char* const Roots[] = {"meshes", "textures", "sound", "icons"};
        for (int i = 0; i < 200000; ++i)
            E.push_back({QByteArray(Roots[i % 4]) + "\\set" + QByteArray::number(i / 100) +
                             "\\asset_" + QByteArray::number(i) + ".dds",
                         {}});
        return E;
    });
}

// One folder of 50,000 files, and one of a single file to click between.
QString Wide() {
    return ArchiveFile("wide.bsa", [] {
        std::vector<TFixtureEntry> E;
        for (int i = 0; i < 50000; ++i)
            E.push_back(
                {"textures\\all\\File_" + QByteArray::number((i * 7919) % 50000) + ".dds", {}});
        E.push_back({"textures\\one\\a.dds", {}});
        return E;
    });
}

// A 4096 x 4096 DXT5 texture with its 13 mipmap levels, and a small one.
const QByteArray& BigTexture() {
    static const QByteArray Bytes =
        MakeDDS(TestPattern(4096, 4096), {TPixelFormat::DXT5, 13, false, false});
    return Bytes;
}

QString Textures() {
    return ArchiveFile("big.bsa", [] {
        return std::vector<TFixtureEntry>{
            {"textures\\big\\big.dds", BigTexture()},
            {"textures\\big\\small.dds",
             MakeDDS(TestPattern(4, 4), {TPixelFormat::DXT1, 1, false, false})}};
    });
}

const QByteArray& Icon() {
    static const QByteArray Bytes =
        MakeDDS(TestPattern(64, 64), {TPixelFormat::DXT1, 1, false, false});
    return Bytes;
}

QString Icons() {
    return ArchiveFile("icons.bsa", [] {
        std::vector<TFixtureEntry> E;
        for (int i = 0; i < 1000; ++i)
            E.push_back({"icons\\misc\\icon" + QByteArray::number(i) + ".dds", Icon()});
        E.push_back({"icons\\other\\a.dds", Icon()});
        return E;
    });
}

QString Hostile() {
    return ArchiveFile("roots.bsa", [] {
        std::vector<TFixtureEntry> E;
        for (int i = 0; i < 100000; ++i)
            E.push_back({"root" + QByteArray::number(i) + "\\a.dds", {}});
        return E;
    });
}

// A window of its own, with its settings in the scratch folder.
std::unique_ptr<TForm1> Window() {
    return BenchWindow(Scratch().path());
}

// The first browsing tab of Archive, shown.
TPage* FirstPage(TForm1& Form, const QString& Archive) {
    Form.LoadBSA(Archive);
    Form.Pages()->SetCurrentIndex(1);
    QCoreApplication::processEvents();
    return Form.Browser()->PageOfTab(1);
}

} // namespace

static void ReaderOpenAndIndex(benchmark::State& State) {
    const QString Path = Large();
    for (auto _ : State) {
        TBSA Bsa(Path, nullptr);
        benchmark::DoNotOptimize(Bsa.Root().Count());
    }
}
BENCHMARK(ReaderOpenAndIndex)->Unit(benchmark::kMillisecond);

static void WindowOpen(benchmark::State& State) {
    const QString Path = Large();
    const auto Form = Window();
    // The window with the archive open once: opening it again holds the
    // new reader and the old one a moment, and freed memory need not go
    // back to the system.
    Form->LoadBSA(Path);
    QCoreApplication::processEvents();
    State.counters["resident MB"] = double(ResidentKiB()) / 1024;
    for (auto _ : State) {
        // Into a window with nothing open, as a user's first opening is;
        // closing hands the archive's memory back to the system.
        State.PauseTiming();
        Form->Browser()->Clear();
        QCoreApplication::processEvents();
        State.ResumeTiming();
        Form->LoadBSA(Path);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(WindowOpen)->Unit(benchmark::kMillisecond);

static void FolderOf50000Files(benchmark::State& State) {
    const auto Form = Window();
    TPage* Page = FirstPage(*Form, Wide());
    for (auto _ : State) {
        State.PauseTiming();
        Click(*Page->Folders, QStringLiteral("textures\\one\\"));
        Page->Files->viewport()->repaint();
        State.ResumeTiming();
        Click(*Page->Folders, QStringLiteral("textures\\all\\"));
        Page->Files->viewport()->repaint(); // laid out and painted
        benchmark::DoNotOptimize(Page->Files->model()->rowCount());
    }
}
BENCHMARK(FolderOf50000Files)->Unit(benchmark::kMillisecond);

// A click on a 4096 x 4096 DXT5 texture until its picture is painted,
// against decoding its first level alone with libsquish into a new picture
// (the 64 MB that any decoder fills for it are part of decoding).
static void BigTextureDecodeAlone(benchmark::State& State) {
    const char* Level0 = BigTexture().constData() + 128;
    for (auto _ : State) {
        QImage Picture(4096, 4096, QImage::Format_RGBA8888);
        squish::DecompressImage(Picture.bits(), 4096, 4096, Level0, squish::kDxt5);
        benchmark::DoNotOptimize(Picture.constBits());
    }
}
BENCHMARK(BigTextureDecodeAlone)->Unit(benchmark::kMillisecond);

// Timed: a click on Texture in Folder of Archive until its picture is
// painted; untimed between: a click on small.dds beside it.
static void ClickedUntilPainted(benchmark::State& State, const QString& Archive,
                                const QString& Folder, const QString& Texture) {
    const auto Form = Window();
    TPage* Page = FirstPage(*Form, Archive);
    Click(*Page->Folders, Folder);
    for (auto _ : State) {
        State.PauseTiming();
        Click(*Page->Files, QStringLiteral("small.dds"));
        Page->repaint();
        State.ResumeTiming();
        Click(*Page->Files, Texture);
        Page->repaint(); // the picture painted, with the page around it
    }
    State.counters["shown"] = Page->Image->ShownSize().width();
}

static void BigTextureClicked(benchmark::State& State) {
    ClickedUntilPainted(State, Textures(), QStringLiteral("textures\\big\\"),
                        QStringLiteral("big.dds"));
}
BENCHMARK(BigTextureClicked)->Unit(benchmark::kMillisecond);

// A click on a 4096 x 4096 BC7 texture in a BA2 (one zlib chunk) until
// its picture is painted, against decoding the same texture alone
// (arcwright_bench_imaging's Bc7DecodeAlone).
static void Bc7FromBa2Clicked(benchmark::State& State) {
    const QString Folder = Scratch().filePath(QStringLiteral("bc7"));
    if (!QFile::exists(Folder + QStringLiteral("/bc7.ba2")))
        MakeLaterBench(QStringLiteral("bc7:4096"), Folder);
    ClickedUntilPainted(State, Folder + QStringLiteral("/bc7.ba2"), QStringLiteral("textures\\"),
                        QStringLiteral("bc7.dds"));
}
BENCHMARK(Bc7FromBa2Clicked)->Unit(benchmark::kMillisecond);

static void IconsDecodeAlone(benchmark::State& State) {
    for (auto _ : State)
        for (int i = 0; i < 1000; ++i) {
            TMultiImage Image;
            Image.LoadFromBytes(Icon());
            benchmark::DoNotOptimize(Image.ToQImage(0).constBits());
        }
}
BENCHMARK(IconsDecodeAlone)->Unit(benchmark::kMillisecond);

static void IconsFolderPainted(benchmark::State& State) {
    const auto Form = Window();
    TPage* Page = FirstPage(*Form, Icons());
    for (auto _ : State) {
        State.PauseTiming();
        Click(*Page->Folders, QStringLiteral("icons\\other\\"));
        State.ResumeTiming();
        Click(*Page->Folders, QStringLiteral("icons\\misc\\"));
    }
}
BENCHMARK(IconsFolderPainted)->Unit(benchmark::kMillisecond);

// One keystroke of the whole-archive search on 200,000 entries, its finds
// in name order; and that order, made once at the first keystroke.
static void SearchKeystroke(benchmark::State& State, const char* Text) {
    TBSA Bsa(Large(), nullptr);
    const std::vector<int> Order = EntriesInNameOrder(Bsa);
    const TNameFilter Filter{QString::fromLatin1(Text)};
    size_t Found = 0;
    for (auto _ : State)
        Found = FindEntries(Bsa, Filter, Order).size();
    State.counters["found"] = double(Found);
}

static void SearchNameOrder(benchmark::State& State) {
    TBSA Bsa(Large(), nullptr);
    for (auto _ : State)
        benchmark::DoNotOptimize(EntriesInNameOrder(Bsa).size());
}
BENCHMARK(SearchNameOrder)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, substring, "asset_1234")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, wildcard, "textures\\set1*\\*7.dds")
    ->Unit(benchmark::kMillisecond);

static void HundredThousandTopLevelFolders(benchmark::State& State) {
    const QString Path = Hostile();
    const auto Form = Window();
    for (auto _ : State) {
        Form->LoadBSA(Path);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(HundredThousandTopLevelFolders)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
