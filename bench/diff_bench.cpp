// Comparing two fully populated images that differ in every key, slot, loop, relay and
// indicator: as r4irev diff compares two files (with the purge of a load), and as a check
// after a write compares what was sent with what was read back.
#include <benchmark/benchmark.h>

#include "full_image.h"
#include "textout/diff.h"

namespace {

const r4::Image& first() {
    static const r4::Image image = r4::bench::fullImage(0);
    return image;
}
const r4::Image& second() {
    static const r4::Image image = r4::bench::fullImage(1);
    return image;
}

void BM_DiffLoadedImages(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(r4::differenceLines(r4::compareLoadedImages(first(), second())));
    state.counters["lines"] =
        static_cast<double>(r4::differenceLines(r4::compareLoadedImages(first(), second())).size());
}
BENCHMARK(BM_DiffLoadedImages)->Unit(benchmark::kMicrosecond);

void BM_DescribeConfigDifferences(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(r4::describeConfigDifferences(first(), second()));
}
BENCHMARK(BM_DescribeConfigDifferences)->Unit(benchmark::kMicrosecond);

void BM_DiffIdentical(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(r4::configDifferences(first(), first()));
}
BENCHMARK(BM_DiffIdentical)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
