// libFuzzer target: the HTML tokenizer and the page readers on arbitrary bytes. Besides memory
// errors (the build adds AddressSanitizer and UBSan) it checks one property: feeding a document
// in chunks gives exactly the tokens of feeding it whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/charset/PageCharset.h"
#include "analysis/html/PageReader.h"
#include "analysis/html/PageTextReader.h"
#include "analysis/html/Tokenizer.h"

namespace {

using namespace tolvane;

// Writes the token stream as text; adjacent character pieces are joined, since how a run of
// character data is cut into pieces is not part of the output.
class TokenRecorder : public html::TokenSink {
  public:
    std::string tokens;

    void OnStartTag(const html::StartTag& tag) override {
        tokens += "<S:";
        tokens += tag.name;
        for (const html::Attribute& attribute : tag.attributes) {
            tokens += ' ' + attribute.name + '=' + attribute.value;
        }
        tokens += tag.selfClosing ? "/>" : ">";
        inCharacters_ = false;
    }
    void OnEndTag(std::string_view name) override {
        tokens += "<E:";
        tokens += name;
        tokens += '>';
        inCharacters_ = false;
    }
    void OnCharacters(std::string_view text) override {
        if (!inCharacters_) tokens += "<C:";
        tokens += text;
        inCharacters_ = true;
    }
    void OnComment(std::string_view data) override {
        tokens += "<!:";
        tokens += data;
        tokens += '>';
        inCharacters_ = false;
    }
    void OnDoctype(const html::Doctype& doctype) override {
        tokens += "<D:";
        tokens += doctype.name.value_or("-");
        tokens += doctype.forceQuirks ? "q>" : ">";
        inCharacters_ = false;
    }
    void OnEndOfFile() override { tokens += "<EOF>"; }

  private:
    bool inCharacters_ = false;
};

class IgnorePage : public html::PageEventHandler, public html::TextPieceHandler {
  public:
    void OnTitle(std::string_view) override {}
    void OnLink(std::string_view) override {}
    void OnMailto(std::string_view, std::string_view) override {}
    void OnTextPiece(std::string_view) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the chunk size; the rest is the document.
    const std::size_t chunkSize = 1 + data[0] % 17;
    const std::string_view document(reinterpret_cast<const char*>(data) + 1, size - 1);

    static html::Tokenizer tokenizer;
    TokenRecorder whole;
    tokenizer.Tokenize(document, whole);

    TokenRecorder chunked;
    tokenizer.Begin(chunked);
    for (std::size_t at = 0; at < document.size(); at += chunkSize) {
        tokenizer.Feed(document.substr(at, chunkSize));
    }
    tokenizer.Finish();
    if (whole.tokens != chunked.tokens) __builtin_trap();

    static html::PageReader pageReader;
    static html::PageTextReader textReader;
    IgnorePage ignore;
    const DecodedPage decoded = DecodePage(document, "");
    pageReader.Read(decoded.Text(), ignore);
    textReader.Read(decoded.Text(), ignore);
    return 0;
}
