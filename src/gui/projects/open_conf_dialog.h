#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace quillan {

struct Application_State;

// Open Configuration dialog: lists the project folders each time it is shown and lets the user pick
// one. The caller makes Name_Conf() the active project when the dialog ends with Accepted.
class TFOpenConf final : public QDialog {
    Q_OBJECT
public:
    explicit TFOpenConf(Application_State& state, QWidget* parent = nullptr);

    void Set_Lang();
    // Name of the selected configuration; empty when nothing is selected.
    const QString& Name_Conf() const { return Name_Conf_; }

    void Load_Existing_Configuration();
    void ListBox1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Application_State& State_;
    QString Name_Conf_;
    QStringList SL_;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* Label1;
    QListWidget* ListBox1;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace quillan
