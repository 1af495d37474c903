// The two renderings of an image inspection, readable text and JSON, built from one tree of named
// fields so that both always hold the same values.

#include "core/compiler/image_inspector.h"

#include "core/compiler/image_view.h"

#include <QJsonArray>

namespace quillan {

namespace {

// One node of the tree that both renderings walk. A leaf holds its JSON value and its display text
// separately, so each builder below must make the two agree. Groups and lists keep their parts in
// Children. A child's Name is its JSON key inside a group and its label in the text, while list
// items are rendered without their names.
struct Node {
    enum class Kind { Leaf, Group, List };
    QString Name;
    Kind Type = Kind::Leaf;
    QJsonValue Value; // a leaf's JSON value
    QString Shown;    // a leaf's text
    std::vector<Node> Children;
};

Node Leaf(const QString& name, const QJsonValue& value, const QString& shown) {
    return Node{name, Node::Kind::Leaf, value, shown, {}};
}

Node Group(const QString& name, std::vector<Node> children) {
    return Node{name, Node::Kind::Group, {}, {}, std::move(children)};
}

Node List(const QString& name, std::vector<Node> items) {
    return Node{name, Node::Kind::List, {}, {}, std::move(items)};
}

// A vector of nodes moved in, not copied as an initializer list would.
template <typename... More> std::vector<Node> Nodes(Node first, More... more) {
    std::vector<Node> nodes;
    // Reserving exactly one slot per argument means the push_backs never reallocate. For example,
    // Nodes(a, b, c) reserves 3.
    nodes.reserve(1 + sizeof...(more));
    nodes.push_back(std::move(first));
    (nodes.push_back(std::move(more)), ...);
    return nodes;
}

// The value is widened to qint64 because QJsonValue has no unsigned constructor. This way every
// 32-bit value, up to 4294967295, stays an exact whole number in JSON.
QJsonValue Json_Number(std::uint32_t value) {
    return QJsonValue(static_cast<qint64>(value));
}

// The JSON side gets the bare number, and the text side adds the unit after one space. For
// example, 250000 with "bit/s" shows as "250000 bit/s" and is stored as 250000.
Node Number(const QString& name, std::uint32_t value, const QString& unit = {}) {
    return Leaf(name, Json_Number(value),
                unit.isEmpty() ? QString::number(value) : QString::number(value) + u' ' + unit);
}

// Only the text is hexadecimal, and the JSON keeps the plain number. For example, 31 with digits 2
// shows "0x1F" and is stored as 31.
Node Hex_Number(const QString& name, std::uint32_t value, int digits = 8) {
    return Leaf(name, Json_Number(value), Hex(value, digits));
}

Node Flag(const QString& name, bool value) {
    return Leaf(name, value, value ? QStringLiteral("yes") : QStringLiteral("no"));
}

Node Address(const QString& name, const IPv4_Octets& octets) {
    const QString text =
        QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
    return Leaf(name, text, text);
}

// Only the text treats 0xFFFFFFFF as "not set". The JSON still carries the raw 4294967295, so a
// reader of the JSON must apply the same rule.
Node Timer(const QString& name, std::uint32_t value) {
    return Leaf(name, Json_Number(value),
                value == 0xFFFFFFFF ? QStringLiteral("not set (0xFFFFFFFF)")
                                    : QStringLiteral("%1 ms").arg(value));
}

Node Struct_ID(const QString& name, const QByteArray& id) {
    // Latin-1 maps each byte to exactly one character, so no byte of the identifier is lost or
    // merged.
    const QString text = QString::fromLatin1(id);
    // The JSON holds the text as read, and only the display form is quoted and escaped.
    return Leaf(name, text, Quote_Image_Text(text));
}

Node Text(const QString& name, const Image_Text& text) {
    // Length appears in the JSON only when the image has one, and Text is null when the text was
    // not decoded. This lets a reader tell "not decoded" from an empty string.
    QJsonObject json{{QStringLiteral("Pointer"), Json_Number(text.Pointer)}};
    if (text.Length) {
        json.insert(QStringLiteral("Length"), Json_Number(*text.Length));
    }
    json.insert(QStringLiteral("Text"), text.Decoded ? QJsonValue(text.Text) : QJsonValue());
    QString shown;
    // The decoded check comes first, so an undecoded text with pointer 0 still shows "not decoded
    // (pointer 0x00000000)" rather than "none". A decoded text "abc" at 0x100 with length 3 shows
    // "\"abc\" at 0x00000100, length 3".
    if (!text.Decoded) {
        shown = QStringLiteral("not decoded (pointer %1)").arg(Hex(text.Pointer));
    } else if (text.Pointer == 0) {
        shown = QStringLiteral("none");
    } else {
        shown = QStringLiteral("%1 at %2").arg(Quote_Image_Text(text.Text), Hex(text.Pointer));
    }
    if (text.Length) {
        shown += QStringLiteral(", length %1").arg(*text.Length);
    }
    return Leaf(name, json, shown);
}

Node Absent(const QString& name) {
    // JSON null marks a field the block does not contain. This keeps the key present in both
    // renderings.
    return Leaf(name, QJsonValue(), QStringLiteral("not in the block"));
}

// This yields two leaves: the raw code under code_name, and its name under the fixed key
// "Data_Type". When Data_Type_Name returns an empty string, the JSON gets null and the text says
// "unknown".
std::vector<Node> Data_Type(const QString& code_name, std::uint32_t code) {
    const QString type = Data_Type_Name(code);
    return Nodes(Number(code_name, code),
                 Leaf(QStringLiteral("Data_Type"), type.isEmpty() ? QJsonValue() : QJsonValue(type),
                      type.isEmpty() ? QStringLiteral("unknown") : type));
}

// The nodes are moved out of more, so the argument is left holding moved-from nodes.
void Append(std::vector<Node>& to, std::vector<Node> more) {
    for (Node& node : more) {
        to.push_back(std::move(node));
    }
}

Node Parameter_Bank_Node(const Parameter_Bank_Fields& f) {
    // Both checksums appear in decimal and hexadecimal, followed by the verdict. For example,
    // equal values 4660 give "stored 4660 (0x00001234), computed 4660 (0x00001234): matches". The
    // JSON gets the same facts as a Stored/Computed/Matches object.
    const QString checksum =
        QStringLiteral("stored %1 (%2), computed %3 (%4): %5")
            .arg(f.Stored_Checksum)
            .arg(Hex(f.Stored_Checksum))
            .arg(f.Computed_Checksum)
            .arg(Hex(f.Computed_Checksum))
            .arg(f.Checksum_Matches() ? QStringLiteral("matches") : QStringLiteral("DOES NOT MATCH"));
    return Group(
        QStringLiteral("Parameter_Bank"),
        Nodes(Number(QStringLiteral("NMEA2000_Bitrate"), f.NMEA2000_Bitrate, QStringLiteral("bit/s")),
              Number(QStringLiteral("NMEA2000_Bitrate_2"), f.NMEA2000_Bitrate_2, QStringLiteral("bit/s")),
              Address(QStringLiteral("Ethernet_IP"), f.Ethernet_IP),
              Address(QStringLiteral("Ethernet_Mask"), f.Ethernet_Mask),
              Address(QStringLiteral("Ethernet_Gateway"), f.Ethernet_Gateway),
              Address(QStringLiteral("Ethernet_DNS"), f.Ethernet_DNS),
              Number(QStringLiteral("Rec_Data_Size"), f.Rec_Data_Size, QStringLiteral("bytes")),
              Number(QStringLiteral("Send_Data_Size"), f.Send_Data_Size, QStringLiteral("bytes")),
              Number(QStringLiteral("Rec_Frame_Count"), f.Rec_Frame_Count),
              Number(QStringLiteral("Send_Frame_Count"), f.Send_Frame_Count),
              Hex_Number(QStringLiteral("NMEA2000_Options"), f.NMEA2000_Options),
              Flag(QStringLiteral("Peer_To_Peer"), f.Peer_To_Peer()),
              Hex_Number(QStringLiteral("Rec_Table_Address"), f.Rec_Table_Address),
              Hex_Number(QStringLiteral("Send_Table_Address"), f.Send_Table_Address),
              Hex_Number(QStringLiteral("MQTT_Block_Address"), f.MQTT_Block_Address),
              Leaf(QStringLiteral("Checksum"),
                   QJsonObject{{QStringLiteral("Stored"), Json_Number(f.Stored_Checksum)},
                               {QStringLiteral("Computed"), Json_Number(f.Computed_Checksum)},
                               {QStringLiteral("Matches"), f.Checksum_Matches()}},
                   checksum)));
}

Node Frame_Entry_Node(const Frame_Entry_Fields& e, bool send) {
    std::vector<Node> fields = Nodes(Number(QStringLiteral("Index"), static_cast<std::uint32_t>(e.Index)),
                                     Hex_Number(QStringLiteral("Frame_ID"), e.Frame_ID));
    // Only send entries carry a priority, so a receive entry has one field fewer. Its group is
    // titled "Receive entry N" instead of "Send entry N".
    if (send) {
        fields.push_back(Number(QStringLiteral("Priority"), e.Priority));
    }
    Append(fields, Nodes(Number(QStringLiteral("PGN"), e.PGN),
                         Number(QStringLiteral("Source_Address"), e.Source_Address),
                         Hex_Number(QStringLiteral("Frame_Flags"), e.Frame_Flags, 2),
                         Leaf(QStringLiteral("Flags"), QJsonArray::fromStringList(e.Flag_Names),
                              e.Flag_Names.isEmpty() ? QStringLiteral("none")
                                                     : e.Flag_Names.join(QStringLiteral(", "))),
                         Number(QStringLiteral("Data_Offset"), e.Data_Offset),
                         Number(QStringLiteral("Data_Start"), e.Data_Start),
                         Number(QStringLiteral("Data_Length"), e.Data_Length, QStringLiteral("bytes")),
                         Timer(QStringLiteral("Send_Timer"), e.Send_Timer),
                         Timer(QStringLiteral("Rec_Timeout"), e.Rec_Timeout),
                         Number(QStringLiteral("Multi_Frame"), e.Multi_Frame)));
    return Group(QStringLiteral("%1 entry %2")
                     .arg(send ? QStringLiteral("Send") : QStringLiteral("Receive"))
                     .arg(e.Index),
                 std::move(fields));
}

Node Subscribe_Node(const Subscribe_Topic_Fields& t) {
    std::vector<Node> fields =
        Nodes(Number(QStringLiteral("Index"), static_cast<std::uint32_t>(t.Index)),
              t.Topic ? Text(QStringLiteral("Topic"), *t.Topic) : Absent(QStringLiteral("Topic")),
              t.QoS ? Number(QStringLiteral("QoS"), *t.QoS) : Absent(QStringLiteral("QoS")));
    if (t.Data) {
        const Subscribe_Data_Fields& d = *t.Data;
        Append(fields, Nodes(Number(QStringLiteral("Position"), d.Position),
                             Number(QStringLiteral("Length"), d.Length, QStringLiteral("bytes"))));
        Append(fields, Data_Type(QStringLiteral("Type_SubData"), d.Type_SubData));
        Append(fields,
               Nodes(Text(QStringLiteral("Input_Template"), d.Input_Template),
                     Text(QStringLiteral("Output_Template"), d.Output_Template),
                     Number(QStringLiteral("IP_Address"), d.IP_Address),
                     Number(QStringLiteral("Port"), d.Port), Number(QStringLiteral("Proto"), d.Proto)));
    } else {
        // When the subscribe data is missing, a single Absent leaf stands in for all of its fields
        // rather than one leaf per field.
        fields.push_back(Absent(QStringLiteral("Subscribe_Data")));
    }
    return Group(QStringLiteral("Subscribe topic %1").arg(t.Index), std::move(fields));
}

Node Publish_Node(const Publish_Topic_Fields& t) {
    // Every publish field is always present, so unlike Subscribe_Node there are no Absent leaves
    // here.
    std::vector<Node> fields =
        Nodes(Number(QStringLiteral("Index"), static_cast<std::uint32_t>(t.Index)),
              Text(QStringLiteral("Description"), t.Description), Text(QStringLiteral("Topic"), t.Topic),
              Number(QStringLiteral("Retained"), t.Retained), Number(QStringLiteral("QoS"), t.QoS),
              Number(QStringLiteral("Position"), t.Position),
              Number(QStringLiteral("Length"), t.Length, QStringLiteral("bytes")));
    Append(fields, Data_Type(QStringLiteral("Type_Data"), t.Type_Data));
    Append(fields, Nodes(Text(QStringLiteral("Input_Template"), t.Input_Template),
                         Text(QStringLiteral("Output_Template"), t.Output_Template),
                         Number(QStringLiteral("Source_IP_Address"), t.Source_IP_Address),
                         Number(QStringLiteral("Options"), t.Options)));
    return Group(QStringLiteral("Publish topic %1").arg(t.Index), std::move(fields));
}

Node MQTT_Block_Node(const MQTT_Block_Fields& f) {
    std::vector<Node> subscribe;
    for (const Subscribe_Topic_Fields& topic : f.Subscribe_Topics) {
        subscribe.push_back(Subscribe_Node(topic));
    }
    std::vector<Node> publish;
    for (const Publish_Topic_Fields& topic : f.Publish_Topics) {
        publish.push_back(Publish_Node(topic));
    }
    // The order of this list is the order of the text lines. In JSON, the keys of a QJsonObject
    // come out sorted by name regardless of this order.
    return Group(
        QStringLiteral("MQTT_Block"),
        Nodes(Number(QStringLiteral("Block_Length"), f.Block_Length, QStringLiteral("bytes")),
              Number(QStringLiteral("Mode"), f.Mode), Number(QStringLiteral("Time_Poll"), f.Time_Poll),
              Text(QStringLiteral("Server_Address"), f.Server_Address),
              Number(QStringLiteral("Server_Port"), f.Server_Port),
              Struct_ID(QStringLiteral("Connect_Struct_ID"), f.Connect_Struct_ID),
              Number(QStringLiteral("Connect_Struct_Version"), f.Connect_Struct_Version),
              Number(QStringLiteral("MQTT_Version"), f.MQTT_Version),
              Text(QStringLiteral("Client_ID"), f.Client_ID),
              Number(QStringLiteral("Keep_Alive_Interval"), f.Keep_Alive_Interval, QStringLiteral("s")),
              Number(QStringLiteral("Clean_Session"), f.Clean_Session),
              Number(QStringLiteral("Will_Flag"), f.Will_Flag),
              Struct_ID(QStringLiteral("Will_Struct_ID"), f.Will_Struct_ID),
              Number(QStringLiteral("Will_Struct_Version"), f.Will_Struct_Version),
              Text(QStringLiteral("Will_Topic_Name"), f.Will_Topic_Name),
              Text(QStringLiteral("Will_Message"), f.Will_Message),
              Number(QStringLiteral("Will_Retained"), f.Will_Retained),
              Number(QStringLiteral("Will_QoS"), f.Will_QoS), Text(QStringLiteral("Username"), f.Username),
              Text(QStringLiteral("Password"), f.Password),
              Number(QStringLiteral("Topic_Filter_Count"), f.Topic_Filter_Count),
              Hex_Number(QStringLiteral("Topic_Filters_Address"), f.Topic_Filters_Address),
              Hex_Number(QStringLiteral("Topic_Filter_QoS_Address"), f.Topic_Filter_QoS_Address),
              Hex_Number(QStringLiteral("Subscribe_Data_Address"), f.Subscribe_Data_Address),
              Number(QStringLiteral("Publish_Topic_Count"), f.Publish_Topic_Count),
              Hex_Number(QStringLiteral("Publish_Data_Address"), f.Publish_Data_Address),
              Number(QStringLiteral("TLS_Flag"), f.TLS_Flag),
              Number(QStringLiteral("TLS_Server_Authentication"), f.TLS_Server_Authentication),
              Text(QStringLiteral("TLS_Server_Cert"), f.TLS_Server_Cert),
              Number(QStringLiteral("TLS_Client_Authentication"), f.TLS_Client_Authentication),
              Text(QStringLiteral("TLS_Client_Cert"), f.TLS_Client_Cert),
              Text(QStringLiteral("TLS_Client_Key"), f.TLS_Client_Key),
              Number(QStringLiteral("TLS_Client_Key_Password"), f.TLS_Client_Key_Password),
              Text(QStringLiteral("TLS_Client_Key_Pass"), f.TLS_Client_Key_Pass),
              Text(QStringLiteral("NTP_Server_Address"), f.NTP_Server_Address),
              Number(QStringLiteral("NTP_Server_Poll"), f.NTP_Server_Poll),
              List(QStringLiteral("Subscribe_Topics"), std::move(subscribe)),
              List(QStringLiteral("Publish_Topics"), std::move(publish))));
}

Node Table_Bank_Node(const Table_Bank_Fields& f) {
    std::vector<Node> receive;
    for (const Frame_Entry_Fields& entry : f.Receive_Entries) {
        receive.push_back(Frame_Entry_Node(entry, false));
    }
    std::vector<Node> send;
    for (const Frame_Entry_Fields& entry : f.Send_Entries) {
        send.push_back(Frame_Entry_Node(entry, true));
    }
    // The two frame tables come first, and the MQTT block is nested as the last child of the table
    // bank.
    return Group(QStringLiteral("Table_Bank"),
                 Nodes(List(QStringLiteral("Receive_Entries"), std::move(receive)),
                       List(QStringLiteral("Send_Entries"), std::move(send)), MQTT_Block_Node(f.MQTT_Block)));
}

Node Inspection_Node(const Image_Inspection& inspection) {
    // Any kind other than the two banks shows as "unknown".
    QString kind = QStringLiteral("unknown");
    if (inspection.Kind() == Image_Kind::Parameter_Bank) {
        kind = QStringLiteral("parameter bank");
    } else if (inspection.Kind() == Image_Kind::Table_Bank) {
        kind = QStringLiteral("table bank");
    }
    std::vector<Node> fields =
        Nodes(Leaf(QStringLiteral("Image"), kind, kind),
              Leaf(QStringLiteral("File_Size"), static_cast<qint64>(inspection.File_Size()),
                   QStringLiteral("%1 bytes").arg(inspection.File_Size())));
    // Each bank's group is added only when the inspection returns its fields, so an image may show
    // neither, one or both.
    if (const Parameter_Bank_Fields* bank = inspection.Parameter_Bank()) {
        fields.push_back(Parameter_Bank_Node(*bank));
    }
    if (const Table_Bank_Fields* bank = inspection.Table_Bank()) {
        fields.push_back(Table_Bank_Node(*bank));
    }
    std::vector<Node> problems;
    for (const QString& problem : inspection.Problems()) {
        // Problems are nameless leaves because a list renders its items by text alone.
        problems.push_back(Leaf({}, problem, problem));
    }
    fields.push_back(List(QStringLiteral("Problems"), std::move(problems)));
    fields.push_back(Flag(QStringLiteral("Decodes_Fully"), inspection.Decodes_Fully()));
    // The root group has no name. Text() renders only its children, and Json() turns it into the
    // top-level object.
    return Group({}, std::move(fields));
}

QJsonValue To_Json(const Node& node) {
    switch (node.Type) {
    case Node::Kind::Leaf:
        return node.Value;
    case Node::Kind::Group: {
        QJsonObject object;
        for (const Node& child : node.Children) {
            // Insert replaces an existing key, so two children of one group with the same name
            // would leave only the last in JSON. The text would still show both.
            object.insert(child.Name, To_Json(child));
        }
        return object;
    }
    case Node::Kind::List: {
        QJsonArray array;
        for (const Node& child : node.Children) {
            array.append(To_Json(child));
        }
        return array;
    }
    }
    // This is reached only if Type holds a value outside the enum, and it yields a null value.
    return {};
}

void Render_Text(const Node& node, int depth, bool list_item, QString& out) {
    // Each level indents by two spaces. Top-level fields start at depth 0, the fields of a group
    // at depth 1, and so on.
    const QString indent(2 * depth, u' ');
    switch (node.Type) {
    case Node::Kind::Leaf:
        // A list item's leaf prints as "- text" under its list. Any other leaf prints "name:
        // text".
        out += list_item ? indent + QStringLiteral("- ") + node.Shown
                         : indent + node.Name + QStringLiteral(": ") + node.Shown;
        out += u'\n';
        return;
    case Node::Kind::Group:
        out += indent + node.Name + QStringLiteral(":\n");
        for (const Node& child : node.Children) {
            // Children of a group are never list items, even when the group itself is one. For
            // example, a subscribe topic inside Subscribe_Topics prints its title and then named
            // fields.
            Render_Text(child, depth + 1, false, out);
        }
        return;
    case Node::Kind::List:
        if (node.Children.empty()) {
            // An empty list collapses to one line, for example "Problems: none".
            out += indent + node.Name + QStringLiteral(": none\n");
            return;
        }
        // A non-empty list shows its count, for example "Send_Entries (2):", with each item one
        // level deeper.
        out += indent + node.Name + QStringLiteral(" (%1):\n").arg(node.Children.size());
        for (const Node& child : node.Children) {
            Render_Text(child, depth + 1, true, out);
        }
        return;
    }
}

} // namespace

// A text between quotes, with backslash, quote and control characters escaped, so that every text shows
// on one line and a terminal never receives a control character from an image.
QString Quote_Image_Text(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
                out += QStringLiteral("\\u") +
                       QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
            } else {
                out += c;
            }
        }
    }
    return out + u'"';
}

QString Image_Inspection::Text() const {
    QString out;
    // The tree is rebuilt on every call. Only the root's children are rendered, so the nameless
    // root never prints a line.
    for (const Node& node : Inspection_Node(*this).Children) {
        Render_Text(node, 0, false, out);
    }
    return out;
}

QJsonObject Image_Inspection::Json() const {
    // The root is always a Group, so the conversion to an object never meets another kind.
    return To_Json(Inspection_Node(*this)).toObject();
}

} // namespace quillan
