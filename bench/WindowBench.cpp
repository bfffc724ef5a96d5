// The window's figures: opening a large archive against the reader alone,
// a click on a folder of 50,000 files, painting an icons folder against
// decoding it, the window's memory with 200,000 entries open, and an archive
// of 100,000 top-level folders. Runs offscreen.
#include "app/ErrorDisplay.h"
#include "app/Unit1.h"
#include "archive/BSAFind.h"
#include "archive/BSAUnit.h"
#include "platform/NameFilter.h"
#include "browser/BSABrowserUnit.h"
#include "browser/FramePage.h"
#include "browser/PageControl.h"
#include "fixtures/ArchiveBuilder.h"
#include "fixtures/ImageFixtures.h"
#include "imaging/MultiImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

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

// One folder of 50,000 files.
QString Wide() {
    return ArchiveFile("wide.bsa", [] {
        std::vector<TFixtureEntry> E;
        for (int i = 0; i < 50000; ++i)
            E.push_back(
                {"textures\\all\\File_" + QByteArray::number((i * 7919) % 50000) + ".dds", {}});
        return E;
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
    QFile(Scratch().filePath(QStringLiteral("arcwright.portable"))).open(QIODevice::WriteOnly);
    auto Form = std::make_unique<TForm1>(Scratch().path(), QStringList{});
    Form->show();
    QCoreApplication::processEvents();
    return Form;
}

bool SelectFolder(TPage& Page, const QString& Text) {
    QAbstractItemModel* M = Page.Folders->model();
    for (int r = 0; r < M->rowCount(); ++r)
        if (M->index(r, 0).data().toString() == Text) {
            Page.Folders->setCurrentIndex(M->index(r, 0));
            return true;
        }
    return false;
}

long ResidentKiB() {
    QFile Status(QStringLiteral("/proc/self/status"));
    Status.open(QIODevice::ReadOnly);
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmRSS:")) return Line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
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
    for (auto _ : State) {
        Form->LoadBSA(Path);
        QCoreApplication::processEvents();
    }
    State.counters["resident MB"] = double(ResidentKiB()) / 1024;
}
BENCHMARK(WindowOpen)->Unit(benchmark::kMillisecond);

static void FolderOf50000Files(benchmark::State& State) {
    const auto Form = Window();
    Form->LoadBSA(Wide());
    Form->Pages()->SetCurrentIndex(1);
    TPage* Page = Form->Browser()->PageOfTab(1);
    for (auto _ : State) {
        Page->Folders->clearSelection();
        Page->Folders->setCurrentIndex({});
        SelectFolder(*Page, QStringLiteral("textures\\all\\"));
        Page->Files->doItemsLayout(); // the list laid out, as its first paint would
        benchmark::DoNotOptimize(Page->Files->model()->rowCount());
    }
}
BENCHMARK(FolderOf50000Files)->Unit(benchmark::kMillisecond);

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
    Form->LoadBSA(Icons());
    Form->Pages()->SetCurrentIndex(1);
    TPage* Page = Form->Browser()->PageOfTab(1);
    for (auto _ : State) {
        Page->Folders->setCurrentIndex({});
        SelectFolder(*Page, QStringLiteral("icons\\misc\\"));
    }
}
BENCHMARK(IconsFolderPainted)->Unit(benchmark::kMillisecond);

// One keystroke of the whole-archive search on 200,000 entries.
static void SearchKeystroke(benchmark::State& State, const char* Text) {
    TBSA Bsa(Large(), nullptr);
    const TNameFilter Filter{QString::fromLatin1(Text)};
    size_t Found = 0;
    for (auto _ : State)
        Found = FindEntries(Bsa, Filter).size();
    State.counters["found"] = double(Found);
}
BENCHMARK_CAPTURE(SearchKeystroke, substring, "asset_1234")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, wildcard, "textures\\set1*\\*7.dds")->Unit(benchmark::kMillisecond);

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication App(argc, argv);
    SetMessageHandler(
        [](const QString& Text, bool) { std::fprintf(stderr, "%s\n", qPrintable(Text)); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
