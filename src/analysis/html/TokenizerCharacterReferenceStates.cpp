// The character reference states (13.2.5.72-80), for text and attribute values alike.
#include "analysis/html/ByteScan.h"
#include "analysis/html/CharacterReferences.h"
#include "analysis/html/Tokenizer.h"

namespace tolvane::html {

namespace {

// Above every code point, so that long runs of digits cannot overflow.
constexpr std::uint32_t kBeyondUnicode = 0x110000;

}  // namespace

bool Tokenizer::ConsumedInAttribute() const {
    return returnState_ == State::AttributeValueDoubleQuoted ||
           returnState_ == State::AttributeValueSingleQuoted ||
           returnState_ == State::AttributeValueUnquoted;
}

// "Flush code points consumed as a character reference": into the attribute value, or out as
// character data. Text that is not stable (a buffer of this tokenizer) is passed on at once.
void Tokenizer::FlushCodePoints(std::string_view text, bool stable) {
    if (ConsumedInAttribute())
        CurrentAttribute().value.append(text);
    else if (stable)
        EmitCharacters(text);
    else
        EmitCopy(text);
}

// 13.2.5.72 Character reference state. The temporary buffer holds "&" until the states below
// add to it.
const char* Tokenizer::CharacterReferenceState(const char* p, const char* end) {
    if (p < end && IsAsciiAlphanumeric(*p)) {
        state_ = State::NamedCharacterReference;
        return p;
    }
    if (p < end && *p == '#') {
        temporaryBuffer_.assign("&#");
        state_ = State::NumericCharacterReference;
        return p + 1;
    }
    FlushCodePoints("&", true);
    state_ = returnState_;
    return p;
}

// 13.2.5.73 Named character reference state. The longest name wins; input that could still
// continue a longer name waits for the next chunk.
const char* Tokenizer::NamedCharacterReferenceState(const char* p, const char* end) {
    const auto available = static_cast<std::size_t>(end - p);
    const NamedReferenceMatch match = MatchNamedReference(std::string_view(p, available));
    if (match.textIsPrefix && !atEndOfInput_) {
        suspended_ = true;
        return p;
    }
    if (match.length == 0) {
        FlushCodePoints("&", true);
        state_ = State::AmbiguousAmpersand;
        return p;
    }
    const char* after = p + match.length;
    if (ConsumedInAttribute() && after[-1] != ';' && after < end &&
        (*after == '=' || IsAsciiAlphanumeric(*after))) {
        // For historical reasons the reference stays as written.
        std::string& value = CurrentAttribute().value;
        value.push_back('&');
        AppendRange(value, p, after);
        state_ = returnState_;
        return after;
    }
    FlushCodePoints(match.replacement, true);
    state_ = returnState_;
    return after;
}

// 13.2.5.74 Ambiguous ampersand state
const char* Tokenizer::AmbiguousAmpersandState(const char* p, const char* end) {
    const char* stop = p;
    while (stop < end && IsAsciiAlphanumeric(*stop))
        ++stop;
    if (ConsumedInAttribute())
        AppendRange(CurrentAttribute().value, p, stop);
    else
        EmitCharacters(p, stop);
    if (stop < end || atEndOfInput_) state_ = returnState_;
    return stop;
}

// 13.2.5.75 Numeric character reference state
const char* Tokenizer::NumericCharacterReferenceState(const char* p, const char* end) {
    characterReferenceCode_ = 0;
    if (p < end && (*p == 'x' || *p == 'X')) {
        temporaryBuffer_.push_back(*p);
        state_ = State::HexadecimalCharacterReferenceStart;
        return p + 1;
    }
    state_ = State::DecimalCharacterReferenceStart;
    return p;
}

// 13.2.5.76 Hexadecimal character reference start state, 13.2.5.77 Decimal character reference
// start state
const char* Tokenizer::NumericCharacterReferenceStartState(const char* p, const char* end,
                                                           bool hex) {
    if (p < end && (hex ? HexDigitValue(*p) >= 0 : IsAsciiDigit(*p))) {
        state_ = hex ? State::HexadecimalCharacterReference : State::DecimalCharacterReference;
        return p;
    }
    FlushCodePoints(temporaryBuffer_, false);
    state_ = returnState_;
    return p;
}

// 13.2.5.78 Hexadecimal character reference state, 13.2.5.79 Decimal character reference state
const char* Tokenizer::NumericCharacterReferenceDigitsState(const char* p, const char* end,
                                                            bool hex) {
    const std::uint32_t base = hex ? 16 : 10;
    for (; p < end; ++p) {
        const int digit = hex ? HexDigitValue(*p) : (IsAsciiDigit(*p) ? *p - '0' : -1);
        if (digit < 0) break;
        characterReferenceCode_ =
            characterReferenceCode_ * base + static_cast<std::uint32_t>(digit);
        if (characterReferenceCode_ > kBeyondUnicode) characterReferenceCode_ = kBeyondUnicode;
    }
    if (p == end && !atEndOfInput_) return p;
    state_ = State::NumericCharacterReferenceEnd;
    return (p < end && *p == ';') ? p + 1 : p;
}

// 13.2.5.80 Numeric character reference end state. It consumes nothing.
const char* Tokenizer::NumericCharacterReferenceEndState(const char* p) {
    char utf8[4];
    const std::size_t length = EncodeUtf8(NumericReferenceCodePoint(characterReferenceCode_), utf8);
    FlushCodePoints(std::string_view(utf8, length), false);
    state_ = returnState_;
    return p;
}

}  // namespace tolvane::html
