#pragma once

#include "core/update/update_plan.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quillan {

// The updater's small window: one progress bar per operation, the log below, and a Close button that
// becomes usable when the run has ended.
class TFEthernet_Update final : public QDialog {
    Q_OBJECT
public:
    TFEthernet_Update(const QString& title, const Update_Plan* plan);

    void Add_Log(const QString& line);
    void Set_Progress(int operation, qint64 done, qint64 total);
    // Shows the outcome and lets the user close the window.
    void Finish(const QString& summary);

protected:
    void reject() override;

private:
    std::vector<QProgressBar*> Bars_;
    QPlainTextEdit* Log_ = nullptr;
    QLabel* Status_ = nullptr;
    QPushButton* Btn_Close_ = nullptr;
    bool Finished_ = false;
};

} // namespace quillan
