#pragma once

#include <QStringView>

namespace quillan {

// Removes blanks and control characters (everything up to U+0020) at both ends; other white space, such
// as a no-break space, is part of the text.
inline QStringView Trim_Blanks_And_Controls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20) {
        ++begin;
    }
    while (end > begin && text[end - 1].unicode() <= 0x20) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

} // namespace quillan
