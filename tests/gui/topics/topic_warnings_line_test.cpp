/*
 * Checks the topic editor's warnings label, which stays empty while every subscribe filter is
 * valid, names a row whose filter breaks the rules, carries the rule text in its tooltip and
 * empties again once that row is corrected.
 */
#include "core/projects/project_folders.h"
#include "core/topics/topic_tables.h"
#include "gui/tables/table_grid.h"
#include "gui/topics/topic_editor.h"
#include "support/gui_fixture.h"

namespace quillan::test {
namespace {

class Topic_Warnings_Line : public Gui_Fixture {
protected:
    // Each test starts from a created project, and the ASSERT stops the test if Create_Project
    // reports an error.
    void SetUp() override {
        Gui_Fixture::SetUp();
        Start();
        ASSERT_EQ(Create_Project(State, QStringLiteral("Boat")), std::nullopt);
    }
};

// The topic editor's warnings line names the rows that break MQTT's topic rules, and follows the edits.
TEST_F(Topic_Warnings_Line, Follows_The_Grids_And_Names_Each_Row) {
    TFMQTT_Set_Topic* editor = Windows.MQTT_Set_Topic;
    editor->Show_Editor();
    auto* line = editor->findChild<QLabel*>(u"L_Topic_Warnings"_qs);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().isEmpty());
    // Only row 3 gets an invalid filter, with # in a middle level, so it is the only row the line
    // may name.
    editor->Subscribe().Set_Cell(3, Topic_Column, u"boat/#/wind"_qs);
    for (int row = 1; row <= 2; ++row) {
        editor->Subscribe().Set_Cell(row, Topic_Column, u"boat/ok"_qs);
    }
    // The label is checked only after the test itself signals Cells_Changed for the whole batch of
    // edits.
    editor->Subscribe_Grid()->Cells_Changed();
    // The expected start carries a count of 1 and then row 3 with its filter.
    EXPECT_TRUE(line->text().startsWith(
        QStringLiteral("%1%2. %3, %4 3: filter").arg(Text(2313)).arg(1).arg(Text(734), Text(2314))))
        << line->text().toStdString();
    EXPECT_TRUE(line->toolTip().contains(u"# must be the whole last level of a filter"));
    // Moving # to the last level makes row 3 valid, so no row is left to name and the line must be
    // empty.
    editor->Subscribe().Set_Cell(3, Topic_Column, u"boat/wind/#"_qs);
    editor->Subscribe_Grid()->Cells_Changed();
    EXPECT_TRUE(line->text().isEmpty()) << line->text().toStdString();
    editor->reject();
}

} // namespace
} // namespace quillan::test
