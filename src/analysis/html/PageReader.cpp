#include "analysis/html/PageReader.h"

#include <optional>

#include "analysis/TextHelpers.h"
#include "analysis/email/CloudflareEmail.h"

namespace tolvane::html {

namespace {

constexpr std::string_view kMailtoPrefix = "mailto:";

bool StartsWithMailto(std::string_view href) {
    if (href.size() < kMailtoPrefix.size()) return false;
    for (std::size_t i = 0; i < kMailtoPrefix.size(); ++i) {
        if (UpperCaseByte(static_cast<unsigned char>(href[i])) !=
            UpperCaseByte(static_cast<unsigned char>(kMailtoPrefix[i])))
            return false;
    }
    return true;
}

}  // namespace

PageReader::PageReader()
    : hidden_([this](std::string_view address) { handler_->OnHiddenAddress(address); }) {
}

void PageReader::Read(std::string_view body, PageEventHandler& handler,
                      const AddressScanOptions& options) {
    handler_ = &handler;
    findHidden_ = options.findHidden;
    if (findHidden_) hidden_.StartDocument();
    rawContent_ = RawContent::None;
    inMailto_ = false;
    tokenizer_.Tokenize(body, *this);
    handler_ = nullptr;
}

// In RCDATA, RAWTEXT and script data only character data and the element's own end tag are
// read, so the next other token ends the element's text.
void PageReader::EndRawContent() {
    if (rawContent_ == RawContent::Title) handler_->OnTitle(title_);
    rawContent_ = RawContent::None;
}

void PageReader::OnStartTag(const StartTag& tag) {
    EndRawContent();
    if (findHidden_) {
        hidden_.OnStartTag(tag);
        if (inMailto_ && hidden_.ReplacementOfLastStartTag())
            caption_.append(*hidden_.ReplacementOfLastStartTag());
    }
    if (tag.name == "a") {
        const auto href = tag.FindAttribute("href");
        if (!href) return;
        handler_->OnLink(*href);
        if (inMailto_) return;
        if (StartsWithMailto(*href)) {
            inMailto_ = true;
            mailtoAddress_.assign(href->substr(kMailtoPrefix.size()));
            caption_.clear();
        } else if (findHidden_) {
            StartProtectedLink(*href);
        }
    } else if (tag.name == "frame") {
        if (const auto src = tag.FindAttribute("src")) handler_->OnLink(*src);
    } else if (tag.name == "title") {
        rawContent_ = RawContent::Title;
        title_.clear();
    } else if (tag.name == "script" || tag.name == "style") {
        rawContent_ = RawContent::Other;
    }
}

// A link to Cloudflare's protection page whose script makes it a mailto link.
void PageReader::StartProtectedLink(std::string_view href) {
    const auto hex = CloudflareLinkHex(href);
    if (!hex) return;
    std::optional<std::string> text = DecodeCloudflareEmail(*hex);
    if (!text) return;
    inMailto_ = true;
    mailtoAddress_ = std::move(*text);
    caption_.clear();
}

void PageReader::OnEndTag(std::string_view name) {
    EndRawContent();
    if (findHidden_) hidden_.OnEndTag(name);
    if (inMailto_ && name == "a") {
        inMailto_ = false;
        handler_->OnMailto(mailtoAddress_, caption_);
    }
}

void PageReader::OnCharacters(std::string_view text) {
    if (findHidden_) hidden_.OnCharacters(text);
    if (rawContent_ == RawContent::Title) {
        title_.append(text);
    } else if (inMailto_ && rawContent_ == RawContent::None) {
        if (!(findHidden_ && hidden_.HidesCharacters())) caption_.append(text);
    }
}

void PageReader::OnComment(std::string_view data) {
    EndRawContent();
    if (findHidden_) hidden_.OnComment(data);
}

void PageReader::OnDoctype(const Doctype& doctype) {
    EndRawContent();
    if (findHidden_) hidden_.OnDoctype(doctype);
}

void PageReader::OnEndOfFile() {
    EndRawContent();
    if (findHidden_) hidden_.OnEndOfFile();
}

}  // namespace tolvane::html
