#pragma once

#include <string>
#include <string_view>

#include "analysis/SearchMode.h"
#include "analysis/html/PageTextReader.h"

namespace tolvane {

// The page content filter's settings: when on, a page yields addresses only if its text holds
// the exact phrase, all of the "all" words and at least one of the "any" words (each field
// that is not empty must be satisfied). Words are separated by spaces, commas and semicolons.
struct ContentFilterSettings {
    bool enabled = false;
    std::string allWords;
    std::string anyWords;
    std::string exactPhrase;
};

// Gives the settings as they are now; asked again for every page.
class ContentFilterOptions {
  public:
    virtual ~ContentFilterOptions() = default;
    virtual const ContentFilterSettings& CurrentContentFilter() const = 0;
};

// Decides for each fetched page whether its addresses count. It reads the page's visible text
// (the text between markup, not titles, scripts, styles or comments), compacts its white space
// and searches it without regard to letter case; words match inside longer words.
class PageContentFilter : private html::TextPieceHandler {
  public:
    explicit PageContentFilter(const ContentFilterOptions& options) : options_(options) {}

    // The verdict for a page body (UTF-8). Keyword searches and local files are never filtered.
    bool PageContentAccepted(std::string_view body, SearchMode mode);

    // The compacted text of the last page the filter read.
    const std::string& PageText() const { return pageText_; }

  private:
    void OnTextPiece(std::string_view piece) override;
    bool TextSatisfies(const ContentFilterSettings& settings) const;

    const ContentFilterOptions& options_;
    html::PageTextReader reader_;
    std::string pageText_;
};

}  // namespace tolvane
