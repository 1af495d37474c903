/*
 * Checks how a folder of language files is listed and how one of them is chosen and loaded by
 * name. A fixture gives each test its own temporary folder and writes small files into it. The
 * listing test mixes names that must be listed with ones that must not, such as a read-only file,
 * a folder, named pipes and other suffixes, and compares the result entry by entry, flag picture
 * included. The loading test asks for languages by name and checks both the language reported in
 * force and the text put in entry 12.
 */
#include "core/localisation/language_files.h"
#include "core/localisation/text_table.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace quillan {
namespace {

// Each test gets a fresh temporary folder that goes away with the fixture, so files from one test
// never reach another.
class Language_Folder : public testing::Test {
protected:
    QString Path(const QString& name) const { return Dir_.filePath(name); }
    // The default content sets entry 0, so a file written without its own bytes is still a valid
    // language file.
    void Write(const QString& name, const QByteArray& bytes = "STR0 =x") {
        test::Write_Test_File(Path(name), bytes);
    }
    QTemporaryDir Dir_;
};

TEST_F(Language_Folder, Lists_Writable_Regular_Lng_Files_In_Any_Case_Sorted_With_Their_Flags) {
    for (const char* name : {"bravo.lng", "Upper.LNG", "Alpha.lng", "Mixed.Lng", ".lng", "Locked.lng"}) {
        Write(QString::fromUtf8(name));
    }
    // With read permission only, Locked.lng is not writable and must be missing from the listing.
    QFile::setPermissions(Path(QStringLiteral("Locked.lng")), QFile::ReadOwner | QFile::ReadGroup);
    // A folder with the suffix is not a regular file and must not be listed.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Folder.lng"))));
#ifdef Q_OS_UNIX
    // Only on Unix: a named pipe with the suffix is not a regular file and must not be listed
    // either.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path(QStringLiteral("Pipe.lng"))).constData(), 0644), 0);
    // A pipe in a flag's place would block whoever loads the picture: it is no flag.
    ASSERT_EQ(mkfifo(QFile::encodeName(Path(QStringLiteral("bravo.bmp"))).constData(), 0644), 0);
#endif
    // Another suffix, or a suffix after .lng, makes no language file; the .bmp files are flag
    // pictures for the languages of the same name.
    for (const char* name : {"Notes.txt", "Alpha.lng.bak", "Alpha.bmp", "UPPER.bmp", "DefaultFlag.bmp"}) {
        Write(QString::fromUtf8(name));
    }

    // Sorted without regard to case, with ".lng" first because its name is empty. A language
    // without a picture of its own gets DefaultFlag.bmp, and Upper's flag is matched in any case
    // but reported with its spelling on disk, UPPER.bmp.
    const std::vector<Language_File> expected = {
        {QStringLiteral(".lng"), QString(), Path(QStringLiteral("DefaultFlag.bmp"))},
        {QStringLiteral("Alpha.lng"), QStringLiteral("Alpha"), Path(QStringLiteral("Alpha.bmp"))},
        {QStringLiteral("bravo.lng"), QStringLiteral("bravo"), Path(QStringLiteral("DefaultFlag.bmp"))},
        {QStringLiteral("Mixed.Lng"), QStringLiteral("Mixed"), Path(QStringLiteral("DefaultFlag.bmp"))},
        {QStringLiteral("Upper.LNG"), QStringLiteral("Upper"), Path(QStringLiteral("UPPER.bmp"))},
    };
    const std::vector<Language_File> listed = Language_Files(Dir_.path());
    // Asserted, not expected, so that the loop below never reads past the end of listed.
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].File_Name.toStdString());
        EXPECT_EQ(listed[i].File_Name, expected[i].File_Name);
        EXPECT_EQ(listed[i].Name, expected[i].Name);
        EXPECT_EQ(listed[i].Flag_Path, expected[i].Flag_Path);
    }

    // Without DefaultFlag.bmp a language without a flag of its own has no picture.
    QFile::remove(Path(QStringLiteral("DefaultFlag.bmp")));
    for (const Language_File& language : Language_Files(Dir_.path())) {
        // Only Alpha and Upper have pictures of their own; every other entry now has an empty
        // Flag_Path.
        EXPECT_EQ(language.Flag_Path.isEmpty(), language.Name != u"Alpha" && language.Name != u"Upper")
            << language.File_Name.toStdString();
    }
    // A folder that does not exist gives an empty list, not a failure.
    EXPECT_TRUE(Language_Files(Path(QStringLiteral("missing"))).empty());
}

TEST_F(Language_Folder, A_Listed_Language_Loads_Whatever_The_Case_Of_Its_Suffix) {
    Write(QStringLiteral("Upper.LNG"), "STR12 =Upper case suffix");
    Write(QStringLiteral("Exact.lng"), "STR12 =exact");
    Write(QStringLiteral("Exact.LNG"), "STR12 =other case");
    Write(QStringLiteral("English.Lng"), "STR12 =English file");
    struct Case {
        const char* Language;
        const char* Expected_Name; // the language in force afterwards
        const char* Expected_Text; // entry 12
    };
    // The suffix may be in any case, but the name before it must match as given: "upper" does not
    // find Upper.LNG and falls back to English, found here as English.Lng.
    const Case cases[] = {
        {"Upper", "Upper", "Upper case suffix"},
        {"Exact", "Exact", "exact"},            // the exact spelling first
        {"upper", "English", "English file"},   // the name itself keeps its case
        {"Missing", "English", "English file"}, // English.lng found in another case too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Language);
        // A fresh table in each round, so a text left by an earlier case cannot pass for the
        // expected one.
        Text_Table table;
        QStringList problems;
        EXPECT_EQ(Load_Language(table, Dir_.path(), QString::fromUtf8(c.Language), &problems),
                  QString::fromUtf8(c.Expected_Name));
        EXPECT_EQ(table[12], QString::fromUtf8(c.Expected_Text));
    }
}

} // namespace
} // namespace quillan
