#include "sources/documents/RtfReader.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/charset/CharsetDecoding.h"
#include "analysis/charset/EncodingLabels.h"

namespace tolvane {

namespace {

// Deeper nesting than any editor writes; a file that goes past it is read up to there.
constexpr std::size_t kDeepestGroup = 1000;
// The time limit is looked at every so many bytes of input.
constexpr std::size_t kClockStride = 1 << 20;

// Where the characters of a group go.
enum class Destination { Text, Title, FieldInstruction, Skipped };

struct GroupState {
    Destination destination = Destination::Text;
    int unicodeFallback = 1;  // \ucN: characters that stand in for each \uN
    bool starred = false;     // after "\*": the group is skipped unless its word is known
};

// Destinations whose content is not text of the document (RTF 1.9.1, "Destinations").
constexpr std::array<std::string_view, 21> kSkippedDestinations{
    "fonttbl",
    "colortbl",
    "stylesheet",
    "listtable",
    "listoverridetable",
    "revtbl",
    "rsidtbl",
    "generator",
    "pict",
    "themedata",
    "info",
    "objdata",
    "datastore",
    "colorschememapping",
    "latentstyles",
    "xmlnstbl",
    "filetbl",
    "nonshppict",
    "private",
    "falt",
    "userprops",
};

// Control words that stand for a character or a break.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kCharacterWords{{
    {"par", "\n"},
    {"line", "\n"},
    {"sect", "\n"},
    {"page", "\n"},
    {"row", "\n"},
    {"tab", "\t"},
    {"cell", "\t"},
    {"emdash", "\xE2\x80\x94"},
    {"endash", "\xE2\x80\x93"},
    {"bullet", "\xE2\x80\xA2"},
    {"lquote", "\xE2\x80\x98"},
    {"rquote", "\xE2\x80\x99"},
    {"ldblquote", "\xE2\x80\x9C"},
    {"rdblquote", "\xE2\x80\x9D"},
    {"emspace", " "},
    {"enspace", " "},
    {"qmspace", " "},
    {"zwj", ""},
}};

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A result of -1 marks a byte that is not a hexadecimal digit, and ControlSymbol then drops the
// \'hh.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void AppendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The encoding of an \ansicpg code page; windows-1252 for one this reader does not know.
Encoding CodePageEncoding(int codePage) {
    std::string label;
    switch (codePage) {
        case 932:
            label = "shift_jis";
            break;
        case 936:
            label = "gbk";
            break;
        case 949:
            label = "euc-kr";
            break;
        case 950:
            label = "big5";
            break;
        case 10000:
            label = "macintosh";
            break;
        case 65001:
            label = "utf-8";
            break;
        default:
            // Any other number is tried as windows-N, so 1251 is looked up as windows-1251.
            label = "windows-" + std::to_string(codePage);
    }
    return EncodingForLabel(label).value_or(Encoding::Windows1252);
}

// The target of a field instruction: HYPERLINK "address" (or unquoted); nothing for a link
// to a bookmark of the document itself (HYPERLINK \l "name").
std::optional<std::string> HyperlinkTarget(std::string_view instruction) {
    constexpr std::string_view kWord = "HYPERLINK";
    // Takes the first HYPERLINK anywhere in the instruction; text before it, such as a leading
    // space, is ignored.
    const std::size_t at = instruction.find(kWord);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = instruction.substr(at + kWord.size());
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    // Any switch before the address, not only \l, gives nothing.
    if (rest.empty() || rest.front() == '\\') return std::nullopt;
    if (rest.front() == '"') {
        rest.remove_prefix(1);
        const std::size_t end = rest.find('"');
        // An unclosed quote gives nothing, rather than the rest of the instruction.
        if (end == std::string_view::npos) return std::nullopt;
        rest = rest.substr(0, end);
    } else {
        // Unquoted, the address runs to the next space or the end; when find returns npos, substr
        // keeps the whole rest.
        rest = rest.substr(0, rest.find(' '));
    }
    // An empty pair of quotes, or nothing after the word, gives nothing.
    if (rest.empty()) return std::nullopt;
    return std::string(rest);
}

class RtfRead {
  public:
    RtfRead(std::string_view bytes, ReadingBudget& budget) : bytes_(bytes), budget_(budget) {}

    // Starts with one root group that CloseGroup never pops, so stray closing braces leave it in
    // place. Raw carriage returns and line feeds are dropped; only an escaped one makes a line
    // break. The clock is checked at byte 0 and then once every kClockStride bytes.
    DocumentText Read() {
        groups_.push_back({});
        while (at_ < bytes_.size()) {
            if (at_ >= nextClockCheck_) {
                nextClockCheck_ = at_ + kClockStride;
                if (budget_.OutOfTime()) {
                    Stop(budget_.TimeReason(std::to_string(at_) + " bytes"));
                    break;
                }
            }
            const char c = bytes_[at_++];
            if (c == '{') {
                // Nesting that is too deep ends the whole read, not just that group.
                if (!OpenGroup()) break;
            } else if (c == '}') {
                CloseGroup();
            } else if (c == '\\') {
                ReadControl();
            } else if (c != '\r' && c != '\n') {
                Character(c);
            }
        }
        // Decodes any code page bytes still pending when input ends or the read was stopped.
        Flush();
        return std::move(document_);
    }

  private:
    GroupState& Group() { return groups_.back(); }

    void Stop(std::string reason) {
        document_.truncated = true;
        document_.problem = std::move(reason);
    }

    // The flush comes first so that pending bytes go to the outer group's destination. Clearing
    // skipFallback_ means fallback characters never reach across a brace.
    bool OpenGroup() {
        Flush();
        if (groups_.size() >= kDeepestGroup) {
            Stop("the RTF nests groups deeper than " + std::to_string(kDeepestGroup) +
                 "; reading stopped there");
            return false;
        }
        GroupState inner = Group();
        inner.starred = false;
        groups_.push_back(inner);
        skipFallback_ = 0;
        return true;
    }

    void CloseGroup() {
        Flush();
        // Nested groups inside a field instruction inherit its destination and share instruction_.
        // The target is looked for only when the outermost such group closes. For {\*\fldinst
        // {HYPERLINK "a"}}, the inner close parses nothing, and the outer close then parses
        // HYPERLINK "a".
        if (Group().destination == Destination::FieldInstruction) {
            const bool outerToo = groups_.size() > 1 && groups_[groups_.size() - 2].destination ==
                                                            Destination::FieldInstruction;
            if (!outerToo) {
                if (std::optional<std::string> target = HyperlinkTarget(instruction_)) {
                    document_.links.push_back(std::move(*target));
                }
                instruction_.clear();
            }
        }
        // The root group is kept so that Group() always has a group to return.
        if (groups_.size() > 1) groups_.pop_back();
        skipFallback_ = 0;
    }

    // Returns nullptr for skipped groups, and callers then drop the text.
    std::string* Output() {
        switch (Group().destination) {
            case Destination::Text:
                return &document_.text;
            case Destination::Title:
                return &document_.title;
            case Destination::FieldInstruction:
                return &instruction_;
            case Destination::Skipped:
                return nullptr;
        }
        return nullptr;
    }

    // A character of the text; one that is a fallback for the \uN before it is dropped.
    bool TakesFallback() {
        if (skipFallback_ == 0) return false;
        --skipFallback_;
        return true;
    }

    void Character(char c) {
        if (TakesFallback()) return;
        // High bytes are code page bytes and wait for Flush; an ASCII byte goes through Append,
        // which flushes them first.
        if (static_cast<unsigned char>(c) >= 0x80) {
            pending_ += c;
            return;
        }
        Append(std::string_view(&c, 1));
    }

    void Append(std::string_view text) {
        // Flushing first keeps the order: pending code page bytes come out before the new text.
        Flush();
        if (std::string* out = Output()) *out += text;
    }

    void AppendCodePoint(char32_t code) {
        std::string utf8;
        AppendUtf8(code, utf8);
        Append(utf8);
    }

    // Bytes of the code page collected so far, decoded together so that a character of a
    // double-byte code page written as two \'hh is read whole.
    void Flush() {
        if (pending_.empty()) return;
        std::string bytes = std::move(pending_);
        pending_.clear();
        // With a skipped destination the pending bytes are dropped without being decoded.
        if (std::string* out = Output()) *out += DecodeBytes(bytes, encoding_).Text();
    }

    // Starts at the byte after the backslash. A non-letter is a control symbol; otherwise letters
    // form the word, an optional '-' and digits give the parameter, and one space after it belongs
    // to the control word. For "\ansicpg1251 x" the word is ansicpg, the parameter is 1251, and
    // at_ is left on x.
    void ReadControl() {
        // A backslash as the last byte is ignored.
        if (at_ >= bytes_.size()) return;
        const char c = bytes_[at_];
        if (!IsLetter(c)) {
            ++at_;
            ControlSymbol(c);
            return;
        }
        const std::size_t wordStart = at_;
        while (at_ < bytes_.size() && IsLetter(bytes_[at_]))
            ++at_;
        const std::string_view word = bytes_.substr(wordStart, at_ - wordStart);
        std::optional<int> parameter;
        const std::size_t numberStart = at_;
        if (at_ < bytes_.size() && bytes_[at_] == '-') ++at_;
        while (at_ < bytes_.size() && IsDigit(bytes_[at_]))
            ++at_;
        // A '-' with no digits after it is not a parameter, so at_ goes back and the '-' is read
        // as text.
        if (at_ > numberStart && IsDigit(bytes_[at_ - 1])) {
            int value = 0;
            const auto [end, error] =
                std::from_chars(bytes_.data() + numberStart, bytes_.data() + at_, value);
            // A number outside int leaves no parameter, yet its digits are still consumed.
            if (error == std::errc() && end == bytes_.data() + at_) parameter = value;
        } else {
            at_ = numberStart;
        }
        if (at_ < bytes_.size() && bytes_[at_] == ' ') ++at_;
        ControlWord(word, parameter);
    }

    void ControlSymbol(char c) {
        switch (c) {
            case '\'': {
                // Both hex digits must be present; otherwise only the \' is consumed and the bytes
                // after it are read as text.
                const int high = at_ < bytes_.size() ? HexDigit(bytes_[at_]) : -1;
                const int low = at_ + 1 < bytes_.size() ? HexDigit(bytes_[at_ + 1]) : -1;
                if (high < 0 || low < 0) return;
                at_ += 2;
                if (TakesFallback()) return;
                const char byte = static_cast<char>((high << 4) | low);
                // An escaped ASCII byte is appended at once, after a flush. A high byte joins
                // pending_ instead.
                if (static_cast<unsigned char>(byte) < 0x80) {
                    Append(std::string_view(&byte, 1));
                } else {
                    pending_ += byte;
                }
                return;
            }
            case '*':
                // Marks only the current group; the next control word decides whether that group
                // is skipped.
                Group().starred = true;
                return;
            case '~':
                if (!TakesFallback()) Append(" ");
                return;
            case '_':
                if (!TakesFallback()) Append("-");
                return;
            case '\\':
            case '{':
            case '}':
                if (!TakesFallback()) Append(std::string_view(&c, 1));
                return;
            // A backslash before a line break is read as a line break and does not use up a
            // fallback character.
            case '\r':
            case '\n':
                Append("\n");
                return;
            default:  // "\-" optional hyphen, "\:" index subentry and the unknown
                return;
        }
    }

    void ControlWord(std::string_view word, std::optional<int> parameter) {
        GroupState& group = Group();
        if (word == "bin") {
            // Binary data of that many bytes follows; it is never text.
            const std::size_t length = parameter && *parameter > 0 ? *parameter : 0;
            at_ = std::min(bytes_.size(), at_ + length);
            return;
        }
        // After \* every word except fldinst makes the whole group skipped, even a known one such
        // as title.
        if (group.starred) {
            group.starred = false;
            Flush();
            group.destination =
                word == "fldinst" ? Destination::FieldInstruction : Destination::Skipped;
            return;
        }
        if (word == "fldinst") {
            Flush();
            group.destination = Destination::FieldInstruction;
            return;
        }
        if (word == "title") {
            Flush();
            group.destination = Destination::Title;
            return;
        }
        // Destination words set only the current group; its children inherit the destination and
        // its parent is unaffected.
        for (std::string_view skipped : kSkippedDestinations) {
            if (word == skipped) {
                Flush();
                group.destination = Destination::Skipped;
                return;
            }
        }
        // The code page is kept for the rest of the file, not per group.
        if (word == "ansicpg" && parameter) {
            encoding_ = CodePageEncoding(*parameter);
            return;
        }
        if (word == "uc" && parameter) {
            group.unicodeFallback = std::max(0, *parameter);
            return;
        }
        if (word == "u" && parameter) {
            UnicodeCharacter(*parameter);
            return;
        }
        if (TakesFallback()) return;
        for (const auto& [name, text] : kCharacterWords) {
            if (word == name) {
                Append(text);
                // A character word drops any held high surrogate without writing it.
                highSurrogate_ = 0;
                return;
            }
        }
    }

    // \uN: a UTF-16 code unit as a signed 16-bit number; two of them make a surrogate pair.
    void UnicodeCharacter(int parameter) {
        const char32_t unit =
            static_cast<char32_t>(parameter < 0 ? parameter + 65536 : parameter) & 0xFFFF;
        // The fallback count is set before the surrogate checks, so each half of a pair skips its
        // own fallback characters.
        skipFallback_ = Group().unicodeFallback;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
            return;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (highSurrogate_ != 0) {
                AppendCodePoint(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
            } else {
                AppendCodePoint(0xFFFD);
            }
            highSurrogate_ = 0;
            return;
        }
        // A held high surrogate followed by anything but a low one becomes U+FFFD, and then the
        // unit itself is written.
        if (highSurrogate_ != 0) AppendCodePoint(0xFFFD);
        highSurrogate_ = 0;
        AppendCodePoint(unit);
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
    std::size_t nextClockCheck_ = 0;
    ReadingBudget& budget_;
    DocumentText document_;
    std::vector<GroupState> groups_;
    // Text of the field instruction being read, kept across its nested groups until the outermost
    // one closes.
    std::string instruction_;
    std::string pending_;
    Encoding encoding_ = Encoding::Windows1252;
    int skipFallback_ = 0;
    // Zero means no high surrogate is waiting.
    char32_t highSurrogate_ = 0;
};

}  // namespace

// Each call builds a fresh reader, so no state carries over between documents.
DocumentText ReadRtf(std::string_view bytes, ReadingBudget& budget) {
    return RtfRead(bytes, budget).Read();
}

}  // namespace tolvane
