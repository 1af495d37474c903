#include "core/shell/application_state.h"
#include "gui/tables/column_fit.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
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

// The room a header's text needs: the text in the header's font and the header's margins.
int Header_Room_For(const QHeaderView& header, const QString& text) {
    return QFontMetrics(header.font()).horizontalAdvance(text) +
           2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
}

TEST(Column_Fit,
     The_Last_Column_Fills_The_Room_Left_But_Never_Cuts_Its_Header_And_Headers_Widen_For_New_Texts) {
    std::vector<Grid_Column> columns(4);
    for (int i = 0; i < 3; ++i) {
        columns[static_cast<std::size_t>(i)].Header = QStringLiteral("C%1").arg(i);
        columns[static_cast<std::size_t>(i)].Width = 150;
    }
    columns[3].Header = QStringLiteral("P\u00e9riode d'envoi des trames");
    columns[3].Width = 40;
    Application_State state;
    Grid_Data data{3, columns};
    Table_Grid grid(data, state);
    grid.show();
    QHeaderView* header = grid.horizontalHeader();
    grid.resize(800, 200);
    QCoreApplication::processEvents();

    // New header texts, as after a language change: each column takes the room its text needs.
    data.Column(1).Header = QStringLiteral("Un en-t\u00eate bien plus long que la colonne");
    data.Column(4).Header = QStringLiteral("Periodo de env\u00edo de las tramas en milisegundos");
    grid.Columns_Changed();
    QCoreApplication::processEvents();
    EXPECT_GE(grid.columnWidth(0), Header_Room_For(*header, data.Column(1).Header));
    EXPECT_EQ(grid.columnWidth(1), 150) << "a column whose header fits keeps its width";

    // Widths of the view whose room left for the last column is ample, a little short of its header,
    // and none at all; then wide again and narrow again.
    const int others = grid.columnWidth(0) + grid.columnWidth(1) + grid.columnWidth(2);
    const int last_needs = Header_Room_For(*header, data.Column(4).Header);
    for (const int room : {last_needs + 120, last_needs - 30, -100, last_needs + 60, last_needs - 1}) {
        SCOPED_TRACE(room);
        grid.resize(grid.width() - grid.viewport()->width() + others + room, 200);
        QCoreApplication::processEvents();
        EXPECT_GE(grid.columnWidth(3), last_needs);
        EXPECT_GE(grid.columnWidth(3), room) << "fills the room left";
        // Scrolled to the right end, the last header lies whole in the view.
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
        EXPECT_LE(header->sectionViewportPosition(3) + header->sectionSize(3), grid.viewport()->width());
        grid.horizontalScrollBar()->setValue(0);
    }

    // Hiding the last column hands the room to the one before it, which gets its own width back after.
    grid.resize(grid.width() - grid.viewport()->width() + others + last_needs + 200, 200);
    data.Column(4).Visible = false;
    grid.Columns_Changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(header->length(), grid.viewport()->width());
    EXPECT_GT(grid.columnWidth(2), 150);
    data.Column(4).Visible = true;
    grid.Columns_Changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.columnWidth(2), 150);
    EXPECT_EQ(header->length(), grid.viewport()->width());
}

} // namespace
} // namespace quillan::test
