#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTableWidget;

namespace quillan {

struct Application_State;
class Message_Box;

// The template editor: one Template cell of the topic editor in a multi-line text box, over a legend of
// the keywords the gateway replaces by live values. Created once at start-up; its captions come from
// the text table when it is created, its title texts and legend each time it is shown.
class TFTopicTemplate final : public QDialog {
    Q_OBJECT
public:
    TFTopicTemplate(const Application_State& state, Message_Box& messages, QWidget* parent = nullptr);

    // Opens the editor on text. With topic_template set the cell is a Template cell: the captions say
    // so and the legend lists the keywords. OK hands the whole text, line breaks included, to on_ok;
    // Cancel or closing the window hands nothing.
    void Edit(const QString& text, bool topic_template, std::function<void(const QString&)> on_ok);

    void Set_Lang();
    void FormShow();
    void Laod_Keywords();

    // Whether the text differs from the one the editor was opened on.
    bool Has_Unsaved_Edits() const;
    // The text OK hands back: the text opened on, byte for byte, when it was not changed; otherwise the
    // text box's text with every line break written as the opened text writes its first one (CR LF, LF
    // or CR), LF when it had none.
    QString Edited_Text() const;
    // Escape and the close box: with unsaved edits the user chooses to save (as OK), to drop them, or
    // to go on editing. Cancel closes without asking.
    void reject() override;

    bool TopicTemplate = false;

private:
    const Application_State& State_;
    Message_Box& Messages_;
    QString Opened_;      // the text the editor was opened on
    QString Opened_Text_; // the text box's text right after the opening
    std::function<void(const QString&)> On_OK_;

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    // The text box and the legend are built at the first opening.
    void Ensure_Body();
    QStringList Legend_Texts_; // the legend's label and headers, as the table held them at creation
    QSplitter* Splitter = nullptr;
    QPlainTextEdit* RE_TopicTemplate = nullptr;
    QLabel* L_Keywords = nullptr;
    QTableWidget* ASG_Keywords = nullptr;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};

} // namespace quillan
