#include "engine/WarcPageReader.h"

#include "analysis/Ascii.h"
#include "analysis/lists/BuiltinLists.h"
#include "engine/FailureText.h"
#include "engine/HttpClient.h"

namespace tolvane {

namespace {

// After a page larger than this, its memory goes back rather than waiting for the next one.
constexpr std::size_t kKeptBodyBytes = std::size_t{4} << 20;

bool IsWebAddress(std::string_view uri) {
    return EqualsIgnoringAsciiCase(uri.substr(0, 7), "http://") ||
           EqualsIgnoringAsciiCase(uri.substr(0, 8), "https://");
}

}  // namespace

WarcPageReader::WarcPageReader(SearchPresenter& view, SearchOptions options, ResultList& results)
    : view_(view),
      options_(std::move(options)),
      tldList_(MakeTldList()),
      binaryExtensions_(MakeBinaryExtensions()),
      junkFilter_(tldList_),
      completer_(view, options_, results, tldList_, binaryExtensions_),
      response_(kPageBodyCap),
      records_(*this) {
    completer_.SetJunkStage(junkFilter_, junkTally_);
}

void WarcPageReader::OnRecordStart(const WarcRecordHead& head) {
    ++counts_.records;
    readingResponse_ =
        EqualsIgnoringAsciiCase(head.type, "response") && IsWebAddress(head.targetUri);
    if (!readingResponse_) return;
    targetUri_ = head.targetUri;
    response_.Start(head.contentLength);
}

void WarcPageReader::OnRecordBlock(std::string_view bytes) {
    if (!readingResponse_) return;
    const bool headPending = response_.Head() == ArchivedResponse::HeadState::Pending;
    response_.Feed(bytes);
    if (!headPending || response_.Head() != ArchivedResponse::HeadState::Read) return;
    // The header has just been read: a response that will not be a page keeps no body.
    const int status = response_.Status();
    if (status < 200 || status > 299 || !ReadsAsPage(response_.ContentType()) ||
        response_.ContentEncoded()) {
        response_.DropBody();
    }
}

void WarcPageReader::OnRecordEnd(WarcBlockEnd end) {
    if (!readingResponse_) return;
    readingResponse_ = false;
    if (end != WarcBlockEnd::Damaged) ReadPage();
    response_.ReleaseMemory(kKeptBodyBytes);
}

void WarcPageReader::ReadPage() {
    switch (response_.Head()) {
        case ArchivedResponse::HeadState::Pending:
            OnDamage("the HTTP header in the response record for " + targetUri_ + " is cut short");
            return;
        case ArchivedResponse::HeadState::Malformed:
            OnDamage("the response record for " + targetUri_ + " holds no HTTP response");
            return;
        case ArchivedResponse::HeadState::Read:
            break;
    }
    const int status = response_.Status();
    if (status < 200 || status > 299) {
        ++counts_.skippedStatus;
        return;
    }
    if (!ReadsAsPage(response_.ContentType())) {
        ++counts_.skippedType;
        return;
    }
    if (response_.ContentEncoded()) {
        ++counts_.skippedEncoded;
        return;
    }
    const FilterOptions& filters = options_.filters;
    // The crawl never fetches an address of the site filter, so its archived page is not read.
    if (filters.siteFilterOn && filters.siteFilter.AnyOccursIn(targetUri_)) {
        ++counts_.skippedSite;
        return;
    }
    if (response_.ChunksMalformed()) {
        OnDamage("the chunked body of " + targetUri_ + " breaks off; its start is read");
    }
    ++counts_.pages;
    try {
        completer_.CompleteArchivedPage(response_.Body(), response_.ContentType(), targetUri_);
    } catch (...) {
        // As in a crawl, a page that cannot be read (memory ran out) is dropped, and the next
        // one is read.
        const std::exception_ptr failure = std::current_exception();
        try {
            OnDamage("page dropped (" + DescribeException(failure) + "): " + targetUri_);
        } catch (...) {
        }
    }
}

void WarcPageReader::OnDamage(const std::string& message) {
    ++counts_.damaged;
    view_.ShowNotice(sourceName_.empty() ? message : sourceName_ + ": " + message);
}

}  // namespace tolvane
