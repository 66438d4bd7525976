// Reading the text of PDFs with the document reader, against pdftotext over the same files as a
// person runs it: one process per file, writing a .txt file, its start-up counted. Both take
// turns file by file, which goes first alternating, and the fastest round of each counts. The
// goal is that the reader, its file read included, is at least as fast; the program prints both
// times and their ratio, and exits with status 2 below the goal.
//
// The files are the *.pdf of the folder named by TOLVANE_BENCH_PDF_DIR (make_pdfs.py writes
// them); pdftotext is TOLVANE_BENCH_PDFTOTEXT, else /usr/bin/pdftotext.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SpeedGoal.h"
#include "sources/documents/DocumentReader.h"

extern char** environ;

namespace {

using namespace tolvane;

constexpr double kSpeedGoal = 1.0;

std::vector<std::filesystem::path> PdfFiles() {
    std::vector<std::filesystem::path> paths;
    const char* dir = std::getenv("TOLVANE_BENCH_PDF_DIR");
    if (dir == nullptr) return paths;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".pdf") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string Pdftotext() {
    const char* path = std::getenv("TOLVANE_BENCH_PDFTOTEXT");
    return path != nullptr ? path : "/usr/bin/pdftotext";
}

double Seconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The file read from disk and its text taken; the text's length, so that nothing is left out.
std::size_t ReadWithReader(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return ReadDocument(bytes.str()).text.size();
}

// pdftotext FILE OUT.txt; false when it could not run or failed.
bool ReadWithPdftotext(const std::string& pdftotext, const std::filesystem::path& path,
                       const std::filesystem::path& out) {
    std::string file = path.string();
    std::string target = out.string();
    std::string program = pdftotext;
    char* arguments[] = {program.data(), file.data(), target.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        return false;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Round {
    double reader = 0;
    double pdftotext = 0;
    std::size_t textBytes = 0;
    bool failed = false;
};

Round ReadAll(const std::vector<std::filesystem::path>& files, const std::string& pdftotext,
              const std::filesystem::path& outFolder) {
    Round round;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::filesystem::path out = outFolder / (files[i].stem().string() + ".txt");
        const bool readerFirst = i % 2 == 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = std::chrono::steady_clock::now();
            if ((turn == 0) == readerFirst) {
                round.textBytes += ReadWithReader(files[i]);
                round.reader += Seconds(std::chrono::steady_clock::now() - start);
            } else {
                round.failed |= !ReadWithPdftotext(pdftotext, files[i], out);
                round.pdftotext += Seconds(std::chrono::steady_clock::now() - start);
            }
        }
    }
    return round;
}

void BM_PdfTextReaderVsPdftotext(benchmark::State& state) {
    const std::vector<std::filesystem::path> files = PdfFiles();
    if (files.empty()) {
        state.SkipWithError("set TOLVANE_BENCH_PDF_DIR to a folder of .pdf files");
        return;
    }
    const std::filesystem::path outFolder =
        std::filesystem::temp_directory_path() / ("tolvane-pdftotext-" + std::to_string(getpid()));
    std::filesystem::create_directories(outFolder);
    const std::string pdftotext = Pdftotext();
    // An untimed round first, so that every file is in the page cache for both.
    if (ReadAll(files, pdftotext, outFolder).failed) {
        std::filesystem::remove_all(outFolder);
        state.SkipWithError(("pdftotext failed or is missing: " + pdftotext).c_str());
        return;
    }
    Round fastest{1e9, 1e9, 0, false};
    for (auto _ : state) {
        const Round round = ReadAll(files, pdftotext, outFolder);
        fastest.reader = std::min(fastest.reader, round.reader);
        fastest.pdftotext = std::min(fastest.pdftotext, round.pdftotext);
        fastest.textBytes = round.textBytes;
    }
    std::filesystem::remove_all(outFolder);
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["reader_ms"] = fastest.reader * 1e3;
    state.counters["pdftotext_ms"] = fastest.pdftotext * 1e3;
    state.counters["text_KiB"] = static_cast<double>(fastest.textBytes) / 1024.0;
    state.counters["ratio"] = fastest.pdftotext / fastest.reader;
}

}  // namespace

int main(int argc, char** argv) {
    return tolvane::bench::RunSpeedComparisonBenchmark(
        argc, argv, "PdfText/reader_vs_pdftotext", BM_PdfTextReaderVsPdftotext,
        "The document reader", "pdftotext (one process per file)", kSpeedGoal);
}
