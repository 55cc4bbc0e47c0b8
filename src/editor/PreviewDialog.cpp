/*
 * Fills a read-only grid from a SourcePreview in the constructor; nothing is read from the preview
 * afterwards. Each header holds the column's name above the kind of its values.
 */
#include "editor/PreviewDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "dialogs/QtText.h"
#include "editor/CloseButtons.h"
#include "editor/EditorText.h"

namespace quorvane {

PreviewDialog::PreviewDialog(const QString& section, const SourcePreview& preview, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("PreviewDialog"));
    setWindowTitle(
        EditorText("PreviewTitle", "Preview of %1: %2 rows").arg(section).arg(preview.Rows.size()));
    auto* grid = new QTableWidget(static_cast<int>(preview.Rows.size()),
                                  static_cast<int>(preview.Columns.size()), this);
    grid->setObjectName(QStringLiteral("grdPreview"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList headers;
    for (const PreviewColumn& column : preview.Columns) {
        headers << Q(column.Name) + u'\n' + Q(KindName(column.Kind));
    }
    grid->setHorizontalHeaderLabels(headers);
    for (std::size_t row = 0; row < preview.Rows.size(); ++row) {
        for (std::size_t column = 0; column < preview.Rows[row].size(); ++column) {
            auto* item = new QTableWidgetItem(Q(preview.Rows[row][column]));
            // Nulls must have the same shape as Rows, since it is indexed by the same row and
            // column. The grey colour sets a null apart from a text value that reads "NULL".
            if (preview.Nulls[row][column]) {
                item->setText(QStringLiteral("NULL"));
                item->setForeground(Qt::gray);
            }
            grid->setItem(static_cast<int>(row), static_cast<int>(column), item);
        }
    }
    // Done after the cells are filled, because the widths are measured from the contents.
    grid->resizeColumnsToContents();
    QDialogButtonBox* buttons = CloseButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addWidget(buttons);
    resize(720, 420);
}

}  // namespace quorvane
