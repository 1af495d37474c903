/*
 * New Configuration dialog, built lazily. The constructor sets only the window and its title,
 * setVisible makes the controls on the first show, and Set_Lang texts whatever exists. Each show
 * that is not spontaneous empties the name field. OK hands the name to Create_Project and closes
 * with Accepted only when no error index comes back.
 */
#include "gui/projects/new_project_dialog.h"

#include "core/projects/project_folders.h"
#include "core/shell/application_state.h"
#include "gui/shell/message_box.h"
#include "gui/shell/window_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace quillan {

TFNew_Project::TFNew_Project(Application_State& state, Message_Box& messages, QWidget* parent)
    : QDialog(parent, Fixed_Dialog_Flags), State_(state), Messages_(messages) {
    setObjectName(QStringLiteral("TFNew_Project"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(331, 162);
    // Only the title is set now; the rest is texted once Make_Controls runs.
    Set_Lang();
}

void TFNew_Project::setVisible(bool visible) {
    // A null E_New_Proj marks controls not yet made; Set_Lang and Btn_OKClick test it the same
    // way.
    if (visible && E_New_Proj == nullptr) {
        Make_Controls();
    }
    QDialog::setVisible(visible);
}

void TFNew_Project::Make_Controls() {
    L_SW_Code = Make_Label(this, u"L_SW_Code", {8, 6}, Title_Font_Pixels);
    L_SW_Desc = Make_Label(this, u"L_SW_Desc", {8, 38}, Subtitle_Font_Pixels);
    Label1 = Make_Label(this, u"Label1", {8, 70});
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(8, 88, 315, 24);
    Btn_OK = Make_Button(this, u"Btn_OK", {76, 124, 86, 30});
    Btn_Cancel = Make_Button(this, u"Btn_Cancel", {170, 124, 86, 30});
    // Enter in the name field presses OK; Escape cancels.
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    L_SW_Code->setText(State_.SW_Code);
    L_SW_Code->adjustSize();
    // This second call texts the controls just made.
    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    const Text_Table& text = State_.Lang_Text;
    setWindowTitle(text[100]);
    if (E_New_Proj == nullptr) {
        return; // texted when its controls are made
    }
    Set_Label_Text(L_SW_Desc, text[101]);
    Set_Label_Text(Label1, text[102]);
    E_New_Proj->setToolTip(text[108]);
    Btn_OK->setText(text[103]);
    Btn_OK->setToolTip(text[109]);
    Btn_Cancel->setText(text[104]);
    Btn_Cancel->setToolTip(text[110]);
}

void TFNew_Project::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return; // restored from minimised: keep what the user has in the dialog
    }
    E_New_Proj->clear();
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick() {
    // A click before the controls exist passes an empty name.
    const QString name = E_New_Proj == nullptr ? QString() : E_New_Proj->text();
    // An error comes back as a text-table index; the message shows that text and the dialog stays
    // open for another try.
    if (const std::optional<int> error = Create_Project(State_, name)) {
        Messages_.Error(this, State_.Lang_Text[*error]);
        return;
    }
    accept();
}

} // namespace quillan
