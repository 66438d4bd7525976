#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/ResultRow.h"
#include "analysis/lists/FoldedStringSet.h"
#include "results/ResultColumn.h"

namespace tolvane {

// The found addresses, one row each in the order found, together with the memory of every
// address reported since the list was last cleared (FoundEmails), which harvesting consults
// so that an address is reported once per list.
class ResultList : public ResultSink {
  public:
    using RowListener = std::function<void(const ResultRow& row)>;
    using ClearListener = std::function<void()>;

    void AddResultRow(ResultRow row) override;
    // Removes every row and forgets every reported address, in one step.
    void ClearResults();
    // A domain's mail status has come: every row of the domain (compared without regard to
    // letter case) takes it, and so does each row of it added later. Returns how many rows
    // took it now.
    std::size_t SetDomainStatus(std::string_view domain, std::string_view status);
    // The status of an address's domain has come: the row of the address (compared without
    // regard to letter case), found by the index of addresses, takes it, and so does each row
    // of the domain added later. Returns how many rows took it now: 0 when no row holds the
    // address.
    std::size_t SetAddressDomainStatus(std::string_view address, std::string_view status);
    // Sorts the rows once by the column, ascending (see SortResultRows); rows added later are
    // appended after them. Returns where each row came from, as SortResultRows does.
    std::vector<std::size_t> SortResults(ResultColumn column);
    // The column of the last sort; Email until the first one.
    ResultColumn SortColumn() const { return sortColumn_; }

    std::size_t RowCount() const { return rows_.size(); }
    const std::vector<ResultRow>& Rows() const { return rows_; }
    FoldedStringSet& FoundEmails() { return foundEmails_; }
    const FoldedStringSet& FoundEmails() const { return foundEmails_; }

    // Whether the current rows have been saved: set by a successful export, cleared by every new
    // row.
    bool ResultsSaved() const { return resultsSaved_; }
    void SetResultsSaved(bool saved) { resultsSaved_ = saved; }

    // Called after each new row, e.g. to show it or print it at once.
    void SetRowListener(RowListener listener) { rowListener_ = std::move(listener); }
    // Whether new rows stay in the list. A program that only passes each row on to its listener
    // (the command line prints it at once) keeps none, so that its memory does not grow with a
    // million results; the memory of reported addresses is kept either way.
    void SetRowsKept(bool kept) { rowsKept_ = kept; }
    // Called after the rows were cleared, e.g. to empty the table that shows them.
    void SetClearListener(ClearListener listener) { clearListener_ = std::move(listener); }

  private:
    // Files a kept row in the indexes of addresses and domains.
    void IndexRow(std::size_t position);

    std::vector<ResultRow> rows_;
    // Where each kept row's address stands in rows_, by the address in lower case.
    std::unordered_multimap<std::string, std::size_t> rowsByAddress_;
    // The same by the domain, in lower case.
    std::unordered_multimap<std::string, std::size_t> rowsByDomain_;
    // The statuses answered so far, by domain in lower case.
    std::unordered_map<std::string, std::string> domainStatuses_;
    FoldedStringSet foundEmails_;
    ResultColumn sortColumn_ = ResultColumn::Email;
    bool resultsSaved_ = false;
    bool rowsKept_ = true;
    RowListener rowListener_;
    ClearListener clearListener_;
};

}  // namespace tolvane
