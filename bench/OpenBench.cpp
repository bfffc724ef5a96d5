// Opening and indexing archives of many entries, the work done before the
// window can show anything.
#include "archive/BSAUnit.h"
#include "fixtures/ArchiveBuilder.h"

#include <benchmark/benchmark.h>

static void OpenAndIndex(benchmark::State& State) {
    const QByteArray Bytes = BuildArchive(NumberedEntries(int(State.range(0)), 0));
    for (auto _ : State) {
        TBSA Bsa(std::make_unique<TMemorySource>(Bytes, QStringLiteral("bench.bsa")), nullptr);
        benchmark::DoNotOptimize(Bsa.Count());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(OpenAndIndex)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);

static void LookupIgnoreCase(benchmark::State& State) {
    const auto Entries = NumberedEntries(200000, 0);
    TBSA Bsa(std::make_unique<TMemorySource>(BuildArchive(Entries), QStringLiteral("bench.bsa")), nullptr);
    int i = 0;
    for (auto _ : State) {
        benchmark::DoNotOptimize(Bsa.GetBSAIndexIgnoreCase(QString::fromLatin1(Entries[size_t(i)].Name)));
        i = (i + 7919) % 200000;
    }
}
BENCHMARK(LookupIgnoreCase);

BENCHMARK_MAIN();
