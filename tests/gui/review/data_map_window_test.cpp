#include "core/projects/project_folders.h"
#include "core/topics/topic_tables.h"
#include "gui/nmea/receive_rule_editor.h"
#include "gui/review/data_map_window.h"
#include "gui/tables/table_grid.h"
#include "gui/topics/topic_editor.h"
#include "support/gui_fixture.h"
#include "support/project_fixture.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

namespace quillan::test {
namespace {

class Data_Map_Window : public Gui_Fixture {
protected:
    void SetUp() override {
        Gui_Fixture::SetUp();
        Start();
        ASSERT_EQ(Create_Project(State, QStringLiteral("Boat")), std::nullopt);
    }

    static void Mouse(QWidget* widget, QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, widget->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }

    static const Map_Span& Span(const Data_Array_Map& array, Map_Table table, int row) {
        const auto found = std::find_if(array.Spans.begin(), array.Spans.end(), [&](const Map_Span& span) {
            return span.Table == table && span.Row == row;
        });
        EXPECT_NE(found, array.Spans.end());
        return *found;
    }
};

// F9 in the topic editor opens the map of its grids as they stand and of the receive rules on disk;
// hovering a span shows its row, a click brings the editor to that row on its tab page.
TEST_F(Data_Map_Window, Opens_From_The_Editor_Shows_Rows_And_Goes_To_Them) {
    Write_Rec_Frames(
        State.Project_Path,
        {{{u"PGN"_qs, u"127250"_qs}, {u"TP_NByte"_qs, u"4"_qs}, {u"Mnemonic"_qs, u"Heading"_qs}}});
    TFMQTT_Set_Topic* editor = Windows.MQTT_Set_Topic;
    editor->Show_Editor();
    ASSERT_TRUE(editor->isVisible());
    Grid_Data& publish = editor->Publish();
    publish.Set_Cell(1, Topic_Column, u"boat/heading"_qs);
    publish.Set_Cell(1, Topic_Position_Column, u"0"_qs);
    publish.Set_Cell(1, Topic_Dimension_Column, u"8"_qs); // bytes 4..7 nothing fills
    Grid_Data& subscribe = editor->Subscribe();
    for (int row = 1; row <= 2; ++row) {
        subscribe.Set_Cell(row, Topic_Column, QStringLiteral("boat/cmd/%1").arg(row));
        subscribe.Set_Cell(row, Topic_Position_Column, QString::number(row));
        subscribe.Set_Cell(row, Topic_Dimension_Column, u"2"_qs); // byte 2 filled twice
    }
    editor->Publish_Grid()->Cells_Changed();
    editor->Subscribe_Grid()->Cells_Changed();

    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editor->Publish_Grid(), Qt::Key_F9);
    auto* window = editor->findChild<TFData_Map*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), Text(2300));
    const Data_Map& map = window->Map();
    EXPECT_EQ(map.Input.Spans.size(), 2u);
    ASSERT_EQ(map.Input.Regions.size(), 1u);
    EXPECT_EQ(map.Input.Regions[0].Type, Map_Region::Kind::Unfilled);
    // Bytes 1 and 3 are filled once and read by nothing; byte 2 is filled twice.
    ASSERT_EQ(map.Output.Regions.size(), 3u);
    EXPECT_EQ(map.Output.Regions[1].Type, Map_Region::Kind::Overlap);
    EXPECT_EQ(map.Output.Regions[1].Offset, 2);

    Data_Map_Canvas* canvas = window->Canvas();
    const Map_Span& rule = Span(map.Input, Map_Table::Receive, 1);
    Mouse(canvas, QEvent::MouseMove, canvas->Span_Rect(rule, true).center());
    EXPECT_EQ(window->findChild<QLabel*>(u"L_Status"_qs)->text(), rule.Text());
    EXPECT_TRUE(rule.Text().startsWith(u"NMEA_Rec_Frames.xml, receive rules, row 1: PGN 127250"));

    // The second subscribe topic: the subscribe page comes to the front at row 2.
    Mouse(canvas, QEvent::MouseButtonPress,
          canvas->Span_Rect(Span(map.Output, Map_Table::Subscribe, 2), false).center());
    EXPECT_EQ(editor->Active_Grid(), editor->Subscribe_Grid());
    EXPECT_EQ(editor->Subscribe_Grid()->Current_Row(), 2);

    // A receive rule belongs to the receive editor: the map names it and the topic editor stays.
    Mouse(canvas, QEvent::MouseButtonPress, canvas->Span_Rect(rule, true).center());
    EXPECT_EQ(window->findChild<QLabel*>(u"L_Status"_qs)->text(), Text(2311) + rule.Where());
    EXPECT_EQ(editor->Subscribe_Grid()->Current_Row(), 2);

    // An edit in the editor shows in the open map.
    publish.Set_Cell(1, Topic_Dimension_Column, u"4"_qs);
    editor->Publish_Grid()->Cells_Changed();
    EXPECT_TRUE(window->Map().Input.Regions.empty());
    editor->reject();
}

} // namespace
} // namespace quillan::test
