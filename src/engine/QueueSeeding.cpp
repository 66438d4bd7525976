// What each web search puts into the queue when it starts or continues.
#include "analysis/StrMan.h"
#include "engine/RequestOrigin.h"
#include "engine/SearchEngine.h"

namespace tolvane {

namespace {

std::vector<std::string> UrlWords(const std::string& field) {
    static const ByteSet separators(" ,;");
    std::vector<std::string> words;
    SplitWords(field, separators, words);
    return words;
}

}  // namespace

void SearchEngine::Seed(SearchMode mode, bool start, const std::vector<std::string>& addresses,
                        bool takeUrlFilter) {
    mode_ = mode;
    pool_.ResetBusyMarks();
    pool_.SetPaused(false);
    if (start) {
        pool_.VisitedLinks().Clear();
        pool_.LinkQueue().Clear();
        pool_.StartHosts().Clear();
        for (const std::string& address : addresses) {
            pool_.LinkQueue().Add("0!" + address);
            const std::optional<RequestOrigin> origin = AddressOrigin(address);
            if (mode != SearchMode::KeywordSearch && origin) {
                pool_.StartHosts().Add(OriginKey(*origin));
            }
        }
        UrlFilter& filter = rules_.urlFilter;
        filter.mustContain.clear();
        filter.mustNotContain.clear();
        if (takeUrlFilter) {
            const SearchOptions& options = view_.Options();
            filter.mustContain = UrlWords(options.urlMustContain);
            filter.mustNotContain = UrlWords(options.urlMustNotContain);
            filter.mustContainAll = options.urlMustContainAll;
            filter.mustNotContainAll = options.urlMustNotContainAll;
        }
    } else if (!pool_.LastDispatched().empty()) {
        pool_.LinkQueue().Add(pool_.LastDispatched());
    }
    pool_.DispatchQueue();
    pool_.SetStallTimerActive(true);
}

void SearchEngine::SeedSite(bool start) {
    // The fragment of the starting address is not fetched.
    Seed(SearchMode::SiteSearch, start, {TextBefore("#", view_.Options().startingUrl)}, true);
}

void SearchEngine::SeedKeywords(bool start) {
    Seed(SearchMode::KeywordSearch, start, resultPages_, view_.Options().keywordUsesUrlFilter);
}

void SearchEngine::SeedList(bool start) {
    const SearchOptions& options = view_.Options();
    Seed(SearchMode::ListSearch, start, options.addressList, options.listUsesUrlFilter);
}

}  // namespace tolvane
