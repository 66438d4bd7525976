#include "analysis/html/PageTextReader.h"

namespace tolvane::html {

void PageTextReader::Read(std::string_view text, TextPieceHandler& handler) {
    handler_ = &handler;
    skippingContent_ = false;
    piece_.clear();
    tokenizer_.Tokenize(text, *this);
    handler_ = nullptr;
}

// Every token but character data is markup and ends the piece; it also ends the text of a
// TITLE, SCRIPT or STYLE element, since only their own end tag can be read inside them.
void PageTextReader::EndPiece() {
    skippingContent_ = false;
    if (piece_.empty()) return;
    handler_->OnTextPiece(piece_);
    piece_.clear();
}

void PageTextReader::OnStartTag(const StartTag& tag) {
    EndPiece();
    skippingContent_ = tag.name == "title" || tag.name == "script" || tag.name == "style";
}

void PageTextReader::OnEndTag(std::string_view) {
    EndPiece();
}

void PageTextReader::OnCharacters(std::string_view text) {
    if (!skippingContent_) piece_.append(text);
}

void PageTextReader::OnComment(std::string_view) {
    EndPiece();
}

void PageTextReader::OnDoctype(const Doctype&) {
    EndPiece();
}

void PageTextReader::OnEndOfFile() {
    EndPiece();
}

}  // namespace tolvane::html
