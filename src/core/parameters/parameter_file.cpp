#include "core/parameters/parameter_file.h"

#include "core/base/file_read.h"
#include "core/base/project_error.h"
#include "core/base/project_file_write.h"
#include "core/localisation/text_table.h"
#include "core/tables/integer_text.h"
#include "core/xml/xml_document.h"

#include <QDir>
#include <QFileInfo>

namespace quillan {

namespace {

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A kept copy is read whole into memory; a larger file is left in place and the save refused.
constexpr qint64 Max_Kept_Copy_Bytes = 256 * 1024 * 1024;

// Keeps an existing file that the editor could not load (not well-formed, refused for its size or for a
// document type declaration) as path + ".unreadable" before it is replaced.
void Keep_Unreadable_File(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return;
    }
    try {
        Read_Xml_File(path);
        return;
    } catch (const Project_Error&) {
        // unreadable: keep it below
    }
    const File_Read kept = Try_Read_Regular_File(path, Max_Kept_Copy_Bytes);
    if (!kept.Ok()) {
        throw Project_Error(QStringLiteral("Cannot read the file %1 to keep a copy of it: %2")
                                .arg(Native(path), kept.Reason));
    }
    Write_Project_File(path + Unreadable_Copy_Suffix.toString(), kept.Data);
}

// The first character of text that an XML document cannot hold (a control character other than tab, line
// feed and carriage return, U+FFFE, U+FFFF or half a surrogate pair), or -1 when there is none.
qsizetype First_Unstorable_Character(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        const bool allowed =
            c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD);
        if (!allowed) {
            return i;
        }
    }
    return -1;
}

// The XML writer would silently drop a text holding such a character, and with it what follows: refuse
// the save instead, naming the parameter, so the user can correct the value.
void Refuse_Unstorable_Texts(const QString& path, const Parameter_Set& parameters) {
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        const QString text = parameters.File_Text(definition.Id);
        const qsizetype at = First_Unstorable_Character(text);
        if (at >= 0) {
            throw Project_Error(
                QStringLiteral(
                    "Cannot write the file %1: the value of %2 holds the character U+%3 at position "
                    "%4, which the file cannot store")
                    .arg(Native(path), definition.Element.toString())
                    .arg(text[at].unicode(), 4, 16, QLatin1Char('0'))
                    .arg(at + 1));
        }
    }
}

} // namespace

Parameter_Set Load_Parameter_File(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        return Parameter_Set();
    }
    // A FIFO would block the reader for ever; a dangling symlink or a folder cannot hold parameters.
    if (!info.isFile()) {
        throw Project_Error(
            QStringLiteral("Cannot read the file %1: it is not a regular file").arg(Native(path)));
    }
    return Parameters_From_Xml(Read_Xml_File(path));
}

void Save_Parameter_File(const QString& path, const Parameter_Set& parameters) {
    Check_Project_File_Target(path);
    Refuse_Unstorable_Texts(path, parameters);
    Keep_Unreadable_File(path);
    Write_Project_Xml_File(path, Parameters_To_Xml(parameters));
}

std::optional<QString> Controllo_Dati(const Parameter_Set& parameters, const Text_Table& texts) {
    const auto within = [&parameters](Parameter parameter, int low, int high) {
        const std::int32_t value = Integer_Text(parameters.Text(parameter), -1);
        return value >= low && value <= high;
    };
    const auto octet = [](Parameter first, int i) {
        return static_cast<Parameter>(static_cast<int>(first) + i);
    };
    struct Octet_Check {
        Parameter First;
        int First_Message; // four consecutive entries, one per octet
        bool Active;
    };
    const Octet_Check octet_checks[] = {
        {Parameter::Ethernet_IP1, 576, true}, // "Error Ethernet!! IP Address n must be between 0 and 255"
        {Parameter::Ethernet_SM1, 580, true}, // "Error Ethernet!! SubNet Mask n must be ..."
        {Parameter::Ethernet_GAT1, 584,
         parameters.Flag(Parameter::Ethernet_EN_GAT)}, // "... Gateway IP n ..."
        {Parameter::Ethernet_DNS1, 588, parameters.Flag(Parameter::Ethernet_EN_DNS)}, // "... DNS n ..."
    };
    for (const Octet_Check& check : octet_checks) {
        for (int i = 0; check.Active && i < 4; ++i) {
            if (!within(octet(check.First, i), 0, 255)) {
                return texts[check.First_Message + i];
            }
        }
    }
    if (!within(Parameter::NTP_Poll_Time, 0, 10'000'000)) {
        return texts[618]; // "Error NTP!! Poll Time must be between 0 and 10000000 seconds"
    }
    if (!within(Parameter::NMEA2000_TIMEOUT, 0, 100'000)) {
        return texts[1979]; // "Error NMEA 2000!! TimeOut must be between 0 and 100000s"
    }
    return std::nullopt;
}

std::optional<QString> Check_Parameter_File(const QString& path, const Text_Table& texts) {
    return Controllo_Dati(Load_Parameter_File(path), texts);
}

} // namespace quillan
