#include "gui/tables/column_fit.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace quillan {

namespace {

// Keeps the last shown column of a view filling the room that the others leave, but never narrower than
// its header text or its own width.
class Last_Column_Filler final : public QObject {
public:
    explicit Last_Column_Filler(QTableView& view) : QObject(&view), View_(view), Viewport_(view.viewport()) {
        setObjectName(QStringLiteral("Last_Column_Filler"));
        QHeaderView* header = view.horizontalHeader();
        header->setStretchLastSection(false);
        for (int column = 0; column < header->count(); ++column) {
            Own_Widths_.push_back(header->sectionSize(column));
        }
        connect(header, &QHeaderView::sectionResized, this, [this](int column, int old_size, int size) {
            if (Filling_ || column < 0 || column >= static_cast<int>(Own_Widths_.size())) {
                return;
            }
            // Hiding a column sets its size to 0 and showing it brings back a size the header kept: neither
            // is a width of its own.
            if (old_size > 0 && size > 0) {
                Own_Widths_[static_cast<std::size_t>(column)] = size;
            }
            if (column != Filled_ || size == 0) { // another column, or the last one hidden
                Fill_Later();
            }
        });
        Viewport_->installEventFilter(this);
        Fill();
    }

    void Fill() {
        QHeaderView* header = View_.horizontalHeader();
        int last = -1;
        for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual) {
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column)) {
                last = column;
            }
        }
        Filling_ = true;
        // A column that no longer comes last goes back to its own width.
        if (Filled_ >= 0 && Filled_ != last && Filled_ < static_cast<int>(Own_Widths_.size()) &&
            !header->isSectionHidden(Filled_) && Own_Widths_[static_cast<std::size_t>(Filled_)] > 0) {
            header->resizeSection(Filled_, Own_Widths_[static_cast<std::size_t>(Filled_)]);
        }
        Filled_ = last;
        if (last >= 0 && last < static_cast<int>(Own_Widths_.size())) {
            int others = 0;
            for (int column = 0; column < header->count(); ++column) {
                if (column != last && !header->isSectionHidden(column)) {
                    others += header->sectionSize(column);
                }
            }
            const int width = std::max({Own_Widths_[static_cast<std::size_t>(last)],
                                        Header_Fit_Width(*header, last), View_.viewport()->width() - others});
            if (header->sectionSize(last) != width) {
                header->resizeSection(last, width);
            }
        }
        Filling_ = false;
    }

    // Sizes change only after the header has finished the change it is reporting.
    void Fill_Later() {
        if (!Fill_Pending_) {
            Fill_Pending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    Fill_Pending_ = false;
                    Fill();
                },
                Qt::QueuedConnection);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The viewport as kept: while the view is destroyed its children still send events here.
        if (watched == Viewport_ && event->type() == QEvent::Resize) {
            Fill();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView& View_;
    QWidget* Viewport_;
    std::vector<int> Own_Widths_; // of each column, as set up, by the user or by an auto-size
    int Filled_ = -1;             // the column that fills the room now
    bool Filling_ = false;
    bool Fill_Pending_ = false;
};

} // namespace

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

int Header_Fit_Width(const QHeaderView& header, int column) {
    const QAbstractItemModel* model = header.model();
    if (model == nullptr || column < 0 || column >= header.count()) {
        return 0;
    }
    const QString text = model->headerData(column, header.orientation(), Qt::DisplayRole).toString();
    return QFontMetrics(header.font()).horizontalAdvance(text) +
           2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header) + 2;
}

void Keep_Last_Column_Filling(QTableView& view) {
    if (view.findChild<Last_Column_Filler*>(QStringLiteral("Last_Column_Filler"),
                                            Qt::FindDirectChildrenOnly) == nullptr) {
        new Last_Column_Filler(view);
    }
}

void Widen_Columns_To_Headers(QTableView& view) {
    QHeaderView* header = view.horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column)) {
            const int needed = Header_Fit_Width(*header, column);
            if (header->sectionSize(column) < needed) {
                header->resizeSection(column, needed);
            }
        }
    }
    if (auto* filler = view.findChild<Last_Column_Filler*>(QStringLiteral("Last_Column_Filler"),
                                                           Qt::FindDirectChildrenOnly)) {
        filler->Fill();
    }
}

} // namespace quillan
