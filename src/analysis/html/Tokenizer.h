#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/html/AttributeNameIndex.h"
#include "analysis/html/TokenSink.h"

namespace tolvane::html {

// The states a document may begin in; the tokenizer reaches all others by itself.
enum class InitialState : std::uint8_t {
    Data,
    Rcdata,
    Rawtext,
    ScriptData,
    Plaintext,
    CdataSection
};

struct TokenizerStart {
    InitialState state = InitialState::Data;
    // The name of the last start tag seen, for the "appropriate end tag" test; empty for none.
    std::string_view lastStartTag;
    // Switch to RCDATA after a TITLE start tag, to RAWTEXT after STYLE and to script data after
    // SCRIPT: the elements whose content the page readers read as a piece of its own kind. Every
    // other start tag, TEXTAREA, IFRAME or NOFRAMES included, leaves the tokenizer reading markup,
    // so links inside them are found. Only tests of the bare tokenizer turn this off.
    bool followStartTags = true;
};

// The tokenizer of the WHATWG HTML standard (13.2.5 Tokenization) over UTF-8 bytes, in one pass
// and without a tree; tokens go to a TokenSink. Input may come whole or in chunks of any size.
// One instance serves every document of its role: Begin resets it, buffers keep their capacity.
//
// Without a tree there is no foreign content, so "<![CDATA[" starts a bogus comment; the CDATA
// section state is reachable only as an initial state. Parse errors are not reported.
class Tokenizer {
  public:
    // Starts a document; whatever was left of the previous one is dropped.
    void Begin(TokenSink& sink, const TokenizerStart& start = {});
    // Chunks may split the text anywhere, also inside a UTF-8 sequence or a CR LF pair.
    void Feed(std::string_view chunk);
    // Ends the document: the rest of the input is read and OnEndOfFile called.
    void Finish();
    // Begin, the whole document and Finish, without the copying that chunks may need.
    void Tokenize(std::string_view document, TokenSink& sink, const TokenizerStart& start = {});

  private:
    enum class State : std::uint8_t {
        Data,
        Rcdata,
        Rawtext,
        ScriptData,
        Plaintext,
        TagOpen,
        EndTagOpen,
        TagName,
        RcdataLessThanSign,
        RcdataEndTagOpen,
        RcdataEndTagName,
        RawtextLessThanSign,
        RawtextEndTagOpen,
        RawtextEndTagName,
        ScriptDataLessThanSign,
        ScriptDataEndTagOpen,
        ScriptDataEndTagName,
        ScriptDataEscapeStart,
        ScriptDataEscapeStartDash,
        ScriptDataEscaped,
        ScriptDataEscapedDash,
        ScriptDataEscapedDashDash,
        ScriptDataEscapedLessThanSign,
        ScriptDataEscapedEndTagOpen,
        ScriptDataEscapedEndTagName,
        ScriptDataDoubleEscapeStart,
        ScriptDataDoubleEscaped,
        ScriptDataDoubleEscapedDash,
        ScriptDataDoubleEscapedDashDash,
        ScriptDataDoubleEscapedLessThanSign,
        ScriptDataDoubleEscapeEnd,
        BeforeAttributeName,
        AttributeName,
        AfterAttributeName,
        BeforeAttributeValue,
        AttributeValueDoubleQuoted,
        AttributeValueSingleQuoted,
        AttributeValueUnquoted,
        AfterAttributeValueQuoted,
        SelfClosingStartTag,
        BogusComment,
        MarkupDeclarationOpen,
        CommentStart,
        CommentStartDash,
        Comment,
        CommentLessThanSign,
        CommentLessThanSignBang,
        CommentLessThanSignBangDash,
        CommentLessThanSignBangDashDash,
        CommentEndDash,
        CommentEnd,
        CommentEndBang,
        Doctype,
        BeforeDoctypeName,
        DoctypeName,
        AfterDoctypeName,
        AfterDoctypePublicKeyword,
        BeforeDoctypePublicIdentifier,
        DoctypePublicIdentifierDoubleQuoted,
        DoctypePublicIdentifierSingleQuoted,
        AfterDoctypePublicIdentifier,
        BetweenDoctypePublicAndSystemIdentifiers,
        AfterDoctypeSystemKeyword,
        BeforeDoctypeSystemIdentifier,
        DoctypeSystemIdentifierDoubleQuoted,
        DoctypeSystemIdentifierSingleQuoted,
        AfterDoctypeSystemIdentifier,
        BogusDoctype,
        CdataSection,
        CdataSectionBracket,
        CdataSectionEnd,
        CharacterReference,
        NamedCharacterReference,
        AmbiguousAmpersand,
        NumericCharacterReference,
        HexadecimalCharacterReferenceStart,
        DecimalCharacterReferenceStart,
        HexadecimalCharacterReference,
        DecimalCharacterReference,
        NumericCharacterReferenceEnd,
    };

    // Whether a lookahead of the given literal at p matches, cannot match, or needs more input.
    enum class Lookahead : std::uint8_t { Match, NoMatch, NeedMore };

    // The driver (Tokenizer.cpp).
    const char* Run(const char* p, const char* end);
    const char* Step(const char* p, const char* end);
    std::string_view NormalizeNewlines(std::string_view chunk);
    void FeedWithoutCarry(std::string_view chunk);
    Lookahead LookFor(const char* p, const char* end, std::string_view literal,
                      bool ignoreCase) const;

    // Token building and emission (Tokenizer.cpp).
    void EmitCharacters(const char* begin, const char* end);
    void EmitCharacters(std::string_view stableText);
    void EmitByte(unsigned char byte);
    void EmitReplacementCharacter();
    void EmitCopy(std::string_view transientText);
    void FlushCharacters();
    void EmitEndOfFile();
    void CreateTag(bool endTag);
    void StartAttribute();
    void LeaveAttributeName();
    Attribute& CurrentAttribute() { return attributes_[attributeCount_ - 1]; }
    bool IsAppropriateEndTag() const;
    void EmitTag();
    bool FollowStartTag();
    void CreateComment();
    void EmitComment();
    void CreateDoctype();
    void EmitDoctype();

    // Text states (TokenizerTextStates.cpp).
    const char* DataState(const char* p, const char* end);
    const char* RcdataState(const char* p, const char* end);
    const char* RawtextState(const char* p, const char* end);
    // The body shared by the RAWTEXT and script data states: text up to "<", which switches to
    // lessThanState.
    const char* TextUntilLessThan(const char* p, const char* end, State lessThanState);
    const char* PlaintextState(const char* p, const char* end);
    const char* TextLessThanSignState(const char* p, const char* end, State self, State endTagOpen);
    const char* TextEndTagOpenState(const char* p, const char* end, State self, State endTagName);
    const char* TextEndTagNameState(const char* p, const char* end, State self);

    // Script data states (TokenizerScriptStates.cpp).
    const char* ScriptDataState(const char* p, const char* end);
    const char* ScriptDataLessThanSignState(const char* p, const char* end);
    const char* ScriptDataEscapeStartState(const char* p, const char* end);
    const char* ScriptDataEscapeStartDashState(const char* p, const char* end);
    const char* ScriptDataEscapedState(const char* p, const char* end);
    const char* ScriptDataEscapedDashState(const char* p, const char* end);
    const char* ScriptDataEscapedDashDashState(const char* p, const char* end);
    const char* ScriptDataEscapedLessThanSignState(const char* p, const char* end);
    const char* ScriptDataDoubleEscapeStartState(const char* p, const char* end);
    const char* ScriptDataDoubleEscapedState(const char* p, const char* end);
    const char* ScriptDataDoubleEscapedDashState(const char* p, const char* end);
    const char* ScriptDataDoubleEscapedDashDashState(const char* p, const char* end);
    const char* ScriptDataDoubleEscapedLessThanSignState(const char* p, const char* end);
    const char* ScriptDataDoubleEscapeEndState(const char* p, const char* end);

    // Tag states (TokenizerTagStates.cpp).
    const char* TagOpenState(const char* p, const char* end);
    const char* EndTagOpenState(const char* p, const char* end);
    const char* TagNameState(const char* p, const char* end);
    const char* BeforeAttributeNameState(const char* p, const char* end);
    const char* AttributeNameState(const char* p, const char* end);
    const char* AfterAttributeNameState(const char* p, const char* end);
    const char* BeforeAttributeValueState(const char* p, const char* end);
    const char* AttributeValueQuotedState(const char* p, const char* end, char quote);
    const char* AttributeValueUnquotedState(const char* p, const char* end);
    const char* AfterAttributeValueQuotedState(const char* p, const char* end);
    const char* SelfClosingStartTagState(const char* p, const char* end);

    // Comment and CDATA states (TokenizerCommentStates.cpp).
    const char* BogusCommentState(const char* p, const char* end);
    const char* MarkupDeclarationOpenState(const char* p, const char* end);
    const char* CommentStartState(const char* p, const char* end);
    const char* CommentStartDashState(const char* p, const char* end);
    const char* CommentState(const char* p, const char* end);
    const char* CommentLessThanSignState(const char* p, const char* end);
    const char* CommentLessThanSignBangState(const char* p, const char* end);
    const char* CommentLessThanSignBangDashState(const char* p, const char* end);
    const char* CommentLessThanSignBangDashDashState(const char* p, const char* end);
    const char* CommentEndDashState(const char* p, const char* end);
    const char* CommentEndState(const char* p, const char* end);
    const char* CommentEndBangState(const char* p, const char* end);
    const char* CdataSectionState(const char* p, const char* end);
    const char* CdataSectionBracketState(const char* p, const char* end);
    const char* CdataSectionEndState(const char* p, const char* end);

    // DOCTYPE states (TokenizerDoctypeStates.cpp).
    const char* DoctypeState(const char* p, const char* end);
    const char* BeforeDoctypeNameState(const char* p, const char* end);
    const char* DoctypeNameState(const char* p, const char* end);
    const char* AfterDoctypeNameState(const char* p, const char* end);
    const char* AfterDoctypeKeywordState(const char* p, const char* end, bool system);
    const char* BeforeDoctypeIdentifierState(const char* p, const char* end, bool system);
    const char* DoctypeIdentifierQuotedState(const char* p, const char* end, bool system,
                                             char quote);
    const char* AfterDoctypePublicIdentifierState(const char* p, const char* end);
    const char* BetweenDoctypePublicAndSystemIdentifiersState(const char* p, const char* end);
    const char* AfterDoctypeSystemIdentifierState(const char* p, const char* end);
    const char* BogusDoctypeState(const char* p, const char* end);
    void StartDoctypeIdentifier(bool system, char quote);
    void EmitQuirkyDoctype();

    // Character reference states (TokenizerCharacterReferenceStates.cpp).
    const char* CharacterReferenceState(const char* p, const char* end);
    const char* NamedCharacterReferenceState(const char* p, const char* end);
    const char* AmbiguousAmpersandState(const char* p, const char* end);
    const char* NumericCharacterReferenceState(const char* p, const char* end);
    const char* NumericCharacterReferenceStartState(const char* p, const char* end, bool hex);
    const char* NumericCharacterReferenceDigitsState(const char* p, const char* end, bool hex);
    const char* NumericCharacterReferenceEndState(const char* p);
    bool ConsumedInAttribute() const;
    void FlushCodePoints(std::string_view text, bool stable);

    TokenSink* sink_ = nullptr;
    State state_ = State::Data;
    State returnState_ = State::Data;
    bool followStartTags_ = true;
    // True until Begin, so that Feed and Finish do nothing without a sink.
    bool atEndOfInput_ = true;
    bool endOfFileEmitted_ = false;
    bool suspended_ = false;
    bool skipLeadingLineFeed_ = false;

    // Character data not yet passed on; neighbouring pieces in memory are joined.
    const char* charactersBegin_ = nullptr;
    const char* charactersEnd_ = nullptr;

    // The tag being built; attributes_ keeps more slots than attributeCount_ for reuse.
    std::string tagName_;
    bool endTag_ = false;
    bool selfClosing_ = false;
    bool dropCurrentAttribute_ = false;
    std::vector<Attribute> attributes_;
    std::size_t attributeCount_ = 0;
    AttributeNameIndex attributeNames_;
    std::string lastStartTag_;
    std::string temporaryBuffer_;
    std::uint32_t characterReferenceCode_ = 0;

    std::string commentData_;

    std::string doctypeName_;
    std::string doctypePublicId_;
    std::string doctypeSystemId_;
    bool doctypeHasName_ = false;
    bool doctypeHasPublicId_ = false;
    bool doctypeHasSystemId_ = false;
    bool doctypeForceQuirks_ = false;

    // Input kept for a lookahead that ran into the end of a chunk, and it joined with the start
    // of the next chunk.
    std::string carry_;
    std::string joined_;
    // A chunk with its newlines normalized. It keeps the size of the largest chunk that held a
    // CR, so it is not zeroed again for every page.
    std::string normalized_;
};

}  // namespace tolvane::html
