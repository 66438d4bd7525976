/*
 * Collects e-mail addresses from page text, files and mailto links, drops those the current
 * filters or the TLD list reject, and reports each address as a result row only the first time it
 * enters the shared found-address set. ExtractEmails matches page text into a per-page list, which
 * ReportPageEmails filters and reports later. File text goes instead through a streaming scanner
 * whose callback reports each address at once. The referenced options, lists, found set, sink and
 * context must outlive the harvester.
 */
#include "analysis/EmailHarvester.h"

#include "analysis/BuiltinLists.h"
#include "analysis/EmailPattern.h"
#include "analysis/MailtoAddress.h"

namespace tolvane {

EmailHarvester::EmailHarvester(const EmailFilterOptions& options, const SortedStringList& tldList,
                               FoldedStringSet& foundEmails, ResultSink& sink,
                               const PageContext& context)
    : options_(options),
      tldList_(tldList),
      foundEmails_(foundEmails),
      sink_(sink),
      context_(context),
      fileScanner_([this](std::string_view address) { ReportFileAddress(address); }) {
}

bool EmailHarvester::EmailFiltersAccept(std::string_view address) const {
    return tolvane::EmailFiltersAccept(options_.CurrentEmailFilters(), address);
}

bool EmailHarvester::HasKnownTld(std::string_view address) const {
    return tolvane::HasKnownTld(tldList_, address);
}

void EmailHarvester::ExtractEmails(std::string_view text, SearchMode mode) {
    pageEmails_.Clear();
    // A file's candidates are reported one by one and never read as a list, so only a page
    // collects them (a large file would otherwise fill the list for nothing).
    if (mode == SearchMode::FileSearch) {
        FeedFile(text);
        EndFile();
        return;
    }
    EmailPattern::ForEach(text, [&](EmailMatch match) { pageEmails_.Add(match.In(text)); });
}

void EmailHarvester::ReportFileAddress(std::string_view address) {
    if (!HasKnownTld(address) || !EmailFiltersAccept(address)) return;
    // Add returns false for an address already found, which keeps an address seen in several files
    // to one row; a file row has no title or caption.
    if (!foundEmails_.Add(address)) return;
    sink_.AddResultRow(ResultRow{std::string(address), {}, context_.location, {}});
}

void EmailHarvester::ReportPageEmails(std::string_view title, std::string_view location) {
    for (auto it = pageEmails_.begin(); it != pageEmails_.end();) {
        // Prunes rejected entries in place; Erase returns the following iterator, so the loop
        // steps only when it keeps an entry.
        it = (EmailFiltersAccept(*it) && HasKnownTld(*it)) ? std::next(it) : pageEmails_.Erase(it);
    }
    for (const std::string& address : pageEmails_) {
        if (contentAccepted_ && !foundEmails_.Contains(address)) {
            sink_.AddResultRow(ResultRow{address, std::string(title), std::string(location), {}});
        }
        // Marked found even when the page's content was not accepted, so the address is not
        // reported from a later page either.
        foundEmails_.Add(address);
    }
}

void EmailHarvester::HandleMailtoLink(std::string_view afterPrefix, std::string_view caption) {
    std::optional<std::string> address = MailtoAddress(afterPrefix);
    if (!address || foundEmails_.Contains(*address)) return;
    // A mailto address turned away here is not marked found, so another page may still report it.
    if (!EmailFiltersAccept(*address) || !contentAccepted_) return;
    sink_.AddResultRow(
        ResultRow{*address, context_.title, context_.location, std::string(caption)});
    foundEmails_.Add(*address);
}

}  // namespace tolvane
