#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillan {

struct Application_State;
class Message_Box;

// New Configuration dialog: asks for a name, creates the project folder and makes it the active
// project. Ends with Accepted only when the project was created.
class TFNew_Project final : public QDialog {
    Q_OBJECT
public:
    TFNew_Project(Application_State& state, Message_Box& messages, QWidget* parent = nullptr);

    void Set_Lang();
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Application_State& State_;
    Message_Box& Messages_;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* Label1;
    QLineEdit* E_New_Proj;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace quillan
