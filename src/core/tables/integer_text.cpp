/*
 * Turns a text into a signed 32-bit integer, reading decimal or hexadecimal digits after an
 * optional sign and an optional base prefix.
 */
#include "core/tables/integer_text.h"

namespace quillan {

namespace {

int Digit_Value(QChar c, int base) {
    const char16_t u = c.unicode();
    // 99 is at least any base, so a character that is no digit ends as -1. In base 10, "a" gives
    // 10, which is also -1.
    int value = 99;
    if (u >= u'0' && u <= u'9') {
        value = u - u'0';
    } else if (u >= u'a' && u <= u'f') {
        value = u - u'a' + 10;
    } else if (u >= u'A' && u <= u'F') {
        value = u - u'A' + 10;
    }
    return value < base ? value : -1;
}

} // namespace

std::optional<std::int32_t> Parse_Integer_Text(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only the space character is skipped here. A tab is refused, and so is a trailing space.
    while (i < n && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        i += 1;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    } else if (i < n && (text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        i += 1;
    }
    // A text that is empty or holds only a sign or prefix, such as "-" or "0x", has no digits.
    if (i == n) {
        return std::nullopt;
    }
    // Accumulate in 64 bits; stop as soon as the magnitude leaves the 32-bit range.
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const int digit = Digit_Value(text[i], base);
        if (digit < 0) {
            return std::nullopt;
        }
        magnitude = magnitude * base + digit;
        if (magnitude > std::int64_t{1} << 31) {
            return std::nullopt;
        }
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // The magnitude reaches 2^31 only for a valid negative number: "-2147483648" passes, while
    // "2147483648" fails here.
    if (value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

} // namespace quillan
