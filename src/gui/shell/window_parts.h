#pragma once

// Small helpers that every window of the configurator uses to build its fixed-position controls.

#include <QPoint>
#include <QRect>
#include <QStringView>
#include <Qt>

class QLabel;
class QString;
class QPushButton;
class QWidget;

namespace quillan {

// A dialog with a fixed border and only the close box.
inline constexpr Qt::WindowFlags Fixed_Dialog_Flags = Qt::Dialog | Qt::CustomizeWindowHint |
                                                      Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                      Qt::WindowCloseButtonHint;

// Font sizes of the software code at the top of every window and of the line under it.
inline constexpr int Title_Font_Pixels = 24;
inline constexpr int Subtitle_Font_Pixels = 15;

// A label at a fixed place; font_pixels 0 keeps the window's font, otherwise a bold font of that size.
QLabel* Make_Label(QWidget* parent, QStringView name, QPoint position, int font_pixels = 0);

// Sets the text and fits the label to it.
void Set_Label_Text(QLabel* label, const QString& text);

// Sets the text and fits the label to it, at most width pixels wide: a longer text ends in "…" and the
// whole text becomes the label's hint.
void Set_Elided_Label_Text(QLabel* label, const QString& text, int width);

// A focusable push button at a fixed place.
QPushButton* Make_Button(QWidget* parent, QStringView name, QRect geometry);

} // namespace quillan
