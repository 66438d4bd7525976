#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sources/documents/XmlPartReader.h"

namespace tolvane {

// The text of an Office Open XML part: the runs of a Word document (w:t), of slides (a:t) and
// of a workbook's shared and inline strings (t). Paragraphs, shared strings and rows end with a
// line feed, cells with a tab.
class OoxmlTextHandler : public XmlPartHandler {
  public:
    explicit OoxmlTextHandler(std::string& text) : text_(text) {}
    void StartElement(std::string_view localName, std::string_view ns,
                      const XmlAttributes& attributes) override;
    void EndElement(std::string_view localName, std::string_view ns) override;
    void Text(std::string_view text) override;

  private:
    std::string& text_;
    int textDepth_ = 0;  // inside a <t>
    int runDepth_ = 0;   // inside a <r>: only there is a <tab> a tab and not a tab stop
};

// The external hyperlinks of a relationships part (*.rels): each Relationship of the
// officeDocument hyperlink type whose TargetMode is External.
class HyperlinkRelationshipHandler : public XmlPartHandler {
  public:
    explicit HyperlinkRelationshipHandler(std::vector<std::string>& links) : links_(links) {}
    void StartElement(std::string_view localName, std::string_view ns,
                      const XmlAttributes& attributes) override;
    void EndElement(std::string_view, std::string_view) override {}
    void Text(std::string_view) override {}

  private:
    std::vector<std::string>& links_;
};

// The Dublin Core title of docProps/core.xml or of OpenDocument's meta.xml.
class DublinCoreTitleHandler : public XmlPartHandler {
  public:
    explicit DublinCoreTitleHandler(std::string& title) : title_(title) {}
    void StartElement(std::string_view localName, std::string_view ns,
                      const XmlAttributes& attributes) override;
    void EndElement(std::string_view localName, std::string_view ns) override;
    void Text(std::string_view text) override;

  private:
    std::string& title_;
    bool inTitle_ = false;
    bool done_ = false;
};

// The text of OpenDocument's content.xml: everything within office:body, paragraphs and
// headings ending with a line feed, cells with a tab; text:tab, text:s and text:line-break as
// the characters they stand for. Links are the xlink:href of text:a and draw:a.
class OdfContentHandler : public XmlPartHandler {
  public:
    OdfContentHandler(std::string& text, std::vector<std::string>& links)
        : text_(text), links_(links) {}
    void StartElement(std::string_view localName, std::string_view ns,
                      const XmlAttributes& attributes) override;
    void EndElement(std::string_view localName, std::string_view ns) override;
    void Text(std::string_view text) override;

  private:
    std::string& text_;
    std::vector<std::string>& links_;
    int bodyDepth_ = 0;
};

}  // namespace tolvane
