// Throughput of the e-mail scan over the text corpus named by TOLVANE_BENCH_CORPUS
// (bench/run-benchmarks.sh generates it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/email/EmailHarvester.h"
#include "analysis/email/EmailPattern.h"
#include "analysis/lists/BuiltinLists.h"
#include "sources/FileScan.h"

namespace {

using namespace tolvane;

// When TOLVANE_BENCH_CORPUS is unset the path is empty, the stream in CorpusText fails to open,
// and the text comes out empty, which both benchmarks treat as a reason to skip.
std::string CorpusPath() {
    const char* path = std::getenv("TOLVANE_BENCH_CORPUS");
    return path != nullptr ? path : "";
}

const std::string& CorpusText() {
    // Read once, on the first call, and shared by both benchmarks for the rest of the run.
    static const std::string text = [] {
        std::ifstream in(CorpusPath(), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }();
    return text;
}

// Hands the harvester the default filter settings, fixed for the object's life.
class DefaultFilters : public EmailFilterOptions {
  public:
    const EmailFilterSettings& CurrentEmailFilters() const override { return settings_; }

  private:
    EmailFilterSettings settings_ = DefaultEmailFilters();
};

// Counts reported rows and discards their content.
class CountingSink : public ResultSink {
  public:
    void AddResultRow(ResultRow) override { ++rows; }
    std::size_t rows = 0;
};

// The scanner alone over text in memory: every match, nothing filtered.
void BM_EmailPatternScan(benchmark::State& state) {
    const std::string& text = CorpusText();
    if (text.empty()) {
        state.SkipWithError("set TOLVANE_BENCH_CORPUS to a text file");
        return;
    }
    std::size_t matches = 0;
    for (auto _ : state) {
        // Reset each iteration, so the counter reports the matches of one pass rather than a sum
        // over passes.
        matches = 0;
        EmailPattern::ForEach(text, [&](EmailMatch) { ++matches; });
        benchmark::DoNotOptimize(matches);
    }
    // For example, 10 iterations over a 5 MiB corpus count as 50 MiB processed.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["matches"] = static_cast<double>(matches);
}

// The whole file pass: read the file, scan, filter, label test, de-duplicate, report.
void BM_FilePass(benchmark::State& state) {
    const std::string path = CorpusPath();
    // The size comes from the text in memory, but each pass below reads the file again from path,
    // so that read is timed.
    const std::size_t size = CorpusText().size();
    if (size == 0) {
        state.SkipWithError("set TOLVANE_BENCH_CORPUS to a text file");
        return;
    }
    DefaultFilters filters;
    SortedStringList tlds = MakeTldList();
    std::size_t rows = 0;
    for (auto _ : state) {
        // Fresh per iteration, so de-duplication against earlier passes never suppresses rows and
        // every pass reports the same count.
        FoldedStringSet found;
        CountingSink sink;
        PageContext context;
        EmailHarvester harvester(filters, tlds, found, sink, context);
        ScanFileForEmails(path, true, context, harvester);
        rows = sink.rows;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BM_EmailPatternScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FilePass)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
