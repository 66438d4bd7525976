/*
 * Keeps the found rows together with two indexes of their positions, one by lower-case address and
 * one by lower-case domain, and a table of domain statuses. AddResultRow gives a new row its known
 * status and files it in both indexes. The status setters change the indexed rows and record the
 * status for rows added later. Since sorting moves rows, SortResults rebuilds both indexes.
 */
#include "results/ResultList.h"

#include "results/ResultSort.h"

namespace tolvane {

namespace {

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Only ASCII letters are lowered; every other byte stays as it is.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The part of an address after its last "@", in lower case.
std::string LowerCaseDomain(std::string_view email) {
    // Without an "@", rfind gives npos and npos + 1 wraps to 0, so the whole text counts as the
    // domain.
    return LowerCase(email.substr(email.rfind('@') + 1));
}

}  // namespace

void ResultList::AddResultRow(ResultRow row) {
    resultsSaved_ = false;
    // Unkept rows are neither indexed nor given a known status; the listener sees them as they
    // came.
    if (!rowsKept_) {
        if (rowListener_) rowListener_(row);
        return;
    }
    if (!domainStatuses_.empty() && row.domainStatus.empty()) {
        const auto known = domainStatuses_.find(LowerCaseDomain(row.email));
        if (known != domainStatuses_.end()) row.domainStatus = known->second;
    }
    rows_.push_back(std::move(row));
    IndexRow(rows_.size() - 1);
    if (rowListener_) rowListener_(rows_.back());
}

std::size_t ResultList::SetDomainStatus(std::string_view domain, std::string_view status) {
    const std::string key = LowerCase(domain);
    domainStatuses_[key] = std::string(status);
    const auto [first, last] = rowsByDomain_.equal_range(key);
    std::size_t changed = 0;
    for (auto entry = first; entry != last; ++entry) {
        rows_[entry->second].domainStatus = std::string(status);
        ++changed;
    }
    return changed;
}

std::size_t ResultList::SetAddressDomainStatus(std::string_view address, std::string_view status) {
    domainStatuses_[LowerCaseDomain(address)] = std::string(status);
    // Only rows of this very address change now; other rows of the domain already in the list keep
    // their status.
    const auto [first, last] = rowsByAddress_.equal_range(LowerCase(address));
    std::size_t changed = 0;
    for (auto entry = first; entry != last; ++entry) {
        rows_[entry->second].domainStatus = std::string(status);
        ++changed;
    }
    return changed;
}

void ResultList::IndexRow(std::size_t position) {
    rowsByAddress_.emplace(LowerCase(rows_[position].email), position);
    rowsByDomain_.emplace(LowerCaseDomain(rows_[position].email), position);
}

void ResultList::ClearResults() {
    rows_.clear();
    rowsByAddress_.clear();
    rowsByDomain_.clear();
    foundEmails_.Clear();
    domainStatuses_.clear();
    if (clearListener_) clearListener_();
}

std::vector<std::size_t> ResultList::SortResults(ResultColumn column) {
    sortColumn_ = column;
    std::vector<std::size_t> origins = SortResultRows(rows_, column);
    // The stored positions no longer match the new order, so both indexes are rebuilt from every
    // row.
    rowsByAddress_.clear();
    rowsByDomain_.clear();
    for (std::size_t position = 0; position < rows_.size(); ++position)
        IndexRow(position);
    return origins;
}

}  // namespace tolvane
