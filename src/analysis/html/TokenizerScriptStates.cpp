// The script data states (13.2.5.4, 13.2.5.15-31): the content of a SCRIPT element, with the
// "<!--" escape that keeps a "</script>" inside an HTML comment-like section from ending it.
#include "analysis/html/ByteScan.h"
#include "analysis/html/Tokenizer.h"

namespace tolvane::html {

namespace {

// True for the bytes after which a collected name such as "script" is complete; both double-escape
// states test with it.
constexpr bool EndsDoubleEscapeName(char c) {
    return IsHtmlWhitespace(c) || c == '/' || c == '>';
}

}  // namespace

// 13.2.5.4 Script data state
const char* Tokenizer::ScriptDataState(const char* p, const char* end) {
    return TextUntilLessThan(p, end, State::ScriptDataLessThanSign);
}

// 13.2.5.15 Script data less-than sign state
const char* Tokenizer::ScriptDataLessThanSignState(const char* p, const char* end) {
    // The buffer is cleared so that it starts empty for the end-tag-open state entered next.
    if (p < end && *p == '/') {
        temporaryBuffer_.clear();
        state_ = State::ScriptDataEndTagOpen;
        return p + 1;
    }
    if (p < end && *p == '!') {
        state_ = State::ScriptDataEscapeStart;
        // "<!" goes out as text at once; the escape states emit every byte they read, so they only
        // track whether "<!--" was written.
        EmitCharacters("<!");
        return p + 1;
    }
    // A "<" not followed by "/" or "!" is plain script text; the next byte is reconsumed in
    // ScriptData.
    EmitByte('<');
    state_ = State::ScriptData;
    return p;
}

// 13.2.5.18 Script data escape start state
const char* Tokenizer::ScriptDataEscapeStartState(const char* p, const char* end) {
    if (p < end && *p == '-') {
        state_ = State::ScriptDataEscapeStartDash;
        EmitCharacters(p, p + 1);
        return p + 1;
    }
    // Any byte other than "-" drops back unconsumed, so "<!x" stays plain script data.
    state_ = State::ScriptData;
    return p;
}

// 13.2.5.19 Script data escape start dash state
const char* Tokenizer::ScriptDataEscapeStartDashState(const char* p, const char* end) {
    if (p < end && *p == '-') {
        // The dash-dash state is entered directly, so an immediate ">" in "<!-->" returns to plain
        // script data.
        state_ = State::ScriptDataEscapedDashDash;
        EmitCharacters(p, p + 1);
        return p + 1;
    }
    state_ = State::ScriptData;
    return p;
}

// 13.2.5.20 Script data escaped state
const char* Tokenizer::ScriptDataEscapedState(const char* p, const char* end) {
    // With nothing left on entry only end of file is emitted, since the text has already been
    // passed on.
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    // Bytes other than "-", "<" and NUL pass through as text in one call.
    const char* stop = FindAnyOf3(p, end, '-', '<', '\0');
    EmitCharacters(p, stop);
    if (stop == end) return stop;
    if (*stop == '-') {
        state_ = State::ScriptDataEscapedDash;
        EmitCharacters(stop, stop + 1);
    } else if (*stop == '<') {
        // The "<" is held back here; the next state emits it unless "/" follows.
        state_ = State::ScriptDataEscapedLessThanSign;
    } else {
        // NUL is emitted as U+FFFD and the state stays Escaped.
        EmitReplacementCharacter();
    }
    return stop + 1;
}

// 13.2.5.21 Script data escaped dash state
const char* Tokenizer::ScriptDataEscapedDashState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    // Handled one byte at a time, since this dash may start the "-->" that ends the escape.
    switch (*p) {
        case '-':
            state_ = State::ScriptDataEscapedDashDash;
            EmitCharacters(p, p + 1);
            break;
        case '<':
            state_ = State::ScriptDataEscapedLessThanSign;
            break;
        case '\0':
            state_ = State::ScriptDataEscaped;
            EmitReplacementCharacter();
            break;
        default:
            state_ = State::ScriptDataEscaped;
            EmitCharacters(p, p + 1);
            break;
    }
    return p + 1;
}

// 13.2.5.22 Script data escaped dash dash state
const char* Tokenizer::ScriptDataEscapedDashDashState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    switch (*p) {
        // Extra dashes, as in "--->", are emitted and keep this state, so the ">" still ends the
        // escape.
        case '-':
            EmitCharacters(p, p + 1);
            break;
        case '<':
            state_ = State::ScriptDataEscapedLessThanSign;
            break;
        case '>':
            // Example: "<!-- x -->" returns to ScriptData at this ">", so later text is read by
            // the plain script states again.
            state_ = State::ScriptData;
            EmitCharacters(p, p + 1);
            break;
        case '\0':
            state_ = State::ScriptDataEscaped;
            EmitReplacementCharacter();
            break;
        default:
            state_ = State::ScriptDataEscaped;
            EmitCharacters(p, p + 1);
            break;
    }
    return p + 1;
}

// 13.2.5.23 Script data escaped less-than sign state
const char* Tokenizer::ScriptDataEscapedLessThanSignState(const char* p, const char* end) {
    // On "</" nothing is emitted here; the buffer is cleared for the name that follows.
    if (p < end && *p == '/') {
        temporaryBuffer_.clear();
        state_ = State::ScriptDataEscapedEndTagOpen;
        return p + 1;
    }
    // In every other case the held "<" is emitted first and the byte is reconsumed.
    EmitByte('<');
    if (p < end && IsAsciiAlpha(*p)) {
        // A letter may begin "script"; the buffer collects the name for that check.
        temporaryBuffer_.clear();
        state_ = State::ScriptDataDoubleEscapeStart;
    } else {
        state_ = State::ScriptDataEscaped;
    }
    return p;
}

// 13.2.5.26 Script data double escape start state
const char* Tokenizer::ScriptDataDoubleEscapeStartState(const char* p, const char* end) {
    const char* begin = p;
    // Letters are lowercased into the buffer but emitted as written, so "<SCRIPT" shows unchanged
    // yet still matches "script".
    while (p < end && IsAsciiAlpha(*p)) {
        temporaryBuffer_.push_back(ToAsciiLower(*p));
        ++p;
    }
    EmitCharacters(begin, p);
    // The chunk ended inside the name: the state stays and the buffer keeps the letters so far for
    // the next chunk.
    if (p == end && !atEndOfInput_) return p;
    if (p < end && EndsDoubleEscapeName(*p)) {
        // Example: "<!--<script>" has buffer "script" and ">" as the ender, so the double-escaped
        // state is entered; "<scripts " does not match and stays escaped.
        state_ = temporaryBuffer_ == "script" ? State::ScriptDataDoubleEscaped
                                              : State::ScriptDataEscaped;
        EmitCharacters(p, p + 1);
        return p + 1;
    }
    // Any other byte, or the end of input, leaves the name unmatched and is reconsumed in Escaped.
    state_ = State::ScriptDataEscaped;
    return p;
}

// 13.2.5.27 Script data double escaped state
const char* Tokenizer::ScriptDataDoubleEscapedState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    // Unlike the escaped state, "<" is emitted at once, since everything read in this mode is
    // passed on as text.
    const char* stop = FindAnyOf3(p, end, '-', '<', '\0');
    EmitCharacters(p, stop);
    if (stop == end) return stop;
    if (*stop == '-') {
        state_ = State::ScriptDataDoubleEscapedDash;
        EmitCharacters(stop, stop + 1);
    } else if (*stop == '<') {
        state_ = State::ScriptDataDoubleEscapedLessThanSign;
        EmitCharacters(stop, stop + 1);
    } else {
        EmitReplacementCharacter();
    }
    return stop + 1;
}

// 13.2.5.28 Script data double escaped dash state
const char* Tokenizer::ScriptDataDoubleEscapedDashState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    switch (*p) {
        case '-':
            state_ = State::ScriptDataDoubleEscapedDashDash;
            EmitCharacters(p, p + 1);
            break;
        case '<':
            state_ = State::ScriptDataDoubleEscapedLessThanSign;
            EmitCharacters(p, p + 1);
            break;
        case '\0':
            state_ = State::ScriptDataDoubleEscaped;
            EmitReplacementCharacter();
            break;
        default:
            state_ = State::ScriptDataDoubleEscaped;
            EmitCharacters(p, p + 1);
            break;
    }
    return p + 1;
}

// 13.2.5.29 Script data double escaped dash dash state
const char* Tokenizer::ScriptDataDoubleEscapedDashDashState(const char* p, const char* end) {
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    switch (*p) {
        case '-':
            EmitCharacters(p, p + 1);
            break;
        case '<':
            state_ = State::ScriptDataDoubleEscapedLessThanSign;
            EmitCharacters(p, p + 1);
            break;
        case '>':
            // Even from the double escape, "-->" returns straight to plain ScriptData.
            state_ = State::ScriptData;
            EmitCharacters(p, p + 1);
            break;
        case '\0':
            state_ = State::ScriptDataDoubleEscaped;
            EmitReplacementCharacter();
            break;
        default:
            state_ = State::ScriptDataDoubleEscaped;
            EmitCharacters(p, p + 1);
            break;
    }
    return p + 1;
}

// 13.2.5.30 Script data double escaped less-than sign state
const char* Tokenizer::ScriptDataDoubleEscapedLessThanSignState(const char* p, const char* end) {
    // The "/" is emitted as text and the buffer is cleared for the name that may end the double
    // escape.
    if (p < end && *p == '/') {
        temporaryBuffer_.clear();
        state_ = State::ScriptDataDoubleEscapeEnd;
        EmitCharacters(p, p + 1);
        return p + 1;
    }
    // Any byte but "/" is reconsumed as double-escaped text; the "<" has already gone out.
    state_ = State::ScriptDataDoubleEscaped;
    return p;
}

// 13.2.5.31 Script data double escape end state
const char* Tokenizer::ScriptDataDoubleEscapeEndState(const char* p, const char* end) {
    const char* begin = p;
    while (p < end && IsAsciiAlpha(*p)) {
        temporaryBuffer_.push_back(ToAsciiLower(*p));
        ++p;
    }
    EmitCharacters(begin, p);
    if (p == end && !atEndOfInput_) return p;
    if (p < end && EndsDoubleEscapeName(*p)) {
        // The test is the reverse of the start state: a matching "script" ends the double escape,
        // so "</script>" here stays text and the state goes back to Escaped.
        state_ = temporaryBuffer_ == "script" ? State::ScriptDataEscaped
                                              : State::ScriptDataDoubleEscaped;
        EmitCharacters(p, p + 1);
        return p + 1;
    }
    state_ = State::ScriptDataDoubleEscaped;
    return p;
}

}  // namespace tolvane::html
