#include "results/ResultList.h"

#include "results/ResultSort.h"

namespace tolvane {

void ResultList::AddResultRow(ResultRow row) {
    resultsSaved_ = false;
    if (!rowsKept_) {
        if (rowListener_) rowListener_(row);
        return;
    }
    rows_.push_back(std::move(row));
    if (rowListener_) rowListener_(rows_.back());
}

void ResultList::ClearResults() {
    rows_.clear();
    foundEmails_.Clear();
    if (clearListener_) clearListener_();
}

std::vector<std::size_t> ResultList::SortResults(ResultColumn column) {
    sortColumn_ = column;
    return SortResultRows(rows_, column);
}

}  // namespace tolvane
