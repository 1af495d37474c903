#pragma once

// The parameter bank (bank1.bin): the 2048-byte parameter block of the gateway, and the reading of the
// project's communication parameters into it.

#include "core/compiler/bank_layout.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace quillan {

class Xml_Element;

// Values read from ParGen.xml that the later compile steps need.
struct Compile_Inputs {
    bool Peer_To_Peer = false;        // receive identifiers carry no source address
    std::uint32_t Rec_Timeout_ms = 0; // stored in receive entries whose data is cancelled on time-out
    bool ParGen_Present = false;      // ParGen.xml existed; selects the MQTT block's mode
};

class Parameter_Block {
public:
    Parameter_Block() { Reset(); }

    // Every byte to its reset value, the checksum field 0.
    void Reset();

    void Set_U8(int offset, std::uint32_t value) {
        Bytes_[Index(offset, 1)] = static_cast<unsigned char>(value);
    }
    void Set_U16(int offset, std::uint32_t value);
    void Set_U32(int offset, std::uint32_t value);
    std::uint32_t U32(int offset) const;

    // Unsigned sum of bytes 0 to 2043.
    std::uint32_t Compute_Checksum() const;
    // Stores the checksum at its field and returns the finished 2048-byte image.
    QByteArray Finish();

private:
    static std::size_t Index(int offset, int width);

    std::array<unsigned char, bank_layout::Parameter_Bank_Size> Bytes_{};
};

// NMEA 2000 bit rate in bit/s of a bit-rate code 0 to 9; any other code gives 250000.
std::uint32_t NMEA2000_Bitrate_Of_Code(std::int32_t code);

// The text of the first direct child of root with that name, or nullptr when there is none.
const QString* ParGen_Text(const Xml_Element& root, QStringView name);
// That child's text as an integer text, or default_value when it is missing or not an integer text.
std::int32_t ParGen_Integer(const Xml_Element& root, QStringView name, std::int32_t default_value);
// Whether that child exists and its text is exactly "1".
bool ParGen_Flag(const Xml_Element& root, QStringView name);

// Reads the bus and Ethernet elements of ParGen.xml (root element given) into the block, and the
// peer-to-peer flag and receive time-out into the inputs. Each element falls back to its own default.
void Read_ParGen_Parameters(const Xml_Element& root, Parameter_Block& block, Compile_Inputs& inputs);

} // namespace quillan
