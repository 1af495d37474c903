#pragma once

#include "core/base/project_error.h"

#include <QApplication>
#include <exception>

namespace quillan {

class Message_Box;

// Shows the text of an unexpected failure in an error box over the active window; without a message
// box it goes to the log.
void Show_Unexpected_Failure(Message_Box* messages, const QString& text);

// Runs work. A Project_Error or other std::exception it raises is shown as an error box and goes no
// further. Returns whether work finished.
template <typename Work> bool Run_Reporting_Failures(Message_Box* messages, Work&& work) {
    try {
        work();
        return true;
    } catch (const Project_Error& error) {
        Show_Unexpected_Failure(messages, error.Message());
    } catch (const std::exception& error) {
        Show_Unexpected_Failure(messages, QString::fromLocal8Bit(error.what()));
    }
    return false;
}

// The application object: an unexpected failure raised by any event handler is caught here, once,
// shown in an error box, and the program goes on.
class Quillan_Application final : public QApplication {
    Q_OBJECT
public:
    Quillan_Application(int& argc, char** argv);

    void Set_Message_Box(Message_Box* messages) { Messages_ = messages; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    Message_Box* Messages_ = nullptr;
};

} // namespace quillan
