#include "analysis/email/EmailHarvester.h"

#include <algorithm>

#include "analysis/Ascii.h"
#include "analysis/email/AddressInText.h"
#include "analysis/email/MailtoAddress.h"
#include "analysis/html/HiddenAddressReader.h"
#include "analysis/lists/BuiltinLists.h"

namespace tolvane {

EmailHarvester::EmailHarvester(const EmailFilterOptions& options, const SortedStringList& tldList,
                               FoldedStringSet& foundEmails, ResultSink& sink,
                               const PageContext& context)
    : options_(options),
      tldList_(tldList),
      foundEmails_(foundEmails),
      sink_(sink),
      context_(context),
      fileScanner_([this](std::string_view address, std::string_view before,
                          std::string_view after) { ReportFileAddress(address, before, after); }),
      internationalScanner_([this](std::string_view candidate) {
          // Only a well-formed name gives an address; a file's is reported as it is found.
          if (!WithUnicodeDomain(candidate)) return;
          if (fileOptions_) {
              ReportFileAddress(candidate, {}, {});
          } else {
              AddPageEmail(candidate);
          }
      }) {
}

std::string_view EmailHarvester::ShownForm(std::string_view address, std::string& storage) const {
    if (!scanOptions_.international || !HasInternationalDomain(address)) return address;
    std::optional<std::string> shown = WithUnicodeDomain(address);
    if (!shown) return address;
    storage = std::move(*shown);
    return storage;
}

EmailHarvester::~EmailHarvester() = default;

bool EmailHarvester::EmailFiltersAccept(std::string_view address) const {
    return tolvane::EmailFiltersAccept(options_.CurrentEmailFilters(), address);
}

bool EmailHarvester::HasKnownTld(std::string_view address) const {
    // A label in Unicode (it ends in a byte outside ASCII) is looked up in its A-label form, as
    // the table holds it.
    if (!address.empty() && static_cast<unsigned char>(address.back()) >= 0x80) {
        const std::size_t dot = address.rfind('.');
        if (dot == std::string_view::npos || dot < address.rfind('@')) return false;
        const std::optional<std::string> ascii = AsciiDomainName(address.substr(dot + 1));
        return ascii && tldList_.Contains(*ascii);
    }
    return tolvane::HasKnownTld(tldList_, address);
}

void EmailHarvester::ExtractEmails(std::string_view text, SearchMode mode) {
    pageEmails_.Clear();
    // A file's candidates are reported one by one and never read as a list, so only a page
    // collects them (a large file would otherwise fill the list for nothing).
    if (mode == SearchMode::FileSearch) {
        // The text is read as it was given: a page's scripts had their escapes read already.
        BeginFile();
        fileEscapes_ = FileEscapes::None;
        FeedFile(text);
        EndFile();
        return;
    }
    pageJunk_.clear();
    if (!junkFilter_) {
        ForEachAddressInText({}, text, [&](EmailMatch match) {
            pageEmails_.Add(ShownForm(match.In(text), shownForm_));
        });
    } else {
        ForEachAddressInText({}, text, [&](EmailMatch match) {
            const std::size_t from = match.begin < 3 ? 0 : match.begin - 3;
            const std::string_view address = ShownForm(match.In(text), shownForm_);
            if (const auto reason = junkFilter_->Check(
                    address, text.substr(from, match.begin - from), text.substr(match.end, 2))) {
                pageJunk_.emplace_back(address, *reason);
            } else {
                pageEmails_.Add(address);
            }
        });
    }
    // The user parts and domains with letters outside ASCII, whose ASCII tails the scan above
    // left alone.
    if (scanOptions_.international) internationalScanner_.Scan(text);
}

void EmailHarvester::AddPageEmail(std::string_view address) {
    std::string shown;
    address = ShownForm(address, shown);
    if (junkFilter_) {
        if (const auto reason = junkFilter_->Check(address)) {
            pageJunk_.emplace_back(address, *reason);
            return;
        }
    }
    pageEmails_.Add(address);
}

void EmailHarvester::CountJunk(std::string_view address, JunkReason reason) {
    if (!junkTally_ || foundEmails_.Contains(address)) return;
    if (junkTally_->Count(address, reason) && junkTally_->HearsDropped()) {
        junkTally_->ReportDropped(
            ResultRow{std::string(address), context_.title, context_.location, {}}, reason);
    }
}

namespace {

constexpr std::size_t kFileBatch = 16;

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (UpperCaseByte(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
            UpperCaseByte(static_cast<unsigned char>(suffix[i])))
            return false;
    }
    return true;
}

bool IsScriptFileName(std::string_view path) {
    return EndsWithIgnoringCase(path, ".js") || EndsWithIgnoringCase(path, ".mjs") ||
           EndsWithIgnoringCase(path, ".json");
}

bool IsHtmlFileName(std::string_view path) {
    return EndsWithIgnoringCase(path, ".html") || EndsWithIgnoringCase(path, ".htm") ||
           EndsWithIgnoringCase(path, ".xhtml") || EndsWithIgnoringCase(path, ".shtml");
}

}  // namespace

void EmailHarvester::FeedFile(std::string_view chunk) {
    if (!fileOptions_) BeginFile();
    switch (fileEscapes_) {
        case FileEscapes::None:
            currentChunk_ = chunk;
            break;
        case FileEscapes::Script:
            currentChunk_ = scriptEscapes_.Feed(chunk);
            break;
        case FileEscapes::ScriptElements:
            currentChunk_ = scriptElementEscapes_.Feed(chunk);
            break;
    }
    fileScanner_.Feed(currentChunk_);
    if (fileOptions_->international) internationalScanner_.Feed(currentChunk_);
    if (fileOptions_->findHidden) {
        currentChunk_ = chunk;
        hiddenFileReader_->Feed(chunk);
    }
    // The batch points into the chunk, which the caller reuses after this returns.
    ReportPendingFileAddresses();
    currentChunk_ = {};
}

void EmailHarvester::BeginFile() {
    fileOptions_ = scanOptions_;
    fileEscapes_ = IsScriptFileName(context_.location) ? FileEscapes::Script
                   : IsHtmlFileName(context_.location) ? FileEscapes::ScriptElements
                                                       : FileEscapes::None;
    scriptEscapes_.Reset();
    scriptElementEscapes_.Reset();
    if (!fileOptions_->findHidden) return;
    if (!hiddenFileReader_) {
        hiddenFileReader_ = std::make_unique<html::HiddenAddressReader>(
            [this](std::string_view address) { ReportFileAddress(address, {}, {}); });
    }
    hiddenFileReader_->Begin();
}

void EmailHarvester::EndFile() {
    if (fileOptions_ && fileEscapes_ != FileEscapes::None) {
        // The rest lives in the stream's buffer, so what it gives is reported before it goes.
        currentChunk_ = fileEscapes_ == FileEscapes::Script ? scriptEscapes_.Finish()
                                                            : scriptElementEscapes_.Finish();
        fileScanner_.Feed(currentChunk_);
        if (fileOptions_->international) internationalScanner_.Feed(currentChunk_);
        ReportPendingFileAddresses();
        currentChunk_ = {};
    }
    fileScanner_.Finish();
    if (fileOptions_ && fileOptions_->international) internationalScanner_.Finish();
    if (fileOptions_ && fileOptions_->findHidden) hiddenFileReader_->Finish();
    fileOptions_.reset();
    ReportPendingFileAddresses();
}

void EmailHarvester::AbandonFile() {
    fileScanner_.Reset();
    internationalScanner_.Reset();
    scriptEscapes_.Reset();
    scriptElementEscapes_.Reset();
    fileOptions_.reset();
    pendingFileAddresses_.clear();
}

void EmailHarvester::ReportFileAddress(std::string_view address, std::string_view before,
                                       std::string_view after) {
    // A form of its own lives in shownForm_, outside the chunk, so it is reported at once below.
    if (fileOptions_ && fileOptions_->international) address = ShownForm(address, shownForm_);
    if (!HasKnownTld(address) || !EmailFiltersAccept(address)) return;
    if (junkFilter_) {
        if (const auto reason = junkFilter_->Check(address, before, after)) {
            // The batch before it goes first, so a drop never counts an address its batch
            // reports.
            ReportPendingFileAddresses();
            CountJunk(address, *reason);
            return;
        }
    }
    const std::uint64_t hash = FoldedHash(address);
    pendingFileAddresses_.push_back(PendingAddress{address, hash});
    // Only an address inside the caller's chunk stays valid until the batch is reported; one
    // that spans two chunks lives in the scanner's own buffer, which changes on, so it and the
    // batch before it are reported now.
    const bool inChunk =
        address.data() >= currentChunk_.data() &&
        address.data() + address.size() <= currentChunk_.data() + currentChunk_.size();
    if (!inChunk || pendingFileAddresses_.size() == kFileBatch) {
        ReportPendingFileAddresses();
    } else {
        foundEmails_.Prefetch(hash);
    }
}

void EmailHarvester::ReportPendingFileAddresses() {
    for (const PendingAddress& address : pendingFileAddresses_) {
        if (foundEmails_.Add(address.text, address.hash)) {
            if (junkTally_) junkTally_->Forget(address.text);
            sink_.AddResultRow(ResultRow{std::string(address.text), {}, context_.location, {}});
        }
    }
    pendingFileAddresses_.clear();
}

void EmailHarvester::ReportPageEmails(const SharedText& title, const SharedText& location) {
    for (auto it = pageEmails_.begin(); it != pageEmails_.end();) {
        it = (EmailFiltersAccept(*it) && HasKnownTld(*it)) ? std::next(it) : pageEmails_.Erase(it);
    }
    for (const std::string& address : pageEmails_) {
        if (contentAccepted_ && !foundEmails_.Contains(address)) {
            if (junkTally_) junkTally_->Forget(address);
            sink_.AddResultRow(ResultRow{address, title, location, {}});
        }
        foundEmails_.Add(address);
    }
    if (!contentAccepted_) return;
    for (const auto& [address, reason] : pageJunk_) {
        if (pageEmails_.Contains(address) || !EmailFiltersAccept(address) ||
            !HasKnownTld(address)) {
            continue;
        }
        CountJunk(address, reason);
    }
}

void EmailHarvester::HandleMailtoLink(std::string_view afterPrefix, std::string_view caption) {
    std::optional<std::string> address = MailtoAddress(afterPrefix);
    if (!address || foundEmails_.Contains(*address)) return;
    if (!EmailFiltersAccept(*address) || !contentAccepted_) return;
    if (junkFilter_) {
        if (const auto reason = junkFilter_->Check(*address)) {
            CountJunk(*address, *reason);
            return;
        }
    }
    if (junkTally_) junkTally_->Forget(*address);
    sink_.AddResultRow(
        ResultRow{*address, context_.title, context_.location, std::string(caption)});
    foundEmails_.Add(*address);
}

}  // namespace tolvane
