#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QTimer>
#include <functional>

#include "results/ResultList.h"

namespace tolvane {

// The results list as a table of four columns. New rows are shown in batches, at most every
// kRefreshMs: a crawl finds rows on hundreds of pages a second, and repainting the table for
// each page cost the window more than the crawl itself.
class ResultsModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kRefreshMs = 50;

    // Listens to the list's new and cleared rows; the list must outlive the model. Each new row
    // is also told to onRowAdded, when given.
    ResultsModel(ResultList& results, QObject* parent,
                 std::function<void(const ResultRow&)> onRowAdded = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Sorts the list by the column, ascending, as a header click asks.
    void SortByColumn(int column);
    // Shows the rows added since the last update at once (before a sort, or a message that the
    // search has ended).
    void ShowNewRows();
    // The "Domain" column, after the others, while domains are checked.
    void ShowDomainColumn(bool shown);
    bool DomainColumnShown() const { return domainColumn_; }
    // The domain statuses changed: the column shows them again.
    void ShowDomainStatuses();
    // The whole row, for the context menu.
    const ResultRow& Row(int row) const { return results_.Rows()[static_cast<std::size_t>(row)]; }

  private:
    void ShowNewRowsSoon();

    ResultList& results_;
    int shownRows_ = 0;
    bool domainColumn_ = false;
    QTimer refresh_;
    const QIcon rowIcon_;
};

}  // namespace tolvane
