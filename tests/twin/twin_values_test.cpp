// Values of the twin's topics: bytes to payload text and payload text back to bytes.

#include "twin_values.h"

#include <gtest/gtest.h>

namespace quillan::twin {
namespace {

// Each int is narrowed to char, so 0xFF becomes the byte 0xFF, not a multi-byte value.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values) {
        bytes += static_cast<char>(v);
    }
    return bytes;
}

// Data type codes as passed to Format_Value and Parse_Value.
enum : std::uint32_t { STRING = 0, INT = 1, FLOAT = 2, BASE64 = 3 };

TEST(Twin_Values, Bytes_Become_Text_As_The_Data_Type_Says) {
    // INT reads the bytes as a little-endian signed number of their own width: {0x00,0x80} is
    // 0x8000 = -32768, and {0x39,0x30,0,0} is 0x3039 = 12345. FLOAT takes 4 or 8 bytes and prints
    // the shortest text that reads back to the same number. STRING stops at the first NUL, and a
    // byte that is not UTF-8 becomes U+FFFD (EF BF BD).
    const struct {
        std::uint32_t Type;
        QByteArray Bytes;
        const char* Text;
    } cases[] = {
        {INT, Bytes({0xFF}), "-1"},
        {INT, Bytes({0x7F}), "127"},
        {INT, Bytes({0x00, 0x80}), "-32768"},
        {INT, Bytes({0x39, 0x30, 0, 0}), "12345"},
        {INT, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80}), "-9223372036854775808"},
        {FLOAT, Bytes({0xCD, 0xCC, 0xCC, 0x3D}), "0.1"}, // 0.1f, not 0.100000001
        {FLOAT, Bytes({0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0xD5, 0x3F}), "0.3333333333333333"},
        {FLOAT, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0xBF}), "-1"},
        {STRING, QByteArray("Sea\0junk", 8), "Sea"},
        {STRING, Bytes({'a', 0xFF, 'b'}),
         "a\xEF\xBF\xBD"
         "b"}, // not UTF-8: the replacement character
        {STRING, QByteArray("full"), "full"},
        {BASE64, Bytes({0x00, 0xFF, 0x10}), "AP8Q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Format_Value(c.Type, c.Bytes.constData(), static_cast<int>(c.Bytes.size())),
                  QByteArray(c.Text));
    }
}

// Parse_Value accepts surrounding spaces and a leading plus sign. An INT may range from the signed
// minimum to the unsigned maximum of its width, so one byte takes -128 to 255. For example, -2 in
// 2 bytes is 0xFFFE, stored FE FF. Short strings and Base64 results are padded with zero bytes to
// Length, and longer ones are refused. Length counts bytes, so "é" (C3 A9) fits 2.
TEST(Twin_Values, Text_Becomes_Bytes_Or_Is_Refused) {
    const struct {
        std::uint32_t Type;
        std::uint32_t Length;
        const char* Text;
        std::optional<QByteArray> Bytes;
    } cases[] = {
        {INT, 2, " -2 ", Bytes({0xFE, 0xFF})},
        {INT, 1, "255", Bytes({0xFF})}, // unsigned range of the width
        {INT, 1, "-128", Bytes({0x80})},
        {INT, 1, "256", std::nullopt},
        {INT, 1, "-129", std::nullopt},
        {INT, 4, "+7", Bytes({7, 0, 0, 0})},
        {INT, 4, "7.5", std::nullopt},
        {INT, 4, "", std::nullopt},
        {INT, 4, "-", std::nullopt},
        {INT, 8, "18446744073709551615", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {INT, 8, "18446744073709551616", std::nullopt},
        {FLOAT, 4, "0.1", Bytes({0xCD, 0xCC, 0xCC, 0x3D})},
        {FLOAT, 8, "-1", Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0xBF})},
        {FLOAT, 4, "1e39", std::nullopt}, // beyond a 4-byte float
        {FLOAT, 8, "nan", std::nullopt},
        {FLOAT, 8, "12abc", std::nullopt},
        {STRING, 5, "abc", QByteArray("abc\0\0", 5)},
        {STRING, 3, "abcd", std::nullopt},
        {STRING, 2, "\xC3\xA9", Bytes({0xC3, 0xA9})},
        {BASE64, 4, "AP8Q", Bytes({0x00, 0xFF, 0x10, 0x00})},
        {BASE64, 2, "AP8Q", std::nullopt},
        {BASE64, 4, "A*8Q", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text) + " as type " + std::to_string(c.Type));
        QString why;
        const std::optional<QByteArray> bytes = Parse_Value(c.Type, c.Length, QString::fromUtf8(c.Text), why);
        EXPECT_EQ(bytes, c.Bytes);
        // Holds the rule that a reason is given exactly when no bytes come back.
        EXPECT_EQ(why.isEmpty(), c.Bytes.has_value()) << why.toStdString();
    }
}

TEST(Twin_Values, Time_Is_Iso_8601_Utc_With_Milliseconds) {
    EXPECT_EQ(Iso_Utc_Ms(0), "1970-01-01T00:00:00.000Z");
    // 951'782'400'250 ms is the leap day 2000-02-29 at midnight plus 250 ms, which exercises both
    // leap-year handling and the millisecond field.
    EXPECT_EQ(Iso_Utc_Ms(951'782'400'250), "2000-02-29T00:00:00.250Z");
    EXPECT_EQ(Iso_Utc_Ms(1'798'761'599'999), "2026-12-31T23:59:59.999Z");
}

TEST(Twin_Values, Output_Template_Fills_Its_Keywords_And_Keeps_Other_Dollar_Text) {
    // Only $VALUE$, $TIME$ and $DESC$ are replaced, and time 0 becomes the epoch. Other dollar
    // text such as "$x$", a lone "$", or the first "$" in "$$VALUE$" is kept as written.
    const auto parts =
        Split_Template(QStringLiteral("{\"v\":$VALUE$,\"t\":\"$TIME$\",\"d\":\"$DESC$\",\"$x$\":1$}"));
    EXPECT_EQ(Fill_Template(parts, "42", 0, "Heading"),
              "{\"v\":42,\"t\":\"1970-01-01T00:00:00.000Z\",\"d\":\"Heading\",\"$x$\":1$}");
    EXPECT_EQ(Fill_Template(Split_Template(QString::fromUtf8("$$VALUE$ \xC2\xB0")), "7", 0, {}),
              "$7 \xC2\xB0");
}

// The fixed text around $VALUE$ must match the whole payload, so a trailing space fails. $TIME$
// and $DESC$ match any text. A template without $VALUE$ never yields a value.
TEST(Twin_Values, Input_Template_Takes_The_Value_Between_Its_Fixed_Texts) {
    const struct {
        const char* Template;
        const char* Payload;
        std::optional<QString> Value;
    } cases[] = {
        {"$VALUE$", "12.5", QStringLiteral("12.5")},
        {"{\"v\":$VALUE$}", "{\"v\":-3}", QStringLiteral("-3")},
        {"{\"v\":$VALUE$}", "{\"w\":-3}", std::nullopt},
        {"{\"v\":$VALUE$}", "{\"v\":-3} ", std::nullopt},
        {"$TIME$;$VALUE$;$DESC$", "2026-01-01T00:00:00Z;7;anything", QStringLiteral("7")},
        {"a.b*$VALUE$", "a.b*9", QStringLiteral("9")}, // regular-expression characters are plain text
        {"a.b*$VALUE$", "axbb9", std::nullopt},
        {"line1\nv=$VALUE$", "line1\nv=5", QStringLiteral("5")},
        {"no value here", "no value here", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Template);
        QString why;
        EXPECT_EQ(Input_Pattern(QString::fromUtf8(c.Template)).Match(QByteArray(c.Payload), why), c.Value);
    }
    QString why;
    EXPECT_FALSE(Input_Pattern(QStringLiteral("$VALUE$")).Match(QByteArray("\xFF"), why));
    EXPECT_EQ(why, QStringLiteral("the payload is not UTF-8 text"));
}

} // namespace
} // namespace quillan::twin
