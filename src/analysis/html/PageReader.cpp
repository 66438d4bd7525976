#include "analysis/html/PageReader.h"

#include "analysis/TextHelpers.h"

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

void PageReader::Read(std::string_view body, PageEventHandler& handler) {
    handler_ = &handler;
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
    if (tag.name == "a") {
        const auto href = tag.FindAttribute("href");
        if (!href) return;
        handler_->OnLink(*href);
        if (!inMailto_ && StartsWithMailto(*href)) {
            inMailto_ = true;
            mailtoAddress_.assign(href->substr(kMailtoPrefix.size()));
            caption_.clear();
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

void PageReader::OnEndTag(std::string_view name) {
    EndRawContent();
    if (inMailto_ && name == "a") {
        inMailto_ = false;
        handler_->OnMailto(mailtoAddress_, caption_);
    }
}

void PageReader::OnCharacters(std::string_view text) {
    if (rawContent_ == RawContent::Title)
        title_.append(text);
    else if (inMailto_ && rawContent_ == RawContent::None)
        caption_.append(text);
}

void PageReader::OnComment(std::string_view) {
    EndRawContent();
}

void PageReader::OnDoctype(const Doctype&) {
    EndRawContent();
}

void PageReader::OnEndOfFile() {
    EndRawContent();
}

}  // namespace tolvane::html
