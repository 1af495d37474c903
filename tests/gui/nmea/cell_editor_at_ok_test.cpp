#include "core/projects/project_folders.h"
#include "gui/tables/table_grid.h"
#include "support/gui_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

namespace quillan::test {
namespace {

class Cell_Editor_At_OK : public Gui_Fixture {
protected:
    void SetUp() override {
        Gui_Fixture::SetUp();
        Start();
        ASSERT_EQ(Create_Project(State, QStringLiteral("Boat")), std::nullopt);
    }
};

// The user types into a cell and presses OK while the cell editor is still open. OK is activated here
// without taking the focus from the cell (as a shortcut or the Enter key of a default button does), so
// only the editor's own commit at OK can store the typed text: the text must reach the file.
TEST_F(Cell_Editor_At_OK, The_Text_Of_An_Open_Cell_Editor_Is_Saved) {
    const struct {
        const char* Name;
        const char* Step;   // the main window's button that opens the editor
        const char* Window; // the editor's object name
        const char* Grid;   // the grid's object name
        QStringList Row;    // the other cells of row 1, from column 2
        const char* Typed;  // typed into column 1
        const char* File;   // the editor's project file
        const char* Saved;  // a part of the saved file
    } cases[] = {
        {"receive rules",
         "Btn_CAN_Rec_Frame",
         "TFReceiveNMEA",
         "sga",
         {u"1"_qs, u"N"_qs, u"N"_qs, {}, {}, u"Y"_qs, u"rudder"_qs},
         "127245",
         "NMEA_Rec_Frames.xml",
         "PGN=\"127245\""},
        {"publish topics",
         "Btn_MQTT_Set_Topic",
         "TFMQTT_Set_Topic",
         "ACG_Pub",
         {u"N"_qs, u"1"_qs, u"Int"_qs, u"4"_qs, u"0"_qs, {}, {}, u"$VALUE$"_qs, u"N"_qs, u"depth"_qs},
         "boat/depth",
         "MQTT_Set_Topic.xml",
         "boat/depth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Messages.Boxes.clear();
        Click(Button(c.Step));
        QWidget* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QString::fromUtf8(c.Window) && widget->isVisible()) {
                window = widget;
            }
        }
        EXPECT_NE(window, nullptr) << "the editor did not open";
        if (window == nullptr) {
            continue;
        }
        auto* grid = Control<Table_Grid>(window, c.Grid);
        for (int column = 2; column <= c.Row.size() + 1; ++column) {
            grid->Data().Set_Cell(1, column, c.Row[column - 2]);
        }
        grid->Cells_Changed();
        grid->Set_Current_Cell({1, 1});
        grid->setFocus();
        grid->edit(grid->currentIndex());
        QLineEdit* editor = nullptr;
        for (QLineEdit* line : grid->viewport()->findChildren<QLineEdit*>()) {
            editor = line->isVisible() ? line : editor;
        }
        EXPECT_NE(editor, nullptr) << "no cell editor opened";
        if (editor == nullptr) {
            continue;
        }
        QTest::keyClicks(editor, QString::fromUtf8(c.Typed));
        EXPECT_TRUE(grid->Is_Editing());

        Control<QPushButton>(window, "Btn_OK")->click();
        EXPECT_TRUE(Messages.Boxes.empty()) << Messages.Errors().join(u'\n').toStdString();
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(Read_Test_File(State.Project_Path + u'/' + QString::fromUtf8(c.File)).contains(c.Saved));
    }
}

} // namespace
} // namespace quillan::test
