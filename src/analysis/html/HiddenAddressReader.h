#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/email/RenderedTextScanner.h"
#include "analysis/html/ElementVisibility.h"
#include "analysis/html/TokenSink.h"
#include "analysis/html/Tokenizer.h"

namespace tolvane::html {

// Finds the addresses that a page hides from a scan of its bytes:
// - Cloudflare's e-mail protection: the text an element's data-cfemail holds, and the address a
//   link to "/cdn-cgi/l/email-protection#HEX" stands for, each when it is one whole address;
// - character references ("&#64;", "&commat;", ...), which the tokenizer decodes in text and
//   attribute values;
// - comments and inline markup inside an address ("office<!-- -->@example.com"): the text is
//   read as a browser shows it, comments and tags removed, and every element but the inline ones
//   (A, SPAN, B, ...) keeps apart the text before and after it; SCRIPT and STYLE show no text;
// - bracketed "at" and "dot" and addresses spelled out with words (RenderedTextScanner), in the
//   text and in attribute values;
// - an address that a script joins from two attributes of one element (SplitAddressOf);
// - structured data: the text of a JSON-LD script, and the content or href of an element with
//   itemprop="email", each read for every form above.
// Each attribute value is a text of its own. An element with data-cfemail shows no content of
// its own, up to its end tag, or to the end of the document when none comes (a tree builder would
// end it with its parent; this reader keeps no tree).
//
// Text that the page hides from people is no part of the text, as in a browser, so that a decoy
// inside an address ("anna<span style="display:none">null</span>@example.com") is left out:
// the content of an element with the hidden attribute or with display:none, visibility:hidden or
// visibility:collapse in its style attribute (ElementVisibility), up to its end tag, and the
// elements in it with it. A display:none element parts no words, since it has no box. A
// descendant with visibility:visible shows its text again, unless a display:none element holds
// it. An element left open inside a hidden one ends at the end tag of the hidden one, and one
// never closed ends at the end tag of an element outside it, as its parent's end would end it in a
// browser (or at the end of the document). Attribute values are read as before, hidden or not.
//
// What it reports are candidates: texts that
// the address pattern matches, before the e-mail filters, the label test and the memory of what was
// reported. An address the plain scan also finds may be reported again.
class HiddenAddressReader final : public TokenSink {
  public:
    using OnAddress = std::function<void(std::string_view address)>;

    // A comment, tag or DOCTYPE of a document read on its own that goes on for more than this many
    // bytes ends there and the reading starts over as text, so that a file of gigabytes holds no
    // more than this in the tokenizer.
    static constexpr std::size_t kLongestToken = std::size_t{64} << 10;

    explicit HiddenAddressReader(OnAddress onAddress);

    // A document read on its own (a local file), in chunks that may split it anywhere: Begin,
    // Feed for each chunk, Finish.
    void Begin();
    void Feed(std::string_view chunk);
    void Finish();

    // A document whose tokens another reader passes on (the page reader): StartDocument, then
    // every token in order, OnEndOfFile last.
    void StartDocument();
    void OnStartTag(const StartTag& tag) override;
    void OnEndTag(std::string_view name) override;
    void OnCharacters(std::string_view text) override;
    void OnComment(std::string_view data) override;
    void OnDoctype(const Doctype& doctype) override;
    void OnEndOfFile() override;

    // Whether a browser shows no characters read now: they are content of an element that
    // Cloudflare's script replaces by the text it hides, or of a hidden element.
    bool HidesCharacters() const { return replacedDepth_ > 0 || textHidden_; }
    // The text that replaces the element of the last start tag, when that tag had a data-cfemail
    // that could be decoded (a void element is replaced too).
    const std::optional<std::string>& ReplacementOfLastStartTag() const { return lastReplacement_; }

  private:
    void ReadAttributeValue(std::string_view value);
    void EndJsonLd();
    void ReportWhole(std::string_view text);
    bool OpenElementIfHidden(std::string_view name, const ElementVisibility& visibility);
    bool CloseElementIfHidden(std::string_view name);
    void ForgetHiddenElements();
    void UpdateHiddenState();

    // An element open inside the outermost hidden element, or that one.
    struct OpenElement {
        std::string name;
        ElementVisibility visibility;
    };
    // Deeper nesting inside a hidden element is not followed: the end tags of the elements
    // beyond it end the hidden element early, which shows text rather than hiding a page.
    static constexpr std::size_t kDeepestHiddenNesting = 512;

    OnAddress onAddress_;
    RenderedTextScanner textScanner_;
    RenderedTextScanner valueScanner_;
    RenderedTextScanner jsonLdScanner_;
    // The tokenizer of a document read on its own.
    Tokenizer tokenizer_;
    bool tokenSeen_ = false;
    std::size_t bytesSinceToken_ = 0;
    // Inside SCRIPT or STYLE, whose text no browser shows.
    bool inRawText_ = false;
    // Inside a script of type application/ld+json, whose text is data.
    bool inJsonLd_ = false;
    // The element being replaced: its name and how many elements of that name are open.
    std::string replacedName_;
    std::size_t replacedDepth_ = 0;
    std::optional<std::string> lastReplacement_;
    // The outermost hidden element and the elements open inside it, outermost first; empty
    // outside hidden elements.
    std::vector<OpenElement> hiddenElements_;
    // Whether their text is hidden, and whether one of them is display:none.
    bool textHidden_ = false;
    bool boxless_ = false;
};

}  // namespace tolvane::html
