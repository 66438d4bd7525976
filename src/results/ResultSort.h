#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "analysis/ResultRow.h"
#include "results/ResultColumn.h"

namespace tolvane {

// Orders two texts of the results table byte by byte, each of "a" to "z" taken as its capital
// and every other byte as its unsigned value; a text that is a leading part of the other comes
// first. Negative, zero or positive.
int CompareResultTexts(std::string_view a, std::string_view b);

// The field of the row that the column shows.
std::string_view ResultField(const ResultRow& row, ResultColumn column);

// Puts the rows in ascending order of the column's texts; rows whose texts compare equal keep
// their order. Rows are moved, never copied, so the texts that a page's rows share stay shared.
// Returns where each row came from: element i is the index, before the sort, of the row now at
// i (a view keeps its selection on the same rows with it).
std::vector<std::size_t> SortResultRows(std::vector<ResultRow>& rows, ResultColumn column);

}  // namespace tolvane
