// The states of start and end tags and their attributes (13.2.5.6-8, 13.2.5.32-40).
#include <array>

#include "analysis/html/ByteScan.h"
#include "analysis/html/Tokenizer.h"

// The common path through a tag (tag open, tag name, attribute name, value) calls the next
// state's function directly instead of returning to Step. These calls only go forward in that
// order, so they never recurse.

using namespace std::string_view_literals;

namespace tolvane::html {

namespace {

constexpr ByteTable kEndsUnquotedValue{"\t\n\f &>\0"sv};

// Byte classes of tag and attribute names: part of the name, a capital to fold, or an end.
class NameBytes {
  public:
    enum Class : unsigned char { kPart = 0, kCapital = 1, kEnd = 2 };
    constexpr explicit NameBytes(std::string_view ends) {
        for (char c = 'A'; c <= 'Z'; ++c)
            classes_[static_cast<unsigned char>(c)] = kCapital;
        for (char c : ends)
            classes_[static_cast<unsigned char>(c)] = kEnd;
    }
    constexpr unsigned char operator[](char c) const {
        return classes_[static_cast<unsigned char>(c)];
    }

  private:
    std::array<unsigned char, 256> classes_{};
};

constexpr NameBytes kTagNameBytes{"\t\n\f />\0"sv};
constexpr NameBytes kAttributeNameBytes{"\t\n\f />=\0"sv};

// Appends the name at p to out with capitals in lower case; returns where the name ends. Names
// are short, so a byte loop beats the call overhead of append and memcpy.
const char* AppendName(std::string& out, const char* p, const char* end, const NameBytes& bytes) {
    for (; p < end; ++p) {
        const unsigned char byteClass = bytes[*p];
        if (byteClass == NameBytes::kEnd) break;
        out.push_back(byteClass == NameBytes::kCapital ? ToAsciiLower(*p) : *p);
    }
    return p;
}

const char* SkipWhitespace(const char* p, const char* end) {
    while (p < end && IsHtmlWhitespace(*p))
        ++p;
    return p;
}

}  // namespace

// 13.2.5.6 Tag open state
const char* Tokenizer::TagOpenState(const char* p, const char* end) {
    if (p == end) {
        EmitByte('<');
        EmitEndOfFile();
        return p;
    }
    if (*p == '!') {
        state_ = State::MarkupDeclarationOpen;
        return p + 1;
    }
    if (*p == '/') {
        state_ = State::EndTagOpen;
        return p + 1 < end ? EndTagOpenState(p + 1, end) : p + 1;
    }
    if (IsAsciiAlpha(*p)) {
        CreateTag(false);
        state_ = State::TagName;
        return TagNameState(p, end);
    }
    if (*p == '?') {
        CreateComment();
        state_ = State::BogusComment;
        return p;
    }
    EmitByte('<');
    state_ = State::Data;
    return p;
}

// 13.2.5.7 End tag open state
const char* Tokenizer::EndTagOpenState(const char* p, const char* end) {
    if (p == end) {
        EmitCharacters("</");
        EmitEndOfFile();
        return p;
    }
    if (IsAsciiAlpha(*p)) {
        CreateTag(true);
        state_ = State::TagName;
        return TagNameState(p, end);
    }
    if (*p == '>') {
        state_ = State::Data;
        return p + 1;
    }
    CreateComment();
    state_ = State::BogusComment;
    return p;
}

// 13.2.5.8 Tag name state. At the end of the input the unfinished tag is dropped.
const char* Tokenizer::TagNameState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    const char* stop = AppendName(tagName_, p, end, kTagNameBytes);
    if (stop == end) return stop;
    switch (*stop) {
        case '/':
            state_ = State::SelfClosingStartTag;
            break;
        case '>':
            state_ = State::Data;
            EmitTag();
            break;
        case '\0':
            tagName_.append(kReplacementCharacter);
            break;
        default:
            state_ = State::BeforeAttributeName;
            return stop + 1 < end ? BeforeAttributeNameState(stop + 1, end) : stop + 1;
    }
    return stop + 1;
}

// 13.2.5.32 Before attribute name state
const char* Tokenizer::BeforeAttributeNameState(const char* p, const char* end) {
    p = SkipWhitespace(p, end);
    if (p == end) {
        if (atEndOfInput_) state_ = State::AfterAttributeName;
        return p;
    }
    if (*p == '/' || *p == '>') {
        state_ = State::AfterAttributeName;
        return p;
    }
    StartAttribute();
    state_ = State::AttributeName;
    if (*p == '=') {
        CurrentAttribute().name.push_back('=');
        return p + 1;
    }
    return AttributeNameState(p, end);
}

// 13.2.5.33 Attribute name state
const char* Tokenizer::AttributeNameState(const char* p, const char* end) {
    if (p == end) {
        LeaveAttributeName();
        state_ = State::AfterAttributeName;
        return p;
    }
    const char* stop = AppendName(CurrentAttribute().name, p, end, kAttributeNameBytes);
    if (stop == end) return stop;
    switch (*stop) {
        case '=':
            LeaveAttributeName();
            state_ = State::BeforeAttributeValue;
            return stop + 1 < end ? BeforeAttributeValueState(stop + 1, end) : stop + 1;
        case '\0':
            CurrentAttribute().name.append(kReplacementCharacter);
            return stop + 1;
        default:
            LeaveAttributeName();
            state_ = State::AfterAttributeName;
            return stop;
    }
}

// 13.2.5.34 After attribute name state. At the end of the input the unfinished tag is dropped.
const char* Tokenizer::AfterAttributeNameState(const char* p, const char* end) {
    p = SkipWhitespace(p, end);
    if (p == end) {
        if (atEndOfInput_) EmitEndOfFile();
        return p;
    }
    switch (*p) {
        case '/':
            state_ = State::SelfClosingStartTag;
            return p + 1;
        case '=':
            state_ = State::BeforeAttributeValue;
            return p + 1;
        case '>':
            state_ = State::Data;
            EmitTag();
            return p + 1;
        default:
            StartAttribute();
            state_ = State::AttributeName;
            return p;
    }
}

// 13.2.5.35 Before attribute value state
const char* Tokenizer::BeforeAttributeValueState(const char* p, const char* end) {
    p = SkipWhitespace(p, end);
    if (p == end) {
        if (atEndOfInput_) state_ = State::AttributeValueUnquoted;
        return p;
    }
    switch (*p) {
        case '"':
            state_ = State::AttributeValueDoubleQuoted;
            return p + 1 < end ? AttributeValueQuotedState(p + 1, end, '"') : p + 1;
        case '\'':
            state_ = State::AttributeValueSingleQuoted;
            return p + 1 < end ? AttributeValueQuotedState(p + 1, end, '\'') : p + 1;
        case '>':
            state_ = State::Data;
            EmitTag();
            return p + 1;
        default:
            state_ = State::AttributeValueUnquoted;
            return p;
    }
}

// 13.2.5.36 Attribute value (double-quoted) state, 13.2.5.37 Attribute value (single-quoted)
// state
const char* Tokenizer::AttributeValueQuotedState(const char* p, const char* end, char quote) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    const char* stop = FindAnyOf3(p, end, quote, '&', '\0');
    std::string& value = CurrentAttribute().value;
    AppendRange(value, p, stop);
    if (stop == end) return stop;
    if (*stop == quote) {
        state_ = State::AfterAttributeValueQuoted;
    } else if (*stop == '&') {
        returnState_ = state_;
        state_ = State::CharacterReference;
    } else {
        value.append(kReplacementCharacter);
    }
    return stop + 1;
}

// 13.2.5.38 Attribute value (unquoted) state
const char* Tokenizer::AttributeValueUnquotedState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    const char* stop = FindInTable(p, end, kEndsUnquotedValue);
    std::string& value = CurrentAttribute().value;
    AppendRange(value, p, stop);
    if (stop == end) return stop;
    switch (*stop) {
        case '&':
            returnState_ = State::AttributeValueUnquoted;
            state_ = State::CharacterReference;
            break;
        case '>':
            state_ = State::Data;
            EmitTag();
            break;
        case '\0':
            value.append(kReplacementCharacter);
            break;
        default:
            state_ = State::BeforeAttributeName;
            break;
    }
    return stop + 1;
}

// 13.2.5.39 After attribute value (quoted) state
const char* Tokenizer::AfterAttributeValueQuotedState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    if (IsHtmlWhitespace(*p)) {
        state_ = State::BeforeAttributeName;
        return p + 1;
    }
    if (*p == '/') {
        state_ = State::SelfClosingStartTag;
        return p + 1;
    }
    if (*p == '>') {
        state_ = State::Data;
        EmitTag();
        return p + 1;
    }
    state_ = State::BeforeAttributeName;
    return p;
}

// 13.2.5.40 Self-closing start tag state
const char* Tokenizer::SelfClosingStartTagState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    if (*p == '>') {
        selfClosing_ = true;
        state_ = State::Data;
        EmitTag();
        return p + 1;
    }
    state_ = State::BeforeAttributeName;
    return p;
}

}  // namespace tolvane::html
