#include "core/localisation/text_table.h"

#include "core/base/file_read.h"
#include "core/base/text_trim.h"
#include "core/localisation/english_texts.h"
#include "core/localisation/language_files.h"
#include "core/tables/integer_text.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <optional>

namespace quillan {

namespace {

const QString Single_Blank = QStringLiteral(" ");

// The 4900 English defaults, built once; tables copy them (the texts are shared, not duplicated).
const std::vector<QString>& Default_Texts() {
    static const std::vector<QString> texts = [] {
        std::vector<QString> all(Lang_Text_Count, Single_Blank);
        for (const English_Text& entry : English_Texts()) {
            all[static_cast<std::size_t>(entry.Index)] = QString::fromUtf16(entry.Text);
        }
        return all;
    }();
    return texts;
}

// Windows-1252 characters of the bytes 0x80 to 0x9F. The five bytes the code page leaves undefined map to
// the control character of the same value, as Windows itself reads them.
constexpr std::array<char16_t, 32> Windows_1252_High = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

QString Decode_Windows_1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte <= 0x9F ? Windows_1252_High[byte - 0x80] : char16_t{byte});
    }
    return text;
}

QString Decode_Utf16(QByteArrayView bytes, bool big_endian) {
    const qsizetype count = bytes.size() / 2; // a dangling last byte is no character
    QString text(count, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < count; ++i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]);
        const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
        out[i] = QChar(static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first));
    }
    return text;
}

// A byte-order mark selects UTF-8 or UTF-16 (either byte order); without one the file is Windows-1252.
QString Decode_Lng_Bytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    }
    if (bytes.startsWith("\xFF\xFE")) {
        return Decode_Utf16(QByteArrayView(bytes).sliced(2), false);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        return Decode_Utf16(QByteArrayView(bytes).sliced(2), true);
    }
    return Decode_Windows_1252(bytes);
}

QString Unusable_File(const QString& path, const QString& reason) {
    return QStringLiteral("The language file %1 cannot be used: %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

QStringView Trim(QStringView text) {
    return Trim_Blanks_And_Controls(text);
}

constexpr char16_t Pilcrow = u'\u00B6';

struct Lng_Entry {
    int Index;
    QString Text;
};

// The entry one line of a language file sets, if any. A setting line is "STR", the index, one separator
// character, "=", then the text.
std::optional<Lng_Entry> Parse_Lng_Line(QStringView raw_line) {
    const QStringView line = Trim(raw_line);
    if (!line.startsWith(u"STR")) {
        return std::nullopt;
    }
    const qsizetype equals = line.indexOf(u'=');
    // The index runs from the fourth character up to, but not including, the character just before "=".
    if (equals < 4) {
        return std::nullopt;
    }
    const QStringView index_text = Trim(line.sliced(3, equals - 4));
    if (index_text.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> index = Parse_Integer_Text(index_text);
    if (!index || *index < 0 || *index >= Lang_Text_Count) {
        return std::nullopt;
    }
    QStringView text = Trim(line.sliced(equals + 1));
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (const qsizetype comment = text.indexOf(u"/#/"); comment >= 0) {
        text = Trim(text.first(comment));
        if (text.isEmpty()) {
            return std::nullopt;
        }
    }
    // A leading pilcrow keeps the blanks after it; another one ends the text and keeps the blanks before.
    if (text.startsWith(Pilcrow)) {
        text = text.sliced(1);
    }
    if (const qsizetype end = text.indexOf(Pilcrow); end >= 0) {
        text = text.first(end);
    }
    return Lng_Entry{*index, text.toString()};
}

} // namespace

Text_Table::Text_Table() {
    Fill_Default_Texts();
}

void Text_Table::Fill_Default_Texts() {
    Texts_ = Default_Texts();
}

QString Text_Table::Load_Lng_File(const QString& path) {
    const File_Read read = Try_Read_Regular_File(path, Max_Lng_File_Bytes);
    if (!read.Ok()) {
        return Unusable_File(path, read.Reason);
    }
    Apply_Lng_Bytes(read.Data);
    return {};
}

void Text_Table::Apply_Lng_Bytes(const QByteArray& bytes) {
    const QString text = Decode_Lng_Bytes(bytes);
    // A line ends at CR, LF or CR LF; the empty piece between CR and LF is an empty line, which sets nothing.
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') {
            ++end;
        }
        if (const std::optional<Lng_Entry> entry =
                Parse_Lng_Line(QStringView(text).sliced(start, end - start))) {
            Texts_[static_cast<std::size_t>(entry->Index)] = entry->Text;
        }
        start = end + 1;
    }
}

const QString& Text_Table::Text(int index) const {
    static const QString none;
    if (index < 0 || index >= static_cast<int>(Texts_.size())) {
        return none;
    }
    return Texts_[static_cast<std::size_t>(index)];
}

void Text_Table::Set_Text(int index, const QString& text) {
    if (index >= 0 && index < static_cast<int>(Texts_.size())) {
        Texts_[static_cast<std::size_t>(index)] = text;
    }
}

QString English_Default_Text(int index) {
    if (index < 0 || index >= Lang_Text_Count) {
        return {};
    }
    return Default_Texts()[static_cast<std::size_t>(index)];
}

QString Load_Language(Text_Table& table, const QString& language_path, const QString& language_name,
                      QStringList* problems) {
    const auto note = [problems](const QString& problem) {
        if (problems != nullptr && !problem.isEmpty()) {
            problems->append(problem);
        }
    };
    table.Fill_Default_Texts();
    const QString english = QStringLiteral("English");
    const QString path = Language_File_Path(language_path, language_name);
    if (QFileInfo(path).isFile()) {
        note(table.Load_Lng_File(path));
        return language_name;
    }
    // English has its texts built in: only another language misses its file.
    if (language_name != english) {
        const QString reason = QFileInfo(path).exists() || QFileInfo(path).isSymLink()
                                   ? Try_Read_Regular_File(path, Max_Lng_File_Bytes).Reason
                                   : QStringLiteral("it does not exist");
        note(Unusable_File(path, reason));
    }
    const QString english_path = Language_File_Path(language_path, english);
    if (QFileInfo(english_path).exists() || QFileInfo(english_path).isSymLink()) {
        note(table.Load_Lng_File(english_path));
    }
    return english;
}

} // namespace quillan
