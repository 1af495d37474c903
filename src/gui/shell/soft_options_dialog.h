#pragma once

#include "core/localisation/language_files.h"

#include <QDialog>
#include <QStringList>
#include <QUrl>
#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;

namespace quillan {

struct Application_State;
class Message_Box;

// Options dialog: the language (six slots a page, each a flag and a name), internet access with the
// periodic and the manual version check, and two behaviours of the table editors. OK stores the choices
// in the application state; the caller writes the settings file and switches the version timer.
class TFSoftOptions final : public QDialog {
    Q_OBJECT
public:
    static constexpr int Slots_Per_Page = 6;

    // Runs the version check and calls its argument with the result (true: a newer version) once known.
    using Version_Check = std::function<void(std::function<void(bool newer)>)>;

    // change_language re-texts every window (the main window's Change_Language).
    TFSoftOptions(Application_State& state, Message_Box& messages, std::function<void()> change_language,
                  QWidget* parent = nullptr);

    void Set_Version_Check(Version_Check check);
    void Set_Url_Opener(std::function<void(const QUrl&)> opener);

    void Set_Lang();
    void Create_Lang_List();
    void Update_Lang_Page(int num_page);
    void Btn_NextClick(QPushButton* sender);
    // A click on the picture or the name of slot (1 to 6).
    void LangClick(int slot);
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString& link);
    void Btn_OKClick();

    const QStringList& SL_Languages() const { return SL_Languages_; }
    int Show_Page() const { return Show_Page_; }
    const QString& Language_In_Use() const { return Language_In_Use_; }
    int Page_Count() const;

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Check_Result { None, Newer, Not_Newer };
    void Show_Check_Result();

    Application_State& State_;
    Message_Box& Messages_;
    std::function<void()> Change_Language_;
    Version_Check Version_Check_;
    std::function<void(const QUrl&)> Url_Opener_;

    std::vector<Language_File> Languages_;
    QStringList SL_Languages_; // the file names of Languages_
    int Show_Page_ = 1;
    QString Language_In_Use_;
    bool Checking_ = false;
    Check_Result Check_Result_ = Check_Result::None;

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QTabWidget* PC_Options;
    QWidget* TS_Language;
    QLabel* L_Sel_Lang;
    QLabel* L_Page_Lang;
    std::array<QLabel*, Slots_Per_Page> I_L;
    std::array<QLabel*, Slots_Per_Page> L_L;
    QPushButton* Btn_Prev;
    QPushButton* Btn_Next;
    QWidget* TS_Con_Options;
    QCheckBox* CB_En_Con;
    QCheckBox* CB_Update;
    QPushButton* Btn_Check_Update;
    QLabel* LL_Check_Update;
    QWidget* TS_Soft_Settings;
    QCheckBox* CB_Soft_Set_Jump_Table;
    QCheckBox* CB_DoubleClick_Auto_Size;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace quillan
