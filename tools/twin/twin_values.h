#pragma once

// The values of the twin's topics: a publish payload built from an output template and the bytes of the
// input array, and a subscribe payload matched against an input template and turned into the bytes of
// the output array. Data types are the topic codes STRING 0, INT 1, FLOAT 2 and BASE64 3.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillan::twin {

// A template split into literal text and the keywords $VALUE$, $TIME$ and $DESC$. Any other text
// between dollar signs is literal.
struct Template_Part {
    enum class Kind { Literal, Value, Time, Desc };
    Kind Part = Kind::Literal;
    QByteArray Text; // UTF-8, literals only
};
std::vector<Template_Part> Split_Template(const QString& text);

// Whether a data type code and a byte count make a value the twin can read and write: INT 1, 2, 4 or 8
// bytes, FLOAT 4 or 8, STRING and BASE64 at least one byte. The reason is empty when they do.
QString Value_Shape_Problem(std::uint32_t type, std::uint32_t length);

// The text of bytes as the data type says: INT signed little-endian in decimal, FLOAT IEEE 754
// little-endian as the shortest decimal that reads back to the same value, STRING up to the first NUL
// as UTF-8, BASE64 the standard base64 of the bytes.
QByteArray Format_Value(std::uint32_t type, const char* bytes, int length);

// Milliseconds since 1970 as ISO 8601 UTC with milliseconds: 2026-05-01T12:00:00.250Z.
QByteArray Iso_Utc_Ms(std::int64_t ms_since_epoch);

// The payload of a publish template.
QByteArray Fill_Template(const std::vector<Template_Part>& parts, const QByteArray& value,
                         std::int64_t time_ms, const QByteArray& description);

// A subscribe template as a pattern: the text around the first $VALUE$ must match, the other keywords
// match any text.
class Input_Pattern {
public:
    explicit Input_Pattern(const QString& template_text);
    // The value text of a payload, or nothing when the payload does not match; why says what failed.
    std::optional<QString> Match(const QByteArray& payload, QString& why) const;

private:
    QRegularExpression Pattern_;
    bool Has_Value_ = false;
};

// The bytes of a value text as the data type says, exactly length bytes; nothing when the text does not
// convert (why says why). INT takes a decimal integer that fits length bytes, signed or unsigned; FLOAT a
// decimal number finite in the width; STRING its UTF-8 bytes padded with NULs, BASE64 its decoded bytes
// padded with zeros, neither longer than length.
std::optional<QByteArray> Parse_Value(std::uint32_t type, std::uint32_t length, const QString& text,
                                      QString& why);

} // namespace quillan::twin
