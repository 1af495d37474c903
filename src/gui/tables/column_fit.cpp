#include "gui/tables/column_fit.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace quillan {

int Column_Fit_Width(const QTableView& view, int column) {
    const QAbstractItemModel* model = view.model();
    if (model == nullptr || column < 0 || column >= model->columnCount()) {
        return 0;
    }
    // The cells are painted in the view's font; the widest text decides, whichever row it is in.
    const QFontMetrics metrics(view.font());
    int widest_row = -1;
    int widest = -1;
    const int rows = model->rowCount();
    for (int row = 0; row < rows; ++row) {
        const int width =
            metrics.horizontalAdvance(model->index(row, column).data(Qt::DisplayRole).toString());
        if (width > widest) {
            widest = width;
            widest_row = row;
        }
    }
    int content = 0;
    if (widest_row >= 0) {
        content = view.sizeHintForIndex(model->index(widest_row, column)).width() + (view.showGrid() ? 1 : 0);
    }
    return std::max(content, view.horizontalHeader()->sectionSizeHint(column));
}

void Fit_Column_To_Texts(QTableView& view, int column) {
    if (view.model() != nullptr && column >= 0 && column < view.model()->columnCount()) {
        view.setColumnWidth(column, Column_Fit_Width(view, column));
    }
}

void Widen_Columns_To_Headers(QTableView& view) {
    QHeaderView* header = view.horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column)) {
            const int needed = header->sectionSizeHint(column);
            if (header->sectionSize(column) < needed) {
                header->resizeSection(column, needed);
            }
        }
    }
}

} // namespace quillan
