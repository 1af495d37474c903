#pragma once

#include "core/base/clock.h"
#include "core/review/update_review.h"
#include "core/shell/program_start.h"
#include "core/update/ping_command.h"
#include "core/update/update_sequence.h"

#include <QDialog>
#include <QString>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quillan {

struct Application_State;
class TFUpdate_Changes;
class Echo_Client;
class Message_Box;

// A clock whose sleep lets the windows process their messages, so that they keep painting while a
// wait goes on.
class Window_Clock final : public System_Clock {
public:
    void Sleep(std::chrono::milliseconds time) override;
};

// The update dialog: checks with ICMP echo that the gateway answers, writes the updater's parameter file
// beside the executable and runs the updater, through the update sequence of the core, whose steps it
// shows on its status line and whose failures it shows in message boxes. Beside the address it says how
// many fields differ from the images of the last update; Changes... lists them. Created once at start and
// reused; the caller sets Form_Type to 1 (update over Ethernet) before showing it.
class TFBoot final : public QDialog, private Update_Observer {
    Q_OBJECT
public:
    TFBoot(Application_State& state, Message_Box& messages, QWidget* parent = nullptr);
    ~TFBoot() override;

    // Stand-ins for the echo client, the clock and the program start; the dialog keeps using the given
    // objects, which must outlive it.
    void Set_Echo_Client(Echo_Client* echo);
    void Set_Clock(Clock* clock);
    void Set_Program_Starter(Program_Starter* starter);
    void Set_Ping_Command(Ping_Command* ping);

    void Set_Lang();
    // Each showing: texts, the remembered address, operation and read-back choice, focus in E_IP1.
    void FormShow();
    // The reachability check of the address in the four edits; sets ping_res.
    bool Send_Ping();
    void Btn_UpdateClick();
    // Opens the list of the fields that differ from the images of the last update.
    void Btn_ChangesClick();
    // The last review shown, and the window that lists it (null until Changes... is first pressed).
    const Update_Review& Review() const { return Review_; }
    TFUpdate_Changes* Changes_Window() const { return Changes_Window_; }

    // While the echo check or the updater runs: no second update starts and the dialog stays open.
    bool Busy() const { return Busy_; }

    int Form_Type = 1;
    int ping_res = 0;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Busy_Guard;
    QString Address_Text() const;
    // One line; a text longer than the line is cut with an ellipsis and shown whole as the hint.
    void Set_Status(const QString& text);
    // Compares the project's images with those of the last update and shows the summary.
    void Refresh_Review();
    void Show_Review(const Update_Review& review);

    void Step_Begun(Update_Step step, const QString& status) override;
    void Step_Done(Update_Step step, const QString& result) override;
    void Warning(const QString& text) override;
    void Reviewed(const Update_Review& review) override;
    void Ended(const Update_Report& report) override;

    Application_State& State_;
    Message_Box& Messages_;
    Window_Clock Window_Clock_;
    std::unique_ptr<Echo_Client> System_Echo_;
    System_Program_Starter System_Starter_;
    System_Ping_Command System_Ping_;
    Echo_Client* Echo_;
    Clock* Clock_;
    Program_Starter* Starter_;
    Ping_Command* Ping_;
    bool Busy_ = false;
    QString Echo_Error_; // what the echo client reported when the last check failed
    Update_Review Review_;
    TFUpdate_Changes* Changes_Window_ = nullptr;

    QWidget* P_Title;
    QWidget* P_Address;
    QWidget* P_Options;
    QWidget* P_Buttons;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* L_IP_Address;
    std::array<QLineEdit*, 4> E_IP;
    QLabel* L_Review;
    QLabel* L_Update_Option;
    QComboBox* CB_Update_Options;
    QCheckBox* CB_Update_Option_Read_Back;
    QLabel* L_Status;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Update;
    QPushButton* Btn_Changes;
};

} // namespace quillan
