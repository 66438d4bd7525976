#include "analysis/html/HiddenAddressReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "analysis/Ascii.h"
#include "analysis/email/CloudflareEmail.h"
#include "analysis/email/EmailPattern.h"
#include "analysis/email/MailtoAddress.h"
#include "analysis/html/ByteScan.h"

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

// Whether an attribute value can give an address: it holds an "@" or a bracket.
bool MayHoldAddress(std::string_view value) {
    const char* begin = value.data();
    const char* end = begin + value.size();
    return std::memchr(begin, '@', value.size()) != nullptr ||
           FindAnyOf3(begin, end, '[', '(', '{') != end;
}

}  // namespace

HiddenAddressReader::HiddenAddressReader(OnAddress onAddress)
    : onAddress_(std::move(onAddress)),
      textScanner_([this](std::string_view address) { onAddress_(address); }),
      valueScanner_([this](std::string_view address) { onAddress_(address); }) {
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
        inRawText_ = false;
        bytesSinceToken_ = 0;
    }
}

void HiddenAddressReader::Finish() {
    tokenizer_.Finish();
}

void HiddenAddressReader::StartDocument() {
    textScanner_.Reset();
    inRawText_ = false;
    replacedName_.clear();
    replacedDepth_ = 0;
    lastReplacement_.reset();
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
    inRawText_ = false;
    lastReplacement_.reset();
    for (const Attribute& attribute : tag.attributes) {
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
            ReadAttributeValue(attribute.value);
        }
    }
    if (replacedDepth_ > 0) {
        // Inside a replaced element nothing is shown, so nothing else is replaced either.
        lastReplacement_.reset();
        if (tag.name == replacedName_ && !IsOneOf(kVoidElements, tag.name)) ++replacedDepth_;
    } else if (lastReplacement_ && !IsOneOf(kVoidElements, tag.name)) {
        replacedName_.assign(tag.name);
        replacedDepth_ = 1;
    }
    if (lastReplacement_ || !IsOneOf(kInlineElements, tag.name)) textScanner_.Break();
    if (tag.name == "script" || tag.name == "style") inRawText_ = true;
}

void HiddenAddressReader::OnEndTag(std::string_view name) {
    tokenSeen_ = true;
    inRawText_ = false;
    const bool endsReplaced = replacedDepth_ > 0 && name == replacedName_ && --replacedDepth_ == 0;
    if (endsReplaced || !IsOneOf(kInlineElements, name)) textScanner_.Break();
}

void HiddenAddressReader::OnCharacters(std::string_view text) {
    tokenSeen_ = true;
    if (!inRawText_ && replacedDepth_ == 0) textScanner_.Feed(text);
}

// Comments are removed from the text without parting it.
void HiddenAddressReader::OnComment(std::string_view) {
    tokenSeen_ = true;
    inRawText_ = false;
}

void HiddenAddressReader::OnDoctype(const Doctype&) {
    tokenSeen_ = true;
    inRawText_ = false;
    textScanner_.Break();
}

void HiddenAddressReader::OnEndOfFile() {
    tokenSeen_ = true;
    textScanner_.Finish();
    replacedDepth_ = 0;
}

}  // namespace tolvane::html
