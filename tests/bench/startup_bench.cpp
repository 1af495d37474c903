// The configurator's start-up as a whole process: settings read, text table and language file loaded,
// every window created, the main window shown; then it quits at once. Timed against empty_window.
#include "core/shell/application_state.h"
#include "gui/shell/application_windows.h"
#include "gui/shell/main_window.h"
#include "gui/shell/message_box.h"
#include "gui/shell/quillan_application.h"

#include <QTimer>

int main(int argc, char** argv) {
    quillan::Quillan_Application app(argc, argv);
    quillan::Qt_Message_Box messages;
    app.Set_Message_Box(&messages);

    quillan::Application_State state;
    const quillan::Application_Windows windows =
        quillan::Create_Application_Windows(state, messages, QCoreApplication::applicationDirPath());
    windows.Main->show();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
