/*
 * Turns the MQTT settings and topic rows of a project into a TMQTT record, lays out its block, and
 * writes that block into the image. Read_MQTT_Settings fills the connection and TLS fields from
 * the parameter XML. Build_MQTT_Config then sets Mode, reads the publish and subscribe rows, and
 * has Placer give every text and array an offset after the fixed header. The settings must be read
 * before Build_MQTT_Config, because the offsets are computed from the texts present at that time.
 * Serialize_MQTT_Block writes the header at the layout offsets and then the texts and arrays, in
 * exactly the order Placer assigned them. It turns each offset into an address by adding base, and
 * it throws if the written length differs from Block_Length.
 */
#include "core/compiler/mqtt_block.h"

#include "core/compiler/bank_layout.h"
#include "core/compiler/image_bytes.h"
#include "core/compiler/parameter_block.h"
#include "core/compiler/project_input.h"
#include "core/tables/integer_text.h"
#include "core/xml/xml_document.h"

namespace quillan {

namespace bl = bank_layout;

namespace {

// This template is used whenever a row has no Template attribute.
const QByteArray Default_Template = QByteArrayLiteral("$VALUE$");

// A null pointer, meaning an unset setting, becomes an empty text, which Placer then maps to the
// shared empty text.
QByteArray Utf8_Or_Empty(const QString* text) {
    return text ? text->toUtf8() : QByteArray();
}

QByteArray Without_Line_Breaks(QByteArray utf8) {
    // CR and LF never occur inside the UTF-8 encoding of another character.
    utf8.removeIf([](char c) { return c == '\r' || c == '\n'; });
    return utf8;
}

// Only the bytes are set here. Len and Address are filled later by Placer::String in
// Assign_Offsets.
void Set_Text(TMQTTString& string, QByteArray utf8) {
    string.CString = std::move(utf8);
}

std::uint32_t Data_Type_Code(const Xml_Element& row) {
    // Case and surrounding spaces are ignored, so " float " gives Float. A missing or unrecognised
    // DataType falls back to String.
    const QString type = Attribute_Or_Empty(row, u"DataType").trimmed().toString().toUpper();
    if (type == u"INT") {
        return static_cast<std::uint32_t>(bl::Data_Type::Int);
    }
    if (type == u"FLOAT") {
        return static_cast<std::uint32_t>(bl::Data_Type::Float);
    }
    if (type == u"BASE64") {
        return static_cast<std::uint32_t>(bl::Data_Type::Base64);
    }
    return static_cast<std::uint32_t>(bl::Data_Type::String);
}

// What the topic rows need to name a fault: the file and the section.
struct Row_Place {
    const QString& Path;
    QStringView Section;
    // Row numbers count the section's children from 1, matching the counter in Read_Topics.
    int Row; // 1-based
};

const QString& Required(const Xml_Element& row, QStringView name, const Row_Place& place) {
    const QString* value = row.Attribute(name);
    if (!value) {
        // The next line dereferences value, so this relies on Throw_Row_Error not returning.
        Throw_Row_Error(place.Path, place.Section, place.Row, name, QStringLiteral("is missing"));
    }
    return *value;
}

std::int32_t Required_QoS(const Xml_Element& row, const Row_Place& place) {
    const QString& text = Required(row, u"QoS", place);
    // The QoS must parse as an integer. For example, "1" gives 1, and "x" throws with the message
    // "\"x\" is not an integer".
    const std::optional<std::int32_t> qos = Parse_Integer_Text(text);
    if (!qos) {
        Throw_Row_Error(place.Path, place.Section, place.Row, u"QoS",
                        QStringLiteral("\"%1\" is not an integer").arg(text));
    }
    return *qos;
}

TMQTT_Publish_Data Read_Publish_Row(const Xml_Element& row, std::uint32_t mode, const Row_Place& place) {
    TMQTT_Publish_Data data;
    // Topic, Retained, QoS and Mnemonic are required, and a missing one throws with this row's
    // place. Topic and output template lose CR and LF, but the description keeps them.
    Set_Text(data.Publish_Topic, Without_Line_Breaks(Required(row, u"Topic", place).toUtf8()));
    // Retained is 1 only for a Y in either case, and any other value gives 0.
    data.Retained = Is_Y_Any_Case(Required(row, u"Retained", place)) ? 1 : 0;
    data.QoS = Required_QoS(row, place);
    data.Description = Required(row, u"Mnemonic", place).toUtf8();
    const QString* output_template = row.Attribute(u"Template");
    data.Output_Template =
        output_template ? Without_Line_Breaks(output_template->toUtf8()) : Default_Template;
    // With Mode 0, type, length and position keep the defaults of TMQTT_Publish_Data. Otherwise
    // Integer_Text is passed 4 and 0 as the defaults for Dimension and Position.
    if (mode != 0) {
        data.Type_Data = Data_Type_Code(row);
        data.Length = static_cast<std::uint32_t>(Integer_Text(Attribute_Or_Empty(row, u"Dimension"), 4));
        data.Position = static_cast<std::uint32_t>(Integer_Text(Attribute_Or_Empty(row, u"Position"), 0));
    }
    return data;
}

void Read_Subscribe_Row(const Xml_Element& row, TMQTT& mqtt, const Row_Place& place) {
    // Each row appends one element to Topic_Filters, Topic_Filter_QoS and Subscribe_Data. This
    // keeps the three vectors the same length and index-aligned, which Assign_Offsets and
    // Serialize_MQTT_Block rely on.
    TMQTTString& filter = mqtt.Topic_Filters.emplace_back();
    Set_Text(filter, Without_Line_Breaks(Required(row, u"Topic", place).toUtf8()));
    mqtt.Topic_Filter_QoS.push_back(Required_QoS(row, place));
    TMQTT_Subscribe_Data& data = mqtt.Subscribe_Data.emplace_back();
    if (mqtt.Mode != 0) {
        data.Type_SubData = Data_Type_Code(row);
        data.Length = static_cast<std::uint32_t>(Integer_Text(Attribute_Or_Empty(row, u"Dimension"), 4));
        data.Position = static_cast<std::uint32_t>(Integer_Text(Attribute_Or_Empty(row, u"Position"), 0));
    }
    // A subscribe template keeps its line breaks: the gateway matches payloads against it.
    const QString* input_template = row.Attribute(u"Template");
    data.Input_Template = input_template ? input_template->toUtf8() : Default_Template;
}

void Read_Topics(const QString& path, const Xml_Element& root, TMQTT& mqtt) {
    if (const Xml_Element* publish = root.Child(u"MQTT_Publish")) {
        // Publish rows are all read, with one entry per child of the section.
        mqtt.Publish_Data.reserve(publish->Children.size());
        int row_number = 0;
        for (const Xml_Element& row : publish->Children) {
            mqtt.Publish_Data.push_back(
                Read_Publish_Row(row, mqtt.Mode, {path, u"MQTT_Publish", ++row_number}));
        }
    }
    if (const Xml_Element* subscribe = root.Child(u"MQTT_Subscribe")) {
        // Without a parameter file the gateway runs one subscription only.
        std::size_t rows = subscribe->Children.size();
        // Extra rows are dropped without an error. For example, three subscribe rows with Mode 0
        // yield one entry, read from the first row.
        if (mqtt.Mode == 0 && rows > 1) {
            rows = 1;
        }
        mqtt.Topic_Filters.reserve(rows);
        mqtt.Topic_Filter_QoS.reserve(rows);
        mqtt.Subscribe_Data.reserve(rows);
        for (std::size_t i = 0; i < rows; ++i) {
            Read_Subscribe_Row(subscribe->Children[i], mqtt,
                               {path, u"MQTT_Subscribe", static_cast<int>(i) + 1});
        }
    }
}

// Lays out the string area: every text gets its offset in the order the block is written.
class Placer {
public:
    // Offsets are relative to the start of the block, and the string area begins right after the
    // fixed header. Each placement advances Cursor, so the call order fixes the layout.
    std::int64_t Cursor = bl::MQTT_Header_Size;

    std::uint32_t Plain(const QByteArray& text) {
        // Every empty text shares the single zero byte written at MQTT_Empty_Text and takes no
        // room. A non-empty text takes its size plus its 0 byte, so "broker" at cursor C returns C
        // and moves the cursor to C+7.
        if (text.isEmpty()) {
            return bl::MQTT_Empty_Text;
        }
        return Take(text.size() + 1);
    }
    void String(TMQTTString& string) {
        // Len counts the bytes without the 0 byte. An empty string gets Address 0 and takes no
        // room, matching Block_Writer::String, which then writes zeros.
        string.Len = static_cast<std::int32_t>(string.CString.size());
        string.Address = string.CString.isEmpty() ? 0 : Take(string.CString.size() + 1);
    }
    std::uint32_t Array(std::size_t count, int entry_size) {
        return Take(static_cast<std::int64_t>(count) * entry_size);
    }

private:
    std::uint32_t Take(std::int64_t size) {
        // The cursor is 64-bit, but the returned offset is cut to 32 bits.
        const auto offset = static_cast<std::uint32_t>(Cursor);
        Cursor += size;
        return offset;
    }
};

// The sequence of placements here must match the write sequence of Serialize_MQTT_Block exactly.
// That sequence is: the scalar texts, then the filter descriptors and filter texts, the QoS array,
// the subscribe entries and their templates, and finally the publish entries and their texts.
void Assign_Offsets(TMQTT& mqtt) {
    Placer place;
    TMQTTPacket_ConnectData& connect = mqtt.Connect_Data;
    mqtt.Server_Address_Add = place.Plain(mqtt.Server_Address);
    place.String(connect.ClientID);
    place.String(connect.Will.TopicName);
    place.String(connect.Will.WillMessage);
    place.String(connect.Username);
    place.String(connect.Password);
    mqtt.TLS_Server_Cert_Add = place.Plain(mqtt.TLS_Server_Cert);
    mqtt.TLS_Client_Cert_Add = place.Plain(mqtt.TLS_Client_Cert);
    mqtt.TLS_Client_Key_Add = place.Plain(mqtt.TLS_Client_Key);
    mqtt.TLS_Client_Key_Add_Pass = place.Plain(mqtt.TLS_Client_Key_Pass);
    mqtt.NTP_Server_Address_Add = place.Plain(mqtt.NTP_Server_Address);
    // The TLS lengths count bytes without the 0 byte that Plain reserves.
    mqtt.TLS_Server_Cert_Len = static_cast<std::uint32_t>(mqtt.TLS_Server_Cert.size());
    mqtt.TLS_Client_Cert_Len = static_cast<std::uint32_t>(mqtt.TLS_Client_Cert.size());
    mqtt.TLS_Client_Key_Len = static_cast<std::uint32_t>(mqtt.TLS_Client_Key.size());

    const std::size_t n = mqtt.Subscribe_Data.size();
    // The count comes from Subscribe_Data, which equals the number of topic filters because
    // Read_Subscribe_Row grows both together.
    mqtt.Topic_Filter_Count = static_cast<std::int32_t>(n);
    mqtt.Topic_Filters_Add = 0;
    mqtt.Topic_Filter_QoS_Add = 0;
    mqtt.Subscribe_Data_Add = 0;
    if (n > 0) {
        mqtt.Topic_Filters_Add = place.Array(n, bl::MQTT_String_Size);
        for (TMQTTString& filter : mqtt.Topic_Filters) {
            place.String(filter);
        }
        mqtt.Topic_Filter_QoS_Add = place.Array(n, bl::MQTT_QoS_Entry_Size);
        mqtt.Subscribe_Data_Add = place.Array(n, bl::Subscribe_Entry_Size);
        for (TMQTT_Subscribe_Data& data : mqtt.Subscribe_Data) {
            data.Input_Template_Add = place.Plain(data.Input_Template);
            data.Output_Template_Add = place.Plain(data.Output_Template);
        }
    }

    const std::size_t m = mqtt.Publish_Data.size();
    mqtt.Publish_Topic_Count = static_cast<std::int32_t>(m);
    mqtt.Publish_Data_Add = 0;
    if (m > 0) {
        mqtt.Publish_Data_Add = place.Array(m, bl::Publish_Entry_Size);
        for (TMQTT_Publish_Data& data : mqtt.Publish_Data) {
            data.Desc_Add = place.Plain(data.Description);
            place.String(data.Publish_Topic);
            data.Input_Template_Add = place.Plain(data.Input_Template);
            data.Output_Template_Add = place.Plain(data.Output_Template);
        }
    }
    // The final cursor is the whole block size. Serialize_MQTT_Block writes exactly this many
    // bytes or throws.
    mqtt.Block_Length = place.Cursor;
}

class Block_Writer {
public:
    Block_Writer(QByteArray& image, std::int64_t size, std::uint32_t base) : Out(image, size), Base(base) {}

    // Checks that the next field starts at its layout offset (see Byte_Cursor::At).
    Block_Writer& At(qsizetype offset) {
        Out.At(offset);
        return *this;
    }

    // Offsets from Placer are block-relative, and adding Base turns them into addresses in the
    // image.
    void Pointer(std::uint32_t offset) { Out.U32(Base + offset); }
    void String(const TMQTTString& string) {
        // An empty string is three zero words, with no Base added. A non-empty one is its address,
        // its length and its address again.
        if (string.CString.isEmpty()) {
            Out.U32(0);
            Out.U32(0);
            Out.U32(0);
            return;
        }
        Pointer(string.Address);
        Out.U32(static_cast<std::uint32_t>(string.Len));
        Pointer(string.Address);
    }
    // A non-empty text and its 0 byte; an empty text occupies nothing.
    void Text(const QByteArray& text) {
        if (!text.isEmpty()) {
            Out.Bytes(text.constData(), text.size() + 1); // QByteArray keeps a 0 byte after its data
        }
    }

    Byte_Cursor Out;
    std::uint32_t Base;
};

} // namespace

void Read_MQTT_Settings(const Xml_Element& root, TMQTT& mqtt) {
    // Numbers fall back to the given defaults, for example port 1883, poll time 10 and NTP poll
    // 1000. The casts keep only the low bits, so a port of 70000 would become 4464.
    const auto integer = [&](QStringView name, std::int32_t default_value) {
        return static_cast<std::uint32_t>(ParGen_Integer(root, name, default_value));
    };
    const auto text = [&](QStringView name) { return Utf8_Or_Empty(ParGen_Text(root, name)); };
    TMQTTPacket_ConnectData& connect = mqtt.Connect_Data;
    mqtt.Server_Address = text(u"MQTT_Server_URL");
    mqtt.Server_Port = static_cast<std::uint16_t>(integer(u"MQTT_Server_Port", 1883));
    Set_Text(connect.ClientID, text(u"MQTT_Client_ID"));
    connect.KeepAliveInterval = static_cast<std::uint16_t>(integer(u"MQTT_Keep_Alive", 0));
    connect.CleanSession = static_cast<std::uint8_t>(integer(u"MQTT_Clean_Session", 0));
    connect.WillFlag = static_cast<std::uint8_t>(integer(u"MQTT_WillFlag", 0));
    Set_Text(connect.Will.TopicName, text(u"MQTT_Will_Topic_Name"));
    Set_Text(connect.Will.WillMessage, text(u"MQTT_Will_Message"));
    connect.Will.Retained = static_cast<std::uint8_t>(integer(u"MQTT_Will_Retained", 0));
    connect.Will.QoS = static_cast<std::uint8_t>(integer(u"MQTT_Will_QoS", 0));
    Set_Text(connect.Username, text(u"MQTT_Username"));
    Set_Text(connect.Password, text(u"MQTT_Password"));
    mqtt.Time_Poll = integer(u"MQTT_ASync_Send_Time", 10);
    mqtt.TLS_Flag = integer(u"TLS_Enable", 0);
    mqtt.TLS_Server_Authentication = integer(u"TLS_En_Server_Auth", 0);
    mqtt.TLS_Server_Cert = text(u"TLS_Server_Auth_Certificate");
    mqtt.TLS_Client_Authentication = integer(u"TLS_En_Client_Auth", 0);
    mqtt.TLS_Client_Cert = text(u"TLS_Client_Auth_Certificate");
    mqtt.TLS_Client_Key = text(u"TLS_Client_Auth_Key");
    mqtt.TLS_Client_Key_Pass = text(u"TLS_Client_Auth_Key_Password");
    mqtt.NTP_Server_Address = text(u"NTP_Server_URL");
    mqtt.NTP_Server_Poll = integer(u"NTP_Poll_Time", 1000);
}

void Build_MQTT_Config(const QString& topic_path, const Compile_Inputs& inputs, TMQTT& mqtt) {
    // Mode must be set before Read_Topics, because it decides how many subscribe rows are read and
    // whether data type, length and position are read.
    mqtt.Mode = inputs.ParGen_Present ? 2 : 0;
    // Without a readable topic file, no rows are added, but offsets are still assigned, so
    // Block_Length always matches the header and the settings texts.
    if (const auto root = Read_Project_File(topic_path)) {
        Read_Topics(topic_path, *root, mqtt);
    }
    Assign_Offsets(mqtt);
}

void Serialize_MQTT_Block(const TMQTT& mqtt, std::uint32_t base, QByteArray& image) {
    Block_Writer w(image, mqtt.Block_Length, base);
    Byte_Cursor& out = w.Out;
    const TMQTTPacket_ConnectData& connect = mqtt.Connect_Data;

    // Each header field is written at its layout offset, which At checks.
    out.At(bl::MQTT_Mode).U32(mqtt.Mode);
    out.At(bl::MQTT_Time_Poll).U32(mqtt.Time_Poll);
    w.At(bl::MQTT_Server_Address).Pointer(mqtt.Server_Address_Add);
    out.At(bl::MQTT_Server_Port).U16(mqtt.Server_Port);
    out.At(bl::MQTT_Connect_Struct_ID).Bytes(connect.Struct_ID.data(), bl::MQTT_Struct_ID_Size);
    out.At(bl::MQTT_Connect_Struct_Version).U32(static_cast<std::uint32_t>(connect.Struct_Version));
    out.At(bl::MQTT_Version).U8(connect.MQTTVersion);
    w.At(bl::MQTT_Client_ID).String(connect.ClientID);
    out.At(bl::MQTT_Keep_Alive_Interval).U16(connect.KeepAliveInterval);
    out.At(bl::MQTT_Clean_Session).U8(connect.CleanSession);
    out.At(bl::MQTT_Will_Flag).U8(connect.WillFlag);
    out.At(bl::MQTT_Will_Struct_ID).Bytes(connect.Will.Struct_ID.data(), bl::MQTT_Struct_ID_Size);
    out.At(bl::MQTT_Will_Struct_Version).U32(static_cast<std::uint32_t>(connect.Will.Struct_Version));
    w.At(bl::MQTT_Will_Topic_Name).String(connect.Will.TopicName);
    w.At(bl::MQTT_Will_Message).String(connect.Will.WillMessage);
    out.At(bl::MQTT_Will_Retained).U8(connect.Will.Retained);
    out.At(bl::MQTT_Will_QoS).U8(connect.Will.QoS);
    w.At(bl::MQTT_Username).String(connect.Username);
    w.At(bl::MQTT_Password).String(connect.Password);
    out.At(bl::MQTT_Topic_Filter_Count).U32(static_cast<std::uint32_t>(mqtt.Topic_Filter_Count));
    w.At(bl::MQTT_Topic_Filters).Pointer(mqtt.Topic_Filters_Add);
    w.At(bl::MQTT_Topic_Filter_QoS).Pointer(mqtt.Topic_Filter_QoS_Add);
    w.At(bl::MQTT_Subscribe_Data).Pointer(mqtt.Subscribe_Data_Add);
    out.At(bl::MQTT_Publish_Topic_Count).U32(static_cast<std::uint32_t>(mqtt.Publish_Topic_Count));
    w.At(bl::MQTT_Publish_Data).Pointer(mqtt.Publish_Data_Add);
    out.At(bl::MQTT_TLS_Flag).U32(mqtt.TLS_Flag);
    out.At(bl::MQTT_TLS_Server_Authentication).U32(mqtt.TLS_Server_Authentication);
    w.At(bl::MQTT_TLS_Server_Cert).Pointer(mqtt.TLS_Server_Cert_Add);
    out.At(bl::MQTT_TLS_Server_Cert_Len).U32(mqtt.TLS_Server_Cert_Len);
    out.At(bl::MQTT_TLS_Client_Authentication).U32(mqtt.TLS_Client_Authentication);
    w.At(bl::MQTT_TLS_Client_Cert).Pointer(mqtt.TLS_Client_Cert_Add);
    out.At(bl::MQTT_TLS_Client_Cert_Len).U32(mqtt.TLS_Client_Cert_Len);
    w.At(bl::MQTT_TLS_Client_Key).Pointer(mqtt.TLS_Client_Key_Add);
    out.At(bl::MQTT_TLS_Client_Key_Len).U32(mqtt.TLS_Client_Key_Len);
    out.At(bl::MQTT_TLS_Client_Key_Password).U32(mqtt.TLS_Client_Key_Password);
    w.At(bl::MQTT_TLS_Client_Key_Pass).Pointer(mqtt.TLS_Client_Key_Add_Pass);
    w.At(bl::MQTT_NTP_Server_Address).Pointer(mqtt.NTP_Server_Address_Add);
    out.At(bl::MQTT_NTP_Server_Poll).U32(mqtt.NTP_Server_Poll);
    // Placer::Plain points every empty text at this one zero byte inside the header.
    out.At(bl::MQTT_Empty_Text).U8(0); // the empty text
    // This checks that the header ends exactly where Placer's cursor began.
    out.At(bl::MQTT_Header_Size);

    // These texts follow the order of the Plain and String calls at the top of Assign_Offsets.
    w.Text(mqtt.Server_Address);
    w.Text(connect.ClientID.CString);
    w.Text(connect.Will.TopicName.CString);
    w.Text(connect.Will.WillMessage.CString);
    w.Text(connect.Username.CString);
    w.Text(connect.Password.CString);
    w.Text(mqtt.TLS_Server_Cert);
    w.Text(mqtt.TLS_Client_Cert);
    w.Text(mqtt.TLS_Client_Key);
    w.Text(mqtt.TLS_Client_Key_Pass);
    w.Text(mqtt.NTP_Server_Address);

    // First comes the array of filter descriptors, one MQTT_String_Size entry per filter, then
    // their texts. This is the order in which Assign_Offsets placed them.
    for (const TMQTTString& filter : mqtt.Topic_Filters) {
        w.String(filter);
    }
    for (const TMQTTString& filter : mqtt.Topic_Filters) {
        w.Text(filter.CString);
    }
    for (const std::int32_t qos : mqtt.Topic_Filter_QoS) {
        out.U32(static_cast<std::uint32_t>(qos));
    }
    for (const TMQTT_Subscribe_Data& data : mqtt.Subscribe_Data) {
        // Each entry starts with Mark, and its fields then use the entry layout offsets up to
        // Subscribe_Entry_Size.
        out.Mark();
        out.At(bl::Sub_Position).U32(data.Position);
        out.At(bl::Sub_Length).U32(data.Length);
        out.At(bl::Sub_Type).U32(data.Type_SubData);
        w.At(bl::Sub_Input_Template).Pointer(data.Input_Template_Add);
        w.At(bl::Sub_Output_Template).Pointer(data.Output_Template_Add);
        out.At(bl::Sub_IP_Address).U32(data.IP_Address);
        out.At(bl::Sub_Port).U16(data.Port);
        out.At(bl::Sub_Proto).U8(data.Proto);
        out.At(bl::Subscribe_Entry_Size);
    }
    // All subscribe entries come before any template text, matching the single Array call followed
    // by the per-entry Plain calls.
    for (const TMQTT_Subscribe_Data& data : mqtt.Subscribe_Data) {
        w.Text(data.Input_Template);
        w.Text(data.Output_Template);
    }

    for (const TMQTT_Publish_Data& data : mqtt.Publish_Data) {
        out.Mark();
        w.At(bl::Pub_Description).Pointer(data.Desc_Add);
        w.At(bl::Pub_Topic).String(data.Publish_Topic);
        out.At(bl::Pub_Retained).U8(data.Retained);
        out.At(bl::Pub_QoS).U32(static_cast<std::uint32_t>(data.QoS));
        w.At(bl::Pub_Input_Template).Pointer(data.Input_Template_Add);
        w.At(bl::Pub_Output_Template).Pointer(data.Output_Template_Add);
        out.At(bl::Pub_Source_IP_Address).U32(data.Source_IP_Address);
        out.At(bl::Pub_Position).U32(data.Position);
        out.At(bl::Pub_Length).U32(data.Length);
        out.At(bl::Pub_Type).U32(data.Type_Data);
        out.At(bl::Pub_Options).U32(data.Options);
        out.At(bl::Publish_Entry_Size);
    }
    for (const TMQTT_Publish_Data& data : mqtt.Publish_Data) {
        w.Text(data.Description);
        w.Text(data.Publish_Topic.CString);
        w.Text(data.Input_Template);
        w.Text(data.Output_Template);
    }
    // Any remaining bytes mean the writes and Assign_Offsets disagreed about the layout.
    if (out.Left() != 0) {
        throw std::logic_error("MQTT block shorter than its computed length");
    }
}

} // namespace quillan
