#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace quillan {

struct Application_State;

// Open Configuration dialog: lists the project folders each time it is shown and lets the user pick
// one; the list itself is made when the dialog is first shown. The caller makes Name_Conf() the active
// project when the dialog ends with Accepted.
class TFOpenConf final : public QDialog {
    Q_OBJECT
public:
    explicit TFOpenConf(Application_State& state, QWidget* parent = nullptr);

    void Set_Lang();
    // Name of the selected configuration; empty when nothing is selected.
    const QString& Name_Conf() const { return Name_Conf_; }

    void Load_Existing_Configuration();
    void ListBox1Click();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Application_State& State_;
    QString Name_Conf_;
    QStringList SL_;
    QVBoxLayout* Layout_;

    void Make_List();
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* Label1;
    QListWidget* ListBox1 = nullptr;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace quillan
