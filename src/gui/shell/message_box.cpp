#include "gui/shell/message_box.h"

#include "core/shell/application_state.h"

#include <QMessageBox>

namespace quillan {

namespace {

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

} // namespace quillan
