/*
 * Sends every event through a guard that reports failures, either in an error box over the active
 * modal or active window, or in the warning log when no boxes are set.
 */
#include "gui/shell/quillan_application.h"

#include "gui/shell/message_box.h"

#include <QWidget>

namespace quillan {

void Show_Unexpected_Failure(Message_Box* messages, const QString& text) {
    if (messages == nullptr) {
        // Without message boxes, the text goes to Qt's warning log.
        qWarning("%s", qUtf8Printable(text));
        return;
    }
    QWidget* parent = QApplication::activeModalWidget();
    if (parent == nullptr) {
        parent = QApplication::activeWindow();
    }
    messages->Error(parent, text);
}

Quillan_Application::Quillan_Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Quillan_Application::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    // handled is set only when the delivery returns normally.
    Run_Reporting_Failures(Messages_, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace quillan
