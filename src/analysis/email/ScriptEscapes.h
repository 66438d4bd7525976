#pragma once

#include <string>
#include <string_view>

namespace tolvane {

// Script text and JSON with their string escapes read as JavaScript reads them: "\u0040",
// "\u{40}" and "\x40" as the character they name (in UTF-8), "\n", "\t", "\r", "\b", "\f",
// "\v" and "\0" as the control character, and a backslash before any other character as that
// character ("\/" is "/", "\\" one backslash). So "info\u0040example.org" reads as an address,
// and "\nanna@example.org" as a line break before one. A "\u" escape that names half of a
// surrogate pair without the other half reads as U+FFFD.
void AppendScriptEscapesRead(std::string_view text, std::string& out);

// The text itself when it holds no backslash (no copy is made), else the text read by
// AppendScriptEscapesRead into `buffer`.
std::string_view ReadScriptEscapes(std::string_view text, std::string& buffer);

// Reads the escapes of a text that arrives in chunks, exactly as AppendScriptEscapesRead reads
// the whole text: an escape that the end of a chunk may cut short waits for the next one. A
// chunk without a backslash, with nothing held from the one before, is returned itself.
class ScriptEscapeStream {
  public:
    // The chunk read; valid until the next call.
    std::string_view Feed(std::string_view chunk);
    // What the chunks left held, read; the stream is then ready for another text.
    std::string_view Finish();
    void Reset() { carry_.clear(); }
    // Whether the end of a chunk cut an escape short, so that the next chunk reads differently.
    bool HoldsPart() const { return !carry_.empty(); }

  private:
    std::string carry_;
    std::string buffer_;
};

}  // namespace tolvane
