#include "analysis/html/HiddenAddressReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "analysis/Ascii.h"
#include "analysis/email/CloudflareEmail.h"
#include "analysis/email/EmailPattern.h"
#include "analysis/email/MailtoAddress.h"
#include "analysis/html/ByteScan.h"
#include "analysis/html/SplitAddressAttributes.h"

namespace tolvane::html {

namespace {

// A tag name of up to eight bytes as one number, so that the look-ups below compare numbers; 0
// for a longer name, which is in neither table.
constexpr std::uint64_t PackedName(std::string_view name) {
    if (name.size() > 8) return 0;
    std::uint64_t packed = 0;
    for (const char byte : name)
        packed = packed << 8 | static_cast<unsigned char>(byte);
    return packed;
}

template <std::size_t N>
constexpr std::array<std::uint64_t, N> PackedTable(const std::array<std::string_view, N>& names) {
    std::array<std::uint64_t, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table[i] = PackedName(names[i]);
    std::ranges::sort(table);
    return table;
}

// The elements a browser shows inline, so that an address may run through them. Any other
// element parts the text before it from the text after it: a block, a table cell or a line break
// between two words keeps them apart, and joining words at an element a browser would show
// apart gives false addresses, while keeping them apart only misses an address split by odd
// markup.
constexpr auto kInlineElements = PackedTable(std::array<std::string_view, 34>{
    "a",    "abbr", "acronym", "b",  "bdi",  "bdo",   "big",  "cite",   "code",
    "data", "del",  "dfn",     "em", "font", "i",     "ins",  "kbd",    "label",
    "mark", "nobr", "q",       "s",  "samp", "small", "span", "strike", "strong",
    "sub",  "sup",  "time",    "tt", "u",    "var",   "wbr"});

// The elements that have no content and no end tag.
constexpr auto kVoidElements = PackedTable(std::array<std::string_view, 16>{
    "area", "base", "br", "col", "embed", "frame", "hr", "img", "input", "keygen", "link", "meta",
    "param", "source", "track", "wbr"});

template <std::size_t N>
bool IsOneOf(const std::array<std::uint64_t, N>& table, std::string_view name) {
    const std::uint64_t packed = PackedName(name);
    return packed != 0 && std::ranges::binary_search(table, packed);
}

constexpr std::string_view kCfEmailAttribute = "data-cfemail";

// Structured data: a JSON-LD block, read as text, and a microdata e-mail property.
constexpr std::string_view kJsonLdType = "application/ld+json";

bool IsEmailProperty(std::string_view itemprop) {
    return EqualsIgnoringAsciiCase(TrimAsciiWhitespace(itemprop), "email");
}

// No element has these names: a text read as a page that writes "info<at>example<dot>com"
// means the words.
bool IsSpelledSeparatorTag(const StartTag& tag) {
    return tag.attributes.empty() && (tag.name == "at" || tag.name == "dot" || tag.name == "d0t");
}

// Whether an attribute value can give an address: it holds an "@" or a bracket.
bool MayHoldAddress(std::string_view value) {
    const char* begin = value.data();
    const char* end = begin + value.size();
    return std::memchr(begin, '@', value.size()) != nullptr ||
           FindAnyOf4(begin, end, '[', '(', '{', '<') != end;
}

}  // namespace

HiddenAddressReader::HiddenAddressReader(OnAddress onAddress)
    : onAddress_(std::move(onAddress)),
      textScanner_([this](std::string_view address) { onAddress_(address); }),
      valueScanner_([this](std::string_view address) { onAddress_(address); }),
      jsonLdScanner_([this](std::string_view address) { onAddress_(address); }) {
}

void HiddenAddressReader::Begin() {
    StartDocument();
    tokenizer_.Begin(*this);
    bytesSinceToken_ = 0;
}

void HiddenAddressReader::Feed(std::string_view chunk) {
    tokenSeen_ = false;
    tokenizer_.Feed(chunk);
    bytesSinceToken_ = tokenSeen_ ? 0 : bytesSinceToken_ + chunk.size();
    if (bytesSinceToken_ > kLongestToken) {
        tokenizer_.Begin(*this);
        textScanner_.Break();
        EndJsonLd();
        inRawText_ = false;
        ForgetHiddenElements();
        bytesSinceToken_ = 0;
    }
}

void HiddenAddressReader::Finish() {
    tokenizer_.Finish();
}

void HiddenAddressReader::StartDocument() {
    textScanner_.Reset();
    jsonLdScanner_.Reset();
    inRawText_ = false;
    inJsonLd_ = false;
    replacedName_.clear();
    replacedDepth_ = 0;
    lastReplacement_.reset();
    ForgetHiddenElements();
}

void HiddenAddressReader::ReportWhole(std::string_view text) {
    text = TrimAsciiWhitespace(text);
    if (EmailPattern::MatchesWhole(text)) onAddress_(text);
}

void HiddenAddressReader::ReadAttributeValue(std::string_view value) {
    if (!MayHoldAddress(value)) return;
    valueScanner_.Feed(value);
    valueScanner_.Finish();
}

void HiddenAddressReader::OnStartTag(const StartTag& tag) {
    tokenSeen_ = true;
    EndJsonLd();
    inRawText_ = false;
    lastReplacement_.reset();
    if (IsSpelledSeparatorTag(tag)) {
        if (replacedDepth_ == 0 && !textHidden_) {
            textScanner_.Feed("(");
            textScanner_.Feed(tag.name);
            textScanner_.Feed(")");
        }
        return;
    }
    // One look at the names first: most tags have neither pair nor property.
    int dataAttributes = 0;
    bool emailProperty = false;
    for (const Attribute& attribute : tag.attributes) {
        if (attribute.name.starts_with("data-")) {
            ++dataAttributes;
        } else if (attribute.name == "itemprop") {
            emailProperty = IsEmailProperty(attribute.value);
        }
    }
    if (dataAttributes >= 2) {
        if (const auto address = SplitAddressOf(tag)) onAddress_(*address);
    }
    bool mayHide = false;
    for (const Attribute& attribute : tag.attributes) {
        if (emailProperty && (attribute.name == "content" || attribute.name == "href")) {
            // Whatever form the value takes, it is meant to be an address.
            const std::string_view value = attribute.value;
            valueScanner_.Feed(value.starts_with("mailto:") ? value.substr(7) : value);
            valueScanner_.Finish();
            continue;
        }
        if (attribute.name == kCfEmailAttribute) {
            lastReplacement_ = DecodeCloudflareEmail(attribute.value);
            if (lastReplacement_) ReportWhole(*lastReplacement_);
        } else if (attribute.name == "href" && tag.name == "a") {
            if (const auto hex = CloudflareLinkHex(attribute.value)) {
                if (const auto text = DecodeCloudflareEmail(*hex)) {
                    // The script makes the link "mailto:" and the text.
                    if (const auto address = MailtoAddress(*text)) onAddress_(*address);
                }
            } else {
                ReadAttributeValue(attribute.value);
            }
        } else {
            mayHide = mayHide || attribute.name == "style" || attribute.name == "hidden";
            ReadAttributeValue(attribute.value);
        }
    }
    const bool isVoid = IsOneOf(kVoidElements, tag.name);
    if (replacedDepth_ > 0) {
        // Inside a replaced element nothing is shown, so nothing else is replaced either.
        lastReplacement_.reset();
        if (tag.name == replacedName_ && !isVoid) ++replacedDepth_;
    } else if (lastReplacement_ && !isVoid) {
        replacedName_.assign(tag.name);
        replacedDepth_ = 1;
    }
    const ElementVisibility visibility = mayHide ? ReadElementVisibility(tag) : ElementVisibility{};
    const bool hasBox = !boxless_ && !visibility.displayNone;
    if (hasBox && (lastReplacement_ || !IsOneOf(kInlineElements, tag.name))) textScanner_.Break();
    if (!isVoid && OpenElementIfHidden(tag.name, visibility) && textHidden_)
        lastReplacement_.reset();
    if (tag.name == "script" || tag.name == "style") inRawText_ = true;
    if (tag.name == "script") {
        const auto type = tag.FindAttribute("type");
        inJsonLd_ = type && EqualsIgnoringAsciiCase(TrimAsciiWhitespace(*type), kJsonLdType);
    }
}

void HiddenAddressReader::EndJsonLd() {
    if (!inJsonLd_) return;
    inJsonLd_ = false;
    jsonLdScanner_.Finish();
}

// Follows the elements open inside a hidden element; returns whether this one is among them.
bool HiddenAddressReader::OpenElementIfHidden(std::string_view name,
                                              const ElementVisibility& visibility) {
    if (hiddenElements_.empty() && !visibility.Hides()) return false;
    if (hiddenElements_.size() >= kDeepestHiddenNesting) return false;
    hiddenElements_.push_back(OpenElement{std::string(name), visibility});
    UpdateHiddenState();
    return true;
}

// Ends the hidden element or one inside it with the elements left open in it, the way an end tag
// pops a browser's stack of open elements; an end tag of an element outside the hidden one ends
// them all. Returns whether the element ended had a box.
bool HiddenAddressReader::CloseElementIfHidden(std::string_view name) {
    if (hiddenElements_.empty()) return true;
    auto open = hiddenElements_.end();
    while (open != hiddenElements_.begin() && std::prev(open)->name != name)
        --open;
    if (open == hiddenElements_.begin()) {
        ForgetHiddenElements();
        return true;
    }
    --open;
    const bool hadBox = std::none_of(hiddenElements_.begin(), std::next(open),
                                     [](const OpenElement& e) { return e.visibility.displayNone; });
    hiddenElements_.erase(open, hiddenElements_.end());
    UpdateHiddenState();
    return hadBox;
}

void HiddenAddressReader::ForgetHiddenElements() {
    hiddenElements_.clear();
    textHidden_ = false;
    boxless_ = false;
}

// The text is hidden when a display:none element is open or the innermost visibility declared
// is hidden.
void HiddenAddressReader::UpdateHiddenState() {
    boxless_ = std::ranges::any_of(hiddenElements_,
                                   [](const OpenElement& e) { return e.visibility.displayNone; });
    bool hiddenByVisibility = false;
    for (auto it = hiddenElements_.rbegin(); it != hiddenElements_.rend(); ++it) {
        if (it->visibility.visibility == ElementVisibility::Visibility::Inherited) continue;
        hiddenByVisibility = it->visibility.visibility == ElementVisibility::Visibility::Hidden;
        break;
    }
    textHidden_ = boxless_ || hiddenByVisibility;
}

void HiddenAddressReader::OnEndTag(std::string_view name) {
    tokenSeen_ = true;
    EndJsonLd();
    inRawText_ = false;
    const bool hadBox = CloseElementIfHidden(name);
    const bool endsReplaced = replacedDepth_ > 0 && name == replacedName_ && --replacedDepth_ == 0;
    if (hadBox && (endsReplaced || !IsOneOf(kInlineElements, name))) textScanner_.Break();
}

void HiddenAddressReader::OnCharacters(std::string_view text) {
    tokenSeen_ = true;
    if (inJsonLd_) {
        jsonLdScanner_.Feed(text);
    } else if (!inRawText_ && replacedDepth_ == 0 && !textHidden_) {
        textScanner_.Feed(text);
    }
}

// Comments are removed from the text without parting it.
void HiddenAddressReader::OnComment(std::string_view) {
    tokenSeen_ = true;
    EndJsonLd();
    inRawText_ = false;
}

void HiddenAddressReader::OnDoctype(const Doctype&) {
    tokenSeen_ = true;
    EndJsonLd();
    inRawText_ = false;
    textScanner_.Break();
}

void HiddenAddressReader::OnEndOfFile() {
    tokenSeen_ = true;
    EndJsonLd();
    textScanner_.Finish();
    replacedDepth_ = 0;
    ForgetHiddenElements();
}

}  // namespace tolvane::html
