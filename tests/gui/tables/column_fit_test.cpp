#include "core/shell/application_state.h"
#include "gui/tables/column_fit.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace quillan::test {
namespace {

constexpr int Rows = 1024;

std::vector<Grid_Column> Topic_Columns() {
    std::vector<Grid_Column> columns(2);
    columns[0].Header = QStringLiteral("Topic");
    columns[1].Header = QStringLiteral("A header far longer than any of its cells");
    return columns;
}

// The room a cell's text needs in the grid's own font: the text and the margins on both sides.
int Room_For(const QTableView& grid, const QString& text) {
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return QFontMetrics(grid.font()).horizontalAdvance(text) + 2 * margin;
}

TEST(Column_Fit, Header_Double_Click_Fits_The_Widest_Text_Of_Every_Row_In_The_Cells_Font) {
    Application_State state;
    state.Double_Click_Auto_Size = true;
    Grid_Data data{Rows + 1, Topic_Columns()};
    for (int row = 1; row < Rows; ++row) {
        data.Set_Cell(row, 1, QStringLiteral("boat/%1").arg(row));
        data.Set_Cell(row, 2, QStringLiteral("x"));
    }
    // 97 characters, in the last row, far below what the window shows.
    const QString longest = QStringLiteral("vessel/aurora/engine_room/port_engine/") + QString(59, u'w');
    ASSERT_EQ(longest.size(), 97);
    data.Set_Cell(Rows, 1, longest);

    Table_Grid grid(data, state);
    QFont large = grid.font(); // the cells' font, larger than the application's
    large.setPixelSize(2 * QFontMetrics(large).height());
    grid.setFont(large);
    grid.resize(500, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    ASSERT_FALSE(grid.viewport()->rect().intersects(grid.visualRect(grid.Model()->index(Rows - 1, 0))))
        << "the last row is off screen";

    QHeaderView* header = grid.horizontalHeader();
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                       {header->sectionViewportPosition(0) + 10, header->height() / 2});
    EXPECT_GE(grid.columnWidth(0), Room_For(grid, longest));
    EXPECT_LE(grid.columnWidth(0), Room_For(grid, longest) + 8) << "fitted, not merely widened";
    grid.scrollToBottom();
    EXPECT_GE(grid.visualRect(grid.Model()->index(Rows - 1, 0)).width(), Room_For(grid, longest));

    // A column whose header is wider than its cells keeps the header whole.
    Fit_Column_To_Texts(grid, 1);
    EXPECT_EQ(grid.columnWidth(1), header->sectionSizeHint(1));
    EXPECT_GT(grid.columnWidth(1), Room_For(grid, QStringLiteral("x")));
}

} // namespace
} // namespace quillan::test
