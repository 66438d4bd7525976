#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

// The tokens an HTML tokenizer reports and the interface that receives them. Text is UTF-8;
// tag and attribute names are in lower case; character references are already decoded.
namespace tolvane::html {

struct Attribute {
    std::string name;
    std::string value;
};

struct StartTag {
    std::string_view name;
    // In source order; of attributes with the same name only the first is kept.
    std::span<const Attribute> attributes;
    bool selfClosing = false;

    // The value of the attribute with this (lower-case) name, or nullopt when the tag has none.
    std::optional<std::string_view> FindAttribute(std::string_view attributeName) const;
};

// A missing name or identifier (nullopt) differs from an empty one.
struct Doctype {
    std::optional<std::string_view> name;
    std::optional<std::string_view> publicId;
    std::optional<std::string_view> systemId;
    bool forceQuirks = false;
};

// Receives the tokens of one document in document order. The views and spans passed in are
// valid only during the call. A run of character data may arrive in several pieces.
class TokenSink {
  public:
    virtual ~TokenSink() = default;
    virtual void OnStartTag(const StartTag& tag) = 0;
    virtual void OnEndTag(std::string_view name) = 0;
    virtual void OnCharacters(std::string_view text) = 0;
    virtual void OnComment(std::string_view data) = 0;
    virtual void OnDoctype(const Doctype& doctype) = 0;
    virtual void OnEndOfFile() = 0;
};

}  // namespace tolvane::html
