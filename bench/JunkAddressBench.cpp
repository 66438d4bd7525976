// What --skip-junk costs a crawl: the analysis of every page of the corpus the way the page
// completion runs it for a site search with the default options (decoding, newlines, content
// filter, page reader, link admission, e-mail scan and report), once without the junk filter and
// once with it and its tally, as PageCompleter sets them for "Skip placeholder and machine
// addresses". The goal is that the analysis with the filter keeps 95% of the speed it has
// without; the program prints both speeds and their ratio, and exits with status 2 below the
// goal.
//
// The pages are the *.html files of the folder named by TOLVANE_BENCH_HTML_DIR (make_corpus.py
// html writes them).
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SpeedGoal.h"
#include "analysis/AddressScanOptions.h"
#include "analysis/PageContext.h"
#include "analysis/ResultRow.h"
#include "analysis/charset/PageCharset.h"
#include "analysis/email/EmailHarvester.h"
#include "analysis/email/JunkAddressFilter.h"
#include "analysis/html/Newlines.h"
#include "analysis/html/PageContentFilter.h"
#include "analysis/html/PageReader.h"
#include "analysis/links/LinkAdmission.h"
#include "analysis/lists/BuiltinLists.h"
#include "data/BuiltinTables.h"

namespace {

using namespace tolvane;

constexpr double kSpeedGoal = 0.95;

struct Corpus {
    std::vector<std::string> pages;
    std::size_t bytes = 0;
};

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
            loaded.bytes += loaded.pages.back().size();
        }
        return loaded;
    }();
    return corpus;
}

class CountingSink final : public ResultSink {
  public:
    void AddResultRow(ResultRow) override { ++rows; }
    std::size_t rows = 0;
};

// PageCompleter::CompletePage without the engine around it, for a site search with the default
// options, with the junk stage or without.
class PageAnalysis final : private html::PageEventHandler,
                           private EmailFilterOptions,
                           private ContentFilterOptions {
  public:
    explicit PageAnalysis(bool skipJunk)
        : tlds_(MakeTldList()),
          binaryExtensions_(MakeBinaryExtensions()),
          contentFilter_(*this),
          harvester_(*this, tlds_, foundEmails_, sink_, context_),
          junkFilter_(tlds_) {
        if (skipJunk) harvester_.SetJunkFilter(&junkFilter_, &junkTally_);
        rules_.mode = SearchMode::SiteSearch;
        rules_.startingAddress = "http://www.example.com/";
        rules_.siteFilter = SubstringList(std::vector<std::string>(data::DefaultSiteFilter.begin(),
                                                                   data::DefaultSiteFilter.end()));
    }

    void Complete(std::string_view body, const AddressScanOptions& options) {
        const std::string_view text = BeforeZeroByte(body);
        DecodedPage decoded = DecodePage(body, "text/html");
        std::string_view pageText;
        if (std::string* owned = decoded.OwnedText()) {
            html::NormalizeNewlinesInPlace(*owned);
            pageText = *owned;
        } else {
            pageText = html::NormalizedNewlines(decoded.Text(), newlineBuffer_);
        }
        context_.location = "http://www.example.com/a/b/c/d/page.html";
        context_.title.clear();
        const bool accepted =
            contentFilter_.PageContentAccepted(BeforeZeroByte(pageText), rules_.mode);
        harvester_.SetContentVerdict(accepted);
        pageLinks_.clear();
        hiddenText_.clear();
        hiddenEnds_.clear();
        pageReader_.Read(pageText, *this, options);
        AdmitPageLinks(rules_, binaryExtensions_, context_.location, 1, pageLinks_, visited_,
                       queue_);
        pageLinks_.clear();
        harvester_.ExtractEmails(accepted ? text : std::string_view(), rules_.mode);
        if (accepted) {
            std::size_t begin = 0;
            for (const std::size_t end : hiddenEnds_) {
                harvester_.AddPageEmail(std::string_view(hiddenText_).substr(begin, end - begin));
                begin = end;
            }
        }
        harvester_.ReportPageEmails(context_.title, context_.location);
    }

    // Forgets what earlier rounds found and queued, so every round does the same work.
    void Forget() {
        foundEmails_.Clear();
        junkTally_.Clear();
        queue_.Clear();
        sink_.rows = 0;
    }

    std::size_t Rows() const { return sink_.rows; }
    std::size_t Dropped() const { return junkTally_.Total(); }

  private:
    static std::string_view BeforeZeroByte(std::string_view body) {
        const void* zero = std::memchr(body.data(), '\0', body.size());
        return zero == nullptr ? body
                               : body.substr(0, static_cast<const char*>(zero) - body.data());
    }

    void OnTitle(std::string_view title) override { context_.title = std::string(title); }
    void OnLink(std::string_view target) override { pageLinks_.emplace_back(target); }
    void OnMailto(std::string_view address, std::string_view caption) override {
        harvester_.HandleMailtoLink(address, caption);
    }
    void OnHiddenAddress(std::string_view address) override {
        hiddenText_.append(address);
        hiddenEnds_.push_back(hiddenText_.size());
    }
    const EmailFilterSettings& CurrentEmailFilters() const override { return emailSettings_; }
    const ContentFilterSettings& CurrentContentFilter() const override { return contentSettings_; }

    SortedStringList tlds_;
    SortedStringList binaryExtensions_;
    EmailFilterSettings emailSettings_ = DefaultEmailFilters();
    ContentFilterSettings contentSettings_;
    AdmissionRules rules_;
    PageContext context_;
    FoldedStringSet foundEmails_;
    CountingSink sink_;
    PageContentFilter contentFilter_;
    html::PageReader pageReader_;
    EmailHarvester harvester_;
    JunkAddressFilter junkFilter_;
    JunkTally junkTally_;
    std::string newlineBuffer_;
    std::vector<std::string> pageLinks_;
    std::string hiddenText_;
    std::vector<std::size_t> hiddenEnds_;
    SortedStringList visited_;
    LinkQueue queue_;
};

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU time of one pass over the corpus, the rows it reported and the addresses it dropped.
struct Pass {
    double seconds = 0;
    std::size_t rows = 0;
    std::size_t dropped = 0;
};

// One round: every page analysed without the junk filter and with it, by two analyses that keep
// their own memory of what they found, and the CPU time each took. The two take turns page by
// page, and which goes first alternates, so that a spell of other work on the shared machine
// and a page in the cache from the analysis before count for both alike.
std::pair<Pass, Pass> AnalyseCorpus(PageAnalysis& off, PageAnalysis& on, const Corpus& corpus) {
    off.Forget();
    on.Forget();
    const AddressScanOptions options{};
    Pass offPass;
    Pass onPass;
    for (std::size_t i = 0; i < corpus.pages.size(); ++i) {
        const std::string& page = corpus.pages[i];
        const bool offFirst = i % 2 == 0;
        const double start = ThreadCpuSeconds();
        if (offFirst) {
            off.Complete(page, options);
        } else {
            on.Complete(page, options);
        }
        const double middle = ThreadCpuSeconds();
        if (offFirst) {
            on.Complete(page, options);
        } else {
            off.Complete(page, options);
        }
        const double stop = ThreadCpuSeconds();
        offPass.seconds += offFirst ? middle - start : stop - middle;
        onPass.seconds += offFirst ? stop - middle : middle - start;
    }
    offPass.rows = off.Rows();
    onPass.rows = on.Rows();
    onPass.dropped = on.Dropped();
    return {offPass, onPass};
}

// The fastest round of each counts. One untimed round comes first, so that no timed round pays
// for the buffers the readers keep.
void BM_PageAnalysisSkipJunk(benchmark::State& state) {
    const Corpus& corpus = LoadCorpus();
    if (corpus.pages.empty()) {
        state.SkipWithError("set TOLVANE_BENCH_HTML_DIR to a folder of .html pages");
        return;
    }
    PageAnalysis offAnalysis(false);
    PageAnalysis onAnalysis(true);
    AnalyseCorpus(offAnalysis, onAnalysis, corpus);
    Pass fastestOff{1e9, 0, 0};
    Pass fastestOn{1e9, 0, 0};
    for (auto _ : state) {
        const auto [off, on] = AnalyseCorpus(offAnalysis, onAnalysis, corpus);
        if (off.seconds < fastestOff.seconds) fastestOff = off;
        if (on.seconds < fastestOn.seconds) fastestOn = on;
    }
    const double mebibytes = static_cast<double>(corpus.bytes) / (1024.0 * 1024.0);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * 2 * corpus.bytes));
    state.counters["off_MiB/s"] = mebibytes / fastestOff.seconds;
    state.counters["on_MiB/s"] = mebibytes / fastestOn.seconds;
    state.counters["ratio"] = fastestOff.seconds / fastestOn.seconds;
    state.counters["off_rows"] = static_cast<double>(fastestOff.rows);
    state.counters["on_rows"] = static_cast<double>(fastestOn.rows);
    state.counters["dropped"] = static_cast<double>(fastestOn.dropped);
}

}  // namespace

int main(int argc, char** argv) {
    return tolvane::bench::RunSpeedGoalBenchmark(argc, argv, "PageAnalysis/skipJunk_off_vs_on",
                                                 BM_PageAnalysisSkipJunk, "junk addresses skipped",
                                                 kSpeedGoal);
}
