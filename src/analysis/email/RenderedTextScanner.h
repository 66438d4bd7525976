#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/email/EmailStreamScanner.h"
#include "analysis/email/SpelledAddressFinder.h"

namespace tolvane {

// Finds the addresses in a text as a browser shows it, where a bracketed "at" or "dot" stands for
// "@" or ".": "anna [at] example [dot] com", "anna(at)example(dot)com", "{AT}", "<d0t>", in any
// letter case, with or without white space around the word and the brackets (that white space
// goes with the bracketed word). The text with the bracketed words replaced is also read for
// addresses spelled out with bare words and spaces (SpelledAddressFinder: "anna at example dot
// com", "anna @ example . com"), which count only when both the "at" and a "dot" are there, so
// "meet at noon" keeps its "at".
//
// The text arrives in pieces that may split it anywhere, also inside a bracketed word or a
// no-break space; what a scan of the whole text would find is found. Break() marks a place
// between two pieces where the text is apart (a block element of a page): no address and no
// bracketed word reaches across it. Addresses are found as EmailStreamScanner finds them in the
// text with the bracketed words replaced, when their batch is scanned: by Finish() at the latest.
class RenderedTextScanner {
  public:
    // The text is gathered and scanned in batches of about this many bytes, since a page
    // arrives in many small pieces and the scan costs more per call than per byte.
    static constexpr std::size_t kBatchBytes = std::size_t{16} << 10;

    explicit RenderedTextScanner(EmailStreamScanner::OnAddress onAddress);

    void Feed(std::string_view text);
    void Break();
    // Ends the text; the scanner is then ready for another.
    void Finish();
    // Forgets the text read so far without scanning its unfinished end.
    void Reset();

  private:
    enum class Phase : std::uint8_t {
        Text,
        Form,      // inside a bracket that may hold "at" or "dot"
        AfterForm  // after a bracketed word, where white space is dropped
    };
    enum class FormStep : std::uint8_t { BeforeWord, Word, AfterWord };
    enum class FormProgress : std::uint8_t { Going, Matched, Failed };

    // A bracketed word being read: the closing bracket it needs and its letters so far.
    struct Form {
        char close = 0;
        FormStep step = FormStep::BeforeWord;
        std::uint8_t letterCount = 0;
        char letters[3] = {};
    };

    static FormProgress StepForm(Form& form, char byte);
    const char* ScanText(const char* p, const char* end);
    const char* ContinueForm(const char* p, const char* end);
    const char* SkipSpaceAfterForm(const char* p, const char* end);
    void Pass(std::string_view text);
    void PassByte(char byte);
    void ScanBatch();
    void PassSeparator();
    void PassFormResult(const Form& form);
    void PassHeldForm();

    EmailStreamScanner scanner_;
    // Reads the same text for addresses spelled out with words and spaces.
    SpelledAddressFinder spelledFinder_;
    // The text passed on and not yet scanned, and where in it the breaks were.
    std::string batch_;
    std::vector<std::size_t> breaks_;
    Phase phase_ = Phase::Text;
    // White space ended the last piece and is not passed on yet, since a bracketed word may follow.
    bool spaceHeld_ = false;
    // The last piece ended in the first byte of a no-break space (0xC2).
    bool leadByteHeld_ = false;
    // Something was passed on since the last break, so the next break must part it.
    bool passedSinceBreak_ = false;
    Form form_;
};

}  // namespace tolvane
