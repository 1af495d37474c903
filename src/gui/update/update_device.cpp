#include "gui/update/update_device.h"

#include "core/shell/application_state.h"
#include "core/update/update_sequence.h"
#include "gui/shell/message_box.h"
#include "gui/update/update_dialog.h"

#include <QApplication>

namespace quillan {

namespace {

// The busy cursor while the rows are checked and the images compiled and written; a refusal is shown
// in an error box over the main window.
class Step_6_Observer final : public Update_Observer {
public:
    Step_6_Observer(Message_Box& messages, QWidget* parent) : Messages_(messages), Parent_(parent) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Step_6_Observer() override { Restore_Cursor(); }
    Step_6_Observer(const Step_6_Observer&) = delete;
    Step_6_Observer& operator=(const Step_6_Observer&) = delete;

    void Step_Begun(Update_Step /*step*/, const QString& /*status*/) override {}
    void Step_Done(Update_Step /*step*/, const QString& /*result*/) override {}
    // A file past its editor's capacity still goes to the device; quillan-cli check names it.
    void Warning(const QString& /*text*/) override {}
    void Ended(const Update_Report& report) override {
        Restore_Cursor();
        if (report.End != Update_End::Done) {
            Messages_.Error(Parent_, report.Message);
        }
    }

private:
    void Restore_Cursor() {
        if (Busy_) {
            QApplication::restoreOverrideCursor();
            Busy_ = false;
        }
    }

    Message_Box& Messages_;
    QWidget* Parent_;
    bool Busy_ = true;
};

} // namespace

void Update_Device(Application_State& state, Message_Box& messages, TFBoot& boot, QWidget* parent) {
    Step_6_Observer observer(messages, parent);
    if (Prepare_Update(state.Project_Path, state.Lang_Text, observer).End != Update_End::Done) {
        return;
    }
    boot.Form_Type = 1;
    boot.show();
    boot.activateWindow();
}

} // namespace quillan
