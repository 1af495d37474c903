/*
 * Runs the map subcommand on a project with one receive rule and one publish topic. It checks the
 * printed layout of the input and output data arrays and the SVG drawing written with --svg. It
 * also checks that writing through a symbolic link is refused, and that a project folder that does
 * not exist gives status 2.
 */
#include "support/cli_runner.h"
#include "support/project_fixture.h"
#include "support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace quillan {
namespace {

using test::Cli_Result;

TEST(Map_Command, Prints_The_Map_And_Writes_The_Svg_As_A_Regular_File_Only) {
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Boat"));
    ASSERT_TRUE(QDir().mkpath(project));
    // The receive rule fills 2 bytes and the topic reads 2 bytes from position 0, so both appear
    // at 0..1 of the input data array. The output data array has no entries.
    test::Write_Rec_Frames(project, {{{QStringLiteral("PGN"), QStringLiteral("127250")},
                                      {QStringLiteral("TP_NByte"), QStringLiteral("2")},
                                      {QStringLiteral("Mnemonic"), QStringLiteral("Heading")}}});
    test::Write_Topics(project,
                       {{{QStringLiteral("Topic"), QStringLiteral("boat/heading")},
                         {QStringLiteral("Retained"), QStringLiteral("N")},
                         {QStringLiteral("QoS"), QStringLiteral("0")},
                         {QStringLiteral("Position"), QStringLiteral("0")},
                         {QStringLiteral("Dimension"), QStringLiteral("2")},
                         {QStringLiteral("Mnemonic"), QStringLiteral("Heading value")}}},
                       {});
    const QString svg = dir.filePath(QStringLiteral("map.svg"));
    const Cli_Result result = test::Run_Cli({QStringLiteral("map"), project, QStringLiteral("--svg"), svg});
    EXPECT_EQ(result.Exit_Code, 0) << result.Err.toStdString();
    EXPECT_EQ(result.Out,
              QByteArray("Input data array (receive rules fill it, publish topics read it):\n"
                         "  0..1         fills  NMEA_Rec_Frames.xml, receive rules, row 1: PGN 127250, "
                         "Mnemonic \"Heading\"\n"
                         "  0..1         reads  MQTT_Set_Topic.xml, publish topics, row 1: "
                         "\"boat/heading\", Mnemonic \"Heading value\"\n"
                         "Output data array (subscribe topics fill it, send rules read it):\n"
                         "  nothing\n"));
    // The root element must be svg, and reading to the end with no error shows that the whole file
    // is well-formed XML.
    QXmlStreamReader reader(test::Read_Test_File(svg));
    ASSERT_TRUE(reader.readNextStartElement());
    EXPECT_EQ(reader.name(), u"svg");
    while (!reader.atEnd()) {
        reader.readNext();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();

    // A link in the drawing's place is refused, and what it points at stays as it was.
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    test::Write_Test_File(target, "keep");
    const QString link = dir.filePath(QStringLiteral("link.svg"));
    // ASSERT, since without the link there is nothing left to test.
    ASSERT_TRUE(QFile::link(target, link));
    const Cli_Result refused = test::Run_Cli({QStringLiteral("map"), project, QStringLiteral("--svg"), link});
    EXPECT_EQ(refused.Exit_Code, 1);
    EXPECT_FALSE(refused.Err.isEmpty());
    EXPECT_EQ(test::Read_Test_File(target), QByteArray("keep"));

    // A project path that does not exist is a usage error, status 2.
    const Cli_Result usage = test::Run_Cli({QStringLiteral("map"), dir.filePath(QStringLiteral("none"))});
    EXPECT_EQ(usage.Exit_Code, 2);
}

} // namespace
} // namespace quillan
