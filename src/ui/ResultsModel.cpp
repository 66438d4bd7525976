/*
 * Presents the ResultList as a table whose shown row count lags the list: each added row arms a
 * single-shot timer, and when it fires, or before a sort, every unshown row is announced in one
 * insertion. Clearing the list resets the model at once. An optional Domain column is inserted or
 * removed on request, and its cells are refreshed together with one dataChanged signal.
 */
#include "ui/ResultsModel.h"

#include <QTimer>

#include "results/ResultSort.h"
#include "ui/ImageList.h"
#include "ui/QtText.h"

namespace tolvane {

ResultsModel::ResultsModel(ResultList& results, QObject* parent,
                           std::function<void(const ResultRow&)> onRowAdded)
    : QAbstractTableModel(parent), results_(results), rowIcon_(Picture(0)) {
    refresh_.setSingleShot(true);
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, [this] { ShowNewRows(); });
    // Each added row only schedules a refresh, so a burst of rows becomes one insertion;
    // onRowAdded still hears every row at once.
    results_.SetRowListener([this, onRowAdded](const ResultRow& row) {
        ShowNewRowsSoon();
        if (onRowAdded) onRowAdded(row);
    });
    results_.SetClearListener([this] {
        beginResetModel();
        shownRows_ = 0;
        endResetModel();
    });
    // Rows already in the list when the model is made count as shown, without an insertion being
    // announced.
    shownRows_ = static_cast<int>(results_.RowCount());
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // With the Domain column shown, the count is one more than the number of result columns.
    return static_cast<int>(kResultColumns.size()) + (domainColumn_ ? 1 : 0);
}

void ResultsModel::ShowDomainColumn(bool shown) {
    if (shown == domainColumn_) return;
    const int column = static_cast<int>(kDomainColumn.column);
    if (shown) {
        // The flag changes between begin and end, so views ask for columnCount only after the
        // column is really there.
        beginInsertColumns({}, column, column);
        domainColumn_ = true;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, column, column);
        domainColumn_ = false;
        endRemoveColumns();
    }
}

void ResultsModel::ShowDomainStatuses() {
    // With no Domain column or no shown rows, there is no range to refresh.
    if (!domainColumn_ || shownRows_ == 0) return;
    const int column = static_cast<int>(kDomainColumn.column);
    emit dataChanged(index(0, column), index(shownRows_ - 1, column), {Qt::DisplayRole});
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
    // Rows already in the list but not yet announced lie beyond shownRows_ and give no data.
    if (!index.isValid() || index.row() >= shownRows_) return {};
    if (role == Qt::DisplayRole) {
        const auto column = static_cast<ResultColumn>(index.column());
        const std::string_view text = ResultField(Row(index.row()), column);
        return ToQString(text);
    }
    // Only the first column carries the row picture.
    if (role == Qt::DecorationRole && index.column() == 0) return rowIcon_;
    return {};
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return {};
    const std::string_view header = section == static_cast<int>(kDomainColumn.column)
                                        ? kDomainColumn.header
                                        : kResultColumns[static_cast<std::size_t>(section)].header;
    return ToQString(header);
}

void ResultsModel::SortByColumn(int column) {
    if (column < 0 || column >= columnCount()) return;
    // Pending rows are announced first, so that the sort and every persistent index cover the
    // whole list.
    ShowNewRows();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<std::size_t> from = results_.SortResults(static_cast<ResultColumn>(column));
    // The selection and the current row stay on the rows they were on, now in new places.
    std::vector<int> newRow(from.size());
    // from[row] is the old place of the row now at row; inverting it maps old places to new ones.
    // For from = {2,0,1}, newRow is {1,2,0}: the row that was first now sits second.
    for (std::size_t row = 0; row < from.size(); ++row)
        newRow[from[row]] = static_cast<int>(row);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after << this->index(newRow[static_cast<std::size_t>(index.row())], index.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultsModel::ShowNewRows() {
    // Stopping the timer keeps a refresh that is still pending from running after this direct
    // call.
    refresh_.stop();
    const int total = static_cast<int>(results_.RowCount());
    // When no rows are waiting, no insertion is announced.
    if (total <= shownRows_) return;
    beginInsertRows({}, shownRows_, total - 1);
    shownRows_ = total;
    endInsertRows();
}

void ResultsModel::ShowNewRowsSoon() {
    // A running timer is not restarted, so rows that keep arriving still show every kRefreshMs
    // instead of waiting for a pause.
    if (!refresh_.isActive()) refresh_.start();
}

}  // namespace tolvane
