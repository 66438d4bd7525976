/*
 * Shows the results model as a read-only table and acts on the one selected row. A header click
 * asks the model to sort. The context menu copies the row's e-mail or page location to the
 * clipboard, or opens that location. Each menu action first asks SelectedRow, so with no row
 * selected it does nothing. Opening passes the location through LocationToOpen and hands only an
 * accepted URL to opener_, which the constructor sets to the desktop's open service.
 */
#include "ui/ResultsTable.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>

#include "results/ResultColumn.h"
#include "ui/ImageList.h"
#include "ui/QtText.h"
#include "ui/ResultsModel.h"

namespace tolvane {

namespace {}  // namespace

std::optional<QUrl> LocationToOpen(const QString& location) {
    if (location.isEmpty()) return std::nullopt;
    const QUrl url(location, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    // A scheme alone is not enough: "http:" with no host is refused here and falls through to the
    // file test.
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
        !url.host().isEmpty())
        return url;
    const QFileInfo file(location);
    // A relative path is refused even when it names a file, so the result never depends on the
    // process's working directory.
    if (file.isAbsolute() && file.isFile()) return QUrl::fromLocalFile(file.absoluteFilePath());
    return std::nullopt;
}

ResultsTable::ResultsTable(ResultsModel& model, QWidget* parent)
    : QTableView(parent),
      model_(model),
      menu_(new QMenu(this)),
      opener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("results"));
    setAccessibleName(QStringLiteral("Results"));
    // The view keeps a pointer to the model, as model_ keeps a reference, so the model must
    // outlive this table.
    setModel(&model);
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    // A row is the font's line height plus 4 pixels; with word wrap off, each cell holds one line.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    // Each column form gives its own width; the column's enum value is used as the view's column
    // index.
    for (const ResultColumnForm& form : kResultColumns)
        setColumnWidth(static_cast<int>(form.column), form.widthPixels);
    // The click only hands the column to the model, which sorts the list itself.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { model_.SortByColumn(column); });

    menu_->addAction(Picture(0), QStringLiteral("Copy E-mail"), this, [this] { CopyEmail(); });
    menu_->addAction(Picture(7), QStringLiteral("Copy Location"), this, [this] { CopyLocation(); });
    menu_->addSeparator();
    menu_->addAction(Picture(6), QStringLiteral("Open Location"), this, [this] { OpenLocation(); });
    // With this policy the view emits customContextMenuRequested with a point in viewport
    // coordinates, hence the mapping to global ones before popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(viewport()->mapToGlobal(at)); });
}

// Single selection of whole rows yields at most one selected row; the first entry is taken.
std::optional<int> ResultsTable::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    return rows.front().row();
}

void ResultsTable::CopyEmail() {
    if (const auto row = SelectedRow())
        QGuiApplication::clipboard()->setText(ToQString(model_.Row(*row).email));
}

void ResultsTable::CopyLocation() {
    if (const auto row = SelectedRow())
        QGuiApplication::clipboard()->setText(ToQString(model_.Row(*row).pageLocation));
}

void ResultsTable::OpenLocation() {
    const auto row = SelectedRow();
    if (!row) return;
    if (const auto url = LocationToOpen(ToQString(model_.Row(*row).pageLocation))) opener_(*url);
}

}  // namespace tolvane
