#pragma once

#include <QString>

class QWidget;

namespace quillan {

// Every message box of the program goes through this interface, so that tests can stand in for the user.
class Message_Box {
public:
    virtual ~Message_Box() = default;

    // Error icon, one OK button.
    virtual void Error(QWidget* parent, const QString& text) = 0;
    // Warning icon, one OK button.
    virtual void Warning(QWidget* parent, const QString& text) = 0;
    // Question icon, Yes and No; true for Yes.
    virtual bool Question(QWidget* parent, const QString& text) = 0;
};

// The real boxes: modal QMessageBox over the parent, titled with the parent window's title, or with
// the software code when there is none.
class Qt_Message_Box final : public Message_Box {
public:
    void Error(QWidget* parent, const QString& text) override;
    void Warning(QWidget* parent, const QString& text) override;
    bool Question(QWidget* parent, const QString& text) override;
};

} // namespace quillan
