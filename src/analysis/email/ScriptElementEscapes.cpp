/*
 * Follows a byte stream across chunks to see whether it is inside a script element: a
 * case-insensitive "<script" start tag, its attributes with quotes honoured, then the body up to
 * "</script". Only the body goes through escapes_, and all other text passes through unchanged.
 * Feed returns either the chunk itself or a view of buffer_, which the next Feed or Finish clears.
 * Finish flushes what escapes_ still holds and resets the state for another stream.
 */
#include "analysis/email/ScriptElementEscapes.h"

#include <cstring>

#include "analysis/Ascii.h"

namespace tolvane {

namespace {

constexpr std::string_view kOpen = "<script";
constexpr std::string_view kClose = "</script";

// A tag name ends at white space, "/" or ">", so "<scripts" is not taken for a script tag.
bool EndsTagName(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '/' || c == '>';
}

}  // namespace

void ScriptElementEscapeStream::Reset() {
    state_ = State::Text;
    matched_ = 0;
    quote_ = 0;
    escapes_.Reset();
}

bool ScriptElementEscapeStream::Step(char c) {
    switch (state_) {
        case State::Text:
            // Once "<script" is fully matched, the next byte decides; if it does not end the name,
            // matching starts again from that byte.
            if (matched_ == kOpen.size()) {
                matched_ = 0;
                if (EndsTagName(c)) {
                    state_ = c == '>' ? State::Script : State::StartTag;
                    return false;
                }
            }
            if (ToAsciiLower(c) == kOpen[matched_]) {
                ++matched_;
            } else {
                // A "<" that breaks a partial match starts a new one, so "<<script" still matches.
                matched_ = c == '<' ? 1 : 0;
            }
            return false;
        case State::StartTag:
            // Inside a quoted attribute value, a ">" does not end the tag.
            if (quote_ != 0) {
                if (c == quote_) quote_ = 0;
            } else if (c == '"' || c == '\'') {
                quote_ = c;
            } else if (c == '>') {
                state_ = State::Script;
            }
            return false;
        case State::Script:
            if (matched_ == kClose.size()) {
                matched_ = 0;
                if (EndsTagName(c)) {
                    // Returning true tells Feed that the script body ended at this byte.
                    state_ = State::Text;
                    // The end tag's own ">" may open no other element.
                    return true;
                }
            }
            if (ToAsciiLower(c) == kClose[matched_]) {
                ++matched_;
            } else {
                matched_ = c == '<' ? 1 : 0;
            }
            return false;
    }
    return false;
}

std::size_t ScriptElementEscapeStream::NextStep(std::string_view chunk, std::size_t from) const {
    // Outside a start tag, only a "<" begins a match.
    if (state_ == State::StartTag || matched_ != 0) return from;
    // Outside a start tag, with nothing partly matched, only a "<" can move the state, so the
    // bytes before it are skipped.
    const void* open = std::memchr(chunk.data() + from, '<', chunk.size() - from);
    return open == nullptr ? chunk.size() : static_cast<const char*>(open) - chunk.data();
}

std::string_view ScriptElementEscapeStream::Feed(std::string_view chunk) {
    // Most chunks hold no backslash, and then only the state moves on.
    if (std::memchr(chunk.data(), '\\', chunk.size()) == nullptr && !escapes_.HoldsPart()) {
        for (std::size_t i = NextStep(chunk, 0); i < chunk.size(); i = NextStep(chunk, i + 1)) {
            Step(chunk[i]);
        }
        return chunk;
    }
    buffer_.clear();
    std::size_t runStart = 0;
    for (std::size_t i = NextStep(chunk, 0); i < chunk.size(); i = NextStep(chunk, i + 1)) {
        const State before = state_;
        if (Step(chunk[i])) {
            // The end tag's last byte is page text again.
            buffer_.append(escapes_.Feed(chunk.substr(runStart, i - runStart)));
            buffer_.append(escapes_.Finish());
            runStart = i;
        } else if (before != State::Script && state_ == State::Script) {
            // The start tag, up to and including its ">", is copied unchanged.
            buffer_.append(chunk.substr(runStart, i + 1 - runStart));
            runStart = i + 1;
        }
    }
    const std::string_view rest = chunk.substr(runStart);
    if (state_ == State::Script) {
        // A chunk that ends inside the body hands its rest to escapes_, which may hold part of it
        // until the next Feed.
        buffer_.append(escapes_.Feed(rest));
    } else {
        buffer_.append(rest);
    }
    return buffer_;
}

std::string_view ScriptElementEscapeStream::Finish() {
    buffer_.clear();
    // Outside a script there is nothing to flush, and the result is empty.
    if (state_ == State::Script) buffer_.assign(escapes_.Finish());
    Reset();
    return buffer_;
}

}  // namespace tolvane
