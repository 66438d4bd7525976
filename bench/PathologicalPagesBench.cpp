// Pages built to make page reading slow: one tag with many attributes, long runs of "<", "&" or
// "@", unclosed comments, a million links or addresses and the like. Each page goes the whole
// way a fetched page goes (decoding, the content filter's text reader, the page reader with its
// mailto captions, link admission, the e-mail scan and its report) at a size n and at 4n. For
// work that grows in proportion to the page the time grows 4 times; the table printed at the
// end gives that ratio for every page, and a ratio of 6 or more is flagged (and makes the exit
// status 2).
//
// The size n is 512 KiB, or TOLVANE_BENCH_PAGE_KIB kibibytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "analysis/PageContext.h"
#include "analysis/ResultRow.h"
#include "analysis/charset/PageCharset.h"
#include "analysis/email/EmailHarvester.h"
#include "analysis/html/PageContentFilter.h"
#include "analysis/html/PageReader.h"
#include "analysis/links/LinkAdmission.h"
#include "analysis/lists/BuiltinLists.h"
#include "data/BuiltinTables.h"

namespace {

using namespace tolvane;

constexpr double kRatioGoal = 6.0;

// head, then unit(0), unit(1), ... while they fit, then tail: a page of about `size` bytes.
template <typename Unit>
std::string Build(std::string_view head, std::size_t size, Unit unit, std::string_view tail = {}) {
    std::string page(head);
    page.reserve(size + 64);
    for (std::size_t i = 0; page.size() + tail.size() < size; ++i)
        page += unit(i);
    page += tail;
    return page;
}

std::string Repeated(char byte, std::size_t size) {
    return std::string(size, byte);
}

std::string Cat(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces)
        text += piece;
    return text;
}

std::string Number(std::size_t i) {
    return std::to_string(i);
}

struct PageKind {
    const char* name;
    std::string (*make)(std::size_t size);
};

const PageKind kPageKinds[] = {
    {"distinct-attributes",
     [](std::size_t n) {
         return Build(
             "<a href=x.html", n,
             [](std::size_t i) {
                 return Cat({" a", Number(i)});
             },
             ">x</a>");
     }},
    {"duplicate-attributes",
     [](std::size_t n) {
         return Build(
             "<a href=x.html", n, [](std::size_t) { return " x"; }, ">");
     }},
    // One tag that grows the attribute name index, then many tags just past the few attributes
    // that a plain comparison handles.
    {"big-tag-then-many-tags",
     [](std::size_t n) {
         std::string page = Build(
             "<p", n / 2,
             [](std::size_t i) {
                 return Cat({" a", Number(i)});
             },
             ">");
         return Build(page, n, [](std::size_t) {
             std::string tag = "<p";
             for (int k = 0; k < 24; ++k)
                 tag += Cat({" b", Number(static_cast<std::size_t>(k))});
             return Cat({tag, ">"});
         });
     }},
    {"long-attribute-name",
     [](std::size_t n) {
         return Cat({"<a ", Repeated('b', n), "=1 href=x>x</a>"});
     }},
    {"long-quoted-href",
     [](std::size_t n) {
         return Cat({"<a href=\"", Repeated('p', n), "\">x</a>"});
     }},
    {"long-href-of-spaces",
     [](std::size_t n) {
         return Cat({"<a href=\"p", Repeated(' ', n), "q\">x</a>"});
     }},
    {"long-href-of-parent-steps",
     [](std::size_t n) {
         return Build(
             "<a href=\"", n, [](std::size_t) { return "../"; }, "x.html\">x</a>");
     }},
    {"long-unquoted-value-of-references",
     [](std::size_t n) {
         return Build(
             "<a href=", n, [](std::size_t) { return "&amp;&copy=&#65"; }, ">x</a>");
     }},
    {"long-mailto-href",
     [](std::size_t n) {
         return Cat({"<a href=\"mailto:", Repeated('u', n), "@example.com\">x</a>"});
     }},
    {"long-tag-name",
     [](std::size_t n) {
         return Cat({"<", Repeated('a', n)});
     }},
    {"long-end-tag-name-in-title",
     [](std::size_t n) {
         return Cat({"<title></", Repeated('t', n)});
     }},
    {"long-doctype",
     [](std::size_t n) {
         return Cat({"<!DOCTYPE ", Repeated('d', n), ">"});
     }},
    {"deep-nesting",
     [](std::size_t n) {
         const std::size_t depth = n / 11;
         std::string page;
         for (std::size_t i = 0; i < depth; ++i)
             page += "<div>";
         page += "x";
         for (std::size_t i = 0; i < depth; ++i)
             page += "</div>";
         return page;
     }},
    {"deep-nesting-in-mailto-caption",
     [](std::size_t n) {
         return Build(
             "<a href=mailto:m@example.com>", n, [](std::size_t) { return "<b>c"; }, "</a>");
     }},
    {"many-links",
     [](std::size_t n) {
         return Build("<title>links</title>", n, [](std::size_t i) {
             return Cat({"<a href=/p", Number(i), ".html>l</a>\n"});
         });
     }},
    {"many-frames",
     [](std::size_t n) {
         return Build("<frameset>", n, [](std::size_t i) {
             return Cat({"<frame src=../f", Number(i), ".html>"});
         });
     }},
    {"many-fragment-links",
     [](std::size_t n) { return Build("", n, [](std::size_t) { return "<a href=#top>t</a>"; }); }},
    {"many-addresses",
     [](std::size_t n) {
         return Build("", n, [](std::size_t i) { return Cat({"u", Number(i), "@example.com\n"}); });
     }},
    {"many-mailto-links",
     [](std::size_t n) {
         return Build("", n, [](std::size_t i) {
             const std::string address = Cat({"m", Number(i), "@example.com"});
             return Cat({"<a href=\"mailto:", address, "\">", address, "</a>\n"});
         });
     }},
    {"many-unclosed-mailto-captions",
     [](std::size_t n) {
         return Build("", n, [](std::size_t i) {
             return Cat({"<a href=mailto:c", Number(i), "@example.com>caption ", Number(i), " "});
         });
     }},
    {"many-titles",
     [](std::size_t n) {
         return Build("", n, [](std::size_t i) {
             return Cat({"<title>t", Number(i), "</title>"});
         });
     }},
    {"many-text-pieces",
     [](std::size_t n) { return Build("", n, [](std::size_t) { return "x<b>"; }); }},
    {"run-of-less-than", [](std::size_t n) { return Repeated('<', n); }},
    {"run-of-ampersands", [](std::size_t n) { return Repeated('&', n); }},
    {"run-of-at-signs", [](std::size_t n) { return Repeated('@', n); }},
    {"run-of-user-and-at",
     [](std::size_t n) { return Build("", n, [](std::size_t) { return "a@"; }); }},
    {"long-dotted-domain",
     [](std::size_t n) {
         return Build(
             "a@b", n, [](std::size_t) { return ".c"; }, ".com");
     }},
    {"long-user-parts-without-domain",
     [](std::size_t n) {
         return Build("", n, [](std::size_t) { return Cat({Repeated('u', 1000), "@x "}); });
     }},
    {"dots-then-at-signs",
     [](std::size_t n) {
         return Cat({Repeated('.', n / 2), Repeated('@', n / 2)});
     }},
    {"long-reference-name",
     [](std::size_t n) {
         return Cat({"&", Repeated('a', n)});
     }},
    {"many-reference-prefixes",
     [](std::size_t n) { return Build("", n, [](std::size_t) { return "&noti&amp"; }); }},
    {"long-numeric-reference",
     [](std::size_t n) {
         return Cat({"&#", Repeated('9', n)});
     }},
    {"unclosed-comment",
     [](std::size_t n) { return Build("<!--", n, [](std::size_t) { return "a-"; }); }},
    {"unclosed-comment-of-nested-openers",
     [](std::size_t n) { return Build("<!--", n, [](std::size_t) { return "<!-"; }); }},
    {"many-bogus-comments",
     [](std::size_t n) { return Build("", n, [](std::size_t) { return "<!x"; }); }},
    {"unclosed-script-with-escapes",
     [](std::size_t n) {
         return Build("<script><!--", n, [](std::size_t) { return "<script></script>-"; });
     }},
    {"run-of-carriage-returns",
     [](std::size_t n) {
         return Cat({"<p>", Repeated('\r', n)});
     }},
    {"windows-1252-bytes",
     [](std::size_t n) {
         return Cat({"<p>", Repeated('\xE9', n), "</p>"});
     }},
    {"utf-8-declared-with-broken-sequences",
     [](std::size_t n) {
         return Cat({"<meta charset=utf-8><p>", Repeated('\xC3', n)});
     }},
    {"shift-jis-undecodable-bytes",
     [](std::size_t n) {
         return Cat({"<meta charset=shift_jis><p>", Repeated('\xFF', n)});
     }},
};

// A fixed-size count of rows, so the sink costs the same at every page size.
class CountingSink final : public ResultSink {
  public:
    void AddResultRow(ResultRow) override { ++rows; }
    std::size_t rows = 0;
};

// What PageCompleter does with a finished request of a site search, without the engine around
// it: content filter (switched on with no words, so it reads every page and refuses none), page
// reading, link admission, e-mail scan and report.
class FetchedPagePath final : private html::PageEventHandler,
                              private EmailFilterOptions,
                              private ContentFilterOptions {
  public:
    FetchedPagePath()
        : tlds_(MakeTldList()),
          binaryExtensions_(MakeBinaryExtensions()),
          contentFilter_(*this),
          harvester_(*this, tlds_, foundEmails_, sink_, context_) {
        contentSettings_.enabled = true;
        rules_.mode = SearchMode::SiteSearch;
        rules_.startingAddress = "http://www.example.com/";
        rules_.siteFilter = SubstringList(std::vector<std::string>(data::DefaultSiteFilter.begin(),
                                                                   data::DefaultSiteFilter.end()));
    }

    void Complete(std::string_view body) {
        const std::string_view text = BeforeZeroByte(body);
        const DecodedPage decoded = DecodePage(body, "text/html");
        context_.location = "http://www.example.com/a/b/c/d/page.html";
        context_.title.clear();
        const bool accepted =
            contentFilter_.PageContentAccepted(BeforeZeroByte(decoded.Text()), rules_.mode);
        harvester_.SetContentVerdict(accepted);
        pageLinks_.clear();
        pageReader_.Read(decoded.Text(), *this);
        AdmitPageLinks(rules_, binaryExtensions_, context_.location, 1, pageLinks_, visited_,
                       queue_);
        links_ = pageLinks_.size();
        pageLinks_.clear();
        harvester_.ExtractEmails(accepted ? text : std::string_view(), rules_.mode);
        harvester_.ReportPageEmails(context_.title, context_.location);
    }

    // Forgets what earlier rounds found and queued, so every round does the same work.
    void Forget() {
        foundEmails_.Clear();
        queue_.Clear();
        sink_.rows = 0;
    }

    std::size_t Links() const { return links_; }
    std::size_t Queued() const { return queue_.Count(); }
    std::size_t Rows() const { return sink_.rows; }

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
    std::vector<std::string> pageLinks_;
    SortedStringList visited_;
    LinkQueue queue_;
    std::size_t links_ = 0;
};

std::size_t BaseSize() {
    const char* kib = std::getenv("TOLVANE_BENCH_PAGE_KIB");
    const long value = kib != nullptr ? std::atol(kib) : 0;
    return (value > 0 ? static_cast<std::size_t>(value) : 512) * 1024;
}

// The page of a kind at a size, made once: the benchmark of a kind runs several times in a row.
// Only the pages of the latest kind are kept.
const std::string& Page(std::size_t kind, std::size_t size) {
    static std::size_t pagesKind = std::size(kPageKinds);
    static std::map<std::size_t, std::string> pages;
    if (kind != pagesKind) {
        pages.clear();
        pagesKind = kind;
    }
    auto [at, made] = pages.try_emplace(size);
    if (made) at->second = kPageKinds[kind].make(size);
    return at->second;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The CPU time of one completion of the page, after the path forgot the rounds before.
double TimeCompletion(FetchedPagePath& path, const std::string& page) {
    path.Forget();
    const double start = ThreadCpuSeconds();
    path.Complete(page);
    return ThreadCpuSeconds() - start;
}

// Every round reads the page at n and then at 4n, so that a spell of other work on the shared
// machine slows both sizes alike; the fastest round of each size counts. One untimed round
// comes first: the buffers the readers keep from page to page are then as large as these pages
// need, and no round pays for fetching fresh memory from the system.
void BM_PathologicalPage(benchmark::State& state, std::size_t kind, std::size_t n) {
    const std::string& small = Page(kind, n);
    const std::string& large = Page(kind, 4 * n);
    FetchedPagePath path;
    path.Complete(large);
    double fastestSmall = 1e9;
    double fastestLarge = 1e9;
    for (auto _ : state) {
        fastestSmall = std::min(fastestSmall, TimeCompletion(path, small));
        fastestLarge = std::min(fastestLarge, TimeCompletion(path, large));
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * (small.size() + large.size())));
    state.counters["n_ms"] = fastestSmall * 1e3;
    state.counters["4n_ms"] = fastestLarge * 1e3;
    state.counters["ratio"] = fastestLarge / fastestSmall;
    // What the page at 4n yielded, to show that each part of the path had work to do.
    state.counters["links"] = static_cast<double>(path.Links());
    state.counters["queued"] = static_cast<double>(path.Queued());
    state.counters["rows"] = static_cast<double>(path.Rows());
}

// One line of the table, formatted as printf would.
template <typename... Values>
std::string Line(const char* format, Values... values) {
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return std::string(line) + "\n";
}

// Prints the runs as usual and keeps the times of each page, for the table of ratios.
class RatioReporter final : public benchmark::ConsoleReporter {
  public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string& name = run.run_name.function_name;
            rows_.push_back(Row{name.substr(name.find('/') + 1), run.counters.at("n_ms"),
                                run.counters.at("4n_ms")});
        }
    }

    // Returns the number of pages whose ratio reaches the goal.
    int PrintRatios(std::size_t n) const {
        std::ostream& out = GetOutputStream();
        out << "\nWhole page path, fastest round, CPU ms; n = " << n / 1024 << " KiB\n\n";
        out << Line("%-40s %10s %10s %7s", "page", "n", "4n", "4n/n");
        int slow = 0;
        for (const Row& row : rows_) {
            const double ratio = row.large / row.small;
            const bool tooSlow = ratio >= kRatioGoal;
            slow += tooSlow ? 1 : 0;
            out << Line("%-40s %10.3f %10.3f %7.2f%s", row.page.c_str(), row.small, row.large,
                        ratio, tooSlow ? "  <-- grows faster than the page" : "");
        }
        out << "\n"
            << slow << " of " << rows_.size() << " pages at a ratio of " << kRatioGoal
            << " or more.\n";
        return slow;
    }

  private:
    struct Row {
        std::string page;
        double small;
        double large;
    };
    std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::size_t n = BaseSize();
    for (std::size_t kind = 0; kind < std::size(kPageKinds); ++kind) {
        benchmark::RegisterBenchmark((std::string("Pathological/") + kPageKinds[kind].name).c_str(),
                                     BM_PathologicalPage, kind, n)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
    RatioReporter reporter(isatty(fileno(stdout)) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                       : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const int slow = reporter.PrintRatios(n);
    benchmark::Shutdown();
    return slow == 0 ? 0 : 2;
}
