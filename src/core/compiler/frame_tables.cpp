/*
 * Builds the receive and send frame tables from two rule files and writes them into the table bank
 * image. Build_Frame_Tables stores the table addresses in the parameter block, then fills one
 * Frame_Entry per row of each rule file that Read_Project_File yields, in row order. Rule_Row
 * turns a row's attributes into identifier parts, data lengths and running data offsets, and
 * raises a row error when a value does not fit. Each builder records its frame count and data
 * total in the block. Serialize_Frame_Tables then writes both tables entry by entry through a
 * Byte_Cursor that checks every field's layout offset.
 */
#include "core/compiler/frame_tables.h"

#include "core/base/project_error.h"
#include "core/compiler/image_bytes.h"
#include "core/compiler/parameter_block.h"
#include "core/compiler/project_input.h"
#include "core/tables/integer_text.h"

#include <QDir>
#include <algorithm>

namespace quillan {

namespace bl = bank_layout;

namespace {

// Runs before any entry is filled, so the builders' table[count] stays within the first
// Frame_Entry_Count entries.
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

// One row of a rule file, for the values read from it and the errors that name it.
struct Rule_Row {
    const QString& Path;
    const Xml_Element& Row;
    int Number; // 1-based

    // A part of the frame identifier. A text that is not an integer text counts as 0; a value that would
    // spill into the neighbouring part (or is negative) stops the compile.
    std::uint32_t Identifier_Part(QStringView name, int bits) const {
        const QStringView text = Attribute_Or_Empty(Row, name);
        const std::int32_t value = Integer_Text(text, 0);
        // Computed in 64 bits so the shift cannot overflow. With 8 source-address bits the maximum
        // is 255, so an SA of "256" stops the compile.
        const std::int64_t max = (std::int64_t{1} << bits) - 1;
        // Checking for negative values first keeps the unsigned cast below from turning -1 into a
        // large identifier part.
        if (value < 0 || value > max) {
            Throw_Row_Error(
                Path, {}, Number, name,
                QStringLiteral("is \"%1\", outside 0 to %2: it has %3 bits of the frame identifier")
                    .arg(text)
                    .arg(max)
                    .arg(bits));
        }
        return static_cast<std::uint32_t>(value);
    }

    // The rule's number of data bytes (TP_NByte, 8 when it is not an integer text), kept in 16 bits.
    std::uint16_t Data_Length() const {
        const QStringView text = Attribute_Or_Empty(Row, u"TP_NByte");
        // Shares Rule_Data_Length with Rule_Data_Spans, so the compiled lengths and the reported
        // spans agree on the default of 8.
        const std::int32_t value = Rule_Data_Length(text);
        // The sign test comes before the unsigned comparison so that a negative length is reported
        // instead of wrapping.
        if (value < 0 || static_cast<std::uint32_t>(value) > bl::Max_Data_Offset) {
            Throw_Row_Error(Path, {}, Number, u"TP_NByte",
                            QStringLiteral("is \"%1\", outside 0 to %2, the bytes a rule's data length holds")
                                .arg(text)
                                .arg(bl::Max_Data_Offset));
        }
        return static_cast<std::uint16_t>(value);
    }

    // The rule's data follows the data of the rules before it; its 16-bit offset must reach it.
    std::uint16_t Data_Offset(std::uint64_t total) const {
        // Only the start of the data is checked. A rule that starts within Max_Data_Offset is
        // accepted even when its length carries its end past that limit.
        if (total > bl::Max_Data_Offset) {
            Throw_Row_Error(Path, {}, Number, u"TP_NByte",
                            QStringLiteral("of the rules before this one adds up to %1 data bytes, more than "
                                           "the %2 that the rule's 16-bit data offset reaches")
                                .arg(total)
                                .arg(bl::Max_Data_Offset));
        }
        return static_cast<std::uint16_t>(total);
    }
};

// Receive rules: identifier (PGN << 8) + source address, or PGN << 8 alone on a peer-to-peer bus.
void Build_Rec_Table(const QString& path, const Xml_Element& root, const Compile_Inputs& inputs,
                     std::vector<Frame_Entry>& table, Parameter_Block& block) {
    Check_Row_Count(path, root);
    std::uint64_t total = 0;
    std::uint32_t count = 0;
    for (const Xml_Element& row : root.Children) {
        // Row numbers count from 1, taken from count before it is incremented, so an error names
        // the row as it stands in the file.
        const Rule_Row rule{path, row, static_cast<int>(count) + 1};
        Frame_Entry& entry = table[count];
        // Example with 8 source-address bits: PGN 127250 and SA 3 give (127250 << 8) + 3 =
        // 32,576,003.
        std::uint32_t id = rule.Identifier_Part(u"PGN", bl::PGN_Bits) << bl::Source_Address_Bits;
        // On a peer-to-peer bus the SA attribute is never read, so its low bits stay 0 and an
        // out-of-range SA does not stop the compile.
        if (!inputs.Peer_To_Peer) {
            id += rule.Identifier_Part(u"SA", bl::Source_Address_Bits);
        }
        entry.Frame_ID = id;
        // Only an exact "Y" gives the configured timeout. Any other value, or no Delete attribute,
        // gives 0.
        entry.Rec_Timeout = Attribute_Or_Empty(row, u"Delete") == u"Y" ? inputs.Rec_Timeout_ms : 0;
        entry.Frame_Flags = 0;
        if (Attribute_Or_Empty(row, u"TP") == u"Y") {
            entry.Frame_Flags |= bl::Flag_Transport;
        }
        if (Attribute_Or_Empty(row, u"FP") == u"Y") {
            entry.Frame_Flags |= bl::Flag_Fast_Packet;
        }
        // The offset is taken before this row's length is added, so each rule starts right after
        // the rules before it. For example, lengths 8 and 12 put the third rule at offset 20.
        entry.Data_Offset = rule.Data_Offset(total);
        entry.Data_Start = static_cast<std::uint16_t>(Integer_Text(Attribute_Or_Empty(row, u"TP_Start"), 0));
        entry.Data_Length = rule.Data_Length();
        // total is 64-bit, so the running sum cannot wrap before Data_Offset checks it on the next
        // row.
        total += entry.Data_Length;
        ++count;
    }
    block.Set_U32(bl::Rec_Data_Size, static_cast<std::uint32_t>(total));
    // count equals the number of rows, which Check_Row_Count has already held to Frame_Entry_Count
    // or fewer.
    block.Set_U32(bl::Rec_Frame_Count, count);
}

// Send rules: the 29-bit CAN identifier from priority, PGN and source address; a part that is not an
// integer text counts as 0 and the shifts still apply.
void Build_Send_Table(const QString& path, const Xml_Element& root, std::vector<Frame_Entry>& table,
                      Parameter_Block& block) {
    Check_Row_Count(path, root);
    std::uint64_t total = 0;
    std::uint32_t count = 0;
    for (const Xml_Element& row : root.Children) {
        const Rule_Row rule{path, row, static_cast<int>(count) + 1};
        Frame_Entry& entry = table[count];
        // The three parts are packed as priority, then PGN, then SA. Example with 3, 18 and 8
        // bits: priority 2, PGN 0x1FD02 and SA 0x23 give 0x09FD0223.
        std::uint32_t id = rule.Identifier_Part(u"Priority", bl::Priority_Bits);
        id = (id << bl::PGN_Bits) + rule.Identifier_Part(u"PGN", bl::PGN_Bits);
        id = (id << bl::Source_Address_Bits) + rule.Identifier_Part(u"SA", bl::Source_Address_Bits);
        entry.Frame_ID = id;
        // The send timer stays 0 unless the row sets On_Timer.
        entry.Send_Timer = 0;
        entry.Frame_Flags = bl::Flag_Send;
        // The three trigger flags go through Is_Y_Any_Case, while the FP attribute below is
        // compared with "Y" exactly.
        if (Is_Y_Any_Case(Attribute_Or_Empty(row, u"On_Request"))) {
            entry.Frame_Flags |= bl::Flag_On_Request;
        }
        if (Is_Y_Any_Case(Attribute_Or_Empty(row, u"On_Data_Change"))) {
            entry.Frame_Flags |= bl::Flag_On_Data_Change;
        }
        if (Is_Y_Any_Case(Attribute_Or_Empty(row, u"On_Timer"))) {
            entry.Frame_Flags |= bl::Flag_On_Timer;
            entry.Send_Timer =
                static_cast<std::uint32_t>(Integer_Text(Attribute_Or_Empty(row, u"SendTimer"), 0));
        }
        // Without this check a fast-packet row would silently take the default length of 8.
        if (Attribute_Or_Empty(row, u"FP") == u"Y" && !row.Attribute(u"TP_NByte")) {
            Throw_Row_Error(path, {}, rule.Number, u"TP_NByte",
                            QStringLiteral("is missing; a fast-packet rule needs its number of bytes"));
        }
        // Read after the FP check, so a missing TP_NByte on a fast-packet row is reported as
        // missing rather than defaulted.
        const std::uint16_t length = rule.Data_Length();
        if (Attribute_Or_Empty(row, u"FP") == u"Y") {
            entry.Frame_Flags |= bl::Flag_Fast_Packet;
            entry.Multi_Frame = 1;
            // Every fast-packet rule is multi-frame. One longer than 233 bytes also gets the
            // transport flag.
            if (length > 233) {
                entry.Frame_Flags |= bl::Flag_Transport;
            }
        } else {
            entry.Multi_Frame = 0;
            // A plain rule of 8 bytes is a single frame. One of 9 bytes gets Multi_Frame 1 and the
            // transport flag.
            if (length > 8) {
                entry.Multi_Frame = 1;
                entry.Frame_Flags |= bl::Flag_Transport;
            }
        }
        entry.Data_Offset = rule.Data_Offset(total);
        // Send entries always start at byte 0 of their data.
        entry.Data_Start = 0;
        entry.Data_Length = length;
        total += length;
        ++count;
    }
    block.Set_U32(bl::Send_Data_Size, static_cast<std::uint32_t>(total));
    block.Set_U32(bl::Send_Frame_Count, count);
}

// Writes every entry of the vector, unused default ones included. Mark() starts each entry so that
// At() measures from that entry's first byte. The fields must therefore be written in layout
// order: a gap or a reordered field throws std::logic_error. The fixed fields come from layout
// constants, not from Frame_Entry.
void Serialize_Table(const std::vector<Frame_Entry>& table, Byte_Cursor& out) {
    for (const Frame_Entry& entry : table) {
        out.Mark();
        out.At(bl::Entry_Frame_ID).U32(entry.Frame_ID);
        out.At(bl::Entry_Send_Timer).U32(entry.Send_Timer);
        out.At(bl::Entry_Rec_Timeout).U32(entry.Rec_Timeout);
        out.At(bl::Entry_Data_Offset).U16(entry.Data_Offset);
        out.At(bl::Entry_Data_Start).U16(entry.Data_Start);
        out.At(bl::Entry_Data_Length).U16(entry.Data_Length);
        out.At(bl::Entry_Fixed_18).U16(bl::Entry_Fixed_18_Value);
        out.At(bl::Entry_Fixed_20).U32(bl::Entry_Fixed_20_Value);
        out.At(bl::Entry_Fixed_24).U32(bl::Entry_Fixed_24_Value);
        out.At(bl::Entry_Multi_Frame).U16(entry.Multi_Frame);
        out.At(bl::Entry_Frame_Flags).U8(entry.Frame_Flags);
        out.At(bl::Entry_Fixed_31).U8(bl::Entry_Fixed_31_Value);
    }
}

} // namespace

// The fallback of 8 applies to a missing or non-integer TP_NByte. A negative integer passes
// through unchanged.
std::int32_t Rule_Data_Length(QStringView tp_nbyte) {
    return Integer_Text(tp_nbyte, 8);
}

std::vector<Data_Span> Rule_Data_Spans(std::span<const QStringView> tp_nbytes) {
    std::vector<Data_Span> spans;
    spans.reserve(tp_nbytes.size());
    std::int64_t total = 0;
    for (const QStringView text : tp_nbytes) {
        // A negative length is clamped to 0, so it never moves the following spans backwards.
        const std::int64_t length = std::max<std::int32_t>(Rule_Data_Length(text), 0);
        spans.push_back({total, length});
        total += length;
    }
    return spans;
}

void Build_Frame_Tables(const QString& rec_path, const QString& send_path, const Compile_Inputs& inputs,
                        Frame_Tables& tables, Parameter_Block& block) {
    // Set before either file is read, so the addresses are present even when neither rule file
    // yields a root.
    block.Set_U32(bl::Rec_Table_Address, bl::Table_Bank_Address + bl::Rec_Table_Offset);
    block.Set_U32(bl::Send_Table_Address_Field, bl::Send_Table_Address);
    // When no root is returned, the table keeps its default entries and this builder sets neither
    // the frame count nor the data size.
    if (const auto root = Read_Project_File(rec_path)) {
        Build_Rec_Table(rec_path, *root, inputs, tables.Rec, block);
    }
    if (const auto root = Read_Project_File(send_path)) {
        Build_Send_Table(send_path, *root, tables.Send, block);
    }
}

void Serialize_Frame_Tables(const Frame_Tables& tables, QByteArray& image) {
    // Grows the image by exactly Frame_Tables_Size bytes. If the two serialized tables need more
    // room than that, the cursor throws.
    Byte_Cursor out(image, Frame_Tables_Size);
    Serialize_Table(tables.Rec, out);
    Serialize_Table(tables.Send, out);
}

} // namespace quillan
