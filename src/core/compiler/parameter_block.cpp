/*
 * Holds the gateway's parameter bank as a fixed byte array and fills its communication settings
 * from the ParGen root element. Construction resets the bytes to fixed defaults.
 * Read_ParGen_Parameters then overwrites the bus bit rate, the options word and the Ethernet
 * addresses. Finish must come last: it sums the bytes before the checksum field, stores that sum,
 * then copies the image out. Every setter and U32 pass through Index, so an offset outside the
 * bank throws std::out_of_range instead of touching memory past the array.
 */
#include "core/compiler/parameter_block.h"

#include "core/compiler/image_bytes.h"
#include "core/tables/integer_text.h"
#include "core/xml/xml_document.h"

#include <numeric>
#include <stdexcept>

namespace quillan {

namespace bl = bank_layout;

std::size_t Parameter_Block::Index(int offset, int width) {
    // The whole field must fit. A 4-byte field at Parameter_Bank_Size - 4 is accepted, but one at
    // Parameter_Bank_Size - 3 throws because its last byte would lie outside. Negative offsets
    // throw too.
    if (offset < 0 || offset + width > bl::Parameter_Bank_Size) {
        throw std::out_of_range("parameter block offset");
    }
    return static_cast<std::size_t>(offset);
}

void Parameter_Block::Set_U16(int offset, std::uint32_t value) {
    Put_U16(&Bytes_[Index(offset, 2)], value);
}

void Parameter_Block::Set_U32(int offset, std::uint32_t value) {
    Put_U32(&Bytes_[Index(offset, 4)], value);
}

std::uint32_t Parameter_Block::U32(int offset) const {
    const unsigned char* at = &Bytes_[Index(offset, 4)];
    // Reads little-endian: the bytes 01 02 03 04 give 0x04030201.
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

void Parameter_Block::Reset() {
    // Zeroing first leaves every field not named below at 0, the checksum field included.
    Bytes_.fill(0);
    Set_U32(bl::NMEA2000_Bitrate, bl::Default_NMEA2000_Bitrate);
    Set_U32(bl::NMEA2000_Bitrate_2, bl::Default_NMEA2000_Bitrate);
    Set_U32(bl::Fixed_U32_00C, bl::Fixed_U32_00C_Value);
    // The DNS address is not reset here, so it stays 0 until Read_ParGen_Parameters writes it.
    for (int i = 0; i < 4; ++i) {
        Set_U8(bl::Ethernet_IP + i, bl::Reset_Ethernet_IP[i]);
        Set_U8(bl::Ethernet_Mask + i, bl::Reset_Ethernet_Mask[i]);
        Set_U8(bl::Ethernet_Gateway + i, bl::Reset_Ethernet_Gateway[i]);
    }
    for (int i = 0; i < 3; ++i) {
        // Three consecutive 16-bit fields, two bytes apart.
        Set_U16(bl::Fixed_Ports + 2 * i, bl::Fixed_Ports_Values[i]);
    }
    for (int i = 0; i < bl::Fixed_Eights_Count; ++i) {
        Set_U8(bl::Fixed_Eights + i, bl::Fixed_Eights_Value);
    }
}

std::uint32_t Parameter_Block::Compute_Checksum() const {
    // Bytes are added as unsigned values into a 32-bit sum over the first Checksum_Range bytes;
    // the bytes 1, 2, 3 followed by zeros give 6.
    return std::accumulate(Bytes_.begin(), Bytes_.begin() + bl::Checksum_Range, std::uint32_t{0});
}

QByteArray Parameter_Block::Finish() {
    // Finish writes into the block, so setting fields afterwards and calling it again stores a
    // fresh checksum.
    Set_U32(bl::Checksum, Compute_Checksum());
    return QByteArray(reinterpret_cast<const char*>(Bytes_.data()), static_cast<qsizetype>(Bytes_.size()));
}

std::uint32_t NMEA2000_Bitrate_Of_Code(std::int32_t code) {
    // Negative and too-large codes fall back to the default instead of indexing past the table.
    if (code < 0 || code >= static_cast<std::int32_t>(std::size(bl::NMEA2000_Bitrates))) {
        return bl::Default_NMEA2000_Bitrate;
    }
    return bl::NMEA2000_Bitrates[code];
}

const QString* ParGen_Text(const Xml_Element& root, QStringView name) {
    const Xml_Element* element = root.Child(name);
    // The pointer refers into root's own element and is valid only while root lives.
    return element ? &element->Text : nullptr;
}

std::int32_t ParGen_Integer(const Xml_Element& root, QStringView name, std::int32_t default_value) {
    const QString* text = ParGen_Text(root, name);
    return text ? Integer_Text(*text, default_value) : default_value;
}

bool ParGen_Flag(const Xml_Element& root, QStringView name) {
    const QString* text = ParGen_Text(root, name);
    // Only the exact text "1" counts; "true" and " 1" read as false.
    return text && *text == u"1";
}

namespace {

// Four octet elements Prefix1 .. Prefix4 into four bytes at offset, each keeping its low 8 bits; when
// the address is not enabled the four bytes are 255 (Disabled_Address_Octet).
void Read_Octets(const Xml_Element& root, Parameter_Block& block, int offset, QStringView prefix,
                 const std::array<std::int32_t, 4>& defaults, bool enabled = true) {
    // Each prefix yields four names: "Ethernet_IP" gives "Ethernet_IP1" to "Ethernet_IP4". Set_U8
    // keeps the low byte, so 300 is stored as 44 and -1 as 255.
    for (int i = 0; i < 4; ++i) {
        const QString name = prefix.toString() + QString::number(i + 1);
        const std::int32_t value = enabled ? ParGen_Integer(root, name, defaults[static_cast<std::size_t>(i)])
                                           : std::int32_t{bl::Disabled_Address_Octet};
        block.Set_U8(offset + i, static_cast<std::uint32_t>(value));
    }
}

} // namespace

void Read_ParGen_Parameters(const Xml_Element& root, Parameter_Block& block, Compile_Inputs& inputs) {
    // A missing element gives code 6. The same rate goes into both bit-rate fields.
    const std::uint32_t bitrate = NMEA2000_Bitrate_Of_Code(ParGen_Integer(root, u"NMEA2000_BAUDRATE", 6));
    block.Set_U32(bl::NMEA2000_Bitrate, bitrate);
    block.Set_U32(bl::NMEA2000_Bitrate_2, bitrate);

    inputs.Peer_To_Peer = ParGen_Flag(root, u"NMEA2000_PEER_TO_PEER");
    if (inputs.Peer_To_Peer) {
        // The bit is ORed into the existing options word, so its other bits are kept.
        block.Set_U32(bl::NMEA2000_Options, block.U32(bl::NMEA2000_Options) | bl::Peer_To_Peer_Bit);
    }
    // Seconds to milliseconds, kept in 32 bits.
    inputs.Rec_Timeout_ms = static_cast<std::uint32_t>(ParGen_Integer(root, u"NMEA2000_TIMEOUT", 0)) * 1000u;

    Read_Octets(root, block, bl::Ethernet_IP, u"Ethernet_IP", {192, 168, 0, 10});
    Read_Octets(root, block, bl::Ethernet_Mask, u"Ethernet_SM", {255, 255, 255, 0});
    // The gateway and DNS octets are read only when their enable flag is exactly "1". Otherwise
    // all four bytes are Disabled_Address_Octet, whatever the octet elements hold.
    Read_Octets(root, block, bl::Ethernet_Gateway, u"Ethernet_GAT", {192, 168, 0, 1},
                ParGen_Flag(root, u"Ethernet_EN_GAT"));
    Read_Octets(root, block, bl::Ethernet_DNS, u"Ethernet_DNS", {8, 8, 8, 8},
                ParGen_Flag(root, u"Ethernet_EN_DNS"));
}

} // namespace quillan
