// The DOCTYPE states (13.2.5.53-68).
#include "analysis/html/ByteScan.h"
#include "analysis/html/Tokenizer.h"

using namespace std::string_view_literals;

namespace tolvane::html {

namespace {

// Whitespace, ">" and NUL end a name; the sv literal's length counts the embedded NUL, so the
// table includes it.
constexpr ByteTable kEndsDoctypeName{"\t\n\f >\0"sv};

// Stops at the first non-whitespace byte or at the end; callers must tell the end of a chunk from
// the end of input.
const char* SkipWhitespace(const char* p, const char* end) {
    while (p < end && IsHtmlWhitespace(*p))
        ++p;
    return p;
}

}  // namespace

// A DOCTYPE cut short by ">" or by the end of the input sets the force-quirks flag.
void Tokenizer::EmitQuirkyDoctype() {
    // The flag is set before EmitDoctype so that the emitted token carries it.
    doctypeForceQuirks_ = true;
    EmitDoctype();
}

// 13.2.5.53 DOCTYPE state
const char* Tokenizer::DoctypeState(const char* p, const char* end) {
    // With nothing left on entry, an empty DOCTYPE is created only to be emitted with
    // force-quirks, then end of file.
    if (p == end) {
        CreateDoctype();
        EmitQuirkyDoctype();
        EmitEndOfFile();
        return p;
    }
    state_ = State::BeforeDoctypeName;
    // One leading whitespace byte is consumed; any other byte, ">" included, is reconsumed by
    // BeforeDoctypeName.
    return IsHtmlWhitespace(*p) ? p + 1 : p;
}

// 13.2.5.54 Before DOCTYPE name state
const char* Tokenizer::BeforeDoctypeNameState(const char* p, const char* end) {
    // Whitespace may run to the end of the chunk; only if atEndOfInput_ is set is a nameless
    // quirky DOCTYPE emitted, otherwise this state resumes on the next chunk.
    p = SkipWhitespace(p, end);
    if (p == end) {
        if (atEndOfInput_) {
            CreateDoctype();
            EmitQuirkyDoctype();
            EmitEndOfFile();
        }
        return p;
    }
    // The token is created only after a non-whitespace byte, so whitespace split across chunks
    // cannot create it twice.
    CreateDoctype();
    if (*p == '>') {
        state_ = State::Data;
        EmitQuirkyDoctype();
        return p + 1;
    }
    // The name counts as present even when its only content is a replacement character.
    doctypeHasName_ = true;
    if (*p == '\0')
        doctypeName_.append(kReplacementCharacter);
    else
        doctypeName_.push_back(ToAsciiLower(*p));
    state_ = State::DoctypeName;
    return p + 1;
}

// 13.2.5.55 DOCTYPE name state
const char* Tokenizer::DoctypeNameState(const char* p, const char* end) {
    if (p == end) {
        EmitQuirkyDoctype();
        EmitEndOfFile();
        return p;
    }
    // Copies the name up to whitespace, ">" or NUL, lowering ASCII capitals: "HTML>" adds "html"
    // and stops at ">".
    const char* stop = FindInTable(p, end, kEndsDoctypeName);
    for (const char* c = p; c < stop; ++c)
        doctypeName_.push_back(ToAsciiLower(*c));
    // No terminator in this chunk: the state stays DoctypeName and the next chunk continues the
    // name.
    if (stop == end) return stop;
    if (*stop == '>') {
        state_ = State::Data;
        // A name ended by ">" makes a complete DOCTYPE, so force-quirks is not set.
        EmitDoctype();
    } else if (*stop == '\0') {
        doctypeName_.append(kReplacementCharacter);
    } else {
        state_ = State::AfterDoctypeName;
    }
    return stop + 1;
}

// 13.2.5.56 After DOCTYPE name state
const char* Tokenizer::AfterDoctypeNameState(const char* p, const char* end) {
    p = SkipWhitespace(p, end);
    if (p == end) {
        if (atEndOfInput_) {
            EmitQuirkyDoctype();
            EmitEndOfFile();
        }
        return p;
    }
    if (*p == '>') {
        state_ = State::Data;
        EmitDoctype();
        return p + 1;
    }
    // Both keywords are tried before deciding: "pub" at the chunk end is NeedMore for public and a
    // miss for system, and suspending keeps p on "p" so the keyword is re-read whole.
    const Lookahead isPublic = LookFor(p, end, "public", true);
    if (isPublic == Lookahead::Match) {
        state_ = State::AfterDoctypePublicKeyword;
        return p + 6;
    }
    const Lookahead isSystem = LookFor(p, end, "system", true);
    if (isSystem == Lookahead::Match) {
        state_ = State::AfterDoctypeSystemKeyword;
        return p + 6;
    }
    if (isPublic == Lookahead::NeedMore || isSystem == Lookahead::NeedMore) {
        suspended_ = true;
        return p;
    }
    // Any other word, as in "html foo", makes the DOCTYPE quirky and the rest is skipped up to
    // ">".
    doctypeForceQuirks_ = true;
    state_ = State::BogusDoctype;
    return p;
}

// The presence flag and the cleared buffer mark the identifier as given even when it ends up
// empty; the quote picks which closing quote the next state waits for.
void Tokenizer::StartDoctypeIdentifier(bool system, char quote) {
    if (system) {
        doctypeHasSystemId_ = true;
        doctypeSystemId_.clear();
        state_ = quote == '"' ? State::DoctypeSystemIdentifierDoubleQuoted
                              : State::DoctypeSystemIdentifierSingleQuoted;
    } else {
        doctypeHasPublicId_ = true;
        doctypePublicId_.clear();
        state_ = quote == '"' ? State::DoctypePublicIdentifierDoubleQuoted
                              : State::DoctypePublicIdentifierSingleQuoted;
    }
}

// 13.2.5.57 After DOCTYPE public keyword state, 13.2.5.63 After DOCTYPE system keyword state
const char* Tokenizer::AfterDoctypeKeywordState(const char* p, const char* end, bool system) {
    // Unlike the states that skip whitespace first, reaching the end here emits at once without
    // checking atEndOfInput_.
    if (p == end) {
        EmitQuirkyDoctype();
        EmitEndOfFile();
        return p;
    }
    if (IsHtmlWhitespace(*p)) {
        state_ =
            system ? State::BeforeDoctypeSystemIdentifier : State::BeforeDoctypePublicIdentifier;
        return p + 1;
    }
    // Since the byte is not whitespace, the shared state skips nothing and handles a quote, ">" or
    // other byte the same way.
    return BeforeDoctypeIdentifierState(p, end, system);
}

// 13.2.5.58 Before DOCTYPE public identifier state, 13.2.5.64 Before DOCTYPE system identifier
// state. The keyword states above differ from these only in their parse errors.
const char* Tokenizer::BeforeDoctypeIdentifierState(const char* p, const char* end, bool system) {
    p = SkipWhitespace(p, end);
    if (p == end) {
        if (atEndOfInput_) {
            EmitQuirkyDoctype();
            EmitEndOfFile();
        }
        return p;
    }
    // The opening quote must also close the identifier, so in 'a"b' the double quote stays in the
    // value.
    if (*p == '"' || *p == '\'') {
        StartDoctypeIdentifier(system, *p);
        return p + 1;
    }
    // A ">" before any identifier, as in "<!DOCTYPE html public>", ends the DOCTYPE as quirky.
    if (*p == '>') {
        state_ = State::Data;
        EmitQuirkyDoctype();
        return p + 1;
    }
    doctypeForceQuirks_ = true;
    state_ = State::BogusDoctype;
    return p;
}

// 13.2.5.59-60 DOCTYPE public identifier (double-quoted / single-quoted) states, 13.2.5.65-66
// DOCTYPE system identifier (double-quoted / single-quoted) states
const char* Tokenizer::DoctypeIdentifierQuotedState(const char* p, const char* end, bool system,
                                                    char quote) {
    if (p == end) {
        EmitQuirkyDoctype();
        EmitEndOfFile();
        return p;
    }
    // The reference picks the target identifier, so one body serves all four quoted states.
    std::string& identifier = system ? doctypeSystemId_ : doctypePublicId_;
    const char* stop = FindAnyOf3(p, end, quote, '>', '\0');
    AppendRange(identifier, p, stop);
    if (stop == end) return stop;
    if (*stop == quote) {
        state_ = system ? State::AfterDoctypeSystemIdentifier : State::AfterDoctypePublicIdentifier;
    } else if (*stop == '>') {
        state_ = State::Data;
        // A ">" inside quotes ends the whole DOCTYPE as quirky, keeping what was read as the
        // identifier.
        EmitQuirkyDoctype();
    } else {
        identifier.append(kReplacementCharacter);
    }
    return stop + 1;
}

// 13.2.5.61 After DOCTYPE public identifier state
const char* Tokenizer::AfterDoctypePublicIdentifierState(const char* p, const char* end) {
    // Any other byte goes to the between state unconsumed, so in "\"a\"\"b\"" the second quote
    // still starts a system identifier.
    if (p < end && IsHtmlWhitespace(*p)) {
        state_ = State::BetweenDoctypePublicAndSystemIdentifiers;
        return p + 1;
    }
    return BetweenDoctypePublicAndSystemIdentifiersState(p, end);
}

// 13.2.5.62 Between DOCTYPE public and system identifiers state. The state above differs from
// this one only in its parse errors.
const char* Tokenizer::BetweenDoctypePublicAndSystemIdentifiersState(const char* p,
                                                                     const char* end) {
    p = SkipWhitespace(p, end);
    if (p == end) {
        if (atEndOfInput_) {
            EmitQuirkyDoctype();
            EmitEndOfFile();
        }
        return p;
    }
    if (*p == '>') {
        state_ = State::Data;
        EmitDoctype();
        return p + 1;
    }
    if (*p == '"' || *p == '\'') {
        // Only a system identifier can follow a public one, so true is passed.
        StartDoctypeIdentifier(true, *p);
        return p + 1;
    }
    doctypeForceQuirks_ = true;
    state_ = State::BogusDoctype;
    return p;
}

// 13.2.5.67 After DOCTYPE system identifier state. Other characters here do not set the
// force-quirks flag.
const char* Tokenizer::AfterDoctypeSystemIdentifierState(const char* p, const char* end) {
    p = SkipWhitespace(p, end);
    if (p == end) {
        if (atEndOfInput_) {
            EmitQuirkyDoctype();
            EmitEndOfFile();
        }
        return p;
    }
    if (*p == '>') {
        state_ = State::Data;
        EmitDoctype();
        return p + 1;
    }
    state_ = State::BogusDoctype;
    return p;
}

// 13.2.5.68 Bogus DOCTYPE state
const char* Tokenizer::BogusDoctypeState(const char* p, const char* end) {
    // At end of input the DOCTYPE keeps the force-quirks value it already had.
    if (p == end) {
        EmitDoctype();
        EmitEndOfFile();
        return p;
    }
    // Both targets are ">", so this finds the first ">"; the bytes before it are dropped, not
    // stored.
    const char* stop = FindAnyOf2(p, end, '>', '>');
    // Without ">" in this chunk every byte is discarded and the state stays BogusDoctype for the
    // next chunk.
    if (stop == end) return stop;
    state_ = State::Data;
    EmitDoctype();
    return stop + 1;
}

}  // namespace tolvane::html
