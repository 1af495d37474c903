#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quillan {

class Text_Table;
struct Update_Review;

// The fields that differ between the project's images and those of the last update, one line each as
// quillan-cli diff prints them, under the review's summary. Opened from the update dialog's Changes...
// button; read-only.
class TFUpdate_Changes final : public QDialog {
    Q_OBJECT
public:
    explicit TFUpdate_Changes(QWidget* parent = nullptr);

    void Show_Review(const Update_Review& review, const Text_Table& texts);

private:
    QLabel* L_Summary;
    QPlainTextEdit* M_Changes;
    QPushButton* Btn_Close;
};

} // namespace quillan
