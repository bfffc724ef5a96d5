// A data set of 4 archives of 50,000 entries and 4 folders of 10,000 loose
// files, a quarter of the paths provided twice: building its index against
// opening the archives and walking the folders alone, a lookup, the
// conflicts of the whole set, and the window open on it (offscreen).
#include "bench/WindowBenchSupport.h"
#include "core/archive/BSAUnit.h"
#include "core/archive/DataSet.h"
#include "core/platform/FolderWalk.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/pages/PageControl.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int Archives = 4, PerArchive = 50000, Folders = 4, PerFolder = 10000;

void Write(const QString& Path, const QByteArray& Bytes) {
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size()) std::abort();
}

// Archive a holds paths a * 38,000 to a * 38,000 + 49,999, so that 12,000
// of them are in the next archive too, and the first 3,000 files of each
// folder are in an archive too: of the 192,000 paths, 48,000 (a quarter)
// have two providers.
constexpr int Step = 38000, Spread = 3 * Step + PerArchive;

struct TSetup {
    QTemporaryDir Dir;
    TDataSetSources Sources;
    TSetup() {
        for (int a = 0; a < Archives; ++a) {
            std::vector<TFixtureEntry> Entries;
            for (int i = 0; i < PerArchive; ++i) {
                const int Number = a * Step + i;
                Entries.push_back({QStringLiteral("textures\\f%1\\t%2.dds")
                                       .arg(Number % 500)
                                       .arg(Number)
                                       .toLatin1(),
                                   "x"});
            }
            Sources.Archives << Dir.filePath(QStringLiteral("%1.bsa").arg(a));
            Write(Sources.Archives.last(), BuildArchive(Entries));
        }
        for (int f = 0; f < Folders; ++f) {
            Sources.Folders << Dir.filePath(QStringLiteral("data%1").arg(f));
            for (int i = 0; i < PerFolder; ++i) {
                const int Number = i < 3000 ? f * Step + 20000 + i : 1000000 + f * PerFolder + i;
                const QString Sub = QStringLiteral("/textures/f%1").arg(Number % 500);
                QDir().mkpath(Sources.Folders.last() + Sub);
                Write(Sources.Folders.last() + Sub + QStringLiteral("/t%1.dds").arg(Number), "y");
            }
        }
    }
};

TSetup& Setup() {
    static TSetup S;
    return S;
}

} // namespace

static void OpenArchivesAndWalkFolders(benchmark::State& State) {
    const TSetup& S = Setup();
    for (auto _ : State) {
        for (const QString& Path : S.Sources.Archives) {
            const TBSA Bsa(Path, nullptr);
            benchmark::DoNotOptimize(Bsa.GetBSAIndexIgnoreCase(QStringLiteral("none")));
        }
        for (const QString& Path : S.Sources.Folders) {
            TWalkResult Walk;
            ListFilesBelow(QFile::encodeName(Path), Walk);
            benchmark::DoNotOptimize(Walk.Files.size());
        }
    }
}
BENCHMARK(OpenArchivesAndWalkFolders)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BuildSetIndex(benchmark::State& State) {
    const TSetup& S = Setup();
    for (auto _ : State) {
        const TDataSet Set(S.Sources);
        benchmark::DoNotOptimize(Set.PathCount());
    }
}
BENCHMARK(BuildSetIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

static void WhichLookup(benchmark::State& State) {
    const TDataSet Set(Setup().Sources);
    int i = 0;
    for (auto _ : State) {
        const int Path = Set.FindPath(QStringLiteral("Textures/F%1/T%2.DDS").arg(i % 500).arg(i));
        for (const TSetCopy& Copy : Set.CopiesOf(Path))
            benchmark::DoNotOptimize(Set.CopyLocation(Copy));
        i = (i + 7919) % Spread;
    }
}
BENCHMARK(WhichLookup)->Unit(benchmark::kMicrosecond);

static void ConflictsOfTheSet(benchmark::State& State) {
    const TDataSet Set(Setup().Sources);
    for (auto _ : State) {
        qint64 Chars = 0;
        for (const qint32 Path : Set.Overridden()) {
            Chars += Set.PathName(Path).size();
            for (const TSetCopy& Copy : Set.CopiesOf(Path))
                Chars += Set.CopyLocation(Copy).size();
        }
        benchmark::DoNotOptimize(Chars);
        benchmark::DoNotOptimize(Set.OverridePairs().size());
    }
}
BENCHMARK(ConflictsOfTheSet)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window opening the set as a user's "Открыть набор…" does, its first
// folder tab shown; memory as the window holds it open. The set opened
// before is closed outside the timing: closing hands its memory back to
// the system, which the next opening then asks for anew, as a first one does.
static void WindowOpenOnTheSet(benchmark::State& State) {
    const TSetup& S = Setup();
    const auto Form = BenchWindow(S.Dir.filePath(QStringLiteral("program")));
    for (auto _ : State) {
        // Into a window with nothing open, as a user's first opening is.
        State.PauseTiming();
        Form->Browser()->Clear();
        QCoreApplication::processEvents();
        State.ResumeTiming();
        Form->OpenDataSet(S.Sources, QStringLiteral("bench.cfg"));
        Form->Pages()->SetCurrentIndex(1);
        QCoreApplication::processEvents();
        if (!Form->Browser()->ActivePage()) std::abort();
    }
    State.counters["resident MB"] = double(ResidentKiB()) / 1024;
}
BENCHMARK(WindowOpenOnTheSet)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
