// The per-call costs every model-side object pays: argument cells, protected calls and
// typed dictionary access, and the marking the collector runs on every collection.
#include "Dictionary.h"
#include "BenchmarkMain.h"
#include "OrvelleApp.h"
#include "OrvelleLibBinding.h"
#include "RubyCalls.h"
#include "ToolValue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void BM_AcquireReleaseCell(benchmark::State& state) {
    RubyValueSet set;
    std::vector<VALUE*> held;
    for (int i = 0; i < state.range(0); ++i) held.push_back(AcquireRubyCell(&set));
    for (auto _ : state) ReleaseRubyCell(&set, AcquireRubyCell(&set));
    for (VALUE* cell : held) ReleaseRubyCell(&set, cell);
}
BENCHMARK(BM_AcquireReleaseCell)->Arg(0)->Arg(1000);

void BM_DictionarySetGetInt(benchmark::State& state) {
    reference_pointer<Dictionary> dictionary(new Dictionary(
        orvelle::ruby::RubyEval("Sketchup.active_model.entities.add_group"), "KT_bench", orvelle::bench::App()));
    int value = 0;
    for (auto _ : state) {
        dictionary->SetInt("KT_bench", "key", 42);
        dictionary->GetInt("KT_bench", "key", value);
    }
    benchmark::DoNotOptimize(value);
}
BENCHMARK(BM_DictionarySetGetInt);

// A full collection with many holders registered with the application.
void BM_FullCollectionWithHolders(benchmark::State& state) {
    std::vector<reference_pointer<ui::ToolValue>> holders;
    for (int i = 0; i < state.range(0); ++i) {
        holders.emplace_back(new ui::ToolValue(orvelle::bench::App()));
        holders.back()->Set(orvelle::ruby::RubyEval("'held string'"));
    }
    for (auto _ : state) orvelle::ruby::RubyEval("GC.start");
}
BENCHMARK(BM_FullCollectionWithHolders)->Arg(0)->Arg(10000);

} // namespace

ORVELLE_BENCHMARK_MAIN(.app = true)
