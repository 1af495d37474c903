/*
 * Tests the update datagram codec and the simulated gateway memory that answers it.
 * Encode_Update_Message and Decode_Update_Message are checked for round trips of each message
 * type, for the byte layout, and for refusing damaged or truncated input with a reason.
 * Update_Crc32 is checked against the standard check value. Message builds a message field by
 * field, and Reseal recomputes the trailing checksum so that a case can alter one header field and
 * still reach the check behind the checksum. Gateway_Memory.Answer is then driven with writes and
 * reads to show where bytes land and which requests it refuses.
 */
#include "core/update/gateway_memory.h"
#include "core/update/update_protocol.h"

#include <gtest/gtest.h>

namespace quillan {
namespace {

// Length is not taken from Data, so a case that carries data must pass a matching Length itself,
// or pass a mismatch on purpose.
Update_Message Message(Update_Message_Type type, std::uint16_t sequence, std::uint32_t address,
                       std::uint16_t length = 0, QByteArray data = {},
                       Update_Error_Code code = Update_Error_Code::None) {
    Update_Message m;
    m.Type = type;
    m.Sequence = sequence;
    m.Address = address;
    m.Length = length;
    m.Code = code;
    m.Data = std::move(data);
    return m;
}

// Replaces the checksum after a change to the body, so that only the changed field is wrong.
QByteArray Reseal(QByteArray datagram) {
    // The last Update_Checksum_Size bytes are the checksum, and everything before them is the body
    // it covers.
    const qsizetype body = datagram.size() - Update_Checksum_Size;
    const std::uint32_t crc = Update_Crc32(datagram.constData(), body);
    for (int i = 0; i < 4; ++i) {
        // Stores the CRC lowest byte first, as the layout test expects: for i = 0 the byte is crc
        // & 0xFF, and for i = 3 it is crc >> 24.
        datagram[body + i] = static_cast<char>((crc >> (8 * i)) & 0xFFU);
    }
    return datagram;
}

TEST(Update_Protocol, Crc32_Is_The_Ieee_Checksum) {
    // 0xCBF43926 is the well-known CRC-32 check value of the ASCII digits 1 to 9, and an empty
    // input must give 0.
    EXPECT_EQ(Update_Crc32("123456789", 9), 0xCBF43926U);
    EXPECT_EQ(Update_Crc32("", 0), 0U);
}

TEST(Update_Protocol, Every_Message_Type_Survives_Encoding) {
    // The char cast wraps i * 7 modulo 256, so neighbouring bytes differ and a shifted or
    // reordered byte fails the comparison.
    QByteArray chunk(Update_Max_Chunk, '\0');
    for (int i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<char>(i * 7);
    }
    // Edge values: a full chunk, sequence 65535, address 0xFFFFFFFF, a one-byte write, and error
    // answers with both codes used here.
    const Update_Message cases[] = {
        Message(Update_Message_Type::Write, 1, 0x8000, Update_Max_Chunk, chunk),
        Message(Update_Message_Type::Write, 65535, 0x07000, 1, QByteArray(1, '\xFF')),
        Message(Update_Message_Type::Read, 2, 0x80000, 512),
        Message(Update_Message_Type::Go_To_App, 3, 0x80000),
        Message(Update_Message_Type::Write_Ack, 1, 0x8000, Update_Max_Chunk),
        Message(Update_Message_Type::Read_Data, 2, 0xFFFFFFFFU, 3, QByteArray("\0\1\2", 3)),
        Message(Update_Message_Type::Go_To_App_Ack, 3, 0x80000),
        Message(Update_Message_Type::Error, 4, 0x200000, 0, {}, Update_Error_Code::Address_Outside_Memory),
        Message(Update_Message_Type::Error, 5, 0, 0, {}, Update_Error_Code::Unsupported_Request),
    };
    for (const Update_Message& m : cases) {
        SCOPED_TRACE(Update_Message_Name(m.Type).toStdString() + " " + std::to_string(m.Sequence));
        const QByteArray datagram = Encode_Update_Message(m);
        // Only Data adds to the size, so the Read of 512 bytes carries none and its datagram is
        // header and checksum alone.
        EXPECT_EQ(datagram.size(), Update_Header_Size + m.Data.size() + Update_Checksum_Size);
        const std::optional<Update_Message> decoded = Decode_Update_Message(datagram);
        EXPECT_EQ(decoded, std::optional<Update_Message>(m));
    }
}

TEST(Update_Protocol, Layout_Is_Little_Endian_With_Fixed_Offsets) {
    const QByteArray datagram =
        Encode_Update_Message(Message(Update_Message_Type::Write, 0x0102, 0x00080304, 2, QByteArray("ab")));
    // Traced from the message: marker QU, version 1, type byte 1 for Write, sequence 0x0102 as 02
    // 01, address 0x00080304 as 04 03 08 00, length 2 as 02 00, then code and reserved bytes 0.
    // That makes a 14-byte header, with ab at offset 14.
    const QByteArray expected_head("QU\x01\x01\x02\x01\x04\x03\x08\x00\x02\x00\x00\x00"
                                   "ab",
                                   16);
    EXPECT_EQ(datagram.left(16).toHex().toStdString(), expected_head.toHex().toStdString());
    const std::uint32_t crc = Update_Crc32(datagram.constData(), 16);
    // The checksum at offsets 16 to 19 covers the 16 bytes before it, lowest byte first.
    EXPECT_EQ(static_cast<std::uint8_t>(datagram[16]), crc & 0xFFU);
    EXPECT_EQ(static_cast<std::uint8_t>(datagram[19]), crc >> 24);
}

TEST(Update_Protocol, Damaged_And_Truncated_Messages_Are_Refused) {
    const QByteArray write =
        Encode_Update_Message(Message(Update_Message_Type::Write, 9, 0x8000, 8, QByteArray("firmware")));
    const QByteArray ack = Encode_Update_Message(Message(Update_Message_Type::Write_Ack, 9, 0x8000, 8));
    const auto changed = [&](const QByteArray& base, int at, char value) {
        QByteArray d = base;
        d[at] = value;
        return d;
    };
    QByteArray too_long(Update_Max_Message + 1, 'Q');
    QByteArray announced_short = write;
    announced_short[10] = 7; // announces 7 bytes, carries 8
    QByteArray over_chunk = Encode_Update_Message(Message(Update_Message_Type::Read, 1, 0x8000, 1));
    // Sets the 16-bit length at offsets 10 and 11, low byte first, to one more than a chunk. A
    // Read carries no data, so only the chunk-size check can refuse it.
    over_chunk[10] = static_cast<char>((Update_Max_Chunk + 1) & 0xFF);
    over_chunk[11] = static_cast<char>((Update_Max_Chunk + 1) >> 8);
    QByteArray ack_with_data = ack;
    ack_with_data.insert(Update_Header_Size, "xx");

    struct Case {
        const char* Name;
        QByteArray Datagram;
        const char* Reason; // a part of the reason given
    };
    // Cases without Reseal keep the old checksum, so the checksum check answers. Resealed cases
    // get past it and must be refused by the field check they target.
    const Case cases[] = {
        {"empty datagram", QByteArray(), "shorter"},
        {"header only", write.left(Update_Header_Size), "shorter"},
        {"cut inside the data", write.left(write.size() - 5), "checksum"},
        {"checksum cut off", write.left(write.size() - 1), "checksum"},
        {"one byte appended", write + 'x', "checksum"},
        {"longer than any message", too_long, "longer"},
        {"another protocol", changed(write, 0, 'X'), "not an update message"},
        {"flipped data byte", changed(write, Update_Header_Size + 3, 'F'), "checksum"},
        {"flipped address byte", changed(write, 7, '\x7F'), "checksum"},
        {"flipped checksum byte", changed(write, write.size() - 1, '\0'), "checksum"},
        {"protocol version 2", Reseal(changed(write, 2, '\x02')), "version"},
        {"unknown type", Reseal(changed(write, 3, '\x44')), "unknown message type"},
        {"unknown error code", Reseal(changed(ack, 12, '\x09')), "error code"},
        {"reserved byte set", Reseal(changed(ack, 13, '\x01')), "error code"},
        {"error code on an acknowledgement", Reseal(changed(ack, 12, '\x01')), "does not match"},
        {"error answer without a code", Reseal(changed(ack, 3, '\xE0')), "does not match"},
        {"length announces fewer bytes", Reseal(announced_short), "data bytes"},
        {"length beyond the chunk size", Reseal(over_chunk), "chunk size"},
        {"data on an acknowledgement", Reseal(ack_with_data), "data bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QString reason;
        EXPECT_FALSE(Decode_Update_Message(c.Datagram, &reason).has_value());
        // Matching a fragment keeps each case independent of the rest of the wording, and the
        // streamed reason shows what was given instead.
        EXPECT_TRUE(reason.contains(QString::fromUtf8(c.Reason))) << reason.toStdString();
    }
    // Every truncation of a valid message is refused.
    for (qsizetype size = 0; size < write.size(); ++size) {
        SCOPED_TRACE(size);
        // No reason pointer is passed here, so decoding must also refuse without one.
        EXPECT_FALSE(Decode_Update_Message(write.left(size)).has_value());
    }
}

TEST(Gateway_Memory, Writes_Land_In_Their_Region_And_Read_Back) {
    Gateway_Memory memory;
    // Requests go straight to Answer without encoding, so Length and Data need not agree: the
    // writes below pass Length 0 with two data bytes.
    const auto answer = [&](const Update_Message& request) { return memory.Answer(request); };

    // Out of order and with a gap: the gap reads as erased flash.
    EXPECT_EQ(answer(Message(Update_Message_Type::Write, 1, 0x07004, 0, QByteArray("BB"))).Type,
              Update_Message_Type::Write_Ack);
    // The acknowledgement's Length is the two bytes actually written, not the request's 0.
    EXPECT_EQ(answer(Message(Update_Message_Type::Write, 2, 0x07000, 0, QByteArray("AA"))).Length, 2);
    const Update_Message read = answer(Message(Update_Message_Type::Read, 3, 0x07000, 8));
    EXPECT_EQ(read.Type, Update_Message_Type::Read_Data);
    EXPECT_EQ(read.Sequence, 3);
    // Eight bytes from 0x07000: AA at 0x07000, 0xFF at 0x07002 and 0x07003, BB at 0x07004, and
    // 0xFF again past the last written byte.
    EXPECT_EQ(read.Data, QByteArray("AA\xFF\xFF"
                                    "BB\xFF\xFF",
                                    8));
    // Region 1 stores only up to its highest written byte, 6 bytes from 0x07000, with the gap kept
    // as 0xFF, while the read pads beyond that end.
    EXPECT_EQ(memory.Regions()[1].Bytes, QByteArray("AA\xFF\xFF"
                                                    "BB",
                                                    6));
    EXPECT_TRUE(memory.Regions()[0].Bytes.isEmpty());

    struct Case {
        const char* Name;
        Update_Message Request;
        Update_Error_Code Code;
    };
    // 0x06FFF is one below the first write address, and 0x077FF with two bytes puts its second
    // byte past the parameter bank. 0xFFFFFFFF plus 0x10 overflows 32 bits to 0xF, which must not
    // pass as inside memory.
    const Case refused[] = {
        {"below the parameter bank", Message(Update_Message_Type::Write, 4, 0x06FFF, 0, QByteArray("x")),
         Update_Error_Code::Address_Outside_Memory},
        {"across the end of the parameter bank",
         Message(Update_Message_Type::Write, 5, 0x077FF, 0, QByteArray("xy")),
         Update_Error_Code::Address_Outside_Memory},
        {"past the table bank", Message(Update_Message_Type::Read, 6, 0xFFFFF, 2),
         Update_Error_Code::Address_Outside_Memory},
        {"wrapping past 4 GiB", Message(Update_Message_Type::Read, 7, 0xFFFFFFFFU, 0x10),
         Update_Error_Code::Address_Outside_Memory},
        {"an answer sent as a request", Message(Update_Message_Type::Write_Ack, 8, 0x8000, 1),
         Update_Error_Code::Unsupported_Request},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.Name);
        const Update_Message a = answer(c.Request);
        EXPECT_EQ(a.Type, Update_Message_Type::Error);
        EXPECT_EQ(a.Code, c.Code);
        // Error answers echo the request's sequence and address, so the sender can match them to
        // the request.
        EXPECT_EQ(a.Sequence, c.Request.Sequence);
        EXPECT_EQ(a.Address, c.Request.Address);
    }
    // The refused writes left region 1 unchanged.
    EXPECT_EQ(memory.Regions()[1].Bytes.size(), 6);
}

} // namespace
} // namespace quillan
