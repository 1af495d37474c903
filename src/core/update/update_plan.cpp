/*
 * Reads the update plan from a parameter file: the Ethernet_Update root gives the device address,
 * both boot ports and an Operations list, and each Operation may override the address and ports
 * and names a data file that is read in full. Plan_Reader holds the file path so that every
 * failure becomes a Project_Error naming the path and the element where it happened; the first
 * failure ends the read. Operations are numbered from 1 in document order.
 */
#include "core/update/update_plan.h"

#include "core/base/project_error.h"
#include "core/tables/integer_text.h"
#include "core/tables/ip_address.h"
#include "core/xml/xml_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillan {

namespace {

class Plan_Reader {
public:
    explicit Plan_Reader(QString path) : Path_(std::move(path)) {}

    // The message reads path: where: what, for example plan.xml: Operation 2/Ope_Port: "0" is not
    // a port from 1 to 65535.
    [[noreturn]] void Fail(const QString& where, const QString& what) const {
        throw Project_Error(QStringLiteral("%1: %2: %3").arg(QDir::toNativeSeparators(Path_), where, what));
    }

    const Xml_Element& Need(const Xml_Element& parent, const QString& parent_path,
                            const QString& name) const {
        const Xml_Element* child = parent.Child(name);
        if (child == nullptr) {
            Fail(parent_path, QStringLiteral("element %1 is missing").arg(name));
        }
        return *child;
    }

    QHostAddress Address(const QString& where, const QString& text) const {
        const IP_Address_Parts parts = Check_IP_Address(text);
        if (!parts.Valid) {
            Fail(where, QStringLiteral("\"%1\" is not an IPv4 address").arg(text));
        }
        quint32 value = 0;
        for (const QString& part : parts.Parts) {
            value = (value << 8) | static_cast<quint32>(Parse_Integer_Text(part).value_or(0));
        }
        return QHostAddress(value);
    }

    std::uint16_t Port(const QString& where, const QString& text) const {
        const std::optional<std::int32_t> value = Parse_Integer_Text(text);
        if (!value || *value < 1 || *value > 65535) {
            Fail(where, QStringLiteral("\"%1\" is not a port from 1 to 65535").arg(text));
        }
        return static_cast<std::uint16_t>(*value);
    }

    // After trimming, blank or 0 means off and 1 means on; any other text fails, so the function
    // never falls off its end.
    bool Flag(const QString& where, const QString& text) const {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty() || trimmed == u"0") {
            return false;
        }
        if (trimmed == u"1") {
            return true;
        }
        Fail(where, QStringLiteral("\"%1\" is neither 0 nor 1").arg(text));
    }

private:
    QString Path_;
};

} // namespace

Update_Plan Read_Update_Plan(const QString& parameter_file) {
    // Checked before the XML is read, so that a missing path or a folder is reported with this
    // message.
    if (!QFileInfo(parameter_file).isFile()) {
        throw Project_Error(QStringLiteral("%1: the parameter file does not exist")
                                .arg(QDir::toNativeSeparators(parameter_file)));
    }
    const Xml_Element root = Read_Xml_File(parameter_file);
    const Plan_Reader reader(parameter_file);
    const QString root_name = QStringLiteral("Ethernet_Update");
    if (root.Name != root_name) {
        // The where part of this message is the root's actual name.
        reader.Fail(root.Name, QStringLiteral("the root element is not %1").arg(root_name));
    }
    Update_Plan plan;
    if (const Xml_Element* title = root.Child(u"Title")) {
        plan.Title = title->Text.trimmed();
    }
    // The device address and both boot ports are required even when every operation gives its own.
    const QHostAddress device =
        reader.Address(QStringLiteral("IP_Address_Dev"),
                       reader.Need(root, root_name, QStringLiteral("IP_Address_Dev")).Text);
    const std::uint16_t boot_port = reader.Port(
        QStringLiteral("Boot_Port"), reader.Need(root, root_name, QStringLiteral("Boot_Port")).Text);
    const std::uint16_t boot_port_sec = reader.Port(
        QStringLiteral("Boot_Port_Sec"), reader.Need(root, root_name, QStringLiteral("Boot_Port_Sec")).Text);
    const Xml_Element& operations = reader.Need(root, root_name, QStringLiteral("Operations"));

    for (const Xml_Element& element : operations.Children) {
        // Other elements are skipped and do not count toward the operation numbers.
        if (element.Name != u"Operation") {
            continue;
        }
        Update_Operation op;
        op.Number = static_cast<int>(plan.Operations.size()) + 1;
        const QString where = QStringLiteral("Operation %1").arg(op.Number);
        // Need makes every listed child element mandatory; only its trimmed text may be empty, and
        // for the address and ports an empty text falls back to the defaults read above.
        const auto text = [&](const char* name) {
            return reader.Need(element, where, QString::fromLatin1(name)).Text.trimmed();
        };
        const auto at = [&](const char* name) {
            return QStringLiteral("%1/%2").arg(where, QString::fromLatin1(name));
        };

        const QString ip = text("Ope_IP_Address");
        op.Device = ip.isEmpty() ? device : reader.Address(at("Ope_IP_Address"), ip);
        const QString port = text("Ope_Port");
        op.Port = port.isEmpty() ? boot_port : reader.Port(at("Ope_Port"), port);
        const QString port_sec = text("Ope_Port_Sec");
        op.Answer_Port = port_sec.isEmpty() ? boot_port_sec : reader.Port(at("Ope_Port_Sec"), port_sec);
        const QString start = text("Ope_Start_Address");
        const std::optional<std::int32_t> address = Parse_Integer_Text(start);
        // Parse_Integer_Text yields a signed 32-bit value, so start addresses run from 0 to
        // 0x7FFFFFFF and negative ones are refused.
        if (!address || *address < 0) {
            reader.Fail(at("Ope_Start_Address"), QStringLiteral("\"%1\" is not a memory address").arg(start));
        }
        op.Start_Address = static_cast<std::uint32_t>(*address);
        op.Read_Back = reader.Flag(at("Ope_Read_Back"), text("Ope_Read_Back"));
        op.Go_To_App_After = reader.Flag(at("Ope_GoToApp_After"), text("Ope_GoToApp_After"));

        op.File_Name = text("Ope_FileName");
        if (op.File_Name.isEmpty()) {
            reader.Fail(at("Ope_FileName"), QStringLiteral("no file is named"));
        }
        const QString shown = QDir::toNativeSeparators(op.File_Name);
        // A relative name is resolved against the process's current working directory, not the
        // parameter file's folder.
        const QString& local = op.File_Name;
        if (!QFileInfo(local).isFile()) {
            reader.Fail(at("Ope_FileName"), QStringLiteral("the file %1 does not exist").arg(shown));
        }
        QFile file(local);
        if (!file.open(QIODevice::ReadOnly)) {
            reader.Fail(at("Ope_FileName"),
                        QStringLiteral("the file %1 cannot be read: %2").arg(shown, file.errorString()));
        }
        op.Data = file.readAll();
        if (op.Data.isEmpty()) {
            reader.Fail(at("Ope_FileName"), QStringLiteral("the file %1 is empty").arg(shown));
        }
        // The sum is taken in 64 bits so it cannot wrap; the end may reach 0x100000000 exactly,
        // meaning the last byte sits at 0xFFFFFFFF.
        if (std::uint64_t{op.Start_Address} + static_cast<std::uint64_t>(op.Data.size()) > 0x100000000ULL) {
            reader.Fail(at("Ope_FileName"),
                        QStringLiteral("the file %1 runs past the end of the address space").arg(shown));
        }
        plan.Operations.push_back(std::move(op));
    }
    // An Operations element with no Operation child is refused, so a returned plan always has at
    // least one operation.
    if (plan.Operations.empty()) {
        reader.Fail(QStringLiteral("Operations"), QStringLiteral("there is no Operation"));
    }
    return plan;
}

} // namespace quillan
