#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace tolvane {

// The attributes of one element as libxml2 hands them over.
class XmlAttributes {
  public:
    XmlAttributes(const unsigned char** attributes, int count)
        : attributes_(attributes), count_(count) {}
    // The value of the attribute with this local name and namespace; empty when it is absent.
    std::string Value(std::string_view localName, std::string_view ns) const;

  private:
    const unsigned char** attributes_;
    int count_;
};

// What an XML part holds, told as it is read.
class XmlPartHandler {
  public:
    virtual ~XmlPartHandler() = default;
    virtual void StartElement(std::string_view localName, std::string_view ns,
                              const XmlAttributes& attributes) = 0;
    virtual void EndElement(std::string_view localName, std::string_view ns) = 0;
    virtual void Text(std::string_view text) = 0;
};

// Reads one XML part of a document fed in pieces, with libxml2's push parser. Nothing is
// loaded from the network or from files and no entity is expanded beyond the predefined ones
// and character references, so an XML bomb costs no more than its own bytes. Malformed XML ends
// the reading; what came before it was handed on.
class XmlPartReader {
  public:
    XmlPartReader(std::string partName, XmlPartHandler& handler);
    XmlPartReader(const XmlPartReader&) = delete;
    XmlPartReader& operator=(const XmlPartReader&) = delete;
    ~XmlPartReader();

    // False once the XML is known to be malformed; nothing more need be fed then.
    bool Feed(std::string_view bytes);
    // Ends the part; false when it was malformed or cut short.
    bool Finish();
    // Why the part was not read to its end: "content.xml line 3: ..."; empty otherwise.
    const std::string& Problem() const { return problem_; }

    struct Parse;

  private:
    std::unique_ptr<Parse> parse_;
    std::string problem_;
};

}  // namespace tolvane
