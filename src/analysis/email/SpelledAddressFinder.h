#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tolvane {

// Finds the addresses that a page writes out with words or spaces between their parts:
// - "info at site dot com", "Info AT site DOT co DOT uk", with "d0t" for "dot": only when both a
//   bare "at" and a bare "dot" stand between the parts, and not after a word of prose that "at"
//   often follows ("look at example dot com", "find us at ..."), so "meet at noon" stays a phrase;
// - "info @ site . com" and "info @ site.com": a spaced "@", with the domain's dots spaced or not;
// - "info@site dot com": an address whose domain is finished with spelled dots;
// - "info_at_site_dot_com" and "info_at_site.com": "_at_" and "_dot_" inside one word.
// A form counts only when the address it gives is well formed and its domain ends in a
// top-level domain of the public suffix list, so that the words of ordinary prose give nothing.
//
// The text arrives in pieces that may split it anywhere; words are parted by ASCII white space.
// Punctuation glued to the end of the domain ("com.", "com)") ends the address there.
class SpelledAddressFinder {
  public:
    using OnAddress = std::function<void(std::string_view address)>;

    explicit SpelledAddressFinder(OnAddress onAddress);

    // `breaks` are the places in the text (ascending offsets) where Break() would have been
    // called between two pieces: one call with them costs less than a call for each part.
    void Feed(std::string_view text, std::span<const std::size_t> breaks = {});
    // The text is apart here (a block element): what is held is judged, and no address reaches
    // across.
    void Break();
    // Forgets what is held without judging it.
    void Reset();

  private:
    enum class Step : std::uint8_t { Idle, AfterAt, InDomain, AfterDot };

    bool BreakBetween(const char* from, const char* to);
    const char* TakeNextWord(const char* p, const char* end);
    const char* NextTriggerWord(const char* p, const char* end);
    const char* FindBareAt(const char* from, const char* to) const;
    const char* PartStartOf(const char* position) const;
    void KeepLastWordBefore(const char* from, const char* to);
    void KeepTail(const char* from, const char* end);
    void HoldWord(std::string_view part);
    void EndHeldWord();
    void TakeWord(std::string_view word);
    void TakeSeparator(std::string_view word, bool& taken);
    void TakeNewWord(std::string_view word);
    void TakeLabel(std::string_view word);
    void FindUnderscoreForm(std::string_view word);
    void Judge();
    void Forget();
    void Report(std::string_view local, std::string_view domain);

    OnAddress onAddress_;
    // The word the last piece ended in, which the next piece may go on with.
    std::string word_;
    bool wordTooLong_ = false;
    // The word before, which a following "at" makes the user part: a view of the piece being
    // read, or of previousHeld_ between pieces.
    std::string_view previous_;
    std::string previousHeld_;
    // The next "@" and "_" of the piece being read, once looked for.
    // The piece being read, its breaks, and the end of its last word read.
    const char* pieceBegin_ = nullptr;
    const char* pieceEnd_ = nullptr;
    std::span<const std::size_t> breaks_;
    const char* lastWordEnd_ = nullptr;
    const char* nextAtSign_ = nullptr;
    const char* nextUnderscore_ = nullptr;
    const char* nextDotWord_ = nullptr;
    // The start of the part that holds nextDotWord_, once looked up.
    const char* dotPartFor_ = nullptr;
    const char* dotPartStart_ = nullptr;
    std::size_t breakCursor_ = 0;
    Step step_ = Step::Idle;
    std::string local_;
    std::string domain_;
    bool spelledAt_ = false;
    bool spelledDot_ = false;
    std::string candidate_;
};

}  // namespace tolvane
