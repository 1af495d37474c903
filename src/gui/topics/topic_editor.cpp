#include "gui/topics/topic_editor.h"

#include "core/shell/application_state.h"
#include "core/tables/row_operations.h"
#include "core/topics/topic_tables.h"
#include "gui/review/data_map_opener.h"
#include "gui/shell/message_box.h"
#include "gui/shell/quillan_application.h"
#include "gui/shell/window_parts.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"
#include "gui/topics/topic_template_editor.h"
#include "gui/topics/topic_warnings_line.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quillan {

namespace {

Table_Grid* Make_Page(QTabWidget* tabs, QWidget*& page, QStringView page_name, Grid_Data& data,
                      const Application_State& state, QStringView grid_name) {
    page = new QWidget(tabs);
    page->setObjectName(page_name.toString());
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* grid = new Table_Grid(data, state, page);
    grid->setObjectName(grid_name.toString());
    layout->addWidget(grid);
    tabs->addTab(page, QString());
    return grid;
}

// Shows the columns as the format says.
void Reset_Columns(Table_Grid* grid, const Topic_Table_Format& format) {
    Grid_Data& data = grid->Data();
    for (int column = 1; column < data.Column_Count(); ++column) {
        data.Column(column).Visible = format.Columns[static_cast<std::size_t>(column - 1)].Visible;
    }
    grid->Columns_Changed();
}

} // namespace

TFMQTT_Set_Topic::TFMQTT_Set_Topic(Application_State& state, Message_Box& messages, QWidget* parent)
    : QDialog(parent, Fixed_Dialog_Flags), State_(state), Messages_(messages),
      Pub_Data_(Make_Topic_Grid(Publish_Topic_Format(), state.Lang_Text)),
      Sub_Data_(Make_Topic_Grid(Subscribe_Topic_Format(), state.Lang_Text)) {
    setObjectName(QStringLiteral("TFMQTT_Set_Topic"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(1100, 337);

    L_SW_Code = Make_Label(this, u"L_SW_Code", {8, 6}, Title_Font_Pixels);
    L_SW_Desc = Make_Label(this, u"L_SW_Desc", {8, 38}, Subtitle_Font_Pixels);
    PC_MQTT = new QTabWidget(this);
    PC_MQTT->setObjectName(QStringLiteral("PC_MQTT"));
    PC_MQTT->setGeometry(8, 60, 1084, 228);
    ACG_Pub = Make_Page(PC_MQTT, TS_MQTT_Publish, u"TS_MQTT_Publish", Pub_Data_, State_, u"ACG_Pub");
    ACG_Sub = Make_Page(PC_MQTT, TS_MQTT_Subscribe, u"TS_MQTT_Subscribe", Sub_Data_, State_, u"ACG_Sub");
    for (Table_Grid* grid : {ACG_Pub, ACG_Sub}) {
        grid->Set_Double_Click_Handler(
            [this, grid](Grid_Cell cell) { return ACG_MQTT_DblClickCell(grid, cell); });
        grid->installEventFilter(this);
    }

    Btn_DelRow = Make_Button(this, u"Btn_DelRow", {8, 297, 96, 32});
    Btn_InsRow = Make_Button(this, u"Btn_InsRow", {110, 297, 96, 32});
    Btn_CopyRow = Make_Button(this, u"Btn_CopyRow", {212, 297, 96, 32});
    Btn_PasteRow = Make_Button(this, u"Btn_PasteRow", {314, 297, 96, 32});
    Btn_OK = Make_Button(this, u"Btn_OK", {904, 297, 90, 32});
    Btn_Cancel = Make_Button(this, u"Btn_Cancel", {1002, 297, 90, 32});
    // Enter belongs to the grids: no button of this window is the default one.
    for (QPushButton* button : {Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow, Btn_OK, Btn_Cancel}) {
        button->setAutoDefault(false);
    }
    connect(Btn_OK, &QPushButton::clicked, this, &TFMQTT_Set_Topic::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &TFMQTT_Set_Topic::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &TFMQTT_Set_Topic::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &TFMQTT_Set_Topic::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &TFMQTT_Set_Topic::Btn_PasteRowClick);
    // A new page brings its grid into the keyboard focus.
    connect(PC_MQTT, &QTabWidget::currentChanged, this, [this] {
        if (isVisible()) {
            Active_Grid()->setFocus();
        }
    });
    setTabOrder(PC_MQTT, ACG_Pub);
    setTabOrder(ACG_Pub, ACG_Sub);
    setTabOrder(ACG_Sub, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);
    setTabOrder(Btn_Cancel, Btn_DelRow);
    setTabOrder(Btn_DelRow, Btn_InsRow);
    setTabOrder(Btn_InsRow, Btn_CopyRow);
    setTabOrder(Btn_CopyRow, Btn_PasteRow);

    Set_Label_Text(L_SW_Code, State_.SW_Code);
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
    QPushButton* const buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
    for (int i = 0; i < 6; ++i) {
        buttons[i]->setText(text[702 + i]);    // "OK" ... "Paste Row"
        buttons[i]->setToolTip(text[708 + i]); // "Confirm and save the MQTT Set Topics List" ...
    }
    Set_Topic_Grid_Texts(Pub_Data_, Publish_Topic_Format(), text);
    Set_Topic_Grid_Texts(Sub_Data_, Subscribe_Topic_Format(), text);
    ACG_Pub->Columns_Changed();
    ACG_Sub->Columns_Changed();
    PC_MQTT->setTabText(PC_MQTT->indexOf(TS_MQTT_Publish), text[733]);   // "MQTT Publish"
    PC_MQTT->setTabText(PC_MQTT->indexOf(TS_MQTT_Subscribe), text[734]); // "MQTT Subscribe"
}

void TFMQTT_Set_Topic::FormShow() {
    Working_Mode = 1;
    Byte_IN = Topic_Byte_In;
    Byte_OUT = Topic_Byte_Out;
    Reset_Columns(ACG_Pub, Publish_Topic_Format());
    Reset_Columns(ACG_Sub, Subscribe_Topic_Format());
    PC_MQTT->setTabVisible(PC_MQTT->indexOf(TS_MQTT_Subscribe), true);
    PC_MQTT->setCurrentWidget(TS_MQTT_Publish);
    Path_ = State_.MQTT_Set_Topic_File;
    Do_Copy_Pub = false;
    Do_Copy_Sub = false;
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

void TFMQTT_Set_Topic::Show_Editor() {
    Run_Reporting_Failures(&Messages_, [this] {
        FormShow();
        show();
        raise();
        activateWindow();
        ACG_Pub->setFocus();
    });
}

Table_Grid* TFMQTT_Set_Topic::Active_Grid() const {
    return PC_MQTT->currentWidget() == TS_MQTT_Publish ? ACG_Pub : ACG_Sub;
}

bool TFMQTT_Set_Topic::Controllo_dati() {
    if (const std::optional<QString> message = Check_Topic_Tables(Pub_Data_, Sub_Data_, State_.Lang_Text)) {
        Messages_.Error(this, *message);
        return false;
    }
    return true;
}

void TFMQTT_Set_Topic::Btn_OKClick() {
    // The text of a cell still being edited counts.
    ACG_Pub->Commit_Edit();
    ACG_Sub->Commit_Edit();
    if (!Controllo_dati()) {
        return;
    }
    const bool saved =
        Run_Reporting_Failures(&Messages_, [this] { Save_Topic_File(Pub_Data_, Sub_Data_, Path_); });
    if (saved) {
        accept();
    }
}

void TFMQTT_Set_Topic::Btn_DelRowClick() {
    Table_Grid* grid = Active_Grid();
    const int row = grid->Current_Row();
    if (row < 1) {
        return;
    }
    // "Are you sure to delete the Row number "
    if (Messages_.Question(this, State_.Lang_Text[723] + QString::number(row))) {
        Delete_Row(row, grid->Data());
        grid->Cells_Changed();
    }
}

void TFMQTT_Set_Topic::Btn_InsRowClick() {
    Table_Grid* grid = Active_Grid();
    Insert_Row(grid->Current_Row(), grid->Data());
    grid->Cells_Changed();
}

void TFMQTT_Set_Topic::Btn_CopyRowClick() {
    Table_Grid* grid = Active_Grid();
    Copy_Row(grid->Data(), grid->Current_Row(), State_.Row_Clipboard);
    Do_Copy_Pub = grid == ACG_Pub;
    Do_Copy_Sub = grid == ACG_Sub;
}

void TFMQTT_Set_Topic::Btn_PasteRowClick() {
    Table_Grid* grid = Active_Grid();
    const Paste_Row_Dialog dialog{
        [this](int entry) { Messages_.Error(this, State_.Lang_Text[entry]); },
        [this](int entry) { return Messages_.Question(this, State_.Lang_Text[entry]); }};
    const bool copied = grid == ACG_Pub ? Do_Copy_Pub : Do_Copy_Sub;
    if (Paste_Row(grid->Data(), grid->Current_Row(), copied, State_.Row_Clipboard, dialog)) {
        grid->Cells_Changed();
    }
}

bool TFMQTT_Set_Topic::ACG_MQTT_DblClickCell(Table_Grid* grid, Grid_Cell cell) {
    grid->Auto_Size_Column(cell.Row, cell.Column);
    const Grid_Cell current = grid->Current_Cell();
    const int template_column =
        grid == ACG_Pub ? Publish_Topic_Format().Template_Column : Subscribe_Topic_Format().Template_Column;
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
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers().testFlag(Qt::ControlModifier) && current.Column == template_column &&
            current.Row >= 1) {
            Show_Form_Topic(grid, current.Row, current.Column);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFMQTT_Set_Topic::Show_Form_Topic(Table_Grid* grid, int row, int column) {
    if (!Template_Editor_ || !grid->Data().Is_Data_Cell(row, column)) {
        return;
    }
    const bool topic_template = (grid == ACG_Pub && column == Publish_Topic_Format().Template_Column) ||
                                (grid == ACG_Sub && column == Subscribe_Topic_Format().Template_Column);
    QPointer<Table_Grid> target = grid;
    Template_Editor_->Edit(
        grid->Data().Cell(row, column), topic_template, [target, row, column](const QString& text) {
            if (target) {
                target->Model()->setData(target->Model()->index(row - 1, column - 1), text, Qt::EditRole);
            }
        });
}

} // namespace quillan
