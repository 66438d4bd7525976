/*
 * Runs the merge command by reading each named results CSV file in 1 MiB chunks and feeding them
 * to one ResultCsvReader. Its row callback passes on only rows whose address the FoldedStringSet
 * has not met, sending them to a ResultOutput that streams to the output file or to stdout. The
 * bad-line callback reads the shared path and badLines variables, which the loop resets for each
 * file. A stop signal is checked before each chunk and after each file, and EndOfFileRun then
 * finishes the output and picks the exit code.
 */
#include "app/MergeRun.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "analysis/lists/FoldedStringSet.h"
#include "app/CliMessages.h"
#include "app/ExitCode.h"
#include "app/ResultOutput.h"
#include "app/StopSignals.h"
#include "results/ResultCsvReader.h"
#include "storage/RegularFile.h"
#include "storage/TextLines.h"

namespace tolvane::cli {

namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 20;
// Bad lines named one by one in a file; the rest are only counted.
constexpr std::uint64_t kBadLinesNamed = 10;

}  // namespace

ExitCode RunMerge(MergeCommand command) {
    StopSignalFlag stopSignals;
    ResultOutput output(stdout, command.format, std::move(command.outputFile), RowFlush::Buffered,
                        ::isatty(STDOUT_FILENO) ? RowDisplay::Terminal : RowDisplay::Exact, nullptr,
                        OutputWrite::Streamed);
    // With an output file, the replacement file is opened in the constructor, so a file that
    // cannot be created ends the run before any input is read.
    if (std::optional<std::string> failure = output.Failure()) {
        PrintMessage(*failure);
        return ExitCode::Failed;
    }
    // The addresses alone are kept, so millions of rows cost their addresses' memory and no more.
    FoldedStringSet seen;
    std::string path;
    std::uint64_t badLines = 0;
    ResultCsvReader reader(
        [&](ResultRow& row) {
            if (seen.Add(row.email)) output.AddResultRow(std::move(row));
        },
        [&](std::uint64_t lineNumber, std::string_view reason) {
            // Only the first ten bad lines of a file are named: with 13 bad lines, ten are printed
            // here and the summary after End reports 13.
            if (++badLines <= kBadLinesNamed) {
                PrintMessage(path + ": line " + std::to_string(lineNumber) +
                             " is not a results line (" + std::string(reason) + ")");
            }
        });
    const auto buffer = std::make_unique_for_overwrite<char[]>(kReadChunk);
    bool unreadable = false;
    for (const std::string& file : command.files) {
        path = file;
        badLines = 0;
        RegularFile input(file);
        if (!input.Opened()) {
            PrintMessage(
                CannotReadMessage(file, input.Missing() ? "no such file" : input.Failure()));
            unreadable = true;
            continue;
        }
        for (;;) {
            if (stopSignals.Signal() != 0) break;
            const std::optional<std::size_t> got =
                input.Read(std::span<char>(buffer.get(), kReadChunk));
            if (!got) {
                PrintMessage(CannotReadMessage(file, input.Failure()));
                unreadable = true;
                break;
            }
            if (*got == 0) break;
            reader.Feed(std::string_view(buffer.get(), *got));
            // Flushing after every chunk lets buffered printed rows reach the stream while input
            // is still being read.
            output.Flush();
        }
        // End is called for every opened file, also after a read failure or a stop, before the
        // next file's bytes go to the same reader.
        reader.End();
        if (badLines > kBadLinesNamed) {
            PrintMessage(file + ": " + std::to_string(badLines) +
                         " lines in all are not results lines and were passed over");
        }
        if (stopSignals.Signal() != 0) break;
    }
    return EndOfFileRun(output, stopSignals.Signal(), unreadable);
}

}  // namespace tolvane::cli
