/*
 * Sets up the application, its message boxes and the shared state, then creates every window
 * against the executable's folder. It shows the main window and runs the event loop until the loop
 * ends.
 */
#include "gui/shell/configurator_run.h"

#include "core/shell/application_state.h"
#include "gui/shell/application_windows.h"
#include "gui/shell/main_window.h"
#include "gui/shell/message_box.h"
#include "gui/shell/quillan_application.h"

#include <QTimer>

namespace quillan {

int Run_Configurator(int& argc, char** argv, Run_Mode mode) {
    Quillan_Application app(argc, argv);
    Qt_Message_Box messages;
    // Set before any window exists, so events delivered through the application's notify can
    // report failures in these boxes.
    app.Set_Message_Box(&messages);

    Application_State state;
    const Application_Windows windows =
        Create_Application_Windows(state, messages, QCoreApplication::applicationDirPath());
    windows.Main->show();
    if (mode == Run_Mode::Quit_When_Shown) {
        // A zero-delay shot fires only once the event loop runs, so the window is shown before the
        // loop quits.
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }
    // Closing the main window writes the settings file and ends the loop.
    return QApplication::exec();
}

} // namespace quillan
