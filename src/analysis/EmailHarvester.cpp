#include "analysis/EmailHarvester.h"

#include "analysis/BuiltinLists.h"
#include "analysis/EmailPattern.h"
#include "analysis/MailtoAddress.h"

namespace tolvane {

EmailHarvester::EmailHarvester(const EmailFilterOptions& options, const SortedStringList& tldList,
                               SortedStringList& foundEmails, ResultSink& sink,
                               const PageContext& context)
    : options_(options),
      tldList_(tldList),
      foundEmails_(foundEmails),
      sink_(sink),
      context_(context) {
}

bool EmailHarvester::EmailFiltersAccept(std::string_view address) const {
    return tolvane::EmailFiltersAccept(options_.CurrentEmailFilters(), address);
}

bool EmailHarvester::HasKnownTld(std::string_view address) const {
    return tolvane::HasKnownTld(tldList_, address);
}

void EmailHarvester::ExtractEmails(std::string_view text, SearchMode mode) {
    pageEmails_.Clear();
    EmailPattern::ForEach(text, [&](EmailMatch match) {
        std::string_view address = match.In(text);
        pageEmails_.Add(address);
        if (mode == SearchMode::FileSearch) ReportFileAddress(address);
    });
}

void EmailHarvester::ReportFileAddress(std::string_view address) {
    if (!HasKnownTld(address) || !EmailFiltersAccept(address)) return;
    if (!foundEmails_.Add(address)) return;
    sink_.AddResultRow(ResultRow{std::string(address), {}, context_.location, {}});
}

void EmailHarvester::ReportPageEmails(std::string_view title, std::string_view location) {
    for (auto it = pageEmails_.begin(); it != pageEmails_.end();) {
        it = (EmailFiltersAccept(*it) && HasKnownTld(*it)) ? std::next(it) : pageEmails_.Erase(it);
    }
    for (const std::string& address : pageEmails_) {
        if (contentAccepted_ && !foundEmails_.Contains(address)) {
            sink_.AddResultRow(ResultRow{address, std::string(title), std::string(location), {}});
        }
        foundEmails_.Add(address);
    }
}

void EmailHarvester::HandleMailtoLink(std::string_view afterPrefix, std::string_view caption) {
    std::optional<std::string> address = MailtoAddress(afterPrefix);
    if (!address || foundEmails_.Contains(*address)) return;
    if (!EmailFiltersAccept(*address) || !contentAccepted_) return;
    sink_.AddResultRow(
        ResultRow{*address, context_.title, context_.location, std::string(caption)});
    foundEmails_.Add(*address);
}

}  // namespace tolvane
