#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace quillan {

// The one error type for unexpected failures: a malformed file, a file that cannot be written. It is
// caught once, at the event loop (or in the command-line tool's main), and its text shown to the user.
class Project_Error : public std::exception {
public:
    explicit Project_Error(QString message) : Message_(std::move(message)), Utf8_(Message_.toUtf8()) {}

    const QString& Message() const noexcept { return Message_; }
    const char* what() const noexcept override { return Utf8_.constData(); }

private:
    QString Message_;
    QByteArray Utf8_;
};

} // namespace quillan
