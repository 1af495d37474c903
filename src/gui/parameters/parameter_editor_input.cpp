#include "gui/parameters/parameter_editor.h"

// Keys and wheel: "." in an octet box moves to the next box of its chain; the wheel over the section group
// scrolls it.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace quillan {

// The dialog filters the wheel of every control in the section group, and the keys of its text boxes.
void TFParGen::Watch_Wheel(QWidget* widget) {
    widget->installEventFilter(this);
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            return KeyPress(box, static_cast<QKeyEvent*>(event)) || QDialog::eventFilter(watched, event);
        }
    } else if (event->type() == QEvent::Wheel) {
        return FormMouseWheel(static_cast<QWheelEvent*>(event)) || QDialog::eventFilter(watched, event);
    }
    return QDialog::eventFilter(watched, event);
}

bool TFParGen::KeyPress(QLineEdit* box, QKeyEvent* event) {
    if (event->text() != u".") {
        return false;
    }
    for (const auto& [octet, next] : Octet_Chain_) {
        if (octet != box) {
            continue;
        }
        if (next != nullptr && next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            next->selectAll();
        }
        return true; // the "." never reaches the box
    }
    return false;
}

bool TFParGen::FormMouseWheel(QWheelEvent* event) {
    QWidget* area = CPG->viewport();
    if (!area->rect().contains(area->mapFromGlobal(event->globalPosition().toPoint()))) {
        return false;
    }
    const int lines = QApplication::wheelScrollLines();
    QScrollBar* bar = CPG->verticalScrollBar();
    const QAbstractSlider::SliderAction step = event->angleDelta().y() > 0
                                                   ? QAbstractSlider::SliderSingleStepSub
                                                   : QAbstractSlider::SliderSingleStepAdd;
    for (int line = 0; line < lines; ++line) {
        bar->triggerAction(step);
    }
    return true;
}

} // namespace quillan
