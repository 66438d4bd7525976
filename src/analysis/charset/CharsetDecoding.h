#pragma once

#include <string>
#include <string_view>

#include "analysis/charset/EncodingLabels.h"

namespace tolvane {

// Page text in UTF-8. When the input bytes already were that text it borrows them instead of
// copying a page of up to 32 MiB, so the input must then outlive it; otherwise it owns the
// converted text.
class DecodedPage {
  public:
    static DecodedPage Borrowing(Encoding encoding, std::string_view text);
    static DecodedPage Owning(Encoding encoding, std::string text);

    // The UTF-8 text, without a leading byte-order mark.
    std::string_view Text() const { return borrows_ ? borrowed_ : owned_; }
    // The encoding the bytes were decoded from.
    Encoding UsedEncoding() const { return encoding_; }
    // Whether Text() points into the input bytes.
    bool BorrowsInput() const { return borrows_; }
    // The text's own memory when decoding made a copy, for changes in place; null when the text
    // borrows the input.
    std::string* OwnedText() { return borrows_ ? nullptr : &owned_; }
    // The text as a string of its own: moved out when owned, copied when borrowed.
    std::string TakeText() &&;

  private:
    DecodedPage(Encoding encoding, bool borrows, std::string_view borrowed, std::string owned);

    Encoding encoding_;
    bool borrows_;
    std::string_view borrowed_;
    std::string owned_;
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF, no cut-off sequence at the end).
bool IsValidUtf8(std::string_view bytes);

// Appends the bytes read as UTF-8: each ill-formed sequence becomes one U+FFFD, as in DecodeBytes,
// but a leading byte-order mark is kept, since the bytes need not begin a text.
void AppendValidUtf8(std::string_view bytes, std::string& out);

// The bytes decoded from `encoding` to UTF-8, a leading U+FEFF dropped. Never fails: what the
// encoding cannot decode becomes U+FFFD and decoding goes on. Should the system lack a converter
// for the encoding, the bytes are decoded as windows-1252 and UsedEncoding() says so.
DecodedPage DecodeBytes(std::string_view bytes, Encoding encoding);

}  // namespace tolvane
