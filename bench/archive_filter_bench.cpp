// The archive's filters over a full ring of 1280 records: what the window and the command
// line run on every change of a filter.
#include <benchmark/benchmark.h>

#include "full_image.h"
#include "textout/archive_counts.h"
#include "textout/archive_filter.h"
#include "textout/archive_listing.h"

namespace {

const r4::ArchiveListing& listing() {
    static const r4::ArchiveListing full = r4::listArchive(r4::bench::fullImage());
    return full;
}

void BM_ListArchive(benchmark::State& state) {
    const r4::Image image = r4::bench::fullImage();
    for (auto _ : state) benchmark::DoNotOptimize(r4::listArchive(image));
    state.counters["records"] = static_cast<double>(r4::listArchive(image).entries.size());
}
BENCHMARK(BM_ListArchive)->Unit(benchmark::kMicrosecond);

void BM_FilterNone(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(r4::filterArchive(listing(), {}));
}
BENCHMARK(BM_FilterNone)->Unit(benchmark::kMicrosecond);

void BM_FilterWords(benchmark::State& state) {
    r4::ArchiveFilter f;
    f.words = "ТРЕВОГА-сраб";
    for (auto _ : state) benchmark::DoNotOptimize(r4::filterArchive(listing(), f));
}
BENCHMARK(BM_FilterWords)->Unit(benchmark::kMicrosecond);

// Every condition at once; words last to be tried.
void BM_FilterCombined(benchmark::State& state) {
    r4::ArchiveFilter f;
    f.addGroup(r4::EventGroup::Alarm);
    f.addGroup(r4::EventGroup::Fault);
    f.addGroup(r4::EventGroup::Other);
    f.loops = *r4::parseLoopList("1-40");
    f.period = {r4::parseIsoDate("2026-01-01"), r4::parseIsoDate("2026-10-31")};
    f.words = "a";
    for (auto _ : state) benchmark::DoNotOptimize(r4::filterArchive(listing(), f));
    state.counters["shown"] = static_cast<double>(r4::filterArchive(listing(), f).size());
}
BENCHMARK(BM_FilterCombined)->Unit(benchmark::kMicrosecond);

// A filter change in the window: the records, then the chart's figures.
void BM_FilterAndCount(benchmark::State& state) {
    r4::ArchiveFilter f;
    f.words = "1";
    for (auto _ : state) {
        const std::vector<int> shown = r4::filterArchive(listing(), f);
        benchmark::DoNotOptimize(r4::countArchive(listing(), shown));
    }
}
BENCHMARK(BM_FilterAndCount)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
