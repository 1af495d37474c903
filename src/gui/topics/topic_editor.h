#pragma once

#include "core/tables/grid_data.h"
#include "gui/tables/table_editor.h"

#include <QPointer>

class QTabWidget;

namespace quillan {

class TFTopicTemplate;

// Step 3: the MQTT topics the gateway publishes and subscribes to, two 1024-row grids on two tab pages
// over the project's MQTT_Set_Topic.xml, with the four row buttons acting on the active page, OK (check,
// then rewrite the file) and Cancel (store nothing). A double click on a Template cell opens the
// template editor. Created once at start-up; every opening reloads the file.
class TFMQTT_Set_Topic final : public Table_Editor {
    Q_OBJECT
public:
    TFMQTT_Set_Topic(Application_State& state, Message_Box& messages, QWidget* parent = nullptr);

    // The template editor that a double click on a Template cell opens; stays owned by the caller.
    void Set_Template_Editor(TFTopicTemplate* editor);

    void Set_Lang();
    // Resets both grids and loads the file; raises Project_Error for a file it cannot take (not
    // well-formed, a section missing or over 1024 rows, a row without a required attribute).
    void FormShow() override;
    // The checks of OK: true when both tables pass, otherwise the first message is shown.
    bool Controllo_dati();
    // Opens the template editor on one cell; its OK puts the text back into the cell.
    void Show_Form_Topic(Table_Grid* grid, int row, int column);

    Grid_Data& Publish() { return Pub_Data_; }
    Grid_Data& Subscribe() { return Sub_Data_; }
    Table_Grid* Publish_Grid() const {
        Ensure_Grids();
        return ACG_Pub;
    }
    Table_Grid* Subscribe_Grid() const {
        Ensure_Grids();
        return ACG_Sub;
    }
    // The grid of the active tab page.
    Table_Grid* Active_Grid() const override;
    // Whether a publish (a subscribe) row was copied since the editor was last shown.
    bool Do_Copy_Pub() const { return Row_Copied(ACG_Pub); }
    bool Do_Copy_Sub() const { return Row_Copied(ACG_Sub); }

    int Working_Mode = 1;
    int Byte_IN = 0;
    int Byte_OUT = 0;

protected:
    void Make_Grids() override;
    bool Check_Tables() override { return Controllo_dati(); }
    void Save_File() override;
    void Show_Grid(Table_Grid* grid) override;
    // Ctrl+Enter on a Template cell opens the template editor, as a double click does.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ACG_MQTT_DblClickCell(Table_Grid* grid, Grid_Cell cell);

    Grid_Data Pub_Data_;
    Grid_Data Sub_Data_;
    QString Path_;
    QPointer<TFTopicTemplate> Template_Editor_;

    QTabWidget* PC_MQTT = nullptr;
    QWidget* TS_MQTT_Publish = nullptr;
    QWidget* TS_MQTT_Subscribe = nullptr;
    Table_Grid* ACG_Pub = nullptr;
    Table_Grid* ACG_Sub = nullptr;
};

} // namespace quillan
