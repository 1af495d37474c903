#pragma once

#include <QString>

// What the files of the parameter editor share: where it places its bands and the controls of a section
// row, in pixels, and how it names its controls.

namespace quillan {

inline constexpr int Title_Band_Height = 69;
inline constexpr int Button_Band_Height = 40;
inline constexpr int First_Row_Top = 10;
inline constexpr int Input_Raise = 3; // an input sits this much higher than its caption
inline constexpr int Caption_Left = 10;
inline constexpr int Caption_Height = 18;
inline constexpr int Input_Left = 184;
inline constexpr int Caption_Width = Input_Left - Caption_Left - 4;
inline constexpr int Input_Width = 232;
inline constexpr int Input_Height = 24;
inline constexpr int Octet_Width = 44;
inline constexpr int Octet_Step = 58; // box and the dot after it

// A control's object name from its literal name.
inline QString Control_Name(const char* name) {
    return QString::fromLatin1(name);
}

} // namespace quillan
