#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace quillan {

struct Application_State;
class Message_Box;
class TFNew_Project;
class TFOpenConf;

// The main step window: runs the start-up, shows which configuration is active and leads through the
// six steps. Closing it writes the settings file and ends the program.
class TFQuillanFirmWare final : public QWidget {
    Q_OBJECT
public:
    // The start-up (FormCreate): lays the window out, prepares the folders beside exe_path, reads the
    // settings file, loads the texts and makes the remembered project active when its folder exists.
    TFQuillanFirmWare(Application_State& state, Message_Box& messages, const QString& exe_path,
                      QWidget* parent = nullptr);

    // The dialogs of Step 1; both stay owned by the caller.
    void Set_New_Project_Dialog(TFNew_Project* dialog);
    void Set_Open_Conf_Dialog(TFOpenConf* dialog);
    // Work of a step (2 to 6) once a project is active: open its editor, or compile and update (6).
    void Set_Step_Action(int step, std::function<void()> action);
    // About box; options dialog, returning true when it was confirmed there and then (a dialog that
    // ends later calls Options_Confirmed itself).
    void Set_Info_Action(std::function<void()> action);
    void Set_Options_Action(std::function<bool()> action);
    // The version check of a timer tick: runs without blocking and calls its argument with the result
    // (true: a newer version is available) once known.
    void Set_Version_Check(std::function<void(std::function<void(bool newer)>)> check);
    // Opens a link in the web browser (QDesktopServices unless replaced).
    void Set_Url_Opener(std::function<void(const QUrl&)> opener);
    void Open_Url(const QUrl& url);

    // Windows re-texted by Change_Language after this one, in the order they were added.
    void Add_Language_Window(QWidget* window, std::function<void()> set_lang);

    void Set_Lang();
    void Change_Language();
    void Btn_Click(QAbstractButton* sender);
    void Create_New_Project();
    void Open_Project();
    // Writes the settings file; a failure is shown in an error box. Returns whether it was written.
    bool Save_Setting();
    // The options dialog ended with OK: writes the settings file and switches the version timer.
    void Options_Confirmed();
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString& target);
    void L_VelmoraClick();

    // What the start-up has to tell the user (a settings file it could not read); empty when nothing.
    const QString& Start_Notice() const { return Start_Notice_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Lay_Out();
    void Show_Active_Configuration();
    void Update_Timer_State();
    void Show_Update_Link(bool newer);

    Application_State& State_;
    Message_Box& Messages_;
    QString Start_Notice_;

    QPointer<TFNew_Project> New_Project_Dialog_;
    QPointer<TFOpenConf> Open_Conf_Dialog_;
    std::array<std::function<void()>, 7> Step_Actions_;
    std::function<void()> Info_Action_;
    std::function<bool()> Options_Action_;
    std::function<void(std::function<void(bool)>)> Version_Check_;
    bool Update_Available_ = false;
    std::function<void(const QUrl&)> Url_Opener_;
    struct Language_Window {
        QPointer<QWidget> Window;
        std::function<void()> Set_Lang;
    };
    std::vector<Language_Window> Language_Windows_;

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* L_Begin;
    QFrame* Shape2;
    QLabel* L_Name_Conf;
    QLabel* L_Name_Conf_L2;
    std::array<QLabel*, 8> L_Step;
    QToolButton* Btn_Info;
    QToolButton* Btn_Opz;
    QToolButton* Btn_Close;
    QPushButton* Btn_New;
    QPushButton* Btn_Open;
    QPushButton* Btn_Prm_Gen;
    QPushButton* Btn_MQTT_Set_Topic;
    QPushButton* Btn_CAN_Rec_Frame;
    QPushButton* Btn_CAN_Send_Frame;
    QPushButton* Btn_CreateBin;
    QLabel* LL_Update;
    QLabel* L_Velmora;
    QFrame* Shape1;
    QTimer* Timer_Update;
};

} // namespace quillan
