#include "gui/update/update_device.h"

#include "core/base/project_error.h"
#include "core/compiler/bank_compiler.h"
#include "core/shell/application_state.h"
#include "gui/shell/message_box.h"
#include "gui/update/update_dialog.h"

#include <QApplication>

namespace quillan {

namespace {

// The busy cursor while the images are compiled and written.
class Wait_Cursor {
public:
    Wait_Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Wait_Cursor() { QApplication::restoreOverrideCursor(); }
    Wait_Cursor(const Wait_Cursor&) = delete;
    Wait_Cursor& operator=(const Wait_Cursor&) = delete;
};

} // namespace

void Update_Device(Application_State& state, Message_Box& messages, TFBoot& boot, QWidget* parent) {
    try {
        const Wait_Cursor busy;
        const Compiled_Banks banks = Build_Banks(state.Project_Path);
        Save_Banks(state.Project_Path, banks);
    } catch (const Project_Error& error) {
        messages.Error(parent, error.Message());
        return;
    }
    boot.Form_Type = 1;
    boot.show();
    boot.activateWindow();
}

} // namespace quillan
