// Throughput of reading HTML pages: the tokenizer alone, the page reader (title, links, mailto
// links), the text reader of the content filter, and both readers over each page. The pages are
// the *.html files of the folder named by TOLVANE_BENCH_HTML_DIR (make_corpus.py html writes
// them). Bytes processed count each page once, also where two readers run over it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/TextHelpers.h"
#include "analysis/html/PageReader.h"
#include "analysis/html/PageTextReader.h"
#include "analysis/html/Tokenizer.h"

namespace {

using namespace tolvane;
using namespace tolvane::html;

struct Corpus {
    std::vector<std::string> pages;
    // The same pages as the content filter reads them: each line followed by CR LF.
    std::vector<std::string> crLfPages;
    std::size_t bytes = 0;
};

std::string WithCrLfLines(const std::string& page) {
    std::string out;
    out.reserve(page.size() + page.size() / 32);
    std::size_t at = 0;
    while (at < page.size()) {
        std::size_t end = page.find_first_of("\r\n", at);
        if (end == std::string::npos) end = page.size();
        out.append(page, at, end - at);
        out.append("\r\n");
        if (end < page.size() && page[end] == '\r' && end + 1 < page.size() &&
            page[end + 1] == '\n')
            ++end;
        at = end + 1;
    }
    return out;
}

const Corpus& LoadCorpus() {
    static const Corpus corpus = [] {
        Corpus loaded;
        const char* dir = std::getenv("TOLVANE_BENCH_HTML_DIR");
        if (dir == nullptr) return loaded;
        std::vector<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (entry.path().extension() == ".html") paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        for (const auto& path : paths) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream content;
            content << in.rdbuf();
            loaded.pages.push_back(content.str());
            loaded.crLfPages.push_back(WithCrLfLines(loaded.pages.back()));
            loaded.bytes += loaded.pages.back().size();
        }
        return loaded;
    }();
    return corpus;
}

bool CheckCorpus(benchmark::State& state, const Corpus& corpus) {
    if (!corpus.pages.empty()) return true;
    state.SkipWithError("set TOLVANE_BENCH_HTML_DIR to a folder of .html pages");
    return false;
}

class CountingSink final : public TokenSink {
  public:
    void OnStartTag(const StartTag&) override { ++tokens; }
    void OnEndTag(std::string_view) override { ++tokens; }
    void OnCharacters(std::string_view) override { ++tokens; }
    void OnComment(std::string_view) override { ++tokens; }
    void OnDoctype(const Doctype&) override { ++tokens; }
    void OnEndOfFile() override { ++tokens; }
    std::size_t tokens = 0;
};

// Stores what a page yields, as the window's handlers do.
class StoringPageHandler final : public PageEventHandler {
  public:
    void OnTitle(std::string_view text) override { title.assign(text); }
    void OnLink(std::string_view target) override { links.emplace_back(target); }
    void OnMailto(std::string_view, std::string_view caption) override {
        ++mailtos;
        benchmark::DoNotOptimize(caption.data());
    }
    std::string title;
    std::vector<std::string> links;
    std::size_t mailtos = 0;
};

// Trims each piece and appends it and a space to the page text, as the content filter does.
class StoringTextHandler final : public TextPieceHandler {
  public:
    void OnTextPiece(std::string_view piece) override {
        text.append(TrimControlAndSpace(piece));
        text.push_back(' ');
    }
    std::string text;
};

void BM_Tokenize(benchmark::State& state) {
    const Corpus& corpus = LoadCorpus();
    if (!CheckCorpus(state, corpus)) return;
    Tokenizer tokenizer;
    CountingSink sink;
    for (auto _ : state) {
        for (const std::string& page : corpus.pages)
            tokenizer.Tokenize(page, sink);
    }
    benchmark::DoNotOptimize(sink.tokens);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
}

void BM_PageReader(benchmark::State& state) {
    const Corpus& corpus = LoadCorpus();
    if (!CheckCorpus(state, corpus)) return;
    PageReader reader;
    StoringPageHandler handler;
    for (auto _ : state) {
        for (const std::string& page : corpus.pages) {
            handler.links.clear();
            reader.Read(page, handler);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
    // Per pass over the corpus.
    state.counters["mailtos"] = benchmark::Counter(static_cast<double>(handler.mailtos),
                                                   benchmark::Counter::kAvgIterations);
}

void BM_PageTextReader(benchmark::State& state) {
    const Corpus& corpus = LoadCorpus();
    if (!CheckCorpus(state, corpus)) return;
    PageTextReader reader;
    StoringTextHandler handler;
    for (auto _ : state) {
        for (const std::string& page : corpus.crLfPages) {
            handler.text.clear();
            reader.Read(page, handler);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
}

// What reading one fetched page costs in all: the content filter's text pass, then the page
// pass.
void BM_PageReadingBothPasses(benchmark::State& state) {
    const Corpus& corpus = LoadCorpus();
    if (!CheckCorpus(state, corpus)) return;
    PageReader pageReader;
    PageTextReader textReader;
    StoringPageHandler pageHandler;
    StoringTextHandler textHandler;
    for (auto _ : state) {
        for (std::size_t i = 0; i < corpus.pages.size(); ++i) {
            textHandler.text.clear();
            textReader.Read(corpus.crLfPages[i], textHandler);
            pageHandler.links.clear();
            pageReader.Read(corpus.pages[i], pageHandler);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
}

BENCHMARK(BM_Tokenize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageTextReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageReadingBothPasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
