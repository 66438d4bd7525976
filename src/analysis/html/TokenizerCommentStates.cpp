// Markup declarations, comments and CDATA sections (13.2.5.41-52, 13.2.5.69-71).
#include "analysis/html/ByteScan.h"
#include "analysis/html/Tokenizer.h"

namespace tolvane::html {

// 13.2.5.41 Bogus comment state
const char* Tokenizer::BogusCommentState(const char* p, const char* end) {
    // When no input is left on entry, the comment gathered so far is emitted before end of file,
    // so an unclosed "<?x" still yields a comment.
    if (p == end) {
        EmitComment();
        EmitEndOfFile();
        return p;
    }
    // Everything before the first ">" or NUL is comment text and is copied in one append.
    const char* stop = FindAnyOf2(p, end, '>', '\0');
    AppendRange(commentData_, p, stop);
    // No terminator in this chunk: the state stays BogusComment, so the next chunk keeps appending
    // to commentData_.
    if (stop == end) return stop;
    if (*stop == '>') {
        state_ = State::Data;
        EmitComment();
    } else {
        // A NUL becomes U+FFFD and the state stays, so scanning resumes after it.
        commentData_.append(kReplacementCharacter);
    }
    return stop + 1;
}

// 13.2.5.42 Markup declaration open state. With no foreign content, "[CDATA[" opens a bogus
// comment that holds it.
const char* Tokenizer::MarkupDeclarationOpenState(const char* p, const char* end) {
    // All three lookaheads are run before any decision, so a miss on one is not final while
    // another still returns NeedMore.
    const Lookahead dashes = LookFor(p, end, "--", false);
    if (dashes == Lookahead::Match) {
        CreateComment();
        state_ = State::CommentStart;
        return p + 2;
    }
    const Lookahead doctype = LookFor(p, end, "doctype", true);
    if (doctype == Lookahead::Match) {
        state_ = State::Doctype;
        return p + 7;
    }
    const Lookahead cdata = LookFor(p, end, "[CDATA[", false);
    if (cdata == Lookahead::Match) {
        CreateComment();
        // Example: "<![CDATA[x]]>" gives data "[CDATA[", BogusComment then adds "x]]" and emits at
        // the ">".
        commentData_.assign("[CDATA[");
        state_ = State::BogusComment;
        return p + 7;
    }
    // Suspending leaves p just after "!", so the whole lookahead is retried once more input has
    // arrived.
    if (dashes == Lookahead::NeedMore || doctype == Lookahead::NeedMore ||
        cdata == Lookahead::NeedMore) {
        suspended_ = true;
        return p;
    }
    // Nothing is consumed; BogusComment takes the current byte as the first byte of the data.
    CreateComment();
    state_ = State::BogusComment;
    return p;
}

// 13.2.5.43 Comment start state
const char* Tokenizer::CommentStartState(const char* p, const char* end) {
    // Example: "<!--->" reaches here at "-", goes to CommentStartDash, whose ">" emits an empty
    // comment.
    if (p < end && *p == '-') {
        state_ = State::CommentStartDash;
        return p + 1;
    }
    if (p < end && *p == '>') {
        state_ = State::Data;
        EmitComment();
        return p + 1;
    }
    state_ = State::Comment;
    return p;
}

// 13.2.5.44 Comment start dash state
const char* Tokenizer::CommentStartDashState(const char* p, const char* end) {
    if (p == end) {
        EmitComment();
        EmitEndOfFile();
        return p;
    }
    if (*p == '-') {
        state_ = State::CommentEnd;
        return p + 1;
    }
    if (*p == '>') {
        state_ = State::Data;
        EmitComment();
        return p + 1;
    }
    // The dash seen was not the start of "--", so it is put into the data before the byte is
    // reconsumed.
    commentData_.push_back('-');
    state_ = State::Comment;
    return p;
}

// 13.2.5.45 Comment state
const char* Tokenizer::CommentState(const char* p, const char* end) {
    if (p == end) {
        EmitComment();
        EmitEndOfFile();
        return p;
    }
    // Stops at "<" (a possible nested "<!--"), "-" (a possible end) or NUL; all other bytes are
    // appended in bulk.
    const char* stop = FindAnyOf3(p, end, '<', '-', '\0');
    AppendRange(commentData_, p, stop);
    if (stop == end) return stop;
    if (*stop == '<') {
        commentData_.push_back('<');
        state_ = State::CommentLessThanSign;
    } else if (*stop == '-') {
        // The dash is held back until CommentEndDash knows whether a second one follows.
        state_ = State::CommentEndDash;
    } else {
        commentData_.append(kReplacementCharacter);
    }
    return stop + 1;
}

// 13.2.5.46 Comment less-than sign state
const char* Tokenizer::CommentLessThanSignState(const char* p, const char* end) {
    if (p < end && *p == '!') {
        commentData_.push_back('!');
        state_ = State::CommentLessThanSignBang;
        return p + 1;
    }
    // In runs such as "<<<!", each "<" is appended and the state stays, so the last one can still
    // begin "<!".
    if (p < end && *p == '<') {
        commentData_.push_back('<');
        return p + 1;
    }
    state_ = State::Comment;
    return p;
}

// 13.2.5.47 Comment less-than sign bang state
const char* Tokenizer::CommentLessThanSignBangState(const char* p, const char* end) {
    if (p < end && *p == '-') {
        state_ = State::CommentLessThanSignBangDash;
        return p + 1;
    }
    state_ = State::Comment;
    return p;
}

// 13.2.5.48 Comment less-than sign bang dash state
const char* Tokenizer::CommentLessThanSignBangDashState(const char* p, const char* end) {
    if (p < end && *p == '-') {
        state_ = State::CommentLessThanSignBangDashDash;
        return p + 1;
    }
    // Example: "<!-x" comes to CommentEndDash at "x", which appends the held "-" and returns to
    // Comment, giving data "<!-x".
    state_ = State::CommentEndDash;
    return p;
}

// 13.2.5.49 Comment less-than sign bang dash dash state. A nested "<!--" is only a parse error,
// so every case goes on in the comment end state.
const char* Tokenizer::CommentLessThanSignBangDashDashState(const char* p, const char*) {
    // Nothing is read, so the next byte is judged as if after "--": a ">" ends the comment.
    state_ = State::CommentEnd;
    return p;
}

// 13.2.5.50 Comment end dash state
const char* Tokenizer::CommentEndDashState(const char* p, const char* end) {
    if (p == end) {
        EmitComment();
        EmitEndOfFile();
        return p;
    }
    if (*p == '-') {
        state_ = State::CommentEnd;
        return p + 1;
    }
    commentData_.push_back('-');
    state_ = State::Comment;
    return p;
}

// 13.2.5.51 Comment end state
const char* Tokenizer::CommentEndState(const char* p, const char* end) {
    if (p == end) {
        EmitComment();
        EmitEndOfFile();
        return p;
    }
    switch (*p) {
        case '>':
            state_ = State::Data;
            EmitComment();
            return p + 1;
        case '!':
            state_ = State::CommentEndBang;
            return p + 1;
        case '-':
            // Each extra dash adds one "-" while "--" stays pending, so "a--->" gives data "a-".
            commentData_.push_back('-');
            return p + 1;
        default:
            // The pending "--" did not close the comment, so it is put back into the data before
            // reconsuming.
            commentData_.append("--");
            state_ = State::Comment;
            return p;
    }
}

// 13.2.5.52 Comment end bang state
const char* Tokenizer::CommentEndBangState(const char* p, const char* end) {
    if (p == end) {
        EmitComment();
        EmitEndOfFile();
        return p;
    }
    if (*p == '-') {
        // The "--!" goes into the data and the new dash may start a fresh "--".
        commentData_.append("--!");
        state_ = State::CommentEndDash;
        return p + 1;
    }
    if (*p == '>') {
        state_ = State::Data;
        EmitComment();
        return p + 1;
    }
    commentData_.append("--!");
    state_ = State::Comment;
    return p;
}

// 13.2.5.69 CDATA section state. U+0000 is passed on as it stands.
const char* Tokenizer::CdataSectionState(const char* p, const char* end) {
    // Characters already went out as they were read, so only end of file is left to emit.
    if (p == end) {
        EmitEndOfFile();
        return p;
    }
    // Both targets are "]", so this finds the first bracket; the text before it is emitted at
    // once.
    const char* stop = FindAnyOf2(p, end, ']', ']');
    EmitCharacters(p, stop);
    if (stop == end) return stop;
    state_ = State::CdataSectionBracket;
    return stop + 1;
}

// 13.2.5.70 CDATA section bracket state
const char* Tokenizer::CdataSectionBracketState(const char* p, const char* end) {
    if (p < end && *p == ']') {
        state_ = State::CdataSectionEnd;
        return p + 1;
    }
    EmitByte(']');
    state_ = State::CdataSection;
    return p;
}

// 13.2.5.71 CDATA section end state
const char* Tokenizer::CdataSectionEndState(const char* p, const char* end) {
    if (p < end && *p == ']') {
        // In "]]]>", each extra bracket emits one "]" and keeps the state, so only the last two
        // close the section.
        EmitByte(']');
        return p + 1;
    }
    if (p < end && *p == '>') {
        state_ = State::Data;
        return p + 1;
    }
    // Two brackets not followed by ">" are emitted as text and the byte is reconsumed.
    EmitCharacters("]]");
    state_ = State::CdataSection;
    return p;
}

}  // namespace tolvane::html
