#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "analysis/email/ScriptEscapes.h"

namespace tolvane {

// Reads an HTML file that arrives in chunks with the string escapes of its script elements read
// (ScriptEscapeStream), and every other byte as it stands: "\u0040" inside <script> reads as
// "@", while a backslash in the page's text stays a backslash. A script element starts after
// the ">" of a "<script" tag and ends at "</script" followed by a space, "/" or ">", in any
// letter case, as a browser reads them; each is read on its own, so an escape never joins two.
class ScriptElementEscapeStream {
  public:
    // The chunk read; valid until the next call. A chunk that needs no change is returned itself.
    std::string_view Feed(std::string_view chunk);
    // What the last script element left held, read; the stream is then ready for another file.
    std::string_view Finish();
    void Reset();

  private:
    enum class State { Text, StartTag, Script };

    // Moves the state on by one byte; returns whether a script element ended with it.
    bool Step(char c);
    // Where the next byte that can move the state is, from `from` on (the chunk's size if none).
    std::size_t NextStep(std::string_view chunk, std::size_t from) const;

    State state_ = State::Text;
    // How many bytes of "<script" (in Text) or "</script" (in Script) the last bytes matched.
    std::size_t matched_ = 0;
    char quote_ = 0;  // the quote of an attribute value of the start tag, while in one
    ScriptEscapeStream escapes_;
    std::string buffer_;
};

}  // namespace tolvane
