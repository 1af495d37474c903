/*
 * Runs the texts subcommand, which loads a language file from a given or default folder and prints
 * each text entry as its number, a tab and the text. Before each test the fixture writes an
 * Italian translation in UTF-16, and Lines checks for status 0 and splits the output. The tests
 * cover the applied translation, the fallback to English, the shipped languages, the message for a
 * file that cannot be used, and usage errors with status 2.
 */
#include "support/cli_runner.h"
#include "support/hostile_files.h"
#include "support/test_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

test::Cli_Result Run_Texts(const QStringList& args) {
    return test::Run_Cli(QStringList{QStringLiteral("texts")} + args);
}

class Texts_Command : public testing::Test {
protected:
    void SetUp() override {
        // A translation with a backslash and a tab inside its texts, in UTF-16 with a byte-order mark.
        const QString italiano =
            QStringLiteral("STR0 =Inizio\r\nSTR12 =a\\b\tc\r\nSTR13 =Gr\u00FC\u00DFe\r\n");
        // FF FE is the byte-order mark of little-endian UTF-16, and each character follows low
        // byte first. Every character here fits in 16 bits, so no surrogate pairs are needed.
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : italiano) {
            bytes.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
        }
        test::Write_Test_File(Dir_.filePath(QStringLiteral("Italiano.lng")), bytes);
    }

    // SkipEmptyParts drops the empty piece after the final newline, so the list holds one entry
    // per printed line.
    QStringList Lines(const test::Cli_Result& result) const {
        EXPECT_EQ(result.Exit_Code, 0) << result.Err.toStdString();
        EXPECT_TRUE(result.Out.endsWith('\n'));
        return QString::fromUtf8(result.Out).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir Dir_;
};

TEST_F(Texts_Command, Prints_Every_Entry_With_The_Language_Applied) {
    const QStringList lines = Lines(Run_Texts({QStringLiteral("--language-dir"), Dir_.path(),
                                               QStringLiteral("--language"), QStringLiteral("Italiano")}));
    // 4900 entries, numbered 0..4899 in order.
    ASSERT_EQ(lines.size(), 4900);
    for (int index = 0; index < lines.size(); ++index) {
        EXPECT_TRUE(lines[index].startsWith(QString::number(index) + u'\t')) << lines[index].toStdString();
    }
    EXPECT_EQ(lines[0], QStringLiteral("0\tInizio"));
    // The output doubles a backslash and writes a tab as \t, so each entry stays on one line with
    // a single tab after its number.
    EXPECT_EQ(lines[12], QStringLiteral("12\ta\\\\b\\tc"));
    EXPECT_EQ(lines[13], QStringLiteral("13\tGr\u00FC\u00DFe"));
    // Entry 18 is not in the translation, so its English text is printed.
    EXPECT_EQ(lines[18], QStringLiteral("18\tError! Project not Valid"));
    EXPECT_EQ(lines[4899], QStringLiteral("4899\t "));
}

TEST_F(Texts_Command, Missing_Language_Falls_Back_To_English) {
    test::Write_Test_File(Dir_.filePath(QStringLiteral("English.lng")), QByteArray("STR0 =Start\n"));
    const QStringList lines = Lines(Run_Texts({QStringLiteral("--language"), QStringLiteral("Klingon"),
                                               QStringLiteral("--language-dir"), Dir_.path()}));
    // Klingon.lng does not exist, so English.lng in the folder gives entry 0. Entry 12, which that
    // file lacks, keeps its English text.
    ASSERT_EQ(lines.size(), 4900);
    EXPECT_EQ(lines[0], QStringLiteral("0\tStart"));
    EXPECT_EQ(lines[12], QStringLiteral("12\tInformation"));
}

TEST_F(Texts_Command, Reads_The_Shipped_Languages_Beside_The_Program) {
    // Without --language-dir, the LANGUAGE folder beside the program is read.
    const QStringList lines = Lines(Run_Texts({QStringLiteral("--language"), QStringLiteral("Deutsch")}));
    ASSERT_EQ(lines.size(), 4900);
    EXPECT_EQ(lines[15], QStringLiteral("15\tNeue Konfiguration"));
    EXPECT_EQ(lines[300], QStringLiteral("300\tSoftware-Optionen"));
    EXPECT_EQ(lines[4899], QStringLiteral("4899\t "));
}

// A language file that cannot be used is named on standard error; the table is printed as loaded all the
// same, and a named pipe in the file's place is never waited on.
TEST_F(Texts_Command, Says_Which_Language_File_It_Could_Not_Use) {
    test::Make_Fifo(Dir_.filePath(QStringLiteral("Pipe.lng")));
    const auto line = [this](const char* file, const char* reason) {
        return QStringLiteral(
                   "quillan-cli texts: The language file %1 cannot be used: %2. The English texts are "
                   "used in its place.\n")
            .arg(QDir::toNativeSeparators(Dir_.filePath(QString::fromLatin1(file))),
                 QString::fromLatin1(reason));
    };
    struct Case {
        const char* Language;
        QString Err;
    };
    // Asking for English writes nothing to standard error, even though the folder holds no
    // English.lng.
    const Case cases[] = {
        {"Klingon", line("Klingon.lng", "it does not exist")},
        {"Pipe", line("Pipe.lng", "it is a named pipe, not a regular file")},
        {"English", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        const test::Cli_Result result =
            Run_Texts({QStringLiteral("--language-dir"), Dir_.path(), QStringLiteral("--language"),
                       QString::fromLatin1(c.Language)});
        EXPECT_EQ(QString::fromUtf8(result.Err), c.Err);
        const QStringList lines = Lines(result);
        EXPECT_EQ(lines.size(), 4900);
        EXPECT_EQ(lines.value(18), QStringLiteral("18\tError! Project not Valid"));
    }
}

TEST_F(Texts_Command, Usage_Errors) {
    // Each gives status 2: --language without a value, whether alone or after other options, an
    // unknown option, and a bare word.
    const QStringList cases[] = {
        {QStringLiteral("--language")},
        {QStringLiteral("--language-dir"), Dir_.path(), QStringLiteral("--language")},
        {QStringLiteral("--colour"), QStringLiteral("red")},
        {QStringLiteral("Italiano")},
    };
    for (const QStringList& args : cases) {
        const test::Cli_Result result = Run_Texts(args);
        EXPECT_EQ(result.Exit_Code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(result.Out.isEmpty());
        EXPECT_TRUE(result.Err.startsWith("quillan-cli texts: ")) << result.Err.toStdString();
    }
}

} // namespace
} // namespace quillan
