/*
 * Converts topic values between the bytes of the twin's arrays and the text of broker payloads, in
 * both directions. Outgoing: Split_Template cuts an output template into parts, Format_Value
 * renders the array bytes as text, and Fill_Template joins the parts with that text, the time and
 * the description. Incoming: Input_Pattern compiles an input template into an anchored regular
 * expression, Match pulls the value text out of a payload, and Parse_Value turns that text into
 * exactly length bytes. Format_Value assumes a type and length that Value_Shape_Problem accepts.
 * Apart from the compiled pattern in Input_Pattern, nothing is kept between calls.
 */
#include "twin_values.h"

#include <QStringDecoder>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace quillan::twin {

namespace {

// The numeric data type codes a topic carries; any other code falls into the default branches of
// Format_Value and Parse_Value, which handle it as STRING.
enum Type_Code : std::uint32_t { String_Type = 0, Int_Type = 1, Float_Type = 2, Base64_Type = 3 };

// Removes only space, tab, CR and LF from both ends; any other Unicode space stays part of the
// text handed to the parsers.
QString Trimmed_Ascii(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

} // namespace

// Scans left to right, collecting characters into a literal that is flushed before each keyword
// and at the end, so no empty literal parts appear. A dollar sign opens a keyword only when the
// text up to the next dollar sign is exactly VALUE, TIME or DESC. Otherwise only that one dollar
// sign becomes literal and scanning goes on from the next character, so its closing dollar can
// still open a keyword. Example: "$X$VALUE$" gives the literal "$X" and then Value.
std::vector<Template_Part> Split_Template(const QString& text) {
    std::vector<Template_Part> parts;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty()) {
            parts.push_back({Template_Part::Kind::Literal, literal.toUtf8()});
            literal.clear();
        }
    };
    qsizetype at = 0;
    while (at < text.size()) {
        if (text[at] == u'$') {
            // With no later dollar sign, indexOf gives -1, which is not above at, so a lone dollar
            // sign stays literal.
            const qsizetype close = text.indexOf(u'$', at + 1);
            if (close > at) {
                const QStringView name = QStringView(text).mid(at + 1, close - at - 1);
                std::optional<Template_Part::Kind> kind;
                if (name == u"VALUE") {
                    kind = Template_Part::Kind::Value;
                } else if (name == u"TIME") {
                    kind = Template_Part::Kind::Time;
                } else if (name == u"DESC") {
                    kind = Template_Part::Kind::Desc;
                }
                if (kind) {
                    flush();
                    parts.push_back({*kind, {}});
                    at = close + 1;
                    continue;
                }
            }
        }
        literal += text[at];
        ++at;
    }
    flush();
    return parts;
}

QString Value_Shape_Problem(std::uint32_t type, std::uint32_t length) {
    switch (type) {
    case Int_Type:
        return length == 1 || length == 2 || length == 4 || length == 8
                   ? QString()
                   : QStringLiteral("an INT value takes 1, 2, 4 or 8 bytes, not %1").arg(length);
    case Float_Type:
        return length == 4 || length == 8
                   ? QString()
                   : QStringLiteral("a FLOAT value takes 4 or 8 bytes, not %1").arg(length);
    case String_Type:
    case Base64_Type:
        return length > 0 ? QString() : QStringLiteral("the value has no bytes");
    default:
        return QStringLiteral("data type %1 is none of STRING, INT, FLOAT and BASE64").arg(type);
    }
}

// A FLOAT of any length other than 4 is read as 8 bytes, and an INT uses at most 8 bytes. The
// 64-byte buffer holds any int64 or shortest double text that to_chars writes.
QByteArray Format_Value(std::uint32_t type, const char* bytes, int length) {
    char text[64];
    switch (type) {
    case Int_Type: {
        std::uint64_t raw = 0;
        for (int i = 0; i < length && i < 8; ++i) {
            raw |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
        }
        // Bytes are assembled little-endian; when the top bit of the last byte is set, every bit
        // above it is filled with ones. Example: length 2 with bytes FF FF gives raw 0xFFFF, bit
        // 15 is set, raw becomes all ones and prints as -1. An 8-byte value needs no extension
        // because the cast to int64 already reads its sign bit.
        if (length > 0 && length < 8 && (raw >> (8 * length - 1)) != 0) {
            raw |= ~std::uint64_t{0} << (8 * length); // sign extension
        }
        const auto result = std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(raw));
        return QByteArray(text, static_cast<qsizetype>(result.ptr - text));
    }
    case Float_Type: {
        std::to_chars_result result{};
        if (length == 4) {
            float value = 0;
            std::memcpy(&value, bytes, 4);
            result = std::to_chars(text, text + sizeof text, value);
        } else {
            double value = 0;
            std::memcpy(&value, bytes, 8);
            result = std::to_chars(text, text + sizeof text, value);
        }
        return QByteArray(text, static_cast<qsizetype>(result.ptr - text));
    }
    case Base64_Type:
        return QByteArray(bytes, length).toBase64();
    default: {
        // The text ends at the first NUL, or at length when there is none, so the padding NULs
        // that Parse_Value writes do not reach the payload.
        const void* nul = std::memchr(bytes, 0, static_cast<std::size_t>(length));
        const qsizetype size = nul ? static_cast<const char*>(nul) - bytes : length;
        // Bytes that are not UTF-8 become U+FFFD, so the payload is always valid UTF-8.
        return QString::fromUtf8(bytes, size).toUtf8();
    }
    }
}

QByteArray Iso_Utc_Ms(std::int64_t ms_since_epoch) {
    // Days to a civil date (proleptic Gregorian), without a time-zone database.
    std::int64_t days = ms_since_epoch / 86'400'000;
    // Integer / and % round toward zero, so a time before 1970 leaves a negative remainder;
    // stepping one day back and adding a day of milliseconds keeps ms in 0..86399999. Example: -1
    // gives days -1 and ms 86399999, which prints 1969-12-31T23:59:59.999Z.
    std::int64_t ms = ms_since_epoch % 86'400'000;
    if (ms < 0) {
        ms += 86'400'000;
        --days;
    }
    // Shifts the day count so that counted years start on 1 March, which puts the leap day at the
    // end of a year; mp 0 is March, which is why months 1 and 2 are moved into the next year
    // below.
    days += 719468;
    // An era is 400 years of 146097 days; for negative days the subtraction makes the division
    // round down rather than toward zero.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t day_of_era = days - era * 146097;
    const std::int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const std::int64_t mp = (5 * day_of_year + 2) / 153;
    const std::int64_t day = day_of_year - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
    char text[40];
    const int size = std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
                                   static_cast<long long>(year), static_cast<long long>(month),
                                   static_cast<long long>(day), static_cast<long long>(ms / 3'600'000),
                                   static_cast<long long>(ms / 60'000 % 60),
                                   static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return QByteArray(text, size);
}

// Each Time part formats time_ms again; value and description are inserted byte for byte, with no
// escaping.
QByteArray Fill_Template(const std::vector<Template_Part>& parts, const QByteArray& value,
                         std::int64_t time_ms, const QByteArray& description) {
    QByteArray payload;
    for (const Template_Part& part : parts) {
        switch (part.Part) {
        case Template_Part::Kind::Literal:
            payload += part.Text;
            break;
        case Template_Part::Kind::Value:
            payload += value;
            break;
        case Template_Part::Kind::Time:
            payload += Iso_Utc_Ms(time_ms);
            break;
        case Template_Part::Kind::Desc:
            payload += description;
            break;
        }
    }
    return payload;
}

// Builds an anchored expression. \A and \z make the template cover the whole payload, literals are
// escaped, the first $VALUE$ becomes the only capture group (.*), and every other keyword, later
// $VALUE$s included, becomes the lazy .*?. The greedy capture takes as much as it can: with the
// template "$VALUE$ at $TIME$", the payload "5 at x at y" yields "5 at x".
Input_Pattern::Input_Pattern(const QString& template_text) {
    QString pattern = QStringLiteral("\\A");
    for (const Template_Part& part : Split_Template(template_text)) {
        switch (part.Part) {
        case Template_Part::Kind::Literal:
            pattern += QRegularExpression::escape(QString::fromUtf8(part.Text));
            break;
        case Template_Part::Kind::Value:
            if (!Has_Value_) {
                pattern += QStringLiteral("(.*)");
                Has_Value_ = true;
                break;
            }
            [[fallthrough]];
        default:
            pattern += QStringLiteral(".*?");
            break;
        }
    }
    pattern += QStringLiteral("\\z");
    Pattern_.setPattern(pattern);
    // Lets the wildcards cross line breaks, so a value or other keyword text spanning several
    // lines still matches.
    Pattern_.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
}

// Without a $VALUE$ the pattern has no group, so this refuses before matching. The decoder is
// stateless, so each payload is decoded on its own, and invalid UTF-8 is reported instead of being
// replaced.
std::optional<QString> Input_Pattern::Match(const QByteArray& payload, QString& why) const {
    if (!Has_Value_) {
        why = QStringLiteral("the topic's template has no $VALUE$");
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(payload);
    if (decoder.hasError()) {
        why = QStringLiteral("the payload is not UTF-8 text");
        return std::nullopt;
    }
    const QRegularExpressionMatch match = Pattern_.match(text);
    if (!match.hasMatch()) {
        why = QStringLiteral("the payload does not match the template");
        return std::nullopt;
    }
    // Group 1 is the first $VALUE$; it is an empty string when the payload has nothing at that
    // place.
    return match.captured(1);
}

std::optional<QByteArray> Parse_Value(std::uint32_t type, std::uint32_t length, const QString& text,
                                      QString& why) {
    // The result starts as length zero bytes, so the STRING and BASE64 branches copy only what
    // they have and the rest stays zero.
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    switch (type) {
    case Int_Type: {
        QByteArray digits = Trimmed_Ascii(text).toLatin1();
        // A leading plus is dropped first. "+-5" then starts with a minus while plus is set, takes
        // neither branch below and fails as not whole.
        bool plus = digits.startsWith('+');
        if (plus) {
            digits.remove(0, 1);
        }
        const char* begin = digits.constData();
        const char* end = begin + digits.size();
        const bool negative = digits.startsWith('-');
        std::uint64_t raw = 0;
        bool whole = false;
        bool fits = false;
        if (negative && !plus) {
            std::int64_t value = 0;
            const auto result = std::from_chars(begin, end, value);
            // from_chars for int64 reads the minus itself; the size check rejects a lone "-".
            whole = result.ptr == end && result.ec == std::errc() && digits.size() > 1;
            raw = static_cast<std::uint64_t>(value);
            // The lower bound of a signed length-byte integer is -2^(8*length-1): for length 1,
            // -128 fits and -129 does not. Storing the low length bytes of the two's-complement
            // raw then gives the signed bytes, so -1 in 2 bytes is FF FF.
            fits = length >= 8 || value >= -(std::int64_t{1} << (8 * length - 1));
        } else if (!negative) {
            const auto result = std::from_chars(begin, end, raw);
            whole = result.ptr == end && result.ec == std::errc() && !digits.isEmpty();
            // A non-negative number is accepted up to the unsigned maximum, 255 for one byte, so a
            // single length admits both the signed and the unsigned range.
            fits = length >= 8 || raw < (std::uint64_t{1} << (8 * length));
        }
        if (!whole) {
            why = QStringLiteral("\"%1\" is not a decimal integer that fits 8 bytes").arg(text);
            return std::nullopt;
        }
        if (!fits) {
            why = QStringLiteral("%1 does not fit %2 bytes").arg(Trimmed_Ascii(text)).arg(length);
            return std::nullopt;
        }
        // Writes little-endian, the order Format_Value reads.
        for (std::uint32_t i = 0; i < length; ++i) {
            bytes[i] = static_cast<char>(raw >> (8 * i));
        }
        return bytes;
    }
    case Float_Type: {
        const QByteArray digits = Trimmed_Ascii(text).toLatin1();
        double value = 0;
        const char* end = digits.constData() + digits.size();
        const auto result = std::from_chars(digits.constData(), end, value);
        if (digits.isEmpty() || result.ptr != end || result.ec != std::errc() || !std::isfinite(value)) {
            why = QStringLiteral("\"%1\" is not a finite decimal number").arg(text);
            return std::nullopt;
        }
        if (length == 4) {
            // Only the magnitude is checked against float's maximum; the double is then rounded to
            // float.
            if (std::fabs(value) > std::numeric_limits<float>::max()) {
                why = QStringLiteral("%1 is out of range for a 4-byte FLOAT").arg(Trimmed_Ascii(text));
                return std::nullopt;
            }
            const auto single = static_cast<float>(value);
            std::memcpy(bytes.data(), &single, 4);
        } else {
            std::memcpy(bytes.data(), &value, 8);
        }
        return bytes;
    }
    case Base64_Type: {
        const auto decoded = QByteArray::fromBase64Encoding(Trimmed_Ascii(text).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            why = QStringLiteral("\"%1\" is not base64").arg(text);
            return std::nullopt;
        }
        // A shorter decoded value is allowed, and the remaining bytes stay zero.
        if (decoded.decoded.size() > static_cast<qsizetype>(length)) {
            why = QStringLiteral("the base64 value holds %1 bytes, more than %2")
                      .arg(decoded.decoded.size())
                      .arg(length);
            return std::nullopt;
        }
        std::memcpy(bytes.data(), decoded.decoded.constData(),
                    static_cast<std::size_t>(decoded.decoded.size()));
        return bytes;
    }
    default: {
        const QByteArray utf8 = text.toUtf8();
        // The limit counts UTF-8 bytes, not characters: "é" takes two.
        if (utf8.size() > static_cast<qsizetype>(length)) {
            why = QStringLiteral("the text takes %1 bytes, more than %2").arg(utf8.size()).arg(length);
            return std::nullopt;
        }
        std::memcpy(bytes.data(), utf8.constData(), static_cast<std::size_t>(utf8.size()));
        return bytes;
    }
    }
}

} // namespace quillan::twin
