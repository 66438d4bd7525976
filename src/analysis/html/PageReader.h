#pragma once

#include <string>
#include <string_view>

#include "analysis/AddressScanOptions.h"
#include "analysis/html/HiddenAddressReader.h"
#include "analysis/html/TokenSink.h"
#include "analysis/html/Tokenizer.h"

namespace tolvane::html {

// Receives what PageReader finds in a page, in document order.
class PageEventHandler {
  public:
    virtual ~PageEventHandler() = default;
    // The content of a TITLE element; every one is reported, so the last one read wins.
    virtual void OnTitle(std::string_view title) = 0;
    // The href of an A start tag or the src of a FRAME start tag, also when empty.
    virtual void OnLink(std::string_view target) = 0;
    // A mailto link whose A end tag has been read: the href after its first seven characters
    // ("mailto:" in any letter case) and the text read between the start and the end tag. With
    // hidden addresses sought, a link protected by Cloudflare is one too: `address` is then the
    // text its script puts after "mailto:".
    virtual void OnMailto(std::string_view address, std::string_view caption) = 0;
    // With hidden addresses sought: a candidate that HiddenAddressReader found.
    virtual void OnHiddenAddress(std::string_view) {}
};

// Reads a page body for its title, its link targets and its mailto links. One reader serves
// every page; nothing of one page's reading carries over to the next.
//
// Texts are UTF-8 with character references decoded. The content of TITLE, SCRIPT and STYLE
// elements and comments are no part of a caption; every other element (TEXTAREA, IFRAME,
// NOFRAMES and the like included) is read as markup, so its links and captions count. Once a mailto
// link has begun, text up to the next A end tag forms its caption, and A start tags in between
// begin no new one; a mailto link without an end tag is not reported. A TITLE cut off by the end of
// the page is reported.
//
// With hidden addresses sought the same pass also runs a HiddenAddressReader, and a caption reads
// as a browser shows it once Cloudflare's script has run: an element with data-cfemail gives the
// text it hides instead of its content, and a hidden element gives no text (see
// HiddenAddressReader).
class PageReader final : private TokenSink {
  public:
    PageReader();
    void Read(std::string_view body, PageEventHandler& handler,
              const AddressScanOptions& options = {});

  private:
    void OnStartTag(const StartTag& tag) override;
    void OnEndTag(std::string_view name) override;
    void OnCharacters(std::string_view text) override;
    void OnComment(std::string_view data) override;
    void OnDoctype(const Doctype& doctype) override;
    void OnEndOfFile() override;
    void EndRawContent();
    void StartProtectedLink(std::string_view href);

    // Which element's text the tokenizer is reading as a piece of its own kind.
    enum class RawContent { None, Title, Other };

    Tokenizer tokenizer_;
    PageEventHandler* handler_ = nullptr;
    bool findHidden_ = false;
    HiddenAddressReader hidden_;
    RawContent rawContent_ = RawContent::None;
    std::string title_;
    bool inMailto_ = false;
    std::string mailtoAddress_;
    std::string caption_;
};

}  // namespace tolvane::html
