#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

namespace quillan {

// The one rule by which every reader takes a number out of a cell, an element text or an attribute:
// optional leading spaces, an optional sign, then decimal digits, or hexadecimal digits after "$", "x",
// "X", "0x" or "0X". Nothing may follow, and the value must fit a signed 32-bit integer.
std::optional<std::int32_t> Parse_Integer_Text(QStringView text);

// The value of an integer text, or default_value for any other text (the empty text included).
inline std::int32_t Integer_Text(QStringView text, std::int32_t default_value) {
    return Parse_Integer_Text(text).value_or(default_value);
}

} // namespace quillan
