/*
 * Implements the Ethernet update dialog and the clock it waits with. TFBoot stacks four fixed
 * panels: a title; four octet edits with a review summary; the update options with a status line;
 * and the buttons. Each non-spontaneous show refreshes the texts and the review and restores the
 * last address and options. Btn_UpdateClick runs one update through Deliver_Update with the dialog
 * itself as observer, so Step_Begun, Step_Done, Reviewed, Warning and Ended feed the status line,
 * the review and the message boxes. Meanwhile a Busy_Guard locks the controls, and Busy_ blocks
 * closing and a second start.
 */
#include "gui/update/update_dialog.h"

#include "core/base/project_error.h"
#include "core/shell/application_state.h"
#include "core/tables/ip_address.h"
#include "core/update/echo_client.h"
#include "core/update/updater_parameters.h"
#include "gui/review/update_changes_window.h"
#include "gui/shell/message_box.h"
#include "gui/shell/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QThread>

namespace quillan {

namespace {

constexpr int Client_Width = 449;
// Heights of the title, address, options and button panels, stacked from the top.
constexpr int Title_Height = 69;
constexpr int Address_Height = 49;
constexpr int Options_Height = 72;
constexpr int Buttons_Height = 40;
constexpr int Status_Width = Client_Width - 16;
// The review's summary, right of the octet edits.
constexpr int Review_Left = 216;
constexpr int Review_Width = Client_Width - 8 - Review_Left;

QWidget* Make_Panel(QWidget* parent, QStringView name, int top, int height) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name.toString());
    panel->setGeometry(0, top, Client_Width, height);
    return panel;
}

} // namespace

// Sleeps only for a positive time, then always processes pending events, so the dialog repaints
// between waits. A zero call just pumps the event loop.
void Window_Clock::Sleep(std::chrono::milliseconds time) {
    if (time.count() > 0) {
        QThread::msleep(static_cast<unsigned long>(time.count()));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Marks the dialog busy for one update: busy cursor, controls locked, a status line; all undone at the
// end of the scope, however the update ends.
class TFBoot::Busy_Guard {
public:
    explicit Busy_Guard(TFBoot& dialog) : Dialog_(dialog) {
        Dialog_.Busy_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (QWidget* panel : {Dialog_.P_Address, Dialog_.P_Options, Dialog_.P_Buttons}) {
            // findChildren searches recursively, so nested controls are locked too; only the
            // status line stays enabled so it can show progress.
            for (QWidget* control : panel->findChildren<QWidget*>()) {
                if (control != Dialog_.L_Status) {
                    control->setEnabled(false);
                }
            }
        }
    }
    ~Busy_Guard() {
        for (QWidget* panel : {Dialog_.P_Address, Dialog_.P_Options, Dialog_.P_Buttons}) {
            // Every control is enabled again, whatever state it had before the guard.
            for (QWidget* control : panel->findChildren<QWidget*>()) {
                control->setEnabled(true);
            }
        }
        QApplication::restoreOverrideCursor();
        // Cleared last, after the controls and the cursor are restored.
        Dialog_.Busy_ = false;
    }
    Busy_Guard(const Busy_Guard&) = delete;
    Busy_Guard& operator=(const Busy_Guard&) = delete;

private:
    TFBoot& Dialog_;
};

// Echo_, Clock_, Starter_ and Ping_ point at the owned system objects until a setter replaces
// them.
TFBoot::TFBoot(Application_State& state, Message_Box& messages, QWidget* parent)
    : QDialog(parent, Fixed_Dialog_Flags), State_(state), Messages_(messages),
      System_Echo_(std::make_unique<System_Echo_Client>(Window_Clock_)), Echo_(System_Echo_.get()),
      Clock_(&Window_Clock_), Starter_(&System_Starter_), Ping_(&System_Ping_) {
    setObjectName(QStringLiteral("TFBoot"));
    setWindowModality(Qt::ApplicationModal);
    // The client area is 449 wide and 69 + 49 + 72 + 40 = 230 high.
    setFixedSize(Client_Width, Title_Height + Address_Height + Options_Height + Buttons_Height);

    P_Title = Make_Panel(this, u"P_Title", 0, Title_Height);
    P_Address = Make_Panel(this, u"P_Address", Title_Height, Address_Height);
    P_Options = Make_Panel(this, u"P_Options", Title_Height + Address_Height, Options_Height);
    P_Buttons =
        Make_Panel(this, u"P_Buttons", Title_Height + Address_Height + Options_Height, Buttons_Height);

    L_SW_Code = Make_Label(P_Title, u"L_SW_Code", {8, 6}, Title_Font_Pixels);
    L_SW_Desc = Make_Label(P_Title, u"L_SW_Desc", {8, 40}, Subtitle_Font_Pixels);

    L_IP_Address = Make_Label(P_Address, u"L_IP_Address", {8, 2});
    for (std::size_t index = 0; index < E_IP.size(); ++index) {
        // The octet edits start at x 8, 60, 112 and 164, each 40 pixels wide.
        const int left = 8 + static_cast<int>(index) * 52;
        QLineEdit* edit = new QLineEdit(QStringLiteral("0"), P_Address);
        edit->setObjectName(QStringLiteral("E_IP%1").arg(index + 1));
        edit->setGeometry(left, 20, 40, 24);
        edit->setAlignment(Qt::AlignCenter);
        // The dialog's eventFilter sees each edit's focus and key events for select-on-focus and
        // dot handling.
        edit->installEventFilter(this);
        E_IP[index] = edit;
        if (index > 0) {
            // Each dot sits at left - 9, in the 12-pixel gap before its edit; the first dot is at
            // 51.
            QLabel* dot = Make_Label(P_Address, QStringLiteral("L_Dot%1").arg(index), {left - 9, 24});
            Set_Label_Text(dot, QStringLiteral("."));
        }
    }

    L_Review = new QLabel(P_Address);
    L_Review->setObjectName(QStringLiteral("L_Review"));
    L_Review->setTextFormat(Qt::PlainText);
    // The summary starts at 216, clear of the last edit, which ends at 204. It is 449 - 8 - 216 =
    // 225 pixels wide.
    L_Review->setGeometry(Review_Left, 24, Review_Width, 18);

    L_Update_Option = Make_Label(P_Options, u"L_Update_Option", {8, 2});
    CB_Update_Options = new QComboBox(P_Options);
    CB_Update_Options->setObjectName(QStringLiteral("CB_Update_Options"));
    CB_Update_Options->setGeometry(8, 20, 220, 24);
    CB_Update_Option_Read_Back = new QCheckBox(P_Options);
    CB_Update_Option_Read_Back->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
    CB_Update_Option_Read_Back->setGeometry(244, 20, 197, 24);
    // What the dialog is doing while it waits; empty otherwise.
    L_Status = new QLabel(P_Options);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setGeometry(8, 50, Status_Width, 18);
    L_Status->setTextFormat(Qt::PlainText);

    // Cancel sits at 449 - 8 - 190 - 8 - 90 = 153 and Update at 251, ending 8 pixels from the
    // right edge.
    Btn_Cancel = Make_Button(P_Buttons, u"Btn_Cancel", {Client_Width - 8 - 190 - 8 - 90, 4, 90, 30});
    Btn_Update = Make_Button(P_Buttons, u"Btn_Update", {Client_Width - 8 - 190, 4, 190, 30});
    // In the free space left of Cancel.
    Btn_Changes = Make_Button(P_Buttons, u"Btn_Changes", {8, 4, 130, 30});
    connect(Btn_Changes, &QPushButton::clicked, this, &TFBoot::Btn_ChangesClick);
    // Enter presses the update button; Escape cancels.
    Btn_Update->setDefault(true);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFBoot::reject);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

    // The tab order is chained pairwise, starting at the first octet.
    QWidget* previous = E_IP[0];
    for (QWidget* next :
         std::initializer_list<QWidget*>{E_IP[1], E_IP[2], E_IP[3], CB_Update_Options,
                                         CB_Update_Option_Read_Back, Btn_Changes, Btn_Cancel, Btn_Update}) {
        setTabOrder(previous, next);
        previous = next;
    }

    Set_Label_Text(L_SW_Code, State_.SW_Code);
    Set_Lang();
}

TFBoot::~TFBoot() = default;

// This and the three setters below only repoint; the dialog does not take ownership. Each pointer
// is dereferenced at the next update without a null check.
void TFBoot::Set_Echo_Client(Echo_Client* echo) {
    Echo_ = echo;
}

void TFBoot::Set_Clock(Clock* clock) {
    Clock_ = clock;
}

void TFBoot::Set_Program_Starter(Program_Starter* starter) {
    Starter_ = starter;
}

void TFBoot::Set_Ping_Command(Ping_Command* ping) {
    Ping_ = ping;
}

void TFBoot::Set_Lang() {
    const Text_Table& text = State_.Lang_Text;
    setWindowTitle(text[1002]);               // "Update Device by Ethernet (UDP)"
    Set_Label_Text(L_SW_Desc, text[1003]);    // "Update Device Using the Ethernet Port"
    Set_Label_Text(L_IP_Address, text[1006]); // "Insert the IP Address of Device"
    for (std::size_t index = 0; index < E_IP.size(); ++index) {
        // Entries 1021 to 1024 are the hints for the four octets, in order.
        E_IP[index]->setToolTip(
            text[1021 + static_cast<int>(index)]); // "Insert first byte of IP Address", ...
    }
    Set_Label_Text(L_Update_Option, text[1014]); // "Select Update Options"
    // The choice survives the refill. On the first call the empty box gives -1, which std::max
    // turns into 0.
    const int chosen = CB_Update_Options->currentIndex();
    CB_Update_Options->clear();
    CB_Update_Options->addItems({text[1015], text[1016], text[1017]});
    CB_Update_Options->setCurrentIndex(std::max(chosen, 0));
    CB_Update_Options->setToolTip(text[1032]);
    CB_Update_Option_Read_Back->setText(text[1018]);
    CB_Update_Option_Read_Back->setToolTip(text[1033]);
    Btn_Cancel->setText(text[1019]);
    Btn_Cancel->setToolTip(text[1034]);
    Btn_Update->setText(text[1020]);
    Btn_Update->setToolTip(text[1035]);
    Btn_Changes->setText(text[2320]); // "Changes…"
    // "List the fields that differ from the images sent in the last update"
    Btn_Changes->setToolTip(text[2321]);
}

void TFBoot::FormShow() {
    Set_Lang();
    // Clears whatever status the previous update left.
    Set_Status({});
    Refresh_Review();
    // An empty or invalid saved address leaves the edits as they are, "0" at first.
    if (!State_.Last_IP_Address.isEmpty()) {
        if (const IP_Address_Parts address = Check_IP_Address(State_.Last_IP_Address); address.Valid) {
            for (std::size_t index = 0; index < E_IP.size(); ++index) {
                E_IP[index]->setText(address.Parts[index]);
            }
        }
    }
    const int option = State_.Update_Option_Index;
    // A saved index outside 0 to Update_Item_Count - 1 falls back to the first option.
    CB_Update_Options->setCurrentIndex(option >= 0 && option < Update_Item_Count ? option : 0);
    CB_Update_Option_Read_Back->setChecked(State_.Update_Read_Back);
    E_IP[0]->setFocus();
    E_IP[0]->selectAll();
}

void TFBoot::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return; // restored from minimised: keep what the user has in the dialog
    }
    FormShow();
    if (const QScreen* screen = this->screen()) {
        // Centres the dialog on the available area of its screen.
        move(screen->availableGeometry().center() - rect().center());
    }
}

bool TFBoot::eventFilter(QObject* watched, QEvent* event) {
    // Only the four octet edits are handled; other objects go straight to QDialog.
    const auto edit = std::find(E_IP.begin(), E_IP.end(), watched);
    if (edit == E_IP.end()) {
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn) {
        // Typing replaces the octet.
        (*edit)->selectAll();
    } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == u".") {
        // A dot moves to the next octet and is never typed; in the last one it is dropped.
        if (edit + 1 != E_IP.end()) {
            QLineEdit* next = *(edit + 1);
            next->setFocus(Qt::TabFocusReason);
            next->selectAll();
        }
        // Consumed in both cases, so the edit never receives the dot.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TFBoot::Address_Text() const {
    // The parts are joined as typed, with no check here; four empty edits give "...".
    return E_IP[0]->text() + u'.' + E_IP[1]->text() + u'.' + E_IP[2]->text() + u'.' + E_IP[3]->text();
}

void TFBoot::Set_Status(const QString& text) {
    Set_Elided_Label_Text(L_Status, text, Status_Width);
    L_Status->setGeometry(8, 50, Status_Width, 18);
    // repaint paints at once rather than waiting for the event loop, which a running update keeps
    // busy.
    L_Status->repaint();
}

void TFBoot::Refresh_Review() {
    // Without a project, the review is empty.
    Show_Review(State_.Project_Path.isEmpty() ? Update_Review{}
                                              : Review_Update(State_.Project_Path, State_.Lang_Text));
}

void TFBoot::Show_Review(const Update_Review& review) {
    // Kept so that the Changes window can be filled later.
    Review_ = review;
    Set_Elided_Label_Text(L_Review, review.Summary, Review_Width);
    L_Review->setGeometry(Review_Left, 24, Review_Width, 18);
    // An already created Changes window follows the new review.
    if (Changes_Window_ != nullptr) {
        Changes_Window_->Show_Review(Review_, State_.Lang_Text);
    }
}

void TFBoot::Btn_ChangesClick() {
    // Created on the first click as a child of the dialog, then reused.
    if (Changes_Window_ == nullptr) {
        Changes_Window_ = new TFUpdate_Changes(this);
    }
    Changes_Window_->Show_Review(Review_, State_.Lang_Text);
    // open() shows the window as window-modal over this dialog.
    Changes_Window_->open();
    Changes_Window_->raise();
}

bool TFBoot::Send_Ping() {
    // Cleared first so that no message from an earlier ping remains; the result lands in ping_res.
    Echo_Error_.clear();
    return quillan::Send_Ping(Address_Text(), *Echo_, *Clock_, ping_res, &Echo_Error_);
}

void TFBoot::Btn_UpdateClick() {
    // Busy_ stops a second start while events are processed during the waits. Form_Type must be 1,
    // which Update_Device sets before showing the dialog.
    if (Busy_ || Form_Type != 1) {
        return;
    }
    // The guard lives until the method returns, however the update ends.
    const Busy_Guard busy(*this);
    const QString address = Address_Text();
    const Update_Choice choice{address, CB_Update_Options->currentIndex(),
                               CB_Update_Option_Read_Back->isChecked(), State_.Master_Path,
                               State_.Project_Path};
    Update_Means means{State_.Lang_Text, *Echo_, *Ping_, *Clock_, *Starter_, Program_Wait_Limit};
    // The dialog itself is the observer that receives the steps, the review and the end.
    const Update_Report report = Deliver_Update(choice, State_.Exe_Path, means, *this, ping_res);
    // The address and options are remembered only when the device answered, so an address that
    // reached nothing is not saved.
    if (Device_Answered(report.End)) {
        State_.Last_IP_Address = address;
        State_.Update_Option_Index = choice.Item;
        State_.Update_Read_Back = choice.Read_Back;
    }
    if (report.End == Update_End::Done) {
        // What the device now holds is the new ground of the review.
        Refresh_Review();
    }
}

void TFBoot::Step_Begun(Update_Step /*step*/, const QString& status) {
    Set_Status(status);
}

void TFBoot::Step_Done(Update_Step step, const QString& result) {
    // Only the updater step's result reaches the status line; other steps show only their start.
    if (step == Update_Step::Updater) {
        Set_Status(result);
    }
}

void TFBoot::Warning(const QString& text) {
    // The images sent could not be kept: the update is done, the next review will lack them.
    Messages_.Warning(this, text);
}

void TFBoot::Reviewed(const Update_Review& review) {
    Show_Review(review);
}

void TFBoot::Ended(const Update_Report& report) {
    switch (report.End) {
    case Update_End::Done:
        // A successful update needs no message.
        return;
    case Update_End::Device_Not_Found:
        Set_Status({});
        Messages_.Warning(this, report.Message); // "Device Not Found!"
        return;
    case Update_End::Updater_Still_Running:
        Set_Status(report.Message);
        Messages_.Warning(this, report.Message);
        return;
    case Update_End::Updater_Failed:
        // The updater reports its own result to the user; the status line keeps how it ended.
        Set_Status(report.Message);
        return;
    case Update_End::Row_Refused:
    case Update_End::Compile_Failed:
    case Update_End::Echo_Failed:
    case Update_End::Echo_Not_Permitted:
    case Update_End::Parameter_File_Failed:
    case Update_End::Updater_Not_Started:
        Set_Status({});
        Messages_.Error(this, report.Message);
        return;
    }
}

void TFBoot::reject() {
    // Escape and Cancel do nothing while an update runs.
    if (!Busy_) {
        QDialog::reject();
    }
}

void TFBoot::closeEvent(QCloseEvent* event) {
    if (Busy_) {
        // The close box is refused while an update runs.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace quillan
