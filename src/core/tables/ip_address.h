#pragma once

#include <QString>
#include <array>

namespace quillan {

// A dotted IPv4 text split into its four parts, each trimmed as found.
struct IP_Address_Parts {
    bool Valid = false;
    std::array<QString, 4> Parts;
};

// Splits a dotted IPv4 text into four parts, each an integer text from 0 to 255. Blanks around the
// whole text and around each part are allowed; any other malformed text is reported as invalid.
IP_Address_Parts Check_IP_Address(const QString& text);

} // namespace quillan
