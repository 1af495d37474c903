// What the topic editor and the two rule editors share: the row buttons and OK / Cancel.
#include "core/projects/project_folders.h"
#include "gui/nmea/receive_rule_editor.h"
#include "gui/nmea/send_rule_editor.h"
#include "gui/tables/table_grid.h"
#include "gui/topics/topic_editor.h"
#include "support/gui_fixture.h"

#include <QPushButton>

namespace quillan::test {
namespace {

class Table_Editors : public Gui_Fixture {
protected:
    void SetUp() override {
        Gui_Fixture::SetUp();
        Start();
        EXPECT_EQ(Create_Project(State, QStringLiteral("Boat")), std::nullopt);
    }

    struct Editor_Case {
        const char* Step_Button;
        Table_Editor* Editor;
        const char16_t* OK_Hint;
        const char16_t* Cancel_Hint;
    };
    std::vector<Editor_Case> Editors() const {
        return {
            {"Btn_MQTT_Set_Topic", Windows.MQTT_Set_Topic, u"Confirm and save the MQTT Set Topics List",
             u"Exit without save the MQTT Set Topics List"},
            {"Btn_CAN_Rec_Frame", Windows.Receive_NMEA, u"Confirm and save the NMEA 2000 Receive Frames List",
             u"Exit without save the NMEA 2000 Receive Frames List"},
            {"Btn_CAN_Send_Frame", Windows.Transmit_NMEA, u"Confirm and save the J1939 Receive Frames List",
             u"Exit without save the 1939 Receive Frames List"}};
    }

    void Click_In(QWidget* window, const char* button) { Click(Control<QPushButton>(window, button)); }
};

TEST_F(Table_Editors, Every_Editor_Shows_Its_Button_Captions_And_Hints) {
    for (const Editor_Case& e : Editors()) {
        SCOPED_TRACE(e.Step_Button);
        Click(Button(e.Step_Button));
        EXPECT_TRUE(e.Editor->isVisible());
        const struct {
            const char* Name;
            const char16_t* Caption;
            const char16_t* Hint;
        } buttons[] = {{"Btn_OK", u"OK", e.OK_Hint},
                       {"Btn_Cancel", u"Cancel", e.Cancel_Hint},
                       {"Btn_DelRow", u"Delete Row", u"Delete the Selected Row in the table"},
                       {"Btn_InsRow", u"Insert Row", u"Insert a Row in the Table"},
                       {"Btn_CopyRow", u"Copy Row", u"Copy all Fields of the Selected Row"},
                       {"Btn_PasteRow", u"Paste Row", u"Paste the Copied Fields in the Selected Row"}};
        for (const auto& b : buttons) {
            SCOPED_TRACE(b.Name);
            EXPECT_EQ(Control<QPushButton>(e.Editor, b.Name)->text(), QStringView(b.Caption));
            EXPECT_EQ(Control<QPushButton>(e.Editor, b.Name)->toolTip(), QStringView(b.Hint));
        }
        Click_In(e.Editor, "Btn_Cancel");
        EXPECT_FALSE(e.Editor->isVisible());
    }
    EXPECT_TRUE(Messages.Boxes.empty());
}

TEST_F(Table_Editors, Row_Buttons_Ask_And_Act_At_The_Current_Row) {
    for (const Editor_Case& e : Editors()) {
        SCOPED_TRACE(e.Step_Button);
        Messages.Boxes.clear();
        Click(Button(e.Step_Button));
        Table_Grid* grid = e.Editor->Active_Grid();
        Grid_Data& rows = grid->Data();
        const int last = rows.Last_Column();
        for (int row = 1; row <= 3; ++row) {
            rows.Set_Cell(row, 1, QString::number(row));
            rows.Set_Cell(row, last, QString(QChar(u'a' + row - 1)));
        }
        grid->Cells_Changed();

        grid->Set_Current_Cell({2, 1});
        Messages.Answers = {false, true};
        Click_In(e.Editor, "Btn_DelRow");
        EXPECT_EQ(rows.Cell(2, last), u"b");
        Click_In(e.Editor, "Btn_DelRow");
        EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Question),
                  (QStringList{u"Are you sure to delete the Row number 2"_qs,
                               u"Are you sure to delete the Row number 2"_qs}));
        EXPECT_EQ(rows.Cell(2, last), u"c");
        EXPECT_EQ(grid->model()->index(1, last - 1).data().toString(), u"c") << "the grid shows the change";

        Click_In(e.Editor, "Btn_PasteRow");
        EXPECT_EQ(Messages.Errors(), QStringList{u"Error!!! Copy a valid row before Paste it"_qs});

        grid->Set_Current_Cell({1, 3});
        Click_In(e.Editor, "Btn_CopyRow");
        EXPECT_EQ(State.Row_Clipboard.size(), last);
        grid->Set_Current_Cell({2, 1});
        Click_In(e.Editor, "Btn_InsRow");
        EXPECT_TRUE(rows.Cell(2, 1).isEmpty());
        EXPECT_EQ(rows.Cell(3, last), u"c");
        Click_In(e.Editor, "Btn_PasteRow");
        EXPECT_EQ(rows.Cell(2, last), u"a") << "an empty row takes the paste without a question";
        Messages.Answers = {true};
        grid->Set_Current_Cell({3, 1});
        Click_In(e.Editor, "Btn_PasteRow");
        EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Question).back(),
                  u"Row Already used. Do you want to overwrite the values?");
        EXPECT_EQ(rows.Cell(3, last), u"a");
        Click_In(e.Editor, "Btn_Cancel");

        // The clipboard lives on, but the copy flag does not survive a reopening.
        Click(Button(e.Step_Button));
        EXPECT_TRUE(rows.Cell(1, 1).isEmpty()) << "every opening reloads the file";
        e.Editor->Active_Grid()->Set_Current_Cell({1, 1});
        Click_In(e.Editor, "Btn_PasteRow");
        EXPECT_EQ(Messages.Errors().size(), 2);
        EXPECT_EQ(State.Row_Clipboard.size(), last);
        Click_In(e.Editor, "Btn_Cancel");
    }
}

} // namespace
} // namespace quillan::test
