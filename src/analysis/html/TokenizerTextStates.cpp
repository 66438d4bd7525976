// The states that read text: data, RCDATA, RAWTEXT and PLAINTEXT, and the end tag states of
// RCDATA and RAWTEXT (13.2.5.1-3, 13.2.5.5, 13.2.5.9-14). Script data has a file of its own.
#include "analysis/html/ByteScan.h"
#include "analysis/html/Tokenizer.h"

namespace tolvane::html {

// 13.2.5.1 Data state. U+0000 is passed on as it stands here.
const char* Tokenizer::DataState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    const char* stop = FindAnyOf2(p, end, '<', '&');
    EmitCharacters(p, stop);
    if (stop == end) return stop;
    if (*stop == '<') {
        state_ = State::TagOpen;
        // Straight on into the tag, which ends in Step again.
        return stop + 1 < end ? TagOpenState(stop + 1, end) : stop + 1;
    }
    returnState_ = State::Data;
    state_ = State::CharacterReference;
    return stop + 1;
}

// 13.2.5.2 RCDATA state
const char* Tokenizer::RcdataState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    const char* stop = FindAnyOf3(p, end, '<', '&', '\0');
    EmitCharacters(p, stop);
    if (stop == end) return stop;
    if (*stop == '<') {
        state_ = State::RcdataLessThanSign;
    } else if (*stop == '&') {
        returnState_ = State::Rcdata;
        state_ = State::CharacterReference;
    } else {
        EmitReplacementCharacter();
    }
    return stop + 1;
}

const char* Tokenizer::TextUntilLessThan(const char* p, const char* end, State lessThanState) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    const char* stop = FindAnyOf2(p, end, '<', '\0');
    EmitCharacters(p, stop);
    if (stop == end) return stop;
    if (*stop == '<') {
        state_ = lessThanState;
    } else {
        EmitReplacementCharacter();
    }
    return stop + 1;
}

// 13.2.5.3 RAWTEXT state
const char* Tokenizer::RawtextState(const char* p, const char* end) {
    return TextUntilLessThan(p, end, State::RawtextLessThanSign);
}

// 13.2.5.5 PLAINTEXT state
const char* Tokenizer::PlaintextState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    const char* stop = FindAnyOf2(p, end, '\0', '\0');
    EmitCharacters(p, stop);
    if (stop == end) return stop;
    EmitReplacementCharacter();
    return stop + 1;
}

// 13.2.5.9 RCDATA less-than sign state, 13.2.5.12 RAWTEXT less-than sign state
const char* Tokenizer::TextLessThanSignState(const char* p, const char* end, State self,
                                             State endTagOpen) {
    if (p < end && *p == '/') {
        temporaryBuffer_.clear();
        state_ = endTagOpen;
        return p + 1;
    }
    EmitByte('<');
    state_ = self;
    return p;
}

// 13.2.5.10 RCDATA end tag open state, 13.2.5.13 RAWTEXT end tag open state, and the same steps
// of 13.2.5.16 and 13.2.5.24 for script data.
const char* Tokenizer::TextEndTagOpenState(const char* p, const char* end, State self,
                                           State endTagName) {
    if (p < end && IsAsciiAlpha(*p)) {
        CreateTag(true);
        state_ = endTagName;
        return p;
    }
    EmitCharacters("</");
    state_ = self;
    return p;
}

// 13.2.5.11 RCDATA end tag name state, 13.2.5.14 RAWTEXT end tag name state, and the same steps
// of 13.2.5.17 and 13.2.5.25 for script data. Only the end tag of the element that switched to
// the text state ends the text; any other "</name" is text.
const char* Tokenizer::TextEndTagNameState(const char* p, const char* end, State self) {
    while (p < end && IsAsciiAlpha(*p)) {
        tagName_.push_back(ToAsciiLower(*p));
        temporaryBuffer_.push_back(*p);
        ++p;
    }
    if (p == end && !atEndOfInput_) return p;
    if (p < end && IsAppropriateEndTag()) {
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
    }
    EmitCharacters("</");
    EmitCopy(temporaryBuffer_);
    state_ = self;
    return p;
}

}  // namespace tolvane::html
