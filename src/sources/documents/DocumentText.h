#pragma once

#include <string>
#include <vector>

namespace tolvane {

// What a document gives to the address search.
struct DocumentText {
    std::string text;   // UTF-8; paragraphs, table rows and pages end with a line feed
    std::string title;  // the document's own title (PDF Info, core or meta properties), or empty
    // The addresses it links to: PDF URI actions, Office hyperlinks with an external target,
    // OpenDocument text:a and draw:a hrefs, RTF HYPERLINK fields. In the order of the document.
    std::vector<std::string> links;
    // One line for a person: why the document gave nothing (encrypted, damaged, not a document),
    // or why it was read only in part. Empty when it was read whole.
    std::string problem;
    bool truncated = false;  // a limit was reached; what came before it is kept
};

}  // namespace tolvane
