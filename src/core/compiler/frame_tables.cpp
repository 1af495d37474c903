#include "core/compiler/frame_tables.h"

#include "core/base/project_error.h"
#include "core/compiler/image_bytes.h"
#include "core/compiler/parameter_block.h"
#include "core/compiler/project_input.h"
#include "core/tables/integer_text.h"

#include <QDir>

namespace quillan {

namespace bl = bank_layout;

namespace {

std::uint32_t Integer_Or(const Xml_Element& row, QStringView name, std::int32_t default_value) {
    return static_cast<std::uint32_t>(Integer_Text(Attribute_Or_Empty(row, name), default_value));
}

void Check_Row_Count(const QString& path, const Xml_Element& root) {
    const auto rows = root.Children.size();
    if (rows > static_cast<std::size_t>(bl::Frame_Entry_Count)) {
        throw Project_Error(QStringLiteral("Cannot compile the file %1: it holds %2 rows, and a frame table "
                                           "has room for %3 rules only.")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(rows)
                                .arg(bl::Frame_Entry_Count));
    }
}

// Receive rules: identifier (PGN << 8) + source address, or PGN << 8 alone on a peer-to-peer bus.
void Build_Rec_Table(const QString& path, const Xml_Element& root, const Compile_Inputs& inputs,
                     std::vector<Frame_Entry>& table, Parameter_Block& block) {
    Check_Row_Count(path, root);
    std::uint32_t total = 0;
    std::uint32_t count = 0;
    for (const Xml_Element& row : root.Children) {
        Frame_Entry& entry = table[count];
        std::uint32_t id = Integer_Or(row, u"PGN", 0) << 8;
        if (!inputs.Peer_To_Peer) {
            id += Integer_Or(row, u"SA", 0);
        }
        entry.Frame_ID = id;
        entry.Rec_Timeout = Attribute_Or_Empty(row, u"Delete") == u"Y" ? inputs.Rec_Timeout_ms : 0;
        entry.Frame_Flags = 0;
        if (Attribute_Or_Empty(row, u"TP") == u"Y") {
            entry.Frame_Flags |= bl::Flag_Transport;
        }
        if (Attribute_Or_Empty(row, u"FP") == u"Y") {
            entry.Frame_Flags |= bl::Flag_Fast_Packet;
        }
        entry.Data_Offset = static_cast<std::uint16_t>(total);
        entry.Data_Start = static_cast<std::uint16_t>(Integer_Or(row, u"TP_Start", 0));
        entry.Data_Length = static_cast<std::uint16_t>(Integer_Or(row, u"TP_NByte", 8));
        total += entry.Data_Length;
        ++count;
    }
    block.Set_U32(bl::Rec_Data_Size, total);
    block.Set_U32(bl::Rec_Frame_Count, count);
}

// Send rules: the 29-bit CAN identifier from priority, PGN and source address; a part that is not an
// integer text counts as 0 and the shifts still apply.
void Build_Send_Table(const QString& path, const Xml_Element& root, std::vector<Frame_Entry>& table,
                      Parameter_Block& block) {
    Check_Row_Count(path, root);
    std::uint32_t total = 0;
    std::uint32_t count = 0;
    for (const Xml_Element& row : root.Children) {
        Frame_Entry& entry = table[count];
        const auto strict = [&](QStringView name) {
            return static_cast<std::uint32_t>(Parse_Integer_Text(Attribute_Or_Empty(row, name)).value_or(0));
        };
        std::uint32_t id = strict(u"Priority");
        id = (id << 18) + strict(u"PGN");
        id = (id << 8) + strict(u"SA");
        entry.Frame_ID = id;
        entry.Send_Timer = 0;
        entry.Frame_Flags = bl::Flag_Send;
        if (Is_Y_Any_Case(Attribute_Or_Empty(row, u"On_Request"))) {
            entry.Frame_Flags |= bl::Flag_On_Request;
        }
        if (Is_Y_Any_Case(Attribute_Or_Empty(row, u"On_Data_Change"))) {
            entry.Frame_Flags |= bl::Flag_On_Data_Change;
        }
        if (Is_Y_Any_Case(Attribute_Or_Empty(row, u"On_Timer"))) {
            entry.Frame_Flags |= bl::Flag_On_Timer;
            entry.Send_Timer = strict(u"SendTimer");
        }
        const std::int32_t length = Integer_Text(Attribute_Or_Empty(row, u"TP_NByte"), 8);
        if (Attribute_Or_Empty(row, u"FP") == u"Y") {
            if (!row.Attribute(u"TP_NByte")) {
                Throw_Row_Error(path, {}, static_cast<int>(count) + 1, u"TP_NByte",
                                QStringLiteral("is missing; a fast-packet rule needs its number of bytes"));
            }
            entry.Frame_Flags |= bl::Flag_Fast_Packet;
            entry.Multi_Frame = 1;
            if (length > 233) {
                entry.Frame_Flags |= bl::Flag_Transport;
            }
        } else {
            entry.Multi_Frame = 0;
            if (length > 8) {
                entry.Multi_Frame = 1;
                entry.Frame_Flags |= bl::Flag_Transport;
            }
        }
        entry.Data_Offset = static_cast<std::uint16_t>(total);
        entry.Data_Start = 0;
        entry.Data_Length = static_cast<std::uint16_t>(length);
        total += static_cast<std::uint32_t>(length);
        ++count;
    }
    block.Set_U32(bl::Send_Data_Size, total);
    block.Set_U32(bl::Send_Frame_Count, count);
}

void Serialize_Table(const std::vector<Frame_Entry>& table, Byte_Cursor& out) {
    for (const Frame_Entry& entry : table) {
        out.U32(entry.Frame_ID);
        out.U32(entry.Send_Timer);
        out.U32(entry.Rec_Timeout);
        out.U16(entry.Data_Offset);
        out.U16(entry.Data_Start);
        out.U16(entry.Data_Length);
        out.U16(0);
        out.U32(0xFFFFFFFF);
        out.U32(0);
        out.U16(entry.Multi_Frame);
        out.U8(entry.Frame_Flags);
        out.U8(0);
    }
}

} // namespace

void Build_Frame_Tables(const QString& rec_path, const QString& send_path, const Compile_Inputs& inputs,
                        Frame_Tables& tables, Parameter_Block& block) {
    block.Set_U32(bl::Rec_Table_Address, bl::Table_Bank_Address + bl::Rec_Table_Offset);
    block.Set_U32(bl::Send_Table_Address_Field, bl::Send_Table_Address);
    if (const auto root = Read_Project_File(rec_path)) {
        Build_Rec_Table(rec_path, *root, inputs, tables.Rec, block);
    }
    if (const auto root = Read_Project_File(send_path)) {
        Build_Send_Table(send_path, *root, tables.Send, block);
    }
}

void Serialize_Frame_Tables(const Frame_Tables& tables, QByteArray& image) {
    Byte_Cursor out(image, Frame_Tables_Size);
    Serialize_Table(tables.Rec, out);
    Serialize_Table(tables.Send, out);
}

} // namespace quillan
