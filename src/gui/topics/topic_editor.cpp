/*
 * Builds the topic editor: a tab widget whose publish and subscribe pages each hold a Table_Grid
 * over its own Grid_Data. The constructor builds the grid data and the tab pages; Make_Grids adds
 * the grids, wires their double clicks and Ctrl+Enter keys to Show_Form_Topic, and installs the
 * warnings line and the data map. FormShow resets the columns, reloads both tables from the topic
 * file and puts each grid on its first data row; Save_File writes them back. Show_Form_Topic hands
 * a cell to the template editor, whose OK callback writes the text through the grid's model rather
 * than into Grid_Data directly.
 */
#include "gui/topics/topic_editor.h"

#include "core/shell/application_state.h"
#include "core/topics/topic_tables.h"
#include "gui/review/data_map_opener.h"
#include "gui/shell/message_box.h"
#include "gui/shell/window_parts.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"
#include "gui/topics/topic_template_editor.h"
#include "gui/topics/topic_warnings_line.h"

#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quillan {

namespace {

QWidget* Make_Page(QTabWidget* tabs, QStringView page_name) {
    auto* page = new QWidget(tabs);
    page->setObjectName(page_name.toString());
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    // The tab caption stays empty here; Set_Lang fills it, finding the page by indexOf.
    tabs->addTab(page, QString());
    return page;
}

// The page's grid, filling it.
Table_Grid* Make_Page_Grid(QWidget* page, Grid_Data& data, const Application_State& state, QStringView name) {
    // The grid is parented to the page and added to its layout, so it fills the page inside the
    // 2-pixel margins.
    auto* grid = new Table_Grid(data, state, page);
    grid->setObjectName(name.toString());
    page->layout()->addWidget(grid);
    return grid;
}

// Shows the columns as the format says.
void Reset_Columns(Table_Grid* grid, const Topic_Table_Format& format) {
    Grid_Data& data = grid->Data();
    // Grid column 0 is the number column and has no format entry, so format column k sets grid
    // column k + 1. The format must therefore list at least Column_Count() - 1 columns.
    for (int column = 1; column < data.Column_Count(); ++column) {
        data.Column(column).Visible = format.Columns[static_cast<std::size_t>(column - 1)].Visible;
    }
    grid->Columns_Changed();
}

} // namespace

// No Table_Grid exists until Make_Grids runs, so the Set_Lang call below runs while ACG_Pub and
// ACG_Sub are still null.
TFMQTT_Set_Topic::TFMQTT_Set_Topic(Application_State& state, Message_Box& messages, QWidget* parent)
    : Table_Editor(state, messages, "TFMQTT_Set_Topic", {1100, 337}, 297, 723, parent),
      Pub_Data_(Make_Topic_Grid(Publish_Topic_Format(), state.Lang_Text)),
      Sub_Data_(Make_Topic_Grid(Subscribe_Topic_Format(), state.Lang_Text)) {
    PC_MQTT = new QTabWidget(this);
    PC_MQTT->setObjectName(QStringLiteral("PC_MQTT"));
    PC_MQTT->setGeometry(8, 60, 1084, 228);
    TS_MQTT_Publish = Make_Page(PC_MQTT, u"TS_MQTT_Publish");
    TS_MQTT_Subscribe = Make_Page(PC_MQTT, u"TS_MQTT_Subscribe");
    Set_Lang();
}

void TFMQTT_Set_Topic::Make_Grids() {
    ACG_Pub = Make_Page_Grid(TS_MQTT_Publish, Pub_Data_, State_, u"ACG_Pub");
    ACG_Sub = Make_Page_Grid(TS_MQTT_Subscribe, Sub_Data_, State_, u"ACG_Sub");
    // Each grid is registered with the base editor and gets the double-click handler. This dialog
    // also filters the grid's key presses, so its eventFilter sees Ctrl+Enter before the grid
    // does.
    for (Table_Grid* grid : {ACG_Pub, ACG_Sub}) {
        Add_Grid(grid);
        grid->Set_Double_Click_Handler(
            [this, grid](Grid_Cell cell) { return ACG_MQTT_DblClickCell(grid, cell); });
        grid->installEventFilter(this);
    }
    // A new page brings its grid into the keyboard focus.
    connect(PC_MQTT, &QTabWidget::currentChanged, this, [this] {
        // The isVisible check leaves the focus alone when FormShow switches pages while the dialog
        // is still hidden.
        if (isVisible()) {
            Active_Grid()->setFocus();
        }
    });
    // Tab moves from the tab bar to the publish grid, then to the subscribe grid, and then on to
    // the buttons.
    setTabOrder(PC_MQTT, ACG_Pub);
    setTabOrder(ACG_Pub, ACG_Sub);
    Set_Button_Tab_Order(ACG_Sub);

    // This second call runs now that the grids exist, so the null check in Set_Lang passes and
    // both grids redraw their headers and hints.
    Set_Lang();
    Install_Topic_Warnings_Line(this, State_, ACG_Pub, ACG_Sub);
    Install_Data_Map(this, State_, {{Map_Table::Publish, ACG_Pub}, {Map_Table::Subscribe, ACG_Sub}});
}

void TFMQTT_Set_Topic::Set_Template_Editor(TFTopicTemplate* editor) {
    Template_Editor_ = editor;
}

void TFMQTT_Set_Topic::Set_Lang() {
    const Text_Table& text = State_.Lang_Text;
    setWindowTitle(text[700]);            // "Set MQTT Topics"
    Set_Label_Text(L_SW_Desc, text[701]); // "Set MQTT Topics"
    Set_Button_Texts(702); // "OK" ... "Paste Row", hints from "Confirm and save the MQTT Set Topics List"
    Set_Topic_Grid_Texts(Pub_Data_, Publish_Topic_Format(), text);
    Set_Topic_Grid_Texts(Sub_Data_, Subscribe_Topic_Format(), text);
    PC_MQTT->setTabText(PC_MQTT->indexOf(TS_MQTT_Publish), text[733]);   // "MQTT Publish"
    PC_MQTT->setTabText(PC_MQTT->indexOf(TS_MQTT_Subscribe), text[734]); // "MQTT Subscribe"
    // The grids are null until Make_Grids runs. Both pointers are set there together, so checking
    // one is enough.
    if (ACG_Pub != nullptr) {
        ACG_Pub->Columns_Changed();
        ACG_Sub->Columns_Changed();
    }
}

void TFMQTT_Set_Topic::FormShow() {
    // The grids must exist before their columns are reset and the file is loaded into their data.
    Ensure_Grids();
    Working_Mode = 1;
    Byte_IN = Topic_Byte_In;
    Byte_OUT = Topic_Byte_Out;
    Reset_Columns(ACG_Pub, Publish_Topic_Format());
    Reset_Columns(ACG_Sub, Subscribe_Topic_Format());
    // Every opening shows the subscribe page again and starts on the publish page, whatever the
    // last opening left.
    PC_MQTT->setTabVisible(PC_MQTT->indexOf(TS_MQTT_Subscribe), true);
    PC_MQTT->setCurrentWidget(TS_MQTT_Publish);
    Path_ = State_.MQTT_Set_Topic_File;
    try {
        Load_Topic_File(Pub_Data_, Sub_Data_, Path_);
    } catch (...) {
        ACG_Pub->Cells_Changed();
        ACG_Sub->Cells_Changed();
        throw;
    }
    for (Table_Grid* grid : {ACG_Pub, ACG_Sub}) {
        grid->Cells_Changed();
        grid->Set_Current_Cell({1, Topic_Column});
        grid->scrollToTop();
    }
}

Table_Grid* TFMQTT_Set_Topic::Active_Grid() const {
    Ensure_Grids();
    // Any page other than the publish page counts as the subscribe page.
    return PC_MQTT->currentWidget() == TS_MQTT_Publish ? ACG_Pub : ACG_Sub;
}

bool TFMQTT_Set_Topic::Controllo_dati() {
    if (const std::optional<QString> message = Check_Topic_Tables(Pub_Data_, Sub_Data_, State_.Lang_Text)) {
        Messages_.Error(this, *message);
        return false;
    }
    return true;
}

void TFMQTT_Set_Topic::Show_Grid(Table_Grid* grid) {
    Ensure_Grids();
    PC_MQTT->setCurrentWidget(grid == ACG_Pub ? TS_MQTT_Publish : TS_MQTT_Subscribe);
}

void TFMQTT_Set_Topic::Save_File() {
    Save_Topic_File(Pub_Data_, Sub_Data_, Path_);
}

bool TFMQTT_Set_Topic::ACG_MQTT_DblClickCell(Table_Grid* grid, Grid_Cell cell) {
    // Runs first on every double click; it acts only on a header-row click with its option on.
    grid->Auto_Size_Column(cell.Row, cell.Column);
    const Grid_Cell current = grid->Current_Cell();
    const int template_column =
        grid == ACG_Pub ? Publish_Topic_Format().Template_Column : Subscribe_Topic_Format().Template_Column;
    // The test uses the grid's current cell, not the clicked one. It refuses a Working_Mode other
    // than 1, any column but the grid's Template column, and the header row. Returning false lets
    // the grid open its ordinary editor.
    if (Working_Mode != 1 || current.Column != template_column || current.Row < 1) {
        return false;
    }
    Show_Form_Topic(grid, current.Row, current.Column);
    return true;
}

bool TFMQTT_Set_Topic::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == ACG_Pub || watched == ACG_Sub)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* grid = static_cast<Table_Grid*>(watched);
        const int template_column = grid == ACG_Pub ? Publish_Topic_Format().Template_Column
                                                    : Subscribe_Topic_Format().Template_Column;
        const Grid_Cell current = grid->Current_Cell();
        // Both Return and the keypad Enter count, but only with Ctrl held, on a data row of the
        // Template column.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier) && current.Column == template_column &&
            current.Row >= 1) {
            Show_Form_Topic(grid, current.Row, current.Column);
            // Returning true consumes the key, so the grid never handles this Ctrl+Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFMQTT_Set_Topic::Show_Form_Topic(Table_Grid* grid, int row, int column) {
    // Nothing happens without a template editor or outside the data cells. The QPointer reads null
    // if the editor was set and has since been destroyed.
    if (!Template_Editor_ || !grid->Data().Is_Data_Cell(row, column)) {
        return;
    }
    // True only for the Template column of the grid the cell belongs to. Any other column opens
    // the editor in plain topic mode.
    const bool topic_template = (grid == ACG_Pub && column == Publish_Topic_Format().Template_Column) ||
                                (grid == ACG_Sub && column == Subscribe_Topic_Format().Template_Column);
    // Because of the QPointer, the callback does nothing if the grid is destroyed while the editor
    // is open.
    QPointer<Table_Grid> target = grid;
    Template_Editor_->Edit(
        grid->Data().Cell(row, column), topic_template, [target, row, column](const QString& text) {
            if (target) {
                // Grid cells count from 1, with 0 for the headers, while model indexes count from
                // 0. For example, cell row 3, column 2 becomes model index (2, 1).
                target->Model()->setData(target->Model()->index(row - 1, column - 1), text, Qt::EditRole);
            }
        });
}

} // namespace quillan
