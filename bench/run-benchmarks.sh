#!/usr/bin/env bash
# Runs the benchmarks of a Release build and the comparison with peer tools, in one run.
#   bench/run-benchmarks.sh BUILD_DIR
# Inputs are generated on first use into BUILD_DIR/bench-data (never committed).
set -euo pipefail
build=$(cd "${1:?usage: run-benchmarks.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data="$build/bench-data"
mkdir -p "$data"

corpus="$data/corpus-200mb.txt"
if [ ! -f "$corpus" ]; then
    echo "Generating $corpus ..."
    python3 "$here/make_corpus.py" text "$corpus.tmp" --mb 200
    mv "$corpus.tmp" "$corpus"
fi

pages="$data/html-2000"
if [ ! -d "$pages" ]; then
    echo "Generating $pages ..."
    python3 "$here/make_corpus.py" html "$pages.tmp" --pages 2000
    mv "$pages.tmp" "$pages"
fi

echo "== E-mail scan (Google Benchmark) =="
TOLVANE_BENCH_CORPUS="$corpus" "$build/bench/email_scan_bench" --benchmark_counters_tabular=true

echo
echo "== Page reading: tokenize, title, links, mailto, text (Google Benchmark) =="
TOLVANE_BENCH_HTML_DIR="$pages" "$build/bench/page_reading_bench" --benchmark_counters_tabular=true

echo
echo "== Page analysis with hidden addresses sought: the speed it keeps (Google Benchmark) =="
TOLVANE_BENCH_HTML_DIR="$pages" "$build/bench/hidden_address_bench" --benchmark_counters_tabular=true ||
    echo "(the analysis kept less than 80% of its speed)"

echo
echo "== Page analysis with junk addresses skipped (--skip-junk): the speed it keeps (Google Benchmark) =="
TOLVANE_BENCH_HTML_DIR="$pages" "$build/bench/junk_address_bench" --benchmark_counters_tabular=true ||
    echo "(the analysis kept less than 95% of its speed)"

pdfs="$data/pdf-40x8"
if [ ! -d "$pdfs" ]; then
    echo "Generating $pdfs ..."
    python3 "$here/make_pdfs.py" "$pdfs.tmp" --files 40 --pages 8
    mv "$pdfs.tmp" "$pdfs"
fi

echo
echo "== PDF text: the document reader vs one pdftotext process per file (Google Benchmark) =="
TOLVANE_BENCH_PDF_DIR="$pdfs" "$build/bench/document_reading_bench" --benchmark_counters_tabular=true ||
    echo "(the document reader was slower than pdftotext)"

echo
echo "== Pathological pages: the whole page path at n and 4n, time ratio (Google Benchmark) =="
"$build/bench/pathological_pages_bench" --benchmark_counters_tabular=true ||
    echo "(a pathological page's time grew 6 times or more from n to 4n)"

echo
echo "== Sorting 1,000,000 result rows by each column (Google Benchmark) =="
"$build/bench/result_sort_bench" --benchmark_counters_tabular=true

echo
echo "== Mail domain check: 2,000 distinct domains, a resolver on 127.0.0.1 answering 50 ms late =="
"$build/bench/domain_check_bench" --benchmark_counters_tabular=true ||
    echo "(checking the 2,000 domains took 4 s or more)"

echo
echo "== The main window: event loop during a crawl, header sorts, first frame =="
if [ -x "$build/bench/window_bench" ]; then
    "$here/window-bench.sh" "$build" || echo "(a window figure missed its goal)"
else
    echo "(skipped: this build has no window; configure with TOLVANE_GUI=ON)"
fi

echo
echo "== tolvane-cli files vs ripgrep, single thread, same file, best of 5 =="
"$here/compare-with-rg.sh" "$build/src/app/tolvane-cli" "$corpus" 5

echo
echo "== tolvane-cli files with a folder scan vs ripgrep (default threads), 1,000 MB tree, best of 3 =="
tree=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-tree-XXXXXX")
trap 'rm -rf "$tree"' EXIT
echo "Generating $tree ..."
python3 "$here/make_corpus.py" tree "$tree" --mb 1000
"$here/compare-tree-with-rg.sh" "$build/src/app/tolvane-cli" "$tree" 3
rm -rf "$tree"

echo
echo "== Peak memory of tolvane-cli files --include-binary over one 4 GB file =="
"$here/file-memory.sh" "$build/src/app/tolvane-cli" "$corpus" 4 ||
    echo "(the peak resident set reached 64 MB)"

echo
echo "== tolvane-cli warc vs zcat on the web archive of the 5,000-page site, best of 5 =="
"$here/warc-bench.sh" "$build" 5 || echo "(a web archive figure missed its goal)"

echo
echo "== Crawl of a generated site from nginx on 127.0.0.1: tolvane-cli site vs wget, httrack, Scrapy =="
"$here/crawl/run-crawl-bench.sh" "$build"

echo
echo "== Per-host dispatcher: tolvane-cli list --per-host 1 over 200 loopback sites, 100 ms a page =="
"$here/crawl/per-host-bench.sh" "$build" || echo "(the paced crawl missed its goal)"
