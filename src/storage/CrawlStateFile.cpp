/*
 * Saves a crawl state to a line-based text file and loads it back. The file is a version line, the
 * mode, identity and pages-done fields, then four lists, each a "NAME COUNT" header followed by
 * that many '='-marked entries, and last a checksum line holding the FNV-1a hash of every byte
 * before it. StateWriter escapes each value, gathers lines into 64 KiB chunks for a
 * FileReplacement and hashes them as they go. LoadCrawlState splits the file into lines for
 * StateReader, which moves through a fixed order of steps and hands out the state only once the
 * checksum has matched. CrawlStateReplacementRefusal checks that a file already at a path starts
 * like a crawl state file.
 */
#include "storage/CrawlStateFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <span>
#include <string_view>
#include <system_error>

#include "storage/RegularFile.h"
#include "storage/WholeFile.h"

namespace tolvane {

namespace {

// The first line of every file is "tolvane-crawl-state 1"; a reader refuses any other version.
constexpr std::string_view kMagic = "tolvane-crawl-state";
constexpr std::string_view kVersion = "1";
constexpr std::string_view kChecksumName = "checksum";
// SaveCrawlState and StateReader both refuse a mode outside this list.
constexpr std::array<std::string_view, 3> kModes = {"site", "list", "keywords"};
// Every entry of a list starts with this, so that an entry is never taken for a section header.
constexpr char kEntryMark = '=';
// How much text the writer gathers before it hands it to the file, and the reader's chunk.
constexpr std::size_t kChunkBytes = 64 * 1024;

// Pairs a section name with a pointer to the CrawlState list it holds, so the writer and the
// reader walk one table.
struct ListSection {
    std::string_view name;
    std::vector<std::string> CrawlState::*list;
};

// The lists in the order the file holds them.
constexpr std::array<ListSection, 4> kSections = {{
    {"settings", &CrawlState::settings},
    {"queue", &CrawlState::queue},
    {"visited", &CrawlState::visited},
    {"emails", &CrawlState::emails},
}};

// FNV-1a, 64 bits.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Byte-wise FNV-1a. The hash only runs forward, so feeding "ab" and then "c" gives the same as
// "abc"; the writer can hash whole chunks while the reader hashes line by line.
std::uint64_t AddToChecksum(std::uint64_t hash, std::string_view bytes) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= kFnvPrime;
    }
    return hash;
}

// Always 16 lowercase digits, filled from the right four bits at a time, with leading zeros kept:
// 255 gives "00000000000000ff".
std::string HexText(std::uint64_t value) {
    std::string text(16, '0');
    static constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t at = text.size(); at-- > 0; value >>= 4)
        text[at] = kDigits[value & 0xf];
    return text;
}

bool IsKnownMode(std::string_view mode) {
    return std::ranges::find(kModes, mode) != kModes.end();
}

// A value on one line: the line break, CR and NUL, which a line cannot hold, and the backslash,
// which starts an escape, are written as \n, \r, \0 and \\. Every other byte stays as it is.
void AppendEscaped(std::string& out, std::string_view value) {
    // For example, "ab" followed by a line break is written as the four characters a, b,
    // backslash, n.
    for (const char c : value) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                out += c;
        }
    }
}

// The value an escaped text stands for; nothing when it holds a backslash that starts no escape.
std::optional<std::string> Unescaped(std::string_view text) {
    // The inverse of AppendEscaped.
    std::string value;
    value.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\') {
            value += text[at];
            continue;
        }
        // A backslash as the last byte has nothing to escape, so the text is refused.
        if (++at == text.size()) return std::nullopt;
        switch (text[at]) {
            case '\\':
                value += '\\';
                break;
            case 'n':
                value += '\n';
                break;
            case 'r':
                value += '\r';
                break;
            case '0':
                value += '\0';
                break;
            // Any other escape, such as "\t", is refused rather than kept.
            default:
                return std::nullopt;
        }
    }
    return value;
}

// A piece of a damaged line as a message shows it: escaped, and cut after 60 bytes.
std::string Quoted(std::string_view text) {
    // A 100-byte text shows its first 60 bytes and then "'..."; the escaped form may be longer
    // than 60 characters.
    constexpr std::size_t kShown = 60;
    std::string shown = "'";
    AppendEscaped(shown, text.substr(0, kShown));
    shown += text.size() > kShown ? "'..." : "'";
    return shown;
}

std::string ModeRefusal(std::string_view mode) {
    return "the mode " + Quoted(mode) + " is none of site, list and keywords";
}

// Only plain decimal digits: an empty text, a sign, a space, trailing text or a value above the
// range of uint64 gives nothing.
std::optional<std::uint64_t> ParseCount(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Writes the lines of a state file through a FileReplacement in large pieces, adding every byte
// before the checksum line to the checksum.
class StateWriter {
  public:
    // Twice the chunk size is reserved because pending_ is flushed only once it reaches
    // kChunkBytes, and the last line may carry it past that.
    explicit StateWriter(const std::filesystem::path& path) : path_(path), file_(path) {
        pending_.reserve(kChunkBytes * 2);
    }

    // "NAME VALUE", the value escaped.
    void Field(std::string_view name, std::string_view value) {
        // Also writes the version line, with kMagic as name, and the section headers, with the
        // count as value.
        StartLine();
        pending_ += name;
        pending_ += ' ';
        AppendEscaped(pending_, value);
        EndLine(name);
    }

    // The section name is used only in the message for an over-long value.
    void Entry(std::string_view section, std::string_view value) {
        StartLine();
        pending_ += kEntryMark;
        AppendEscaped(pending_, value);
        EndLine(section);
    }

    // The last Flush brings every line into the hash before the checksum line is written; that
    // line itself is never hashed. Once a line was too long, the refusal is returned and the
    // file's Commit is never called.
    std::optional<StorageError> Commit() {
        Flush();
        if (refusal_) return refusal_;
        file_.Append(std::string(kChecksumName) + " " + HexText(hash_) + "\n");
        return file_.Commit();
    }

  private:
    // The start of the line is recorded so that EndLine measures its escaped length, without the
    // line break.
    void StartLine() { lineStart_ = pending_.size(); }

    void EndLine(std::string_view what) {
        // Only the first over-long line is reported; once refusal_ is set, no more bytes go to the
        // file.
        if (pending_.size() - lineStart_ > kLongestCrawlStateLine && !refusal_) {
            refusal_ = StorageError{path_.string(),
                                    "a value of '" + std::string(what) + "' is longer than " +
                                        SizeLimitText(kLongestCrawlStateLine) + " once escaped"};
        }
        pending_ += '\n';
        // The file receives pieces of at least kChunkBytes, except for the last.
        if (pending_.size() >= kChunkBytes) Flush();
    }

    void Flush() {
        // The hash covers the same bytes, in the same order, that the reader will see.
        hash_ = AddToChecksum(hash_, pending_);
        if (!refusal_) file_.Append(pending_);
        pending_.clear();
    }

    std::filesystem::path path_;
    FileReplacement file_;
    std::string pending_;
    std::size_t lineStart_ = 0;
    std::uint64_t hash_ = kFnvOffset;
    std::optional<StorageError> refusal_;
};

// Reads a state from the lines of its file, one at a time, into a state that is handed out only
// once the checksum line has matched.
class StateReader {
  public:
    // The file size only bounds how much a section header may reserve.
    explicit StateReader(std::uint64_t fileSize) : fileSize_(fileSize) {}

    // Takes the next line (without its line break); false once the file is known to be damaged.
    bool Take(std::string_view line) {
        // Every line taken is counted, also the one that fails, so messages name lines from 1.
        ++lineNumber_;
        // The version line is checked before the CR and NUL test; TakeMagic hashes it itself.
        if (step_ == Step::Magic) return TakeMagic(line);
        // Any line after the checksum line, even an empty one, makes the file damaged.
        if (step_ == Step::End) return Fail("more text after the checksum line");
        // The writer escapes CR and NUL, so neither appears in a line it wrote; a CR here also
        // catches CR LF line ends.
        if (const std::size_t bad = line.find_first_of(std::string_view("\r\0", 2));
            bad != std::string_view::npos) {
            return Fail(line[bad] == '\r' ? "a carriage return (CR) inside the line"
                                          : "a zero byte (NUL) inside the line");
        }
        // The checksum line is checked before hashing, since it is not part of its own hash.
        if (step_ == Step::Checksum) return TakeChecksum(line);
        // The line break LoadCrawlState cut off is hashed back, matching the bytes the writer
        // hashed.
        hash_ = AddToChecksum(AddToChecksum(hash_, line), "\n");
        switch (step_) {
            case Step::Mode:
                return TakeField(line, "mode", [this](std::string value) {
                    if (!IsKnownMode(value)) {
                        return Fail(ModeRefusal(value));
                    }
                    state_.mode = std::move(value);
                    step_ = Step::Identity;
                    return true;
                });
            case Step::Identity:
                return TakeField(line, "identity", [this](std::string value) {
                    state_.identity = std::move(value);
                    step_ = Step::PagesDone;
                    return true;
                });
            case Step::PagesDone:
                return TakeField(line, "pages-done", [this](const std::string& value) {
                    const std::optional<std::uint64_t> count = ParseCount(value);
                    if (!count) return Fail(Quoted(value) + " is no count of pages");
                    state_.pagesDone = *count;
                    step_ = Step::SectionHeader;
                    return true;
                });
            case Step::SectionHeader:
                return TakeSectionHeader(line);
            case Step::Entries:
                return TakeEntry(line);
            // These steps never get here: Magic and End return before the CR and NUL test, and
            // Checksum before the hashing.
            case Step::Magic:
            case Step::Checksum:
            case Step::End:
                break;
        }
        return Fail("an unexpected line");
    }

    // After the last line, which ended with a line break: the state, or why there is none.
    std::variant<CrawlState, std::string> Finish() {
        // A file counts as complete only at Step::End, after a matching checksum line.
        if (!failure_.empty()) return failure_;
        if (lineNumber_ == 0) return std::string("the file is empty");
        if (step_ == Step::End) return std::move(state_);
        return "the file ends after line " + std::to_string(lineNumber_) + ", before " +
               Expected() + ": it is cut short";
    }

    // Why the file was found damaged; empty while it is not.
    const std::string& Failure() const { return failure_; }
    std::uint64_t LineNumber() const { return lineNumber_; }

  private:
    enum class Step { Magic, Mode, Identity, PagesDone, SectionHeader, Entries, Checksum, End };

    // TakeMagic sets failure_ itself, without this "line N: " prefix.
    bool Fail(std::string reason) {
        failure_ = "line " + std::to_string(lineNumber_) + ": " + std::move(reason);
        return false;
    }

    // The line is hashed before it is checked. "tolvane-crawl-state 2" passes the first test and
    // fails on the version.
    bool TakeMagic(std::string_view line) {
        hash_ = AddToChecksum(AddToChecksum(hash_, line), "\n");
        const std::string expected = std::string(kMagic) + " ";
        if (!line.starts_with(expected)) {
            failure_ =
                "not a crawl state file: it does not start with '" + std::string(kMagic) + "'";
            return false;
        }
        if (line.substr(expected.size()) != kVersion) {
            failure_ = "the crawl state format " + Quoted(line.substr(expected.size())) +
                       " is unknown; this program reads version " + std::string(kVersion);
            return false;
        }
        step_ = Step::Mode;
        return true;
    }

    // "NAME VALUE": hands the unescaped value to take.
    template <typename Take>
    bool TakeField(std::string_view line, std::string_view name, Take take) {
        // Exactly one space follows the name; the rest of the line, further spaces included and
        // possibly empty, is the escaped value.
        const std::string start = std::string(name) + " ";
        if (!line.starts_with(start)) {
            return Fail("expected '" + std::string(name) + " ...', found " + Quoted(line));
        }
        std::optional<std::string> value = Unescaped(line.substr(start.size()));
        if (!value) return Fail("a backslash that starts no escape in " + Quoted(line));
        return take(std::move(*value));
    }

    bool TakeSectionHeader(std::string_view line) {
        // Called only while section_ is below the number of sections, since NextSection moves on
        // to the checksum after the last one.
        const ListSection& section = kSections[section_];
        const std::string start = std::string(section.name) + " ";
        if (!line.starts_with(start)) {
            return Fail("expected '" + std::string(section.name) + " COUNT', found " +
                        Quoted(line));
        }
        const std::optional<std::uint64_t> count = ParseCount(line.substr(start.size()));
        if (!count) {
            return Fail("'" + std::string(section.name) + "' announces " +
                        Quoted(line.substr(start.size())) + " entries, which is no count");
        }
        // Each entry takes two bytes at least, so a damaged count reserves no more than the
        // file can fill.
        (state_.*section.list).reserve(static_cast<std::size_t>(std::min(*count, fileSize_ / 2)));
        // With a count of 0, NextSection moves straight on to the next header, so "emails 0" is
        // followed directly by the checksum line.
        remaining_ = *count;
        NextSection();
        return true;
    }

    bool TakeEntry(std::string_view line) {
        const ListSection& section = kSections[section_];
        // An empty value is written as "=", so an empty line is never an entry.
        if (line.empty() || line.front() != kEntryMark) {
            return Fail("expected another of the entries of '" + std::string(section.name) + "' (" +
                        std::to_string(remaining_) + " to come), found " + Quoted(line));
        }
        std::optional<std::string> value = Unescaped(line.substr(1));
        if (!value) return Fail("a backslash that starts no escape in " + Quoted(line));
        (state_.*section.list).push_back(std::move(*value));
        --remaining_;
        NextSection();
        return true;
    }

    // Moves on past the section whose entries have all come.
    void NextSection() {
        // Runs after every header and after every entry.
        if (remaining_ != 0) {
            step_ = Step::Entries;
            return;
        }
        ++section_;
        // After the fourth list only the checksum line may come.
        step_ = section_ < kSections.size() ? Step::SectionHeader : Step::Checksum;
    }

    // What the next line should be, as a message names it.
    std::string Expected() const {
        // Used only by Finish, to say what a cut-short file lacks.
        switch (step_) {
            case Step::Magic:
                return "its first line";
            case Step::Mode:
                return "the line of its mode";
            case Step::Identity:
                return "the line of its identity";
            case Step::PagesDone:
                return "the line of its page count";
            case Step::SectionHeader:
                return "its list '" + std::string(kSections[section_].name) + "'";
            case Step::Entries:
                return std::to_string(remaining_) + " more entries of '" +
                       std::string(kSections[section_].name) + "'";
            case Step::Checksum:
                return "its checksum line";
            case Step::End:
                break;
        }
        return "its end";
    }

    // The digits must be exactly 16 and lowercase, as HexText writes them, since they are compared
    // as text.
    bool TakeChecksum(std::string_view line) {
        const std::string start = std::string(kChecksumName) + " ";
        const std::string_view digits =
            line.starts_with(start) ? line.substr(start.size()) : std::string_view();
        if (digits.size() != 16 ||
            digits.find_first_not_of("0123456789abcdef") != std::string_view::npos) {
            return Fail("expected 'checksum' and 16 hexadecimal digits, found " + Quoted(line));
        }
        // hash_ covers every line before this one, the version line included.
        const std::string actual = HexText(hash_);
        if (digits != actual) {
            return Fail("checksum mismatch: the file says " + std::string(digits) +
                        " but its content gives " + actual + "; it was changed or damaged");
        }
        step_ = Step::End;
        return true;
    }

    std::uint64_t fileSize_;
    CrawlState state_;
    Step step_ = Step::Magic;
    // Index into kSections of the list being read.
    std::size_t section_ = 0;
    // Entries of the current list still to come.
    std::uint64_t remaining_ = 0;
    std::uint64_t lineNumber_ = 0;
    std::uint64_t hash_ = kFnvOffset;
    std::string failure_;
};

}  // namespace

// The mode is checked before the StateWriter, and with it the FileReplacement, is made.
std::optional<StorageError> SaveCrawlState(const std::filesystem::path& file,
                                           const CrawlState& state) {
    if (!IsKnownMode(state.mode)) {
        return StorageError{file.string(), ModeRefusal(state.mode)};
    }
    StateWriter writer(file);
    // Gives "tolvane-crawl-state 1", the line TakeMagic expects first.
    writer.Field(kMagic, kVersion);
    writer.Field("mode", state.mode);
    writer.Field("identity", state.identity);
    writer.Field("pages-done", std::to_string(state.pagesDone));
    for (const ListSection& section : kSections) {
        const std::vector<std::string>& list = state.*section.list;
        // A header such as "queue 3" followed by three entries, in the order of kSections that the
        // reader also follows.
        writer.Field(section.name, std::to_string(list.size()));
        for (const std::string& value : list)
            writer.Entry(section.name, value);
    }
    return writer.Commit();
}

std::optional<std::string> CrawlStateReplacementRefusal(const std::filesystem::path& file) {
    // A path through a missing folder, or through a file, names nothing either: the write will
    // say why it cannot be made.
    std::error_code error;
    if (std::filesystem::status(file, error).type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    // Missing is asked again of the opened file, and also gives no refusal.
    RegularFile existing(file);
    if (existing.Missing()) return std::nullopt;
    if (!existing.Opened()) return existing.Failure();
    // Reads at most the 20 bytes of "tolvane-crawl-state " and its space, looping over short reads
    // until the end of the file.
    const std::string expected = std::string(kMagic) + " ";
    std::string start(expected.size(), '\0');
    std::size_t held = 0;
    while (held < start.size()) {
        const std::optional<std::size_t> got =
            existing.Read(std::span<char>(start.data() + held, start.size() - held));
        if (!got) return existing.Failure();
        if (*got == 0) break;
        held += *got;
    }
    // An empty file, or one shorter than the prefix whose bytes match its start, such as a 5-byte
    // "tolva", is not refused.
    if (held == 0 || std::string_view(start).substr(0, held) == expected) return std::nullopt;
    return "not a crawl state file";
}

std::variant<CrawlState, std::string> LoadCrawlState(const std::filesystem::path& file) {
    // Every failure is reported as a StorageError message naming the file.
    const auto failed = [&file](const std::string& reason) {
        return StorageError{file.string(), reason}.Message();
    };
    RegularFile input(file);
    if (input.Missing()) return failed("no such file");
    if (!input.Opened()) return failed(input.Failure());
    // The file size bounds what a damaged section count can reserve.
    StateReader reader(input.Size());
    std::string line;
    std::string chunk(kChunkBytes, '\0');
    for (;;) {
        const std::optional<std::size_t> got = input.Read(chunk);
        if (!got) return failed("cannot read it: " + input.Failure());
        if (*got == 0) break;
        std::string_view rest(chunk.data(), *got);
        while (!rest.empty()) {
            // A line may span chunks: each piece up to a '\n', or to the end of the chunk, is
            // added to line until its break arrives.
            const std::size_t lineEnd = rest.find('\n');
            const std::string_view piece = rest.substr(0, lineEnd);
            // The first line is short; a long one is no crawl state, however long it goes on.
            const std::size_t longest =
                reader.LineNumber() == 0 ? kMagic.size() + 16 : kLongestCrawlStateLine;
            // Checked before the piece is added, so the text held never exceeds the limit.
            if (line.size() + piece.size() > longest) {
                if (reader.LineNumber() == 0) {
                    return failed("not a crawl state file: it does not start with '" +
                                  std::string(kMagic) + "'");
                }
                return failed("line " + std::to_string(reader.LineNumber() + 1) +
                              " is longer than " + SizeLimitText(kLongestCrawlStateLine));
            }
            line += piece;
            // No break left in this chunk: the line goes on in the next one.
            if (lineEnd == std::string_view::npos) break;
            if (!reader.Take(line)) return failed(reader.Failure());
            line.clear();
            rest.remove_prefix(lineEnd + 1);
        }
    }
    // Text left over means the last line had no line break.
    if (!line.empty()) {
        // The writer ends every line with a line break.
        const std::string magicLine = std::string(kMagic) + " " + std::string(kVersion);
        // A first line that is a prefix of the version line, such as "tolvane-crawl", counts as
        // cut short; any other counts as not a crawl state file.
        if (reader.LineNumber() == 0 && !magicLine.starts_with(line)) {
            return failed("not a crawl state file: it does not start with '" + std::string(kMagic) +
                          "'");
        }
        return failed("the last line (" + std::to_string(reader.LineNumber() + 1) +
                      ") has no line break: the file is cut short");
    }
    // Finish reports an empty file, a missing checksum, or any step left unfinished.
    std::variant<CrawlState, std::string> result = reader.Finish();
    if (auto* reason = std::get_if<std::string>(&result)) return failed(*reason);
    return result;
}

}  // namespace tolvane
