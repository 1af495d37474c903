#include "gui/update/update_device.h"

#include "core/base/project_error.h"
#include "core/compiler/bank_compiler.h"
#include "core/shell/application_state.h"
#include "gui/shell/message_box.h"
#include "gui/update/update_dialog.h"

#include <QApplication>

namespace quillan {

void Update_Device(Application_State& state, Message_Box& messages, TFBoot& boot, QWidget* parent) {
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const Compiled_Banks banks = Build_Banks(state.Project_Path);
        Save_Banks(state.Project_Path, banks);
        QApplication::restoreOverrideCursor();
    } catch (const Project_Error& error) {
        QApplication::restoreOverrideCursor();
        messages.Error(parent, error.Message());
        return;
    }
    boot.Form_Type = 1;
    boot.show();
    boot.activateWindow();
}

} // namespace quillan
