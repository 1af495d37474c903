/*
 * Creates labels and push buttons at fixed pixel places, each with an object name, and fits labels
 * to their text, shortening a label that would exceed a given width.
 */
#include "gui/shell/window_parts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace quillan {

QLabel* Make_Label(QWidget* parent, QStringView name, QPoint position, int font_pixels) {
    auto* label = new QLabel(parent);
    label->setObjectName(name.toString());
    label->move(position);
    // Plain text, so translated strings are shown as written and never read as markup.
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

void Set_Elided_Label_Text(QLabel* label, const QString& text, int width) {
    const QFontMetrics metrics = label->fontMetrics();
    // The fit test leaves room for the margins and frame, while elidedText shortens the text to
    // the full width.
    const bool fits =
        metrics.horizontalAdvance(text) <= width - 2 * label->margin() - 2 * label->frameWidth();
    label->setText(fits ? text : metrics.elidedText(text, Qt::ElideRight, width));
    // Cleared when the text fits, so a hint left from an earlier, longer text goes away.
    label->setToolTip(fits ? QString() : text);
    label->adjustSize();
    // adjustSize can make the label wider than width; this caps it.
    label->resize(std::min(label->width(), width), label->height());
}

QPushButton* Make_Button(QWidget* parent, QStringView name, QRect geometry) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name.toString());
    button->setGeometry(geometry);
    // StrongFocus lets the button take the focus by Tab and by click, whatever the style's
    // default.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace quillan
