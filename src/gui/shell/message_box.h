#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace quillan {

class Text_Table;

// The user's choice when a window with unsaved edits is closed.
enum class Save_Answer { Save, Discard, Keep_Editing };

// The question and the captions of its three buttons.
struct Save_Question {
    QString Text;
    QString Save;
    QString Discard;
    QString Keep_Editing;
};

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
    // Question icon, three buttons: save, discard, keep editing (also the answer to Escape).
    virtual Save_Answer Ask_Save(QWidget* parent, const Save_Question& question) = 0;
};

// The real boxes: modal QMessageBox over the parent, titled with the parent window's title, or with
// the software code when there is none.
class Qt_Message_Box final : public Message_Box {
public:
    void Error(QWidget* parent, const QString& text) override;
    void Warning(QWidget* parent, const QString& text) override;
    bool Question(QWidget* parent, const QString& text) override;
    Save_Answer Ask_Save(QWidget* parent, const Save_Question& question) override;
};

// What Escape and the close box do in an editor: without unsaved edits the editor closes at once;
// otherwise the user is asked, then save runs (it closes the editor when the edits pass its checks and
// are stored), or discard closes it, or nothing happens and the user goes on editing.
void Close_Asking_To_Save(Message_Box& box, QWidget* editor, const Text_Table& texts, bool unsaved,
                          const std::function<void()>& save, const std::function<void()>& discard);

} // namespace quillan
