#include "gui/nmea/rule_editor.h"

#include "core/shell/application_state.h"
#include "core/tables/row_operations.h"
#include "gui/shell/message_box.h"
#include "gui/shell/quillan_application.h"
#include "gui/shell/window_parts.h"
#include "gui/tables/table_grid.h"

#include <QLabel>
#include <QPushButton>

namespace quillan {

Rule_Editor::Rule_Editor(const Rule_Editor_Kind& kind, Application_State& state, Message_Box& messages,
                         QWidget* parent)
    : QDialog(parent, Fixed_Dialog_Flags), Kind_(kind), State_(state), Messages_(messages),
      Data_(Make_Rule_Grid(kind.Format, state.Lang_Text)) {
    setObjectName(QString::fromLatin1(kind.Object_Name));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(810, 337);

    L_SW_Code = Make_Label(this, u"L_SW_Code", {8, 6}, Title_Font_Pixels);
    L_SW_Desc = Make_Label(this, u"L_SW_Desc", {8, 38}, Subtitle_Font_Pixels);
    sga = new Table_Grid(Data_, State_, this);
    sga->setObjectName(QStringLiteral("sga"));
    sga->setGeometry(8, 62, 794, 222);

    Btn_DelRow = Make_Button(this, u"Btn_DelRow", {8, 295, 96, 32});
    Btn_InsRow = Make_Button(this, u"Btn_InsRow", {110, 295, 96, 32});
    Btn_CopyRow = Make_Button(this, u"Btn_CopyRow", {212, 295, 96, 32});
    Btn_PasteRow = Make_Button(this, u"Btn_PasteRow", {314, 295, 96, 32});
    Btn_OK = Make_Button(this, u"Btn_OK", {614, 295, 90, 32});
    Btn_Cancel = Make_Button(this, u"Btn_Cancel", {712, 295, 90, 32});
    // Enter belongs to the grid: no button of this window is the default one.
    for (QPushButton* button : {Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow, Btn_OK, Btn_Cancel}) {
        button->setAutoDefault(false);
    }
    connect(Btn_OK, &QPushButton::clicked, this, &Rule_Editor::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_DelRow, &QPushButton::clicked, this, &Rule_Editor::Btn_DelRowClick);
    connect(Btn_InsRow, &QPushButton::clicked, this, &Rule_Editor::Btn_InsRowClick);
    connect(Btn_CopyRow, &QPushButton::clicked, this, &Rule_Editor::Btn_CopyRowClick);
    connect(Btn_PasteRow, &QPushButton::clicked, this, &Rule_Editor::Btn_PasteRowClick);
    setTabOrder(sga, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);
    setTabOrder(Btn_Cancel, Btn_DelRow);
    setTabOrder(Btn_DelRow, Btn_InsRow);
    setTabOrder(Btn_InsRow, Btn_CopyRow);
    setTabOrder(Btn_CopyRow, Btn_PasteRow);

    Set_Label_Text(L_SW_Code, State_.SW_Code);
    Set_Lang();
}

void Rule_Editor::Set_Lang() {
    const Text_Table& text = State_.Lang_Text;
    const int first = Kind_.First_Entry;
    setWindowTitle(text[first]);
    Set_Label_Text(L_SW_Desc, text[first + 1]);
    QPushButton* const buttons[] = {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow};
    for (int i = 0; i < 6; ++i) {
        buttons[i]->setText(text[first + 2 + i]);
        buttons[i]->setToolTip(text[first + 8 + i]);
    }
    Set_Rule_Grid_Texts(Data_, Kind_.Format, text);
    sga->Columns_Changed();
}

void Rule_Editor::FormShow() {
    Path_ = State_.*Kind_.File;
    Do_Copy_ = false;
    try {
        Load_Rule_File(Data_, Kind_.Format, Path_);
    } catch (...) {
        sga->Cells_Changed();
        throw;
    }
    sga->Cells_Changed();
    sga->Set_Current_Cell({1, 1});
    sga->scrollToTop();
}

void Rule_Editor::Show_Editor() {
    Run_Reporting_Failures(&Messages_, [this] {
        FormShow();
        show();
        raise();
        activateWindow();
        sga->setFocus();
    });
}

bool Rule_Editor::Controllo_Dati() {
    if (const std::optional<QString> message = Kind_.Controllo_Dati(Data_, State_.Lang_Text)) {
        Messages_.Error(this, *message);
        return false;
    }
    return true;
}

void Rule_Editor::Btn_OKClick() {
    sga->Commit_Edit(); // the text of a cell still being edited counts
    if (!Controllo_Dati()) {
        return;
    }
    const bool saved =
        Run_Reporting_Failures(&Messages_, [this] { Save_Rule_File(Data_, Kind_.Format, Path_); });
    if (saved) {
        accept();
    }
}

void Rule_Editor::Btn_DelRowClick() {
    const int row = sga->Current_Row();
    if (row < 1) {
        return;
    }
    if (Messages_.Question(this, State_.Lang_Text[Kind_.Delete_Question_Entry] + QString::number(row))) {
        Delete_Row(row, Data_);
        sga->Cells_Changed();
    }
}

void Rule_Editor::Btn_InsRowClick() {
    Insert_Row(sga->Current_Row(), Data_);
    sga->Cells_Changed();
}

void Rule_Editor::Btn_CopyRowClick() {
    Copy_Row(Data_, sga->Current_Row(), State_.Row_Clipboard);
    Do_Copy_ = true;
}

void Rule_Editor::Btn_PasteRowClick() {
    const Paste_Row_Dialog dialog{
        [this](int entry) { Messages_.Error(this, State_.Lang_Text[entry]); },
        [this](int entry) { return Messages_.Question(this, State_.Lang_Text[entry]); }};
    if (Paste_Row(Data_, sga->Current_Row(), Do_Copy_, State_.Row_Clipboard, dialog)) {
        sga->Cells_Changed();
    }
}

} // namespace quillan
