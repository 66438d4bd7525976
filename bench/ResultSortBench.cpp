// Sorting a results list of 1,000,000 rows by each column, as a click on a column header does.
// The rows are made here the way a long crawl of a few sites leaves them: 100,000 pages of 1 to
// 19 rows, the rows of a page sharing its title and location, locations and titles with long
// shared starts, addresses of random names, and a caption on about one row in three. Each
// round sorts a fresh copy of the rows as found; the copy is not timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "results/ResultSort.h"

namespace {

using namespace tolvane;

constexpr std::size_t kRows = 1'000'000;

std::string RandomWord(std::mt19937& random, int minLength, int maxLength) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int length = minLength + static_cast<int>(random() % (maxLength - minLength + 1));
    std::string word;
    for (int i = 0; i < length; ++i)
        word += kLetters[random() % (sizeof kLetters - 1)];
    return word;
}

const std::vector<ResultRow>& FoundRows() {
    static const std::vector<ResultRow> rows = [] {
        std::mt19937 random(7);
        std::vector<ResultRow> made;
        made.reserve(kRows);
        for (int page = 0; made.size() < kRows; ++page) {
            const std::string site = "http://www." + std::to_string(page % 7) + "example.com/";
            const SharedText location(site + "catalogue/" + RandomWord(random, 3, 10) + "/" +
                                      std::to_string(page) + ".html");
            const SharedText title("Example Trading Company - " + RandomWord(random, 4, 12) + " " +
                                   std::to_string(page));
            const int found = 1 + static_cast<int>(random() % 19);
            for (int i = 0; i < found && made.size() < kRows; ++i) {
                std::string email = RandomWord(random, 2, 9) + "." + RandomWord(random, 2, 12) +
                                    std::to_string(random() % 1000) + "@" +
                                    RandomWord(random, 3, 10) + ".com";
                std::string caption =
                    random() % 3 == 0 ? "Write to " + RandomWord(random, 3, 12) : "";
                made.push_back({std::move(email), title, location, std::move(caption)});
            }
        }
        return made;
    }();
    return rows;
}

void BM_SortResults(benchmark::State& state) {
    const auto column = static_cast<ResultColumn>(state.range(0));
    const std::vector<ResultRow>& found = FoundRows();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ResultRow> rows = found;
        state.ResumeTiming();
        SortResultRows(rows, column);
        benchmark::DoNotOptimize(rows.data());
        state.PauseTiming();
        const bool ascending = std::is_sorted(
            rows.begin(), rows.end(), [column](const ResultRow& a, const ResultRow& b) {
                return CompareResultTexts(ResultField(a, column), ResultField(b, column)) < 0;
            });
        if (!ascending) state.SkipWithError("the rows are not in order");
        rows = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * found.size()));
}

}  // namespace

BENCHMARK(BM_SortResults)
    ->ArgName("column")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

BENCHMARK_MAIN();
