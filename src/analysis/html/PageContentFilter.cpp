#include "analysis/html/PageContentFilter.h"

#include <vector>

#include "analysis/TextHelpers.h"

namespace tolvane {

namespace {

const ByteSet kWordSeparators(" ,;");

std::vector<std::string> WordsOf(std::string_view field) {
    std::vector<std::string> words;
    SplitWords(field, kWordSeparators, words);
    return words;
}

}  // namespace

bool PageContentFilter::PageContentAccepted(std::string_view body, SearchMode mode) {
    if (mode == SearchMode::KeywordSearch || mode == SearchMode::FileSearch) return true;
    const ContentFilterSettings& settings = options_.CurrentContentFilter();
    if (!settings.enabled) return true;
    pageText_.clear();
    reader_.Read(body, *this);
    pageText_ = CompactSpaces(pageText_, false);
    return TextSatisfies(settings);
}

void PageContentFilter::OnTextPiece(std::string_view piece) {
    pageText_.append(TrimControlAndSpace(piece));
    pageText_.push_back(' ');
}

bool PageContentFilter::TextSatisfies(const ContentFilterSettings& settings) const {
    std::string_view phrase = TrimControlAndSpace(settings.exactPhrase);
    if (!phrase.empty() && !ContainsIgnoringCase(pageText_, phrase)) return false;

    std::string_view allWords = TrimControlAndSpace(settings.allWords);
    for (const std::string& word : WordsOf(allWords)) {
        if (!ContainsIgnoringCase(pageText_, word)) return false;
    }

    std::string_view anyWords = TrimControlAndSpace(settings.anyWords);
    if (anyWords.empty()) return true;
    // A field of separators only is not empty but names no word, so nothing satisfies it.
    for (const std::string& word : WordsOf(anyWords)) {
        if (ContainsIgnoringCase(pageText_, word)) return true;
    }
    return false;
}

}  // namespace tolvane
