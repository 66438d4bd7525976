/*
 * Drives the tokenizer state machine over UTF-8 input and turns its progress into TokenSink calls.
 * Begin resets the per-document state. Feed or Tokenize normalizes newlines and hands a byte range
 * to Run, which calls Step, the dispatcher to the per-state functions, until the input runs out or
 * a lookahead suspends. Bytes a lookahead could not decide are kept in carry_ and joined with the
 * head of the next chunk, and Finish runs that tail with atEndOfInput_ set so the end-of-file
 * token comes out. Character data waits as one pending pointer range that is flushed before every
 * other token and at the end of every Run.
 */
#include "analysis/html/Tokenizer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "analysis/html/ByteScan.h"
#include "analysis/html/Newlines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvane::html {

namespace {

// Every byte value once, so a single character can be passed on as a view of static storage.
constexpr std::array<char, 256> MakeAllBytes() {
    std::array<char, 256> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    return bytes;
}
// Because the bytes sit in order, EmitByte('a') followed by EmitByte('b') gives adjacent ranges,
// &kAllBytes['a'] + 1 == &kAllBytes['b'], so EmitCharacters joins them into one view "ab" of this
// static array.
constexpr std::array<char, 256> kAllBytes = MakeAllBytes();

// The longest lookahead a state needs: "&", a 32-byte reference name and the byte after it. A
// carried tail is joined with this many bytes of the next chunk, so the run that follows always
// ends past the carried bytes when the chunk is longer.
constexpr std::size_t kJoinBytes = 64;

// A new attribute's name is compared with up to this many earlier names of its tag one by one.
constexpr std::size_t kComparedAttributes = 16;

}  // namespace

void Tokenizer::Begin(TokenSink& sink, const TokenizerStart& start) {
    // The sink must outlive the document; every emit goes through this pointer until the next
    // Begin.
    sink_ = &sink;
    switch (start.state) {
        case InitialState::Data:
            state_ = State::Data;
            break;
        case InitialState::Rcdata:
            state_ = State::Rcdata;
            break;
        case InitialState::Rawtext:
            state_ = State::Rawtext;
            break;
        case InitialState::ScriptData:
            state_ = State::ScriptData;
            break;
        case InitialState::Plaintext:
            state_ = State::Plaintext;
            break;
        case InitialState::CdataSection:
            state_ = State::CdataSection;
            break;
    }
    // The return state is set before a character reference is entered, so this value only matters
    // if a document begins inside one, which no InitialState allows.
    returnState_ = State::Data;
    followStartTags_ = start.followStartTags;
    // Clearing this is what lets Feed and Finish act; before the first Begin it is true and both
    // return at once.
    atEndOfInput_ = false;
    endOfFileEmitted_ = false;
    suspended_ = false;
    skipLeadingLineFeed_ = false;
    // Pending characters of a previous document are dropped here, not sent to the new sink.
    charactersBegin_ = charactersEnd_ = nullptr;
    // Copied because start.lastStartTag is a view that need not outlive this call.
    lastStartTag_.assign(start.lastStartTag);
    carry_.clear();
}

void Tokenizer::Feed(std::string_view chunk) {
    // After Finish or Tokenize every further chunk is ignored until the next Begin.
    if (atEndOfInput_) return;
    // The view may now point into normalized_ rather than the caller's text; it stays valid only
    // until the next NormalizeNewlines.
    chunk = NormalizeNewlines(chunk);
    if (chunk.empty()) return;
    // Without a carried tail the chunk is tokenized in place, with no copy.
    if (carry_.empty()) {
        FeedWithoutCarry(chunk);
        return;
    }
    const std::size_t carried = carry_.size();
    // Only the head of the chunk is copied. For example, a carried "&am" of 3 bytes and a
    // 1000-byte chunk give a 67-byte joined_, which the lookahead that stopped at "&" can then
    // finish.
    const std::size_t taken = std::min(chunk.size(), kJoinBytes);
    joined_.assign(carry_);
    joined_.append(chunk.data(), taken);
    carry_.clear();
    const char* begin = joined_.data();
    const char* end = begin + joined_.size();
    // Run flushes pending characters before it returns, so no view into joined_ survives its reuse
    // by the next Feed.
    const char* stop = Run(begin, end);
    // When the whole chunk fit into joined_, its undecided rest becomes the new carry and nothing
    // of the chunk is left to read.
    if (taken == chunk.size()) {
        carry_.assign(stop, end);
        return;
    }
    // Run returned a point inside joined_; subtracting the carried bytes maps it back into the
    // chunk. In the example above, a stop 60 bytes into joined_ resumes the chunk at offset 57.
    const auto used = static_cast<std::size_t>(stop - begin);
    assert(used >= carried);
    // The kJoinBytes lookahead bound makes the run end past the carried bytes, so the offset
    // cannot go below zero.
    FeedWithoutCarry(chunk.substr(used - carried));
}

void Tokenizer::FeedWithoutCarry(std::string_view chunk) {
    const char* end = chunk.data() + chunk.size();
    const char* stop = Run(chunk.data(), end);
    // A lookahead that ran into the chunk's end leaves the bytes from stop onward; they are copied
    // because the chunk's storage belongs to the caller.
    carry_.assign(stop, end);
}

void Tokenizer::Finish() {
    if (atEndOfInput_) return;
    atEndOfInput_ = true;
    // Swapping moves the carried bytes into joined_ without a copy, and carry_ keeps the other
    // buffer's capacity.
    joined_.swap(carry_);
    carry_.clear();
    // With atEndOfInput_ set, Run keeps stepping at the end of the input until the end-of-file
    // token is emitted.
    Run(joined_.data(), joined_.data() + joined_.size());
}

void Tokenizer::Tokenize(std::string_view document, TokenSink& sink, const TokenizerStart& start) {
    Begin(sink, start);
    std::string_view text = NormalizeNewlines(document);
    // Set before Run so no lookahead answers NeedMore: the whole document is present, and nothing
    // needs to be carried.
    atEndOfInput_ = true;
    Run(text.data(), text.data() + text.size());
}

// 13.2.3.5 Preprocessing the input stream: CR LF and lone CR become LF. A chunk ending in CR
// leaves a note to drop an LF that begins the next one. Text without CR is used in place;
// otherwise it is copied once.
std::string_view Tokenizer::NormalizeNewlines(std::string_view chunk) {
    // The flag survives an empty chunk, so the LF after a CR is still dropped when an empty chunk
    // comes between them.
    if (skipLeadingLineFeed_ && !chunk.empty()) {
        skipLeadingLineFeed_ = false;
        // The CR that ended the previous chunk was already turned into LF, so this LF would make a
        // second newline. For example, "a\r" then "\nb" give "a\n" and "b".
        if (chunk.front() == '\n') chunk.remove_prefix(1);
    }
    // Fast path: a chunk with no CR at all is returned unchanged and is not copied.
    const auto* firstCr = static_cast<const char*>(std::memchr(chunk.data(), '\r', chunk.size()));
    if (firstCr == nullptr) return chunk;
    // Grown only, never cleared, so the bytes are not zeroed again for every chunk.
    if (normalized_.size() < chunk.size()) normalized_.resize(chunk.size());
    // The output is never longer than the input, so a buffer the size of the chunk is enough.
    const std::size_t written = CompactNewlines(chunk.data(), chunk.size(), normalized_.data());
    // Checked on the original chunk, whose last byte tells whether a CR LF pair may be split
    // across chunks.
    if (chunk.back() == '\r') skipLeadingLineFeed_ = true;
    return std::string_view(normalized_.data(), written);
}

// Runs the states over [p, end); returns where a lookahead stopped for more input, else end.
const char* Tokenizer::Run(const char* p, const char* end) {
    // Cleared on every call: a suspension only stops the run in which the lookahead lacked input.
    suspended_ = false;
    // At the end of input a state is still stepped with p == end, so that it can finish its token
    // and lead to the end-of-file token.
    while (!suspended_ && (p < end || (atEndOfInput_ && !endOfFileEmitted_)))
        p = Step(p, end);
    // Characters may point into joined_, normalized_ or the caller's chunk, which may change after
    // this call, so they are passed on now.
    FlushCharacters();
    return p;
}

Tokenizer::Lookahead Tokenizer::LookFor(const char* p, const char* end, std::string_view literal,
                                        bool ignoreCase) const {
    // Compares only what is present. For example, "DOC" before end against the literal "doctype"
    // gives 3.
    const std::size_t available = std::min(static_cast<std::size_t>(end - p), literal.size());
    for (std::size_t i = 0; i < available; ++i) {
        // Only the input is lowered, so a literal meant to match without regard to case must
        // itself be written in lower case.
        const char c = ignoreCase ? ToAsciiLower(p[i]) : p[i];
        // A mismatch within the available bytes is final, even when more input could follow.
        if (c != literal[i]) return Lookahead::NoMatch;
    }
    if (available == literal.size()) return Lookahead::Match;
    // A prefix that matched but was cut short by the end of the chunk can still match once more
    // input arrives, but never at the end of input.
    return atEndOfInput_ ? Lookahead::NoMatch : Lookahead::NeedMore;
}

// One state's handling of the input at p, which is end only at the end of the input.
const char* Tokenizer::Step(const char* p, const char* end) {
    // Families of states share one function, given the state to return to, the next state, the
    // quote or whether the identifier is the system one.
    switch (state_) {
        case State::Data:
            return DataState(p, end);
        case State::Rcdata:
            return RcdataState(p, end);
        case State::Rawtext:
            return RawtextState(p, end);
        case State::ScriptData:
            return ScriptDataState(p, end);
        case State::Plaintext:
            return PlaintextState(p, end);
        case State::TagOpen:
            return TagOpenState(p, end);
        case State::EndTagOpen:
            return EndTagOpenState(p, end);
        case State::TagName:
            return TagNameState(p, end);
        case State::RcdataLessThanSign:
            return TextLessThanSignState(p, end, State::Rcdata, State::RcdataEndTagOpen);
        case State::RcdataEndTagOpen:
            return TextEndTagOpenState(p, end, State::Rcdata, State::RcdataEndTagName);
        case State::RcdataEndTagName:
            return TextEndTagNameState(p, end, State::Rcdata);
        case State::RawtextLessThanSign:
            return TextLessThanSignState(p, end, State::Rawtext, State::RawtextEndTagOpen);
        case State::RawtextEndTagOpen:
            return TextEndTagOpenState(p, end, State::Rawtext, State::RawtextEndTagName);
        case State::RawtextEndTagName:
            return TextEndTagNameState(p, end, State::Rawtext);
        case State::ScriptDataLessThanSign:
            return ScriptDataLessThanSignState(p, end);
        case State::ScriptDataEndTagOpen:
            return TextEndTagOpenState(p, end, State::ScriptData, State::ScriptDataEndTagName);
        case State::ScriptDataEndTagName:
            return TextEndTagNameState(p, end, State::ScriptData);
        case State::ScriptDataEscapeStart:
            return ScriptDataEscapeStartState(p, end);
        case State::ScriptDataEscapeStartDash:
            return ScriptDataEscapeStartDashState(p, end);
        case State::ScriptDataEscaped:
            return ScriptDataEscapedState(p, end);
        case State::ScriptDataEscapedDash:
            return ScriptDataEscapedDashState(p, end);
        case State::ScriptDataEscapedDashDash:
            return ScriptDataEscapedDashDashState(p, end);
        case State::ScriptDataEscapedLessThanSign:
            return ScriptDataEscapedLessThanSignState(p, end);
        case State::ScriptDataEscapedEndTagOpen:
            return TextEndTagOpenState(p, end, State::ScriptDataEscaped,
                                       State::ScriptDataEscapedEndTagName);
        case State::ScriptDataEscapedEndTagName:
            return TextEndTagNameState(p, end, State::ScriptDataEscaped);
        case State::ScriptDataDoubleEscapeStart:
            return ScriptDataDoubleEscapeStartState(p, end);
        case State::ScriptDataDoubleEscaped:
            return ScriptDataDoubleEscapedState(p, end);
        case State::ScriptDataDoubleEscapedDash:
            return ScriptDataDoubleEscapedDashState(p, end);
        case State::ScriptDataDoubleEscapedDashDash:
            return ScriptDataDoubleEscapedDashDashState(p, end);
        case State::ScriptDataDoubleEscapedLessThanSign:
            return ScriptDataDoubleEscapedLessThanSignState(p, end);
        case State::ScriptDataDoubleEscapeEnd:
            return ScriptDataDoubleEscapeEndState(p, end);
        case State::BeforeAttributeName:
            return BeforeAttributeNameState(p, end);
        case State::AttributeName:
            return AttributeNameState(p, end);
        case State::AfterAttributeName:
            return AfterAttributeNameState(p, end);
        case State::BeforeAttributeValue:
            return BeforeAttributeValueState(p, end);
        case State::AttributeValueDoubleQuoted:
            return AttributeValueQuotedState(p, end, '"');
        case State::AttributeValueSingleQuoted:
            return AttributeValueQuotedState(p, end, '\'');
        case State::AttributeValueUnquoted:
            return AttributeValueUnquotedState(p, end);
        case State::AfterAttributeValueQuoted:
            return AfterAttributeValueQuotedState(p, end);
        case State::SelfClosingStartTag:
            return SelfClosingStartTagState(p, end);
        case State::BogusComment:
            return BogusCommentState(p, end);
        case State::MarkupDeclarationOpen:
            return MarkupDeclarationOpenState(p, end);
        case State::CommentStart:
            return CommentStartState(p, end);
        case State::CommentStartDash:
            return CommentStartDashState(p, end);
        case State::Comment:
            return CommentState(p, end);
        case State::CommentLessThanSign:
            return CommentLessThanSignState(p, end);
        case State::CommentLessThanSignBang:
            return CommentLessThanSignBangState(p, end);
        case State::CommentLessThanSignBangDash:
            return CommentLessThanSignBangDashState(p, end);
        case State::CommentLessThanSignBangDashDash:
            return CommentLessThanSignBangDashDashState(p, end);
        case State::CommentEndDash:
            return CommentEndDashState(p, end);
        case State::CommentEnd:
            return CommentEndState(p, end);
        case State::CommentEndBang:
            return CommentEndBangState(p, end);
        case State::Doctype:
            return DoctypeState(p, end);
        case State::BeforeDoctypeName:
            return BeforeDoctypeNameState(p, end);
        case State::DoctypeName:
            return DoctypeNameState(p, end);
        case State::AfterDoctypeName:
            return AfterDoctypeNameState(p, end);
        case State::AfterDoctypePublicKeyword:
            return AfterDoctypeKeywordState(p, end, false);
        case State::BeforeDoctypePublicIdentifier:
            return BeforeDoctypeIdentifierState(p, end, false);
        case State::DoctypePublicIdentifierDoubleQuoted:
            return DoctypeIdentifierQuotedState(p, end, false, '"');
        case State::DoctypePublicIdentifierSingleQuoted:
            return DoctypeIdentifierQuotedState(p, end, false, '\'');
        case State::AfterDoctypePublicIdentifier:
            return AfterDoctypePublicIdentifierState(p, end);
        case State::BetweenDoctypePublicAndSystemIdentifiers:
            return BetweenDoctypePublicAndSystemIdentifiersState(p, end);
        case State::AfterDoctypeSystemKeyword:
            return AfterDoctypeKeywordState(p, end, true);
        case State::BeforeDoctypeSystemIdentifier:
            return BeforeDoctypeIdentifierState(p, end, true);
        case State::DoctypeSystemIdentifierDoubleQuoted:
            return DoctypeIdentifierQuotedState(p, end, true, '"');
        case State::DoctypeSystemIdentifierSingleQuoted:
            return DoctypeIdentifierQuotedState(p, end, true, '\'');
        case State::AfterDoctypeSystemIdentifier:
            return AfterDoctypeSystemIdentifierState(p, end);
        case State::BogusDoctype:
            return BogusDoctypeState(p, end);
        case State::CdataSection:
            return CdataSectionState(p, end);
        case State::CdataSectionBracket:
            return CdataSectionBracketState(p, end);
        case State::CdataSectionEnd:
            return CdataSectionEndState(p, end);
        case State::CharacterReference:
            return CharacterReferenceState(p, end);
        case State::NamedCharacterReference:
            return NamedCharacterReferenceState(p, end);
        case State::AmbiguousAmpersand:
            return AmbiguousAmpersandState(p, end);
        case State::NumericCharacterReference:
            return NumericCharacterReferenceState(p, end);
        case State::HexadecimalCharacterReferenceStart:
            return NumericCharacterReferenceStartState(p, end, true);
        case State::DecimalCharacterReferenceStart:
            return NumericCharacterReferenceStartState(p, end, false);
        case State::HexadecimalCharacterReference:
            return NumericCharacterReferenceDigitsState(p, end, true);
        case State::DecimalCharacterReference:
            return NumericCharacterReferenceDigitsState(p, end, false);
        case State::NumericCharacterReferenceEnd:
            return NumericCharacterReferenceEndState(p);
    }
    return p;
}

void Tokenizer::EmitCharacters(const char* begin, const char* end) {
    if (begin == end) return;
    // A piece that starts exactly where the pending one ends extends it, so a run of text in one
    // buffer reaches the sink as one call.
    if (begin == charactersEnd_) {
        charactersEnd_ = end;
        return;
    }
    // Text that is not adjacent ends the pending piece, which keeps character data in document
    // order.
    FlushCharacters();
    charactersBegin_ = begin;
    charactersEnd_ = end;
}

// The text must stay valid until the next flush; it is held as a pointer range, not copied.
void Tokenizer::EmitCharacters(std::string_view stableText) {
    EmitCharacters(stableText.data(), stableText.data() + stableText.size());
}

void Tokenizer::EmitByte(unsigned char byte) {
    EmitCharacters(&kAllBytes[byte], &kAllBytes[byte] + 1);
}

void Tokenizer::EmitReplacementCharacter() {
    EmitCharacters(kReplacementCharacter);
}

// For text in a buffer that will be overwritten: pending characters go out first, then this text
// at once, so both keep their order.
void Tokenizer::EmitCopy(std::string_view transientText) {
    FlushCharacters();
    if (!transientText.empty()) sink_->OnCharacters(transientText);
}

void Tokenizer::FlushCharacters() {
    if (charactersBegin_ == charactersEnd_) return;
    sink_->OnCharacters(std::string_view(
        charactersBegin_, static_cast<std::size_t>(charactersEnd_ - charactersBegin_)));
    // Resetting to null keeps a later piece that begins at the old end from extending a range
    // whose bytes were already sent.
    charactersBegin_ = charactersEnd_ = nullptr;
}

void Tokenizer::EmitEndOfFile() {
    // Flushing first puts the last character data before the end-of-file call.
    FlushCharacters();
    // Set before the sink call; this is what ends the loop in Run.
    endOfFileEmitted_ = true;
    sink_->OnEndOfFile();
}

void Tokenizer::CreateTag(bool endTag) {
    endTag_ = endTag;
    tagName_.clear();
    selfClosing_ = false;
    dropCurrentAttribute_ = false;
    attributeCount_ = 0;
    // The attribute slots and their strings are kept; only the count is reset, so buffers keep
    // their capacity across tags.
    attributeNames_.Reset();
}

void Tokenizer::StartAttribute() {
    // A slot marked as a duplicate is handed out again, so the dropped attribute never reaches the
    // sink and earlier slots hold only distinct names.
    if (dropCurrentAttribute_) {
        --attributeCount_;
        dropCurrentAttribute_ = false;
    }
    // The vector grows only when every slot is in use; otherwise an old slot is cleared and
    // reused.
    if (attributeCount_ == attributes_.size()) attributes_.emplace_back();
    Attribute& attribute = attributes_[attributeCount_++];
    attribute.name.clear();
    attribute.value.clear();
}

// On leaving the attribute name state an attribute whose name the tag already has is marked; it
// is still read but then dropped, so the first of the same name wins. A new name is compared
// with each of a few earlier ones; past those the name index answers, since comparing with
// every earlier one would make a tag of n attributes cost n * n.
void Tokenizer::LeaveAttributeName() {
    const std::string& name = CurrentAttribute().name;
    // The current attribute is the last slot, so the names before it are the count minus one.
    const std::size_t earlier = attributeCount_ - 1;
    // For example, the eighteenth attribute has 17 earlier names and is answered by the index,
    // while the seventeenth is compared with its 16 one by one.
    if (earlier > kComparedAttributes) {
        dropCurrentAttribute_ = !attributeNames_.AddIfNew(
            std::span<const Attribute>(attributes_.data(), attributeCount_));
        return;
    }
    for (std::size_t i = 0; i < earlier; ++i) {
        if (attributes_[i].name == name) {
            dropCurrentAttribute_ = true;
            return;
        }
    }
}

bool Tokenizer::IsAppropriateEndTag() const {
    // With no start tag recorded, no end tag is appropriate, so "</>" text stays text in RCDATA,
    // RAWTEXT and script data.
    return !lastStartTag_.empty() && tagName_ == lastStartTag_;
}

void Tokenizer::EmitTag() {
    // Flushing first sends the text before the tag ahead of it.
    FlushCharacters();
    // The last attribute may have been marked when its name was left but never replaced by a
    // StartAttribute; it is dropped here.
    if (dropCurrentAttribute_) {
        --attributeCount_;
        dropCurrentAttribute_ = false;
    }
    if (endTag_) {
        // End tags reach the sink by name only; attributes read in them are discarded.
        sink_->OnEndTag(tagName_);
        return;
    }
    StartTag tag;
    tag.name = tagName_;
    // The span and the name are views into member buffers, valid only during OnStartTag.
    tag.attributes = std::span<const Attribute>(attributes_.data(), attributeCount_);
    tag.selfClosing = selfClosing_;
    sink_->OnStartTag(tag);
    // Following start tags, the last start tag matters only in the text states it leads to,
    // which no other start tag can follow.
    if (!followStartTags_ || FollowStartTag()) lastStartTag_.assign(tagName_);
}

// The text states for the content of TITLE, STYLE and SCRIPT. A browser's tree builder would
// also read TEXTAREA, XMP, IFRAME, NOEMBED, NOFRAMES and PLAINTEXT as text, but a page keeps
// links and mailto captions in them (the NOFRAMES of a frameset page, an IFRAME's fallback), so
// they stay markup here. Returns whether the tag switched the state.
bool Tokenizer::FollowStartTag() {
    // The tag name is compared exactly; names are already lower case, so "TITLE" in the source
    // matches "title".
    const State before = state_;
    const std::string_view name = tagName_;
    if (name == "title")
        state_ = State::Rcdata;
    else if (name == "style")
        state_ = State::Rawtext;
    else if (name == "script")
        state_ = State::ScriptData;
    // Any other name leaves the state as it was and returns false, so the caller does not record
    // it as the last start tag.
    return state_ != before;
}

void Tokenizer::CreateComment() {
    commentData_.clear();
}

void Tokenizer::EmitComment() {
    // Pending characters go out first, so text before the comment reaches the sink before it.
    FlushCharacters();
    sink_->OnComment(commentData_);
}

void Tokenizer::CreateDoctype() {
    doctypeName_.clear();
    doctypePublicId_.clear();
    doctypeSystemId_.clear();
    // These flags keep a missing name or identifier apart from an empty one, which the cleared
    // strings alone cannot tell.
    doctypeHasName_ = false;
    doctypeHasPublicId_ = false;
    doctypeHasSystemId_ = false;
    doctypeForceQuirks_ = false;
}

void Tokenizer::EmitDoctype() {
    FlushCharacters();
    html::Doctype doctype;
    // Only set parts become views; each points into a member string and is valid only during
    // OnDoctype.
    if (doctypeHasName_) doctype.name = doctypeName_;
    if (doctypeHasPublicId_) doctype.publicId = doctypePublicId_;
    if (doctypeHasSystemId_) doctype.systemId = doctypeSystemId_;
    doctype.forceQuirks = doctypeForceQuirks_;
    sink_->OnDoctype(doctype);
}

std::optional<std::string_view> StartTag::FindAttribute(std::string_view attributeName) const {
    // A linear search returning the first match; duplicate names were already dropped, so the
    // first is the only one.
    for (const Attribute& attribute : attributes)
        if (attribute.name == attributeName) return attribute.value;
    return std::nullopt;
}

}  // namespace tolvane::html
