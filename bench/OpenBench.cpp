// Opening archives of many entries, the work done before the window can
// show anything: reading the tables, and the two indexes built on first use.
#include "core/archive/BSAUnit.h"
#include "tests/fixtures/ArchiveBuilder.h"

#include <benchmark/benchmark.h>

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

BENCHMARK_MAIN();
