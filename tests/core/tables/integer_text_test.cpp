/*
 * Table-driven checks for Parse_Integer_Text, its fallback wrapper Integer_Text, and
 * Check_IP_Address, which splits a dotted address into four parts and checks them.
 */
#include "core/tables/integer_text.h"
#include "core/tables/ip_address.h"

#include <gtest/gtest.h>

namespace quillan {
namespace {

TEST(Integer_Text, Table_Of_Cases) {
    struct Case {
        const char16_t* Text;
        std::optional<std::int32_t> Value;
    };
    // Leading blanks are skipped, but trailing blanks and a leading tab are not. A sign must stand
    // right before the digits, and hex may be written with $, 0x, 0X, x or X. Any value outside
    // the signed 32-bit range, $80000000 included, gives no value rather than wrapping.
    const Case cases[] = {
        {u"42", 42},
        {u" 42", 42},
        {u"42 ", std::nullopt},
        {u"", std::nullopt},
        {u" ", std::nullopt},
        {u"-7", -7},
        {u"+7", 7},
        {u"$1F", 31},
        {u"0x1F", 31},
        {u"0X1f", 31},
        {u"x1F", 31},
        {u"X10", 16},
        {u"$", std::nullopt},
        {u"0x", std::nullopt},
        {u"1.5", std::nullopt},
        {u"abc", std::nullopt},
        {u"\t42", std::nullopt},
        {u"2147483647", 2147483647},
        {u"-2147483648", INT32_MIN},
        {u"2147483648", std::nullopt},
        {u"$7FFFFFFF", INT32_MAX},
        {u"$80000000", std::nullopt},
        {u"99999999999999999999", std::nullopt},
        {u"- 1", std::nullopt},
        {u"0", 0},
        {u"007", 7},
    };
    for (const Case& c : cases) {
        const QStringView text(c.Text);
        EXPECT_EQ(Parse_Integer_Text(text), c.Value) << text.toString().toStdString();
    }
    // Integer_Text returns its second argument whenever parsing fails, and the parsed value
    // otherwise.
    EXPECT_EQ(Integer_Text(u"42 ", -1), -1);
    EXPECT_EQ(Integer_Text(u"", 1000), 1000);
}

TEST(Check_IP_Address, Table_Of_Cases) {
    struct Case {
        const char16_t* Text;
        bool Valid;
        std::array<const char16_t*, 4> Parts;
    };
    // Blanks around each part and control characters at either end are trimmed, but a no-break
    // space is not. Each part is kept as written ($C0 stays "$C0") but must read as 0 to 255, and
    // exactly four parts are needed.
    const Case cases[] = {
        {u"192.168.0.10", true, {u"192", u"168", u"0", u"10"}},
        {u"  192 . 168 .0 . 10  ", true, {u"192", u"168", u"0", u"10"}},
        {u"\t192.168.0.10\r\n", true, {u"192", u"168", u"0", u"10"}}, // control characters trim too
        {u"192.168.0.10\u00A0", false, {}},                           // a no-break space does not
        {u"0.0.0.0", true, {u"0", u"0", u"0", u"0"}},
        {u"$C0.168.0.1", true, {u"$C0", u"168", u"0", u"1"}},
        {u"192.168.0", false, {}},
        {u"192.168.0.", false, {}},
        {u"192.168.0.256", false, {}},
        {u"192.168.0.1.5", false, {}},
        {u"-1.0.0.0", false, {}},
        {u"", false, {}},
        {u"a.b.c.d", false, {}},
    };
    for (const Case& c : cases) {
        const IP_Address_Parts result = Check_IP_Address(QString::fromUtf16(c.Text));
        EXPECT_EQ(result.Valid, c.Valid) << QString::fromUtf16(c.Text).toStdString();
        // The parts of an invalid address are not compared.
        if (c.Valid) {
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(result.Parts[i], QString::fromUtf16(c.Parts[i]));
            }
        }
    }
}

} // namespace
} // namespace quillan
