/*
 * Shows the message boxes as modal QMessageBox dialogs run with exec, in plain text and titled
 * after the parent window. It also holds the close-time save question shared by the editors.
 * Show_Box serves the three boxes with standard buttons; Ask_Save builds its own box with three
 * custom captions.
 */
#include "gui/shell/message_box.h"

#include "core/shell/application_state.h"

#include <QMessageBox>
#include <QPushButton>

namespace quillan {

namespace {

// Falls back to the product's software code when there is no parent or its top-level window has an
// empty title.
QString Caption(QWidget* parent) {
    if (parent != nullptr && !parent->window()->windowTitle().isEmpty()) {
        return parent->window()->windowTitle();
    }
    return Product_SW_Code.toString();
}

int Show_Box(QWidget* parent, QMessageBox::Icon icon, const QString& text,
             QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button) {
    QMessageBox box(icon, Caption(parent), text, buttons, parent);
    // Texts may hold file and project names: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(default_button);
    return box.exec();
}

} // namespace

void Qt_Message_Box::Error(QWidget* parent, const QString& text) {
    Show_Box(parent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

void Qt_Message_Box::Warning(QWidget* parent, const QString& text) {
    Show_Box(parent, QMessageBox::Warning, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool Qt_Message_Box::Question(QWidget* parent, const QString& text) {
    return Show_Box(parent, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No) == QMessageBox::Yes;
}

Save_Answer Qt_Message_Box::Ask_Save(QWidget* parent, const Save_Question& question) {
    QMessageBox box(QMessageBox::Question, Caption(parent), question.Text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* save = box.addButton(question.Save, QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(question.Discard, QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(question.Keep_Editing, QMessageBox::RejectRole);
    box.setDefaultButton(save);
    // Escape picks Keep Editing.
    box.setEscapeButton(keep);
    box.exec();
    // The clicked button is compared, not the result of exec, since custom buttons give no
    // standard-button value.
    if (box.clickedButton() == save) {
        return Save_Answer::Save;
    }
    // Any button other than Save and Discard counts as Keep Editing.
    return box.clickedButton() == discard ? Save_Answer::Discard : Save_Answer::Keep_Editing;
}

void Close_Asking_To_Save(Message_Box& box, QWidget* editor, const Text_Table& texts, bool unsaved,
                          const std::function<void()>& save, const std::function<void()>& discard) {
    // With nothing unsaved, discard runs at once and no box is shown.
    if (!unsaved) {
        discard();
        return;
    }
    // The four texts fill the fields in their order: question, Save, Discard, Keep Editing.
    const Save_Question question{
        texts[2200], // "The changes have not been saved. Save them before closing?"
        texts[2201], // "Save"
        texts[2202], // "Discard"
        texts[2203], // "Keep Editing"
    };
    switch (box.Ask_Save(editor, question)) {
    case Save_Answer::Save:
        save();
        break;
    case Save_Answer::Discard:
        discard();
        break;
    case Save_Answer::Keep_Editing:
        break;
    }
}

} // namespace quillan
