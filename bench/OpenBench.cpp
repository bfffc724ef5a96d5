// Opening archives of many entries, the work done before the window can
// show anything: reading the tables, and the two indexes built on first use;
// and the textures of a model looked up beside a large loose folder.
#include "core/archive/BSAMissingTextures.h"
#include "core/archive/BSAUnit.h"
#include "core/platform/StringLists.h"
#include "tests/fixtures/ArchiveBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

const QByteArray& Archive(int Count) {
    static std::map<int, QByteArray> Cache;
    auto& Bytes = Cache[Count];
    if (Bytes.isEmpty()) Bytes = BuildArchive(NumberedEntries(Count, 0));
    return Bytes;
}

std::unique_ptr<TBSA> Open(int Count) {
    return std::make_unique<TBSA>(
        std::make_unique<TMemorySource>(Archive(Count), QStringLiteral("b.bsa")), nullptr);
}

} // namespace

static void OpenOnly(benchmark::State& State) {
    for (auto _ : State)
        benchmark::DoNotOptimize(Open(int(State.range(0)))->Count());
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(OpenOnly)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);

static void OpenAndIndex(benchmark::State& State) {
    for (auto _ : State) {
        const auto Bsa = Open(int(State.range(0)));
        benchmark::DoNotOptimize(Bsa->Root().Count());
        benchmark::DoNotOptimize(Bsa->GetBSAIndexIgnoreCase(QStringLiteral("none")));
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(OpenAndIndex)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);

static void LookupIgnoreCase(benchmark::State& State) {
    const auto Entries = NumberedEntries(200000, 0);
    const auto Bsa = Open(200000);
    int i = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(
            Bsa->GetBSAIndexIgnoreCase(QString::fromLatin1(Entries[size_t(i)].Name).toUpper()));
        i = (i + 7919) % 200000;
    }
}
BENCHMARK(LookupIgnoreCase);

namespace {

// A model naming 1,000 textures, in an archive beside a textures/ folder of
// 5,000 files (the names it looks for in other letter case, so that only
// the folder's listing finds them), or in a folder with no loose files.
struct TLooseSetup {
    QTemporaryDir Dir;
    QString WithFolder, Bare;
    TLooseSetup() {
        QList<QByteArray> Names;
        for (int i = 0; i < 1000; ++i)
            Names << QStringLiteral("tx_%1.tga").arg(i * 5, 4, 10, QChar(u'0')).toLatin1();
        const QByteArray Bytes = BuildArchive({{"meshes\\big.nif", MakeNif(Names)}});
        for (const QString& Sub : {QStringLiteral("loose"), QStringLiteral("bare")}) {
            ForceFolder(Dir.filePath(Sub));
            QFile File(Dir.filePath(Sub + QStringLiteral("/a.bsa")));
            if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size()) std::abort();
        }
        ForceFolder(Dir.filePath(QStringLiteral("loose/textures")));
        for (int i = 0; i < 5000; ++i) {
            QFile File(Dir.filePath(
                QStringLiteral("loose/textures/TX_%1.DDS").arg(i, 4, 10, QChar(u'0'))));
            if (!File.open(QIODevice::WriteOnly)) std::abort();
        }
        WithFolder = Dir.filePath(QStringLiteral("loose/a.bsa"));
        Bare = Dir.filePath(QStringLiteral("bare/a.bsa"));
    }
    const QString& Archive(const benchmark::State& State) const {
        return State.range(0) != 0 ? WithFolder : Bare;
    }
};

const TLooseSetup& Loose() {
    static const TLooseSetup Setup;
    return Setup;
}

} // namespace

// The textures of the model, as `textures` and a model's selection in the
// window report them; argument 1: beside the loose folder, 0: none there.
static void ModelTexturesLoose(benchmark::State& State) {
    TBSA Bsa(Loose().Archive(State), nullptr);
    QByteArray Model;
    Bsa.ExtractFileToStream(Model, 0);
    for (auto _ : State) {
        QStringList Names, Report;
        TBSA::GetNifTexturesList(Model, Names);
        SortUniqueIgnoreCase(Names);
        Bsa.CheckTexturesInBSA(Names, Report);
        benchmark::DoNotOptimize(Report.size());
    }
}
BENCHMARK(ModelTexturesLoose)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same as `missing-textures` checks the whole archive.
static void MissingTexturesLoose(benchmark::State& State) {
    TBSA Bsa(Loose().Archive(State), nullptr);
    for (auto _ : State)
        benchmark::DoNotOptimize(FindMissingTextures(Bsa, nullptr).Models.size());
}
BENCHMARK(MissingTexturesLoose)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
