#pragma once

#include <string>
#include <string_view>

#include "analysis/html/TokenSink.h"
#include "analysis/html/Tokenizer.h"

namespace tolvane::html {

// Receives the text pieces of a page, in document order.
class TextPieceHandler {
  public:
    virtual ~TextPieceHandler() = default;
    virtual void OnTextPiece(std::string_view piece) = 0;
};

// Reads a page for its text pieces, for the content filter. A piece is the character data
// between two pieces of markup (tags, comments, DOCTYPEs), character references decoded, as it
// stands (white space kept); the content of TITLE, SCRIPT and STYLE elements is no piece. Any
// other element's content (TEXTAREA, IFRAME, NOFRAMES ...) is markup and text as anywhere else.
class PageTextReader final : private TokenSink {
  public:
    void Read(std::string_view text, TextPieceHandler& handler);

  private:
    void OnStartTag(const StartTag& tag) override;
    void OnEndTag(std::string_view name) override;
    void OnCharacters(std::string_view text) override;
    void OnComment(std::string_view data) override;
    void OnDoctype(const Doctype& doctype) override;
    void OnEndOfFile() override;
    void EndPiece();

    Tokenizer tokenizer_;
    TextPieceHandler* handler_ = nullptr;
    // Inside TITLE, SCRIPT or STYLE, whose text is no piece.
    bool skippingContent_ = false;
    std::string piece_;
};

}  // namespace tolvane::html
