#include "gui/shell/window_parts.h"

#include <QLabel>
#include <QPushButton>

namespace quillan {

QLabel* Make_Label(QWidget* parent, QStringView name, QPoint position, int font_pixels) {
    auto* label = new QLabel(parent);
    label->setObjectName(name.toString());
    label->move(position);
    label->setTextFormat(Qt::PlainText);
    if (font_pixels > 0) {
        QFont font = label->font();
        font.setPixelSize(font_pixels);
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

void Set_Label_Text(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

QPushButton* Make_Button(QWidget* parent, QStringView name, QRect geometry) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name.toString());
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace quillan
