// The report and the archive on a fully populated image: 990 keys, every slot holding a
// module (all eight loop modules among them), every group, relay, indicator, line and sounder
// in use, and 1280 archive records.
#include <benchmark/benchmark.h>

#include "full_image.h"
#include "textout/archive.h"
#include "textout/report.h"
#include "textout/text_file.h"

namespace {

const r4::Image& image() {
    static const r4::Image full = r4::bench::fullImage();
    return full;
}

void BM_Report(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(r4::reportLines(image()));
    state.counters["lines"] = static_cast<double>(r4::reportLines(image()).size());
}
BENCHMARK(BM_Report)->Unit(benchmark::kMicrosecond);

void BM_Archive(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(r4::archiveLines(image()));
    state.counters["lines"] = static_cast<double>(r4::archiveLines(image()).size());
}
BENCHMARK(BM_Archive)->Unit(benchmark::kMicrosecond);

// The same, with the conversion to the bytes of the file.
void BM_ReportBytes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(r4::encodeCp1251Lines(r4::reportLines(image())));
}
BENCHMARK(BM_ReportBytes)->Unit(benchmark::kMicrosecond);

void BM_ArchiveBytes(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(r4::encodeCp1251Lines(r4::archiveLines(image())));
}
BENCHMARK(BM_ArchiveBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
