/*
 * Tests Build_Banks, which compiles a project folder's XML files into two device images, and
 * Save_Banks, which writes them to bin/bank1.bin and bin/bank2.bin. Bank1 is 2048 bytes of
 * parameters with a checksum at 0x7FC. Bank2 holds 512 receive entries from offset 0 and 512 send
 * entries from 0x4000, 32 bytes each, then an MQTT block from 0x8000 whose pointers use the device
 * address Base. Expected bytes are built with Bytes or hex strings and compared as spaced hex, so
 * a mismatch shows the byte. Bad input must throw Project_Error naming the file, row and
 * attribute, with no image written.
 */
#include "core/base/project_error.h"
#include "core/compiler/bank_compiler.h"
#include "core/compiler/image_inspector.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace quillan {
namespace {

using test::Fields;

// Builds expected image bytes field by field, little-endian.
class Bytes {
public:
    // The bytes built so far. Every method appends to them and returns the builder, so calls
    // chain.
    QByteArray Data;

    // Only the lowest 8 bits are kept, so a wider value passed here is cut to one byte.
    Bytes& U8(std::uint32_t v) {
        Data.append(static_cast<char>(v & 0xFF));
        return *this;
    }
    Bytes& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
    // Low half first: U32(0x88000) appends 00 80 08 00.
    Bytes& U32(std::uint32_t v) { return U16(v).U16(v >> 16); }
    Bytes& Raw(const QByteArray& bytes) {
        Data.append(bytes);
        return *this;
    }
    // Strings in the MQTT block end with a zero byte, which Text appends after the UTF-8 bytes.
    Bytes& Text(const QByteArray& utf8) { return Raw(utf8).U8(0); }
    Bytes& Zero(int count) { return Raw(QByteArray(count, '\0')); }
};

// Reads from the highest byte down, shifting each one in below the last. For example, bytes 5A 0E
// 00 00 give 0x0E5A, which is 3674.
std::uint32_t U32_At(const QByteArray& image, qsizetype offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(image.at(offset + i));
    }
    return value;
}

QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text); // blanks between the bytes are skipped
}

// Spaced hex text lets gtest print both sides readably when they differ.
std::string Show(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

constexpr qsizetype Block = 0x8000;     // MQTT block inside bank2
constexpr std::uint32_t Base = 0x88000; // its device address
// Base + 173 is the last byte of the 174-byte empty block, a zero, so every empty string points
// there.
constexpr std::uint32_t Empty_Text = Base + 173;

// The 32 bytes of a table entry that no rule filled.
const QByteArray Default_Entry = Hex("FF FF FF FF FF FF FF FF FF FF FF FF 00 00 00 00 00 00 00 00"
                                     "FF FF FF FF 00 00 00 00 00 00 00 00");

// Receive entry n starts at n × 32.
QByteArray Rec_Entry(const QByteArray& bank2, int index) {
    return bank2.mid(index * 32, 32);
}

// Send entries start at 0x4000, so send entry 2 starts at 0x4040.
QByteArray Send_Entry(const QByteArray& bank2, int index) {
    return bank2.mid(0x4000 + index * 32, 32);
}

// The checksum covers bytes 0 to 2043, everything before the 4 bytes at 0x7FC where it is stored.
std::uint32_t Checksum_Of(const QByteArray& bank1) {
    std::uint32_t sum = 0;
    for (int i = 0; i < 2044; ++i) {
        sum += static_cast<unsigned char>(bank1.at(i));
    }
    return sum;
}

// The MQTT block of a project without ParGen.xml and without topics.
QByteArray Empty_Block() {
    // Each line covers one stretch of the block: connection fields after "MQTC", will fields after
    // "MQTW", then the topic lists, and the fields up to the NTP server and its poll time. Every
    // empty text points at Empty_Text, and each empty list points at Base.
    Bytes b;
    b.U32(0).U32(0).U32(Empty_Text).U16(0).Raw("MQTC").U32(0).U8(4).Zero(12).U16(0).U8(0).U8(0);
    b.Raw("MQTW").U32(0).Zero(12).Zero(12).U8(0).U8(0).Zero(12).Zero(12);
    b.U32(0).U32(Base).U32(Base).U32(Base).U32(0).U32(Base);
    b.U32(0).U32(0).U32(Empty_Text).U32(0).U32(0).U32(Empty_Text).U32(0).U32(Empty_Text).U32(0);
    b.U32(0).U32(Empty_Text).U32(Empty_Text).U32(0).U8(0);
    return b.Data;
}

TEST(Build_Banks, Empty_Project_Gives_The_Reset_Images) {
    // A full compile first: nothing of it may reach the next one.
    QTemporaryDir full;
    test::Write_ParGen(full.path(), {{QStringLiteral("MQTT_Server_URL"), QStringLiteral("x")}});
    test::Write_Rec_Frames(full.path(), {{{QStringLiteral("PGN"), QStringLiteral("1")}}});
    // The images of this compile are dropped; only what it might leave behind matters to the next
    // one.
    Build_Banks(full.path());

    QTemporaryDir empty;
    const Compiled_Banks banks = Build_Banks(empty.path());

    // Bank1 is all zeros except the listed fields. The checksum bytes 5A 0E 00 00 make 3674, the
    // sum of all the other listed bytes.
    QByteArray bank1(2048, '\0');
    const struct {
        int Offset;
        const char* Bytes;
    } non_zero[] = {
        {0x000, "90 D0 03 00"},       {0x004, "90 D0 03 00"},
        {0x00C, "80 25 00 00"},       {0x028, "C0 A8 02 CD"},
        {0x02C, "FF FF FF 00"},       {0x030, "FF FF FF FF"},
        {0x034, "10 27 11 27 11 27"}, {0x0CC, "00 00 08 00"},
        {0x0D0, "00 40 08 00"},       {0x1B4, "08 08 08 08 08 08 08 08"},
        {0x590, "00 80 08 00"},       {0x7FC, "5A 0E 00 00"},
    };
    for (const auto& field : non_zero) {
        const QByteArray bytes = Hex(field.Bytes);
        bank1.replace(field.Offset, bytes.size(), bytes);
    }
    EXPECT_EQ(Show(banks.Bank1), Show(bank1));

    // 32942 is 0x8000 for the two tables plus 174 for the empty MQTT block.
    ASSERT_EQ(banks.Bank2.size(), 32942);
    // 1024 entries of 32 bytes fill both tables with the default entry.
    for (int i = 0; i < 1024; ++i) {
        EXPECT_EQ(banks.Bank2.mid(i * 32, 32), Default_Entry) << "entry " << i;
    }
    ASSERT_EQ(Empty_Block().size(), 174);
    EXPECT_EQ(Show(banks.Bank2.mid(Block)), Show(Empty_Block()));
}

struct Field_Case {
    const char* Name;
    Fields ParGen;
    int Offset;
    const char* Bytes;
};

TEST(Build_Banks, Parameter_Bank_Fields_From_ParGen) {
    // One ParGen.xml field: the name is Latin-1, and the value is UTF-8 so non-ASCII text can be
    // tried.
    const auto e = [](const char* name, const char* value) {
        return std::pair{QString::fromLatin1(name), QString::fromUtf8(value)};
    };
    const Fields gateway = {e("Ethernet_GAT1", "10"), e("Ethernet_GAT2", "0"), e("Ethernet_GAT3", "0"),
                            e("Ethernet_GAT4", "1")};
    // The four gateway octets, plus Ethernet_EN_GAT when enable is not null; with enable "1", the
    // octets 10, 0, 0, 1 appear in that order as 0A 00 00 01.
    const auto with_gateway = [&](const char* enable) {
        Fields fields = gateway;
        if (enable) {
            fields.push_back(e("Ethernet_EN_GAT", enable));
        }
        return fields;
    };
    const Field_Case cases[] = {
        {"bit rate code 3", {e("NMEA2000_BAUDRATE", "3")}, 0x000, "24 F4 00 00 24 F4 00 00"},
        {"bit rate code 9", {e("NMEA2000_BAUDRATE", "9")}, 0x000, "40 42 0F 00 40 42 0F 00"},
        {"bit rate code 10", {e("NMEA2000_BAUDRATE", "10")}, 0x000, "90 D0 03 00 90 D0 03 00"},
        {"bit rate code -1", {e("NMEA2000_BAUDRATE", "-1")}, 0x000, "90 D0 03 00 90 D0 03 00"},
        {"bit rate abc", {e("NMEA2000_BAUDRATE", "abc")}, 0x000, "90 D0 03 00 90 D0 03 00"},
        {"bit rate missing", {e("NMEA2000_BAUDRATE_X", "3")}, 0x000, "90 D0 03 00 90 D0 03 00"},
        {"gateway enable 0", with_gateway("0"), 0x030, "FF FF FF FF"},
        {"gateway enable Y", with_gateway("Y"), 0x030, "FF FF FF FF"},
        {"gateway enable empty", with_gateway(""), 0x030, "FF FF FF FF"},
        {"gateway enable missing", with_gateway(nullptr), 0x030, "FF FF FF FF"},
        {"gateway enable 1", with_gateway("1"), 0x030, "0A 00 00 01"},
        {"gateway defaults", {e("Ethernet_EN_GAT", "1")}, 0x030, "C0 A8 00 01"},
        {"DNS enable 01", {e("Ethernet_EN_DNS", "01"), e("Ethernet_DNS1", "1")}, 0x58C, "FF FF FF FF"},
        {"DNS defaults", {e("Ethernet_EN_DNS", "1")}, 0x58C, "08 08 08 08"},
        {"DNS enable 1", {e("Ethernet_EN_DNS", "1"), e("Ethernet_DNS3", "$10")}, 0x58C, "08 08 10 08"},
        {"address defaults", {}, 0x028, "C0 A8 00 0A FF FF FF 00"},
        {"address octet 300",
         {e("Ethernet_IP1", "300"), e("Ethernet_SM4", "x")},
         0x028,
         "2C A8 00 0A FF FF FF 00"},
        {"address octet -1",
         {e("Ethernet_IP4", "-1"), e("Ethernet_SM1", "0x80")},
         0x028,
         "C0 A8 00 FF 80 FF FF 00"},
        {"peer to peer 1", {e("NMEA2000_PEER_TO_PEER", "1")}, 0x098, "01 00 00 00"},
        {"peer to peer 01", {e("NMEA2000_PEER_TO_PEER", "01")}, 0x098, "00 00 00 00"},
        {"peer to peer true", {e("NMEA2000_PEER_TO_PEER", "true")}, 0x098, "00 00 00 00"},
        {"peer to peer Y", {e("NMEA2000_PEER_TO_PEER", "Y")}, 0x098, "00 00 00 00"},
    };
    // Only the exact text "1" enables the gateway, DNS or peer to peer; "01", "Y", "true", empty
    // and absent leave them off. Bit rate codes 10 and -1, a text, or an absent field all give the
    // default bytes. An address octet keeps its low byte only: 300 gives 0x2C and -1 gives 0xFF.
    // "0x80" and "$10" are read as hexadecimal, and an unreadable "x" keeps the default.
    for (const Field_Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir project;
        test::Write_ParGen(project.path(), c.ParGen);
        const Compiled_Banks banks = Build_Banks(project.path());
        const QByteArray expected = Hex(c.Bytes);
        EXPECT_EQ(banks.Bank1.size(), 2048);
        // A wrong size is reported once, and the case is left so that mid() does not compare bytes
        // of a short image.
        if (banks.Bank1.size() != 2048) {
            continue;
        }
        EXPECT_EQ(Show(banks.Bank1.mid(c.Offset, expected.size())), Show(expected));
        // Every case must also keep the checksum equal to the sum of the first 2044 bytes.
        EXPECT_EQ(U32_At(banks.Bank1, 0x7FC), Checksum_Of(banks.Bank1));
    }
}

struct Entry_Case {
    const char* Name;
    Fields ParGen; // no ParGen.xml when empty
    std::vector<Fields> Rows;
    std::vector<const char*> Entries; // expected entries 0, 1, ...
    // The sum of the rules' data lengths, as Bank1 stores it for this table.
    std::uint32_t Data_Size;
};

// Turns attribute pairs into Fields, with Latin-1 names and UTF-8 values.
Fields Row(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    Fields fields;
    for (const auto& [name, value] : attributes) {
        fields.emplace_back(QString::fromLatin1(name), QString::fromUtf8(value));
    }
    return fields;
}

// Writes one frame file and compiles it, then compares each listed entry. It checks that the entry
// after the last rule and the other table's first entry are still the default. Bank1 must hold
// this table's data size and rule count, and the checksum. Receive values sit at 0x074 and 0x090,
// send values at 0x078 and 0x094.
void Check_Entries(const Entry_Case& c, bool send) {
    QTemporaryDir project;
    // With empty Fields no ParGen.xml is written at all, which is not the same as an empty one.
    if (!c.ParGen.empty()) {
        test::Write_ParGen(project.path(), c.ParGen);
    }
    (send ? test::Write_Send_Frames : test::Write_Rec_Frames)(project.path(), c.Rows);
    const Compiled_Banks banks = Build_Banks(project.path());
    for (std::size_t i = 0; i < c.Entries.size(); ++i) {
        const int index = static_cast<int>(i);
        const QByteArray entry = send ? Send_Entry(banks.Bank2, index) : Rec_Entry(banks.Bank2, index);
        EXPECT_EQ(Show(entry), Show(Hex(c.Entries[i]))) << c.Name << ", entry " << i;
    }
    const int count = static_cast<int>(c.Rows.size());
    EXPECT_EQ(send ? Send_Entry(banks.Bank2, count) : Rec_Entry(banks.Bank2, count), Default_Entry) << c.Name;
    EXPECT_EQ(send ? Rec_Entry(banks.Bank2, 0) : Send_Entry(banks.Bank2, 0), Default_Entry) << c.Name;
    EXPECT_EQ(U32_At(banks.Bank1, send ? 0x078 : 0x074), c.Data_Size) << c.Name;
    EXPECT_EQ(U32_At(banks.Bank1, send ? 0x094 : 0x090), static_cast<std::uint32_t>(count)) << c.Name;
    EXPECT_EQ(U32_At(banks.Bank1, 0x7FC), Checksum_Of(banks.Bank1)) << c.Name;
}

TEST(Build_Banks, Receive_Entries) {
    const auto rule = [](const char* tp, const char* fp, const char* del, const char* start,
                         const char* bytes) {
        return Row({{"PGN", "127250"},
                    {"SA", "3"},
                    {"TP", tp},
                    {"FP", fp},
                    {"TP_Start", start},
                    {"TP_NByte", bytes},
                    {"Delete", del},
                    {"Mnemonic", "Heading"}});
    };
    // NMEA2000_TIMEOUT 5 appears in bytes 8 to 11 as 88 13, that is 5000, but only in a rule whose
    // Delete is "Y".
    const Fields timeout = Row({{"NMEA2000_TIMEOUT", "5"}});
    // The first 4 bytes hold PGN << 8 | SA, low byte first: PGN 127250 (0x1F112) with SA 3 gives
    // 03 12 F1 01. Peer to peer sets the SA byte to 00. Only an upper-case Y sets the TP, FP and
    // Delete flags. Each rule's offset in bytes 12 and 13 is the sum of the lengths before it: 0,
    // 10, then 30. Data_Size is then 10 + 20 + 5 = 35. Absent attributes give length 8 and SA 0.
    const Entry_Case cases[] = {
        {"plain rule",
         {},
         {rule("N", "N", "N", "", "")},
         {"03 12 F1 01 FF FF FF FF 00 00 00 00 00 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 00 00"},
         8},
        {"peer to peer",
         Row({{"NMEA2000_PEER_TO_PEER", "1"}}),
         {rule("N", "N", "N", "", "")},
         {"00 12 F1 01 FF FF FF FF 00 00 00 00 00 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 00 00"},
         8},
        {"cancel on time-out",
         timeout,
         {rule("N", "N", "Y", "", "")},
         {"03 12 F1 01 FF FF FF FF 88 13 00 00 00 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 00 00"},
         8},
        {"lower-case flags do not count",
         timeout,
         {rule("y", "y", "y", "", "")},
         {"03 12 F1 01 FF FF FF FF 00 00 00 00 00 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 00 00"},
         8},
        {"transport and fast packet, running offsets",
         {},
         {rule("Y", "N", "N", "2", "10"), rule("N", "Y", "N", "", "20"), rule("N", "N", "N", "3", "5")},
         {"03 12 F1 01 FF FF FF FF 00 00 00 00 00 00 02 00 0A 00 00 00 FF FF FF FF 00 00 00 00 00 00 02 00",
          "03 12 F1 01 FF FF FF FF 00 00 00 00 0A 00 00 00 14 00 00 00 FF FF FF FF 00 00 00 00 00 00 04 00",
          "03 12 F1 01 FF FF FF FF 00 00 00 00 1E 00 03 00 05 00 00 00 FF FF FF FF 00 00 00 00 00 00 00 00"},
         35},
        {"absent attributes, hexadecimal PGN",
         {},
         {Row({{"PGN", "0x1F001"}})},
         {"00 01 F0 01 FF FF FF FF 00 00 00 00 00 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 00 00"},
         8},
    };
    for (const Entry_Case& c : cases) {
        Check_Entries(c, false);
    }
}

TEST(Build_Banks, Send_Entries) {
    const auto rule = [](const char* priority, const char* fp, const char* bytes, const char* timer,
                         const char* time) {
        return Row({{"Priority", priority},
                    {"PGN", "129025"},
                    {"SA", "10"},
                    {"FP", fp},
                    {"TP_NByte", bytes},
                    {"On_Request", "N"},
                    {"On_Data_Change", "N"},
                    {"On_Timer", timer},
                    {"SendTimer", time},
                    {"Mnemonic", "Position"}});
    };
    // The identifier is Priority << 26 | PGN << 8 | SA. Priority 2, PGN 129025 (0x1F801) and SA 10
    // give 0x09F8010A, stored as 0A 01 F8 09. An empty priority counts as 0, and priority 7, PGN
    // $1F, SA 1 give 01 1F 00 1C. Fast-packet offsets run 0, 233 and 467, so Data_Size is 233 +
    // 234 + 9 = 476. An empty or absent TP_NByte gives 8.
    const Entry_Case cases[] = {
        {"identifier, empty byte count",
         {},
         {rule("2", "N", "", "N", "")},
         {"0A 01 F8 09 00 00 00 00 FF FF FF FF 00 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 01 00"},
         8},
        {"empty priority",
         {},
         {rule("", "N", "8", "N", "")},
         {"0A 01 F8 01 00 00 00 00 FF FF FF FF 00 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 01 00"},
         8},
        {"fast packet 233 and 234, single frame 9, running offsets",
         {},
         {rule("2", "Y", "233", "N", ""), rule("2", "Y", "234", "N", ""), rule("2", "N", "9", "N", "")},
         {"0A 01 F8 09 00 00 00 00 FF FF FF FF 00 00 00 00 E9 00 00 00 FF FF FF FF 00 00 00 00 01 00 05 00",
          "0A 01 F8 09 00 00 00 00 FF FF FF FF E9 00 00 00 EA 00 00 00 FF FF FF FF 00 00 00 00 01 00 07 00",
          "0A 01 F8 09 00 00 00 00 FF FF FF FF D3 01 00 00 09 00 00 00 FF FF FF FF 00 00 00 00 01 00 03 00"},
         476},
        {"lower-case fast packet does not count",
         {},
         {rule("2", "y", "8", "N", "")},
         {"0A 01 F8 09 00 00 00 00 FF FF FF FF 00 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 01 00"},
         8},
        {"timer in any case, timer off ignores the period, bad period",
         {},
         {rule("2", "N", "8", "y", "1000"), rule("2", "N", "8", "N", "1000"),
          rule("2", "N", "8", "Y", "abc")},
         {"0A 01 F8 09 E8 03 00 00 FF FF FF FF 00 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 11 00",
          "0A 01 F8 09 00 00 00 00 FF FF FF FF 08 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 01 00",
          "0A 01 F8 09 00 00 00 00 FF FF FF FF 10 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 11 00"},
         24},
        {"request and data change, no byte count without fast packet",
         {},
         {Row(
             {{"Priority", "7"}, {"PGN", "$1F"}, {"SA", "1"}, {"On_Request", "Y"}, {"On_Data_Change", "y"}})},
         {"01 1F 00 1C 00 00 00 00 FF FF FF FF 00 00 00 00 08 00 00 00 FF FF FF FF 00 00 00 00 00 00 61 00"},
         8},
    };
    // Timer cases: On_Timer counts in either case, and SendTimer 1000 appears as E8 03 in bytes 4
    // to 7. A period is dropped when the timer is off, and an unreadable one gives 0.
    for (const Entry_Case& c : cases) {
        Check_Entries(c, true);
    }
}

// Runs the compile as the device update does and checks that no image file appeared or changed.
void Expect_Compile_Refused(const QString& project, const std::vector<QString>& message_parts) {
    // bank1.bin is written with "old" first, so an image written before the refusal would show.
    const QString bank1 = Bank1_Path(project);
    test::Write_Test_File(bank1, "old");
    try {
        // The compile runs as the update runs it. Whichever of the two calls throws, bank1.bin
        // must still read "old" and bank2.bin must not exist.
        Save_Banks(project, Build_Banks(project));
        ADD_FAILURE() << "compiled";
    } catch (const Project_Error& error) {
        // Each part must appear somewhere in the message; their order is not checked.
        for (const QString& part : message_parts) {
            EXPECT_TRUE(error.Message().contains(part))
                << error.Message().toStdString() << " lacks " << part.toStdString();
        }
    }
    EXPECT_EQ(test::Read_Test_File(bank1), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(Bank2_Path(project)));
}

TEST(Build_Banks, Unusable_Files_Stop_The_Compile_And_Name_File_Row_And_Attribute) {
    const Fields pub = Row({{"Topic", "t"}, {"Retained", "N"}, {"QoS", "0"}, {"Mnemonic", "m"}});
    const Fields sub = Row({{"Topic", "t"}, {"QoS", "0"}});
    // without drops an attribute entirely, while with replaces only its value, keeping the row's
    // other attributes.
    const auto without = [](Fields fields, const char* name) {
        std::erase_if(fields, [&](const auto& field) { return field.first == QLatin1String(name); });
        return fields;
    };
    const auto with = [](Fields fields, const char* name, const char* value) {
        for (auto& field : fields) {
            if (field.first == QLatin1String(name)) {
                field.second = QString::fromLatin1(value);
            }
        }
        return fields;
    };
    struct Case {
        const char* Name;
        std::function<void(const QString&)> Write;
        std::vector<const char*> Message;
        bool With_ParGen = true; // with ParGen.xml present every subscribe row is compiled
    };
    // Writes a file's bytes as given, so malformed XML can be tried.
    const auto raw = [](const char* file, const char* content) {
        return
            [=](const QString& p) { test::Write_Test_File(QDir(p).filePath(QLatin1String(file)), content); };
    };
    const auto topics = [](std::vector<Fields> publish, std::vector<Fields> subscribe) {
        return [=](const QString& p) { test::Write_Topics(p, publish, subscribe); };
    };
    // 513 rules, one more than a table holds.
    std::vector<Fields> too_many(513, Row({{"PGN", "1"}}));
    const Case cases[] = {
        {"malformed ParGen", raw("ParGen.xml", "<Par_Gen><a></Par_Gen>"), {"ParGen.xml", "line 1"}, false},
        {"malformed receive file", raw("NMEA_Rec_Frames.xml", "<r><row PGN='1'>"), {"NMEA_Rec_Frames.xml"}},
        {"malformed topic file", raw("MQTT_Set_Topic.xml", "not xml"), {"MQTT_Set_Topic.xml"}},
        {"publish without Topic",
         topics({pub, without(pub, "Topic")}, {}),
         {"MQTT_Set_Topic.xml", "row 2 of MQTT_Publish", "Topic"}},
        {"publish without Retained",
         topics({without(pub, "Retained")}, {}),
         {"row 1 of MQTT_Publish", "Retained"}},
        {"publish without Mnemonic",
         topics({pub, pub, without(pub, "Mnemonic")}, {}),
         {"row 3 of MQTT_Publish", "Mnemonic"}},
        {"publish with empty QoS", topics({with(pub, "QoS", "")}, {}), {"row 1 of MQTT_Publish", "QoS"}},
        {"subscribe without Topic",
         topics({pub}, {sub, without(sub, "Topic")}),
         {"row 2 of MQTT_Subscribe", "Topic"}},
        {"subscribe with QoS x",
         topics({}, {with(sub, "QoS", "x")}),
         {"row 1 of MQTT_Subscribe", "QoS", "\"x\""}},
        {"subscribe without QoS", topics({}, {without(sub, "QoS")}), {"row 1 of MQTT_Subscribe", "QoS"}},
        {"fast-packet send rule without TP_NByte",
         [](const QString& p) {
             // Only row 3, where TP_NByte is absent, is named. Row 1's empty value and row 2,
             // which is not fast packet, pass.
             test::Write_Send_Frames(p, {Row({{"PGN", "1"}, {"FP", "Y"}, {"TP_NByte", ""}}),
                                         Row({{"PGN", "1"}, {"FP", "N"}}), Row({{"PGN", "1"}, {"FP", "Y"}})});
         },
         {"NMEA_Send_Frames.xml", "row 3", "TP_NByte"}},
        {"513 receive rules",
         [=](const QString& p) { test::Write_Rec_Frames(p, too_many); },
         {"NMEA_Rec_Frames.xml", "513", "512"}},
        {"513 send rules",
         [=](const QString& p) { test::Write_Send_Frames(p, too_many); },
         {"NMEA_Send_Frames.xml", "513", "512"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir project;
        // The ParGen.xml has no fields; the malformed-ParGen case turns this off so its own
        // content stays.
        if (c.With_ParGen) {
            test::Write_ParGen(project.path(), {});
        }
        c.Write(project.path());
        std::vector<QString> parts;
        for (const char* part : c.Message) {
            parts.push_back(QString::fromLatin1(part));
        }
        Expect_Compile_Refused(project.path(), parts);
    }
}

// A value that would spill into the neighbouring bits of the identifier, or a data offset that no
// longer fits its 16 bits, would give an image the gateway misreads: the compile stops at the row.
TEST(Build_Banks, Values_That_Do_Not_Fit_Their_Field_Stop_The_Compile) {
    const Fields send_rule = Row({{"Priority", "3"}, {"PGN", "129025"}, {"SA", "10"}, {"TP_NByte", "8"}});
    const Fields rec_rule = Row({{"PGN", "127250"}, {"SA", "3"}, {"TP_NByte", "8"}});
    const auto with = [](Fields fields, const char* name, const char* value) {
        for (auto& field : fields) {
            if (field.first == QLatin1String(name)) {
                field.second = QString::fromLatin1(value);
            }
        }
        return fields;
    };
    // %1 is the value as written, %2 the largest value allowed and %3 the field's width. For
    // example, 3 bits allow 7, 8 bits allow 255 and 18 bits allow 262143.
    const QString bits = QStringLiteral("is \"%1\", outside 0 to %2: it has %3 bits of the frame identifier");
    const QString length =
        QStringLiteral("is \"%1\", outside 0 to 65535, the bytes a rule's data length holds");
    const QString offset =
        QStringLiteral("of the rules before this one adds up to %1 data bytes, more than the "
                       "65535 that the rule's 16-bit data offset reaches");
    // Three such rules: the third starts at 80000, past 65535, so row 3 is named while the first
    // two fit.
    const Fields big = Row({{"PGN", "1"}, {"TP_NByte", "40000"}});
    struct Case {
        const char* Name;
        bool Send;
        std::vector<Fields> Rows;
        int Row;
        const char* Attribute;
        QString Problem;
    };
    const Case cases[] = {
        {"priority -1",
         true,
         {with(send_rule, "Priority", "-1")},
         1,
         "Priority",
         bits.arg(u"-1").arg(7).arg(3)},
        {"priority 0010 is ten",
         true,
         {with(send_rule, "Priority", "0010")},
         1,
         "Priority",
         bits.arg(u"0010").arg(7).arg(3)},
        {"priority 0x10",
         true,
         {send_rule, with(send_rule, "Priority", "0x10")},
         2,
         "Priority",
         bits.arg(u"0x10").arg(7).arg(3)},
        {"priority 8", true, {with(send_rule, "Priority", "8")}, 1, "Priority", bits.arg(u"8").arg(7).arg(3)},
        {"send PGN of 19 bits",
         true,
         {with(send_rule, "PGN", "262144")},
         1,
         "PGN",
         bits.arg(u"262144").arg(262143).arg(18)},
        {"send PGN -1", true, {with(send_rule, "PGN", "-1")}, 1, "PGN", bits.arg(u"-1").arg(262143).arg(18)},
        {"send SA -1", true, {with(send_rule, "SA", "-1")}, 1, "SA", bits.arg(u"-1").arg(255).arg(8)},
        {"send SA 256", true, {with(send_rule, "SA", "$100")}, 1, "SA", bits.arg(u"$100").arg(255).arg(8)},
        {"receive SA -1",
         false,
         {rec_rule, rec_rule, with(rec_rule, "SA", "-1")},
         3,
         "SA",
         bits.arg(u"-1").arg(255).arg(8)},
        {"receive PGN of 19 bits",
         false,
         {with(rec_rule, "PGN", "0x40000")},
         1,
         "PGN",
         bits.arg(u"0x40000").arg(262143).arg(18)},
        {"three receive rules of 40000 bytes", false, {big, big, big}, 3, "TP_NByte", offset.arg(80000)},
        {"three send rules of 40000 bytes", true, {big, big, big}, 3, "TP_NByte", offset.arg(80000)},
        {"receive length -1", false, {with(rec_rule, "TP_NByte", "-1")}, 1, "TP_NByte", length.arg(u"-1")},
        {"send length 65536",
         true,
         {with(send_rule, "TP_NByte", "65536")},
         1,
         "TP_NByte",
         length.arg(u"65536")},
    };
    // "0010" is read as decimal ten, not octal, and still exceeds 7. "0x10" and "$100" are
    // hexadecimal, 16 and 256. The message quotes each value exactly as it was written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir project;
        (c.Send ? test::Write_Send_Frames : test::Write_Rec_Frames)(project.path(), c.Rows);
        // The message names the file in native separators, then the row counted from 1, the
        // attribute and the problem.
        const QString file = project.filePath(c.Send ? QStringLiteral("NMEA_Send_Frames.xml")
                                                     : QStringLiteral("NMEA_Rec_Frames.xml"));
        try {
            Build_Banks(project.path());
            ADD_FAILURE() << "compiled";
        } catch (const Project_Error& error) {
            EXPECT_EQ(error.Message().toStdString(),
                      QStringLiteral("Cannot compile the file %1, row %2: the attribute %3 %4.")
                          .arg(QDir::toNativeSeparators(file))
                          .arg(c.Row)
                          .arg(QLatin1String(c.Attribute), c.Problem)
                          .toStdString());
        }
    }
}

// The largest values that fit still compile, and the inspector takes the images as they are.
TEST(Build_Banks, Values_At_The_Limits_Of_Their_Fields_Compile) {
    QTemporaryDir project;
    // Peer to peer is on, so the receive rule's SA of -1 is never read and cannot be refused.
    test::Write_ParGen(project.path(), {{QStringLiteral("NMEA2000_PEER_TO_PEER"), QStringLiteral("1")}});
    // Receive lengths 40000 and 25535 add up to 65535, the largest offset, where the third rule
    // starts; Data_Size is 40000 + 25535 + 65535 = 131070.
    test::Write_Rec_Frames(project.path(), {Row({{"PGN", "262143"}, {"SA", "-1"}, {"TP_NByte", "40000"}}),
                                            Row({{"PGN", "0"}, {"TP_NByte", "25535"}}),
                                            Row({{"PGN", "1"}, {"TP_NByte", "65535"}})});
    // Priority 7, PGN 0x3FFFF and SA 255 fill all 29 identifier bits, 0x1FFFFFFF, stored as FF FF
    // FF 1F. The second send rule starts at offset 65535.
    test::Write_Send_Frames(
        project.path(), {Row({{"Priority", "7"}, {"PGN", "0x3FFFF"}, {"SA", "255"}, {"TP_NByte", "65535"}}),
                         Row({{"Priority", "0"}, {"PGN", "0"}, {"SA", "0"}, {"TP_NByte", "1"}})});
    const Compiled_Banks banks = Build_Banks(project.path());
    // Peer to peer: the receive identifier carries no source address, so SA is not read.
    EXPECT_EQ(Show(Rec_Entry(banks.Bank2, 0).first(4)), Show(Hex("00 FF FF 03")));
    // Bytes 12 to 17 of the third receive entry: offset FF FF, TP start 00 00, length FF FF.
    EXPECT_EQ(Show(Rec_Entry(banks.Bank2, 2).mid(12, 6)), Show(Hex("FF FF 00 00 FF FF")));
    EXPECT_EQ(U32_At(banks.Bank1, 0x074), 131070u);
    EXPECT_EQ(Show(Send_Entry(banks.Bank2, 0).first(4)), Show(Hex("FF FF FF 1F")));
    EXPECT_EQ(Show(Send_Entry(banks.Bank2, 1).mid(12, 2)), Show(Hex("FF FF")));
    // The inspector finds nothing wrong in either image at these limits.
    EXPECT_EQ(Inspect_Image(banks.Bank1).Problems(), QStringList());
    EXPECT_EQ(Inspect_Image(banks.Bank2).Problems(), QStringList());
}

TEST(Build_Banks, Frame_Tables_Take_Exactly_512_Rules) {
    QTemporaryDir project;
    // Every rule has length 1, so rule n starts at offset n. Receive entry 511 therefore shows FF
    // 01 as its offset, PGN 1 as 00 01 00 00 and SA 0.
    test::Write_Rec_Frames(project.path(), std::vector<Fields>(512, Row({{"PGN", "1"}, {"TP_NByte", "1"}})));
    test::Write_Send_Frames(project.path(), std::vector<Fields>(512, Row({{"PGN", "2"}, {"TP_NByte", "1"}})));
    const Compiled_Banks banks = Build_Banks(project.path());
    // The tables have a fixed size, so filling them leaves Bank2 at 32942 bytes.
    EXPECT_EQ(banks.Bank2.size(), 32942);
    EXPECT_EQ(U32_At(banks.Bank1, 0x090), 512u);
    EXPECT_EQ(U32_At(banks.Bank1, 0x094), 512u);
    EXPECT_EQ(
        Show(Rec_Entry(banks.Bank2, 511)),
        Show(Hex("00 01 00 00 FF FF FF FF 00 00 00 00 FF 01 00 00 01 00 00 00 FF FF FF FF 00 00 00 00 00 00 "
                 "00 00")));
}

TEST(Build_Banks, MQTT_Connection_Settings) {
    const auto e = [](const char* name, const char* value) {
        return std::pair{QString::fromLatin1(name), QString::fromUtf8(value)};
    };
    QTemporaryDir server_only;
    test::Write_ParGen(server_only.path(), {e("MQTT_Server_URL", "192.168.1.50")});
    // With only a server URL, its text follows the 174 fixed bytes at Base + 174 = 0x880AE. The
    // block grows by its 12 characters and the zero, to 187.
    const QByteArray block = Build_Banks(server_only.path()).Bank2.mid(Block);
    EXPECT_EQ(block.size(), 187);
    EXPECT_EQ(U32_At(block, 0), 2u);       // Mode
    EXPECT_EQ(U32_At(block, 4), 10u);      // Time_Poll
    EXPECT_EQ(U32_At(block, 8), 0x880AEu); // Server_Address
    // 5B 07, read low byte first, is 1883, the port the topic test also writes.
    EXPECT_EQ(Show(block.mid(12, 2)), "5b 07");
    EXPECT_EQ(U32_At(block, 169), 1000u); // NTP_Server_Poll
    EXPECT_EQ(block.mid(174), QByteArray("192.168.1.50", 13));
    EXPECT_EQ(Show(block.mid(23, 12)), Show(QByteArray(12, '\0'))); // empty ClientID
    EXPECT_EQ(U32_At(block, 165), Empty_Text);                      // empty NTP server

    // Every connection field at its offset; "aé" is 3 UTF-8 bytes.
    QTemporaryDir all;
    // The port 70000 keeps only its low 16 bits, and an empty URL points at Empty_Text.
    // NTP_Poll_Time -1 is stored as 0xFFFFFFFF, and WillFlag 257 appears as a single byte of 1.
    test::Write_ParGen(all.path(), {e("MQTT_Server_URL", ""),       e("MQTT_Server_Port", "70000"),
                                    e("MQTT_Client_ID", "aé"),      e("MQTT_Keep_Alive", "60"),
                                    e("MQTT_Clean_Session", "1"),   e("MQTT_WillFlag", "257"),
                                    e("MQTT_Will_Topic_Name", "w"), e("MQTT_Will_Message", "bye"),
                                    e("MQTT_Will_Retained", "1"),   e("MQTT_Will_QoS", "2"),
                                    e("MQTT_Username", "u"),        e("MQTT_Password", ""),
                                    e("MQTT_ASync_Send_Time", ""),  e("TLS_Enable", "01"),
                                    e("TLS_En_Server_Auth", "1"),   e("TLS_Server_Auth_Certificate", "C\nD"),
                                    e("TLS_En_Client_Auth", "x"),   e("TLS_Client_Auth_Certificate", ""),
                                    e("TLS_Client_Auth_Key", "K"),  e("TLS_Client_Auth_Key_Password", "P"),
                                    e("NTP_Server_URL", "ntp"),     e("NTP_Poll_Time", "-1")});
    Bytes b;
    // A text field is its address, its byte length and its address again. The texts follow the
    // fixed part from Base + 174 in field order, each with its zero. The empty password gives 12
    // zero bytes rather than pointers to Empty_Text.
    b.U32(2).U32(10).U32(Empty_Text).U16(70000 & 0xFFFF).Raw("MQTC").U32(0).U8(4);
    b.U32(Base + 174).U32(3).U32(Base + 174).U16(60).U8(1).U8(1); // ClientID "aé" at 174..177
    b.Raw("MQTW").U32(0).U32(Base + 178).U32(1).U32(Base + 178);  // will topic "w" at 178
    b.U32(Base + 180).U32(3).U32(Base + 180).U8(1).U8(2);         // will message "bye" at 180
    b.U32(Base + 184).U32(1).U32(Base + 184).Zero(12);            // user name "u" at 184, no password
    b.U32(0).U32(Base).U32(Base).U32(Base).U32(0).U32(Base);
    b.U32(1).U32(1).U32(Base + 186).U32(3);          // server certificate "C\nD" at 186
    b.U32(0).U32(Empty_Text).U32(0);                 // no client certificate
    b.U32(Base + 190).U32(1).U32(0).U32(Base + 192); // key "K" at 190, password "P" at 192
    b.U32(Base + 194).U32(0xFFFFFFFF).U8(0);         // NTP "ntp" at 194
    b.Text("a\xC3\xA9").Text("w").Text("bye").Text("u").Text("C\nD").Text("K").Text("P").Text("ntp");
    EXPECT_EQ(Show(Build_Banks(all.path()).Bank2.mid(Block)), Show(b.Data));
}

TEST(Build_Banks, MQTT_Topics_Follow_Each_Other_Without_Gaps) {
    QTemporaryDir project;
    test::Write_ParGen(project.path(), {{QStringLiteral("MQTT_Server_URL"), QStringLiteral("srv")}});
    // The trailing line break of a publish topic is dropped ("out/b"), and a publish template
    // loses its line breaks ("{$VALUE$}"). A subscribe template keeps them. A lower-case "y"
    // counts for Retained.
    test::Write_Topics(project.path(),
                       {Row({{"Topic", "out/b\r\n"},
                             {"Retained", "y"},
                             {"QoS", "2"},
                             {"DataType", " float "},
                             {"Dimension", ""},
                             {"Position", "abc"},
                             {"Template", "{\n$VALUE$\r\n}"},
                             {"Mnemonic", "Speed"}})},
                       {Row({{"Topic", "in/a"},
                             {"QoS", "1"},
                             {"DataType", "Int"},
                             {"Dimension", "2"},
                             {"Position", "5"},
                             {"Template", "T\nx"}})});
    // Layout after the fixed part: the server text is at 174 and the subscribe filter list at 178,
    // with its text at 190, QoS at 195, entry at 199 and template at 226. The publish entry is at
    // 230, and its three texts at 279, 285 and 291 end at 301.
    Bytes b;
    b.U32(2).U32(10).U32(Base + 174).U16(1883).Raw("MQTC").U32(0).U8(4).Zero(12).U16(0).U8(0).U8(0);
    b.Raw("MQTW").U32(0).Zero(24).U8(0).U8(0).Zero(24);
    b.U32(1).U32(Base + 178).U32(Base + 195).U32(Base + 199).U32(1).U32(Base + 230);
    b.U32(0).U32(0).U32(Empty_Text).U32(0).U32(0).U32(Empty_Text).U32(0).U32(Empty_Text).U32(0);
    b.U32(0).U32(Empty_Text).U32(Empty_Text).U32(1000).U8(0);
    b.Text("srv");                                                              // 174
    b.U32(Base + 190).U32(4).U32(Base + 190);                                   // filters at 178
    b.Text("in/a");                                                             // 190
    b.U32(1);                                                                   // QoS at 195
    b.U32(5).U32(2).U32(1).U32(Base + 226).U32(Empty_Text).U32(0).U16(0).U8(0); // subscribe entry at 199
    b.Text("T\nx");                                                             // 226, line break kept
    b.U32(Base + 279).U32(Base + 285).U32(5).U32(Base + 285).U8(1).U32(2);      // publish entry at 230
    b.U32(Empty_Text).U32(Base + 291).U32(0).U32(0).U32(4).U32(2).U32(0);
    b.Text("Speed").Text("out/b").Text("{$VALUE$}"); // 279, 285, 291
    const Compiled_Banks banks = Build_Banks(project.path());
    EXPECT_EQ(Show(banks.Bank2.mid(Block)), Show(b.Data));
    // The two tables plus this 301-byte block.
    EXPECT_EQ(banks.Bank2.size(), 0x8000 + 301);
}

TEST(Build_Banks, MQTT_Topic_Cases) {
    struct Case {
        const char* Name;
        bool ParGen;
        std::vector<Fields> Publish;
        std::vector<Fields> Subscribe;
        int Offset; // in the block
        const char* Bytes;
    };
    // A subscribe row with position 3 and dimension 8, so the mode-0 case can show them zeroed.
    const auto sub = [](const char* topic, const char* type) {
        return Row(
            {{"Topic", topic}, {"QoS", "0"}, {"DataType", type}, {"Dimension", "8"}, {"Position", "3"}});
    };
    const auto pub = [](const char* type) {
        return Row({{"Topic", "p"}, {"Retained", "N"}, {"QoS", "1"}, {"DataType", type}, {"Mnemonic", ""}});
    };
    // One subscribe row: filters at 174, "s" at 186, QoS at 188, entry at 192, template at 219.
    const Case cases[] = {
        {"mode 0 compiles the first of three subscribe rows",
         false,
         {},
         {sub("s", "Int"), sub("t", ""), sub("u", "")},
         97,
         "01 00 00 00 AE 80 08 00 BC 80 08 00 C0 80 08 00 00 00 00 00 00 80 08 00"},
        {"mode 0 zeroes position, length and type",
         false,
         {},
         {sub("s", "Int")},
         192,
         "00 00 00 00 00 00 00 00 00 00 00 00"},
        {"absent template is $VALUE$",
         true,
         {},
         {sub("s", "Int")},
         192,
         "03 00 00 00 08 00 00 00 01 00 00 00 DB 80 08 00 AD 80 08 00 00 00 00 00 00 00 00 24 56 41 4C 55 45 "
         "24 00"},
        {"any other word is type 0", true, {}, {sub("s", "Word")}, 200, "00 00 00 00"},
        {"Base64", true, {}, {sub("s", " base64")}, 200, "03 00 00 00"},
        // Publish entry: at 174; description empty -> 173; topic "p" at 223; template "$VALUE$" at 225.
        {"publish defaults",
         true,
         {pub("")},
         {},
         174,
         "AD 80 08 00 DF 80 08 00 01 00 00 00 DF 80 08 00 00 01 00 00 00 AD 80 08 00 E1 80 08 00 00 00 00 00"
         "00 00 00 00 04 00 00 00 00 00 00 00 00 00 00 00 70 00 24 56 41 4C 55 45 24 00"},
        {"publish in mode 0", false, {pub("Int")}, {}, 207, "00 00 00 00 00 00 00 00 00 00 00 00"},
    };
    // Without ParGen.xml (mode 0), only the first subscribe row is compiled, and its position,
    // length and type are zeroed, as are a publish entry's. An absent template becomes "$VALUE$".
    // A subscribe DataType of "Int" gives 1 and "Base64" with a leading blank gives 3, while any
    // other word gives 0.
    for (const Case& c : cases) {
        QTemporaryDir project;
        if (c.ParGen) {
            test::Write_ParGen(project.path(), {});
        }
        test::Write_Topics(project.path(), c.Publish, c.Subscribe);
        const QByteArray block = Build_Banks(project.path()).Bank2.mid(Block);
        const QByteArray expected = Hex(c.Bytes);
        // Each case checks only its stretch of the block, at its offset.
        EXPECT_EQ(Show(block.mid(c.Offset, expected.size())), Show(expected)) << c.Name;
    }
}

TEST(Build_Banks, Topic_File_Without_Sections_Has_No_Topics) {
    QTemporaryDir project;
    Xml_Element root(QStringLiteral("MQTT_Set_Topic"));
    // A topic file with no sections compiles to the same block as no topic file at all.
    Write_Xml_File(QDir(project.path()).filePath(QStringLiteral("MQTT_Set_Topic.xml")), root);
    EXPECT_EQ(Show(Build_Banks(project.path()).Bank2.mid(Block)), Show(Empty_Block()));

    // Only a subscribe section: one topic, no publish list.
    root.Add_Child(QStringLiteral("MQTT_Subscribe"))
        .Add_Child(QStringLiteral("row"))
        .Set_Attribute(QStringLiteral("Topic"), QStringLiteral("s"))
        .Set_Attribute(QStringLiteral("QoS"), QStringLiteral("0"));
    Write_Xml_File(QDir(project.path()).filePath(QStringLiteral("MQTT_Set_Topic.xml")), root);
    const QByteArray block = Build_Banks(project.path()).Bank2.mid(Block);
    // The subscribe count at 97 is 1, and the publish count at 113 is 0, with its list address at
    // 117 left at Base.
    EXPECT_EQ(U32_At(block, 97), 1u);
    EXPECT_EQ(U32_At(block, 113), 0u);
    EXPECT_EQ(U32_At(block, 117), Base);
}

TEST(Build_Banks, Table_Bank_Must_Fit_The_Device_Window) {
    QTemporaryDir fits;
    // The image still fits the 524288-byte window, with 1024 subscribe and 1024 publish topics
    // counted at 97 and 113.
    test::Write_Maximal_Project(fits.path(), 64);
    const Compiled_Banks banks = Build_Banks(fits.path());
    EXPECT_GT(banks.Bank2.size(), 400000);
    EXPECT_LE(banks.Bank2.size(), 524288);
    EXPECT_EQ(U32_At(banks.Bank2, Block + 97), 1024u);
    EXPECT_EQ(U32_At(banks.Bank2, Block + 113), 1024u);

    QTemporaryDir too_big;
    test::Write_Maximal_Project(too_big.path(), 200);
    // With 200 the block passes 524288, and the refusal must name the MQTT block and the limit.
    Expect_Compile_Refused(too_big.path(),
                           {QStringLiteral("MQTT configuration block"), QStringLiteral("524288")});
}

TEST(Save_Banks, Writes_Both_Files_And_Creates_Bin) {
    QTemporaryDir project;
    test::Write_Rec_Frames(project.path(), {Row({{"PGN", "1"}})});
    const Compiled_Banks banks = Build_Banks(project.path());
    // bin does not exist yet, so Save_Banks must make it.
    ASSERT_FALSE(QFileInfo::exists(project.filePath(QStringLiteral("bin"))));
    Save_Banks(project.path(), banks);
    EXPECT_EQ(test::Read_Test_File(project.filePath(QStringLiteral("bin/bank1.bin"))), banks.Bank1);
    EXPECT_EQ(test::Read_Test_File(project.filePath(QStringLiteral("bin/bank2.bin"))), banks.Bank2);

    // A longer old file is replaced, not overwritten in place.
    test::Write_Test_File(Bank2_Path(project.path()), QByteArray(600000, 'x'));
    Save_Banks(project.path(), banks);
    // The file reads back at exactly the image's size, so none of the 600000 old bytes remain.
    EXPECT_EQ(test::Read_Test_File(Bank2_Path(project.path())), banks.Bank2);
}

TEST(Save_Banks, Failures_Are_Reported_And_Never_Pair_New_And_Old_Images) {
    QTemporaryDir project;
    const Compiled_Banks banks = Build_Banks(project.path());

    // bin is a file: the folder cannot be made.
    test::Write_Test_File(project.filePath(QStringLiteral("bin")), "file");
    // A file named bin stands where the folder must go. The error names it, and the file is left
    // as it was.
    try {
        Save_Banks(project.path(), banks);
        ADD_FAILURE() << "saved";
    } catch (const Project_Error& error) {
        EXPECT_TRUE(
            error.Message().contains(QDir::toNativeSeparators(project.filePath(QStringLiteral("bin")))));
    }
    EXPECT_EQ(test::Read_Test_File(project.filePath(QStringLiteral("bin"))), QByteArray("file"));

    // bank2.bin cannot be replaced (it is a folder): bank1.bin is put back as it was, or removed when it
    // did not exist before.
    for (const bool had_bank1 : {true, false}) {
        QTemporaryDir other;
        QDir().mkpath(Bank2_Path(other.path()));
        if (had_bank1) {
            test::Write_Test_File(Bank1_Path(other.path()), "old bank1");
        }
        try {
            Save_Banks(other.path(), banks);
            ADD_FAILURE() << "saved";
        } catch (const Project_Error& error) {
            EXPECT_TRUE(error.Message().contains(QStringLiteral("bank2.bin")))
                << error.Message().toStdString();
        }
        // bank1.bin exists afterwards only if it did before, so a failed save never leaves a new
        // bank1 beside an old or missing bank2.
        EXPECT_EQ(QFileInfo::exists(Bank1_Path(other.path())), had_bank1);
        if (had_bank1) {
            EXPECT_EQ(test::Read_Test_File(Bank1_Path(other.path())), QByteArray("old bank1"));
        }
    }
}

#if defined(Q_OS_UNIX)
// Whatever stands in bin, nothing outside the project's bin folder is ever written, and the compile says
// which path it refused.
TEST(Save_Banks, Never_Write_Outside_The_Project) {
    QTemporaryDir source;
    test::Write_Rec_Frames(source.path(), {Row({{"PGN", "1"}})});
    const Compiled_Banks banks = Build_Banks(source.path());

    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    const QString link_reason = QStringLiteral(
        "it is a symbolic link. A project's files are written only as regular files, never through a link; "
        "remove the link.");
    const QString not_regular =
        QStringLiteral("it exists and is not a regular file (it is a folder, a device or a pipe).");
    struct Case {
        const char* Name;
        std::function<void(const QString& bin)> Make;
        const char* Refused;    // the path named, relative to the project
        QString Reason;         // after "Cannot write the file PATH: "; empty for the bin folder itself
        bool Bin_Folder = true; // bin is made a folder before Make runs
    };
    // A failed link would make the case test nothing, so its creation is checked.
    const auto link = [](const QString& target, const QString& path) {
        EXPECT_TRUE(QFile::link(target, path));
    };
    const Case cases[] = {
        {"bin is a link to a folder elsewhere", [&](const QString& bin) { link(outside.path(), bin); }, "bin",
         QString(), false},
        {"bank1.bin is a link to a file elsewhere",
         [&](const QString& bin) { link(victim, bin + QStringLiteral("/bank1.bin")); }, "bin/bank1.bin",
         link_reason},
        {"bank2.bin is a link to a file elsewhere",
         [&](const QString& bin) { link(victim, bin + QStringLiteral("/bank2.bin")); }, "bin/bank2.bin",
         link_reason},
        {"bank1.bin is a link to a file not yet there",
         [&](const QString& bin) {
             link(outside.filePath(QStringLiteral("new")), bin + QStringLiteral("/bank1.bin"));
         },
         "bin/bank1.bin", link_reason},
        {"bank2.bin is a link to a device",
         [&](const QString& bin) { link(QStringLiteral("/dev/null"), bin + QStringLiteral("/bank2.bin")); },
         "bin/bank2.bin", link_reason},
        {"bank2.bin is a named pipe",
         [](const QString& bin) {
             EXPECT_EQ(mkfifo(QFile::encodeName(bin + QStringLiteral("/bank2.bin")).constData(), 0600), 0);
         },
         "bin/bank2.bin", not_regular},
        {"bank1.bin is a folder", [](const QString& bin) { QDir(bin).mkdir(QStringLiteral("bank1.bin")); },
         "bin/bank1.bin", not_regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The victim is written afresh for each case, so any change made in an earlier case cannot
        // carry over.
        test::Write_Test_File(victim, "precious");
        QTemporaryDir project;
        const QString bin = project.filePath(QStringLiteral("bin"));
        // bin is made a folder first, except in the case that makes bin itself a link.
        if (c.Bin_Folder) {
            QDir().mkdir(bin);
        }
        c.Make(bin);
        const QString refused = QDir::toNativeSeparators(project.filePath(QString::fromLatin1(c.Refused)));
        // An empty Reason selects the message for a linked bin, which names the folder rather than
        // a bank file.
        const QString expected =
            c.Reason.isEmpty()
                ? QStringLiteral(
                      "Cannot write the device images into %1: it is a symbolic link, and the images "
                      "are written only inside the project. Remove the link.")
                      .arg(refused)
                : QStringLiteral("Cannot write the file %1: %2").arg(refused, c.Reason);
        try {
            Save_Banks(project.path(), banks);
            ADD_FAILURE() << "saved";
        } catch (const Project_Error& error) {
            EXPECT_EQ(error.Message().toStdString(), expected.toStdString());
        }
        EXPECT_EQ(test::Read_Test_File(victim), QByteArray("precious"));
        // The outside folder must hold only the victim, so nothing was created there through a
        // link.
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("victim")});
        // Neither bank was written: the refusal comes before the pair is touched.
        for (const QString& bank : {Bank1_Path(project.path()), Bank2_Path(project.path())}) {
            const QFileInfo info(bank);
            // A bank counts as written only if it is a non-empty regular file. The links, pipes
            // and folders that Make placed there do not count.
            EXPECT_FALSE(info.isFile() && !info.isSymLink() && info.size() > 0) << bank.toStdString();
        }
    }
}
#endif

// Temporary files an interrupted compile left in bin are gone after the next one; other files stay.
TEST(Save_Banks, Removes_What_An_Interrupted_Compile_Left) {
    QTemporaryDir project;
    const Compiled_Banks banks = Build_Banks(project.path());
    const QString bin = project.filePath(QStringLiteral("bin"));
    QDir().mkdir(bin);
    // The two names with six characters before ".tmp" fit the leftover pattern of their bank.
    // "bank1.bin.old" and "notes.txt" do not and must stay.
    for (const char* name : {"bank1.bin.Qx81Ka.tmp", "bank2.bin.00aZ9b.tmp", "bank1.bin.old", "notes.txt"}) {
        test::Write_Test_File(bin + u'/' + QLatin1String(name), "left");
    }
    Save_Banks(project.path(), banks);
    QStringList names =
        QDir(bin).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    // Both banks are present and every non-leftover name is kept.
    EXPECT_EQ(names, (QStringList{QStringLiteral("bank1.bin"), QStringLiteral("bank1.bin.old"),
                                  QStringLiteral("bank2.bin"), QStringLiteral("notes.txt")}));
    EXPECT_EQ(test::Read_Test_File(Bank1_Path(project.path())), banks.Bank1);
    EXPECT_EQ(test::Read_Test_File(Bank2_Path(project.path())), banks.Bank2);
}

} // namespace
} // namespace quillan
