#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillan {

struct Application_State;
class Message_Box;

// New Configuration dialog: asks for a name, creates the project folder and makes it the active
// project. Ends with Accepted only when the project was created. Its controls are made when it is first
// shown.
class TFNew_Project final : public QDialog {
    Q_OBJECT
public:
    TFNew_Project(Application_State& state, Message_Box& messages, QWidget* parent = nullptr);

    void Set_Lang();
    void Btn_OKClick();
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Application_State& State_;
    Message_Box& Messages_;

    void Make_Controls();
    QLabel* L_SW_Code = nullptr;
    QLabel* L_SW_Desc = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* E_New_Proj = nullptr;
    QPushButton* Btn_OK = nullptr;
    QPushButton* Btn_Cancel = nullptr;
};

} // namespace quillan
