/*
 * Splits text into lines at CR LF, a lone CR and a lone LF, either all at once from bytes held in
 * memory or as a stream from a file. ReadLinesFile reads the whole file and hands it to
 * SplitLines. ForEachFileLine reads fixed-size chunks and feeds them to a LineGatherer, which
 * carries a half-gathered line and a trailing CR from one chunk to the next and calls back once
 * per line.
 */
#include "storage/TextLines.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "analysis/MessageText.h"
#include "storage/RegularFile.h"
#include "storage/WholeFile.h"

namespace tolvane {

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR followed by an LF is one break, so "a\r\nb" gives "a" and "b", not an empty line
        // between them.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only bytes after the last break make a line: "a\n" gives just "a", and "" gives no lines.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

LinesFile ReadLinesFile(const std::string& path, std::uint64_t maxBytes) {
    WholeFileRead file = ReadWholeFile(path, maxBytes);
    LinesFile read;
    // A missing file sets neither field, leaving lines empty and failure empty.
    if (file.error) read.failure = file.error->reason;
    if (file.bytes) read.lines = SplitLines(*file.bytes);
    return read;
}

LineGatherer::LineGatherer(std::size_t longestLine, std::function<void(const StreamedLine&)> onLine)
    : kept_(std::max(longestLine, kLongestQuote)), onLine_(std::move(onLine)) {
}

void LineGatherer::Add(std::string_view chunk) {
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        const char c = chunk[i];
        // An LF right after a CR, even one that ended the previous chunk, ends nothing: the CR
        // already ended the line.
        if (afterCr_ && c == '\n') {
            afterCr_ = false;
            continue;
        }
        afterCr_ = c == '\r';
        if (c == '\r' || c == '\n') {
            EndLine();
            continue;
        }
        // The run of line bytes up to the next break goes in at once.
        const std::size_t end = std::min(chunk.find_first_of("\r\n", i), chunk.size());
        Append(chunk.substr(i, end - i));
        // The loop's ++i then lands on the break, or past the chunk's end.
        i = end - 1;
    }
}

void LineGatherer::Finish() {
    if (length_ != 0) EndLine();
}

void LineGatherer::Append(std::string_view piece) {
    length_ += piece.size();
    // length_ counts every byte, while line_ stops at kept_: with kept_ 100 and pieces of 60 and
    // 60, line_ holds 100 bytes and length_ is 120.
    if (line_.size() < kept_) line_.append(piece.substr(0, kept_ - line_.size()));
}

void LineGatherer::EndLine() {
    ++number_;
    // text views line_, so it is only valid during the call; line_ is cleared right after.
    onLine_(StreamedLine{number_, line_, length_});
    line_.clear();
    length_ = 0;
}

FileReadOutcome ForEachFileLine(const std::string& path, std::size_t longestLine,
                                const std::function<void(const StreamedLine&)>& onLine) {
    FileReadOutcome read;
    RegularFile file(path);
    if (!file.Opened()) {
        read.failure = file.Failure();
        return read;
    }
    constexpr std::size_t kChunkSize = 256 * 1024;
    // The buffer is left uninitialised; only the *got bytes each read fills are looked at.
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunkSize);
    LineGatherer lines(longestLine, onLine);
    for (;;) {
        const std::optional<std::size_t> got = file.Read(std::span<char>(chunk.get(), kChunkSize));
        if (!got) {
            read.failure = file.Failure();
            return read;
        }
        if (*got == 0) break;
        lines.Add(std::string_view(chunk.get(), *got));
    }
    // Reached only at end of file, so a read that fails part-way never hands over the last
    // unterminated line.
    lines.Finish();
    read.read = true;
    return read;
}

std::string CannotReadMessage(const std::string& path, const std::string& failure) {
    std::string message = "cannot read '" + path + "'";
    if (!failure.empty()) message += ": " + failure;
    return message;
}

}  // namespace tolvane
