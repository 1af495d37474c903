/*
 * Tests the project-folder functions against a fresh temporary PROJECTS folder that the fixture
 * makes for each test and points Application_State at. Create_Project is run on a list of names in
 * order: it returns nothing on success or a text-table entry number on refusal, and a refused name
 * must leave the active project as it was. Open_Project is checked to derive every file path from
 * the active folder, List_Projects to list visible folders only, and Search_Open_Conf to compare
 * names with only the letters a to z folded to capitals.
 */
#include "core/projects/project_files.h"
#include "core/projects/project_folders.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quillan {
namespace {

class Project_Folders : public testing::Test {
protected:
    void SetUp() override {
        // A failed temporary folder would leave every later path without a root, so the test stops
        // here.
        ASSERT_TRUE(Dir.isValid());
        // Projects_Path is set before any call, because the functions under test build every
        // folder path from it.
        State.Projects_Path = Dir.filePath(QStringLiteral("PROJECTS"));
        ASSERT_TRUE(QDir().mkpath(State.Projects_Path));
    }

    QTemporaryDir Dir;
    Application_State State;
};

TEST_F(Project_Folders, Create_Checks_The_Name_And_Makes_The_Project_Active) {
    // Boat is made first so that the later "Boat" and "Boat/inner" cases meet an existing project.
    ASSERT_EQ(Create_Project(State, QStringLiteral("Boat")), std::nullopt);
    // A plain file takes the name "plain file", so making a folder of that name must fail.
    test::Write_Test_File(State.Projects_Path + QStringLiteral("/plain file"), "x");
    struct Case {
        QString Name;
        std::optional<int> Expected; // text-table entry, or nothing when created
    };
    const Case cases[] = {
        {QString(), 107},
        {QStringLiteral("Boat"), 106},
        {QStringLiteral("boat"), std::nullopt},    // a case-sensitive file system holds both
        {QStringLiteral(" Yacht "), std::nullopt}, // blanks are kept as typed
        {QStringLiteral("plain file"), 105},       // a file, not a folder: the folder cannot be made
        {QStringLiteral("a/b"), 105},
        {QStringLiteral("Boat/inner"), 105}, // would be a folder inside another project
        {QStringLiteral("..\\x"), 105},
        {QStringLiteral("."), 105},
        {QStringLiteral(".."), 105},
        {QStringLiteral("a\x01b"), 105}, // control characters
        {QStringLiteral("tab\there"), 105},
        {State.Projects_Path + QStringLiteral("/../escape"), 105},
        {QStringLiteral("missing/parent"), 105},
    };
    for (const Case& c : cases) {
        // The cases run in order and each success changes the active project, so the active path
        // is captured again before every call.
        const QString active_before = State.Project_Path;
        const std::optional<int> result = Create_Project(State, c.Name);
        EXPECT_EQ(result, c.Expected) << c.Name.toStdString();
        if (c.Expected) {
            // A refused name must not switch projects, even after an earlier case made another one
            // active.
            EXPECT_EQ(State.Project_Path, active_before) << c.Name.toStdString();
        } else {
            // The folder path is plain concatenation, so " Yacht " expects a folder whose name
            // keeps both blanks.
            const QString folder = State.Projects_Path + u'/' + c.Name;
            EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/bin")).isDir()) << c.Name.toStdString();
            // A new project holds its bin folder and no files.
            EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
            EXPECT_EQ(State.Project_Name, c.Name);
            EXPECT_EQ(State.Project_Path, folder);
            EXPECT_EQ(State.NMEA_Send_Frames_File, folder + QStringLiteral("/NMEA_Send_Frames.xml"));
        }
    }
    // Nothing was created outside PROJECTS, nor inside another project.
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath(QStringLiteral("escape"))));
    // "Boat/inner" was refused, so nothing may sit inside the Boat project.
    EXPECT_FALSE(QFileInfo::exists(State.Projects_Path + QStringLiteral("/Boat/inner")));
    // The temporary folder holds only PROJECTS, which shows that the case built as Projects_Path +
    // "/../escape" made nothing beside it.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"PROJECTS"_qs});
}

TEST_F(Project_Folders, Set_Files_Derives_Every_Path_From_The_Active_Project) {
    // "P" is never made on disk: the paths are derived from the name alone, as Projects_Path +
    // "/P/" + file name.
    Open_Project(State, QStringLiteral("P"));
    const QString folder = State.Projects_Path + QStringLiteral("/P/");
    EXPECT_EQ(State.ParGen_File, folder + QStringLiteral("ParGen.xml"));
    EXPECT_EQ(State.MQTT_Set_Topic_File, folder + QStringLiteral("MQTT_Set_Topic.xml"));
    EXPECT_EQ(State.NMEA_Rec_Frames_File, folder + QStringLiteral("NMEA_Rec_Frames.xml"));
    EXPECT_EQ(State.NMEA_Send_Frames_File, folder + QStringLiteral("NMEA_Send_Frames.xml"));
    // The other family files are a fixed list of 20, running from M_Bus.xml to
    // BACnet_Master_Access.xml.
    ASSERT_EQ(State.Other_Family_Files.size(), 20);
    EXPECT_EQ(State.Other_Family_Files.front(), folder + QStringLiteral("M_Bus.xml"));
    EXPECT_EQ(State.Other_Family_Files.back(), folder + QStringLiteral("BACnet_Master_Access.xml"));
    EXPECT_EQ(Active_Project_Folder_Name(State), u"P");

    // With no project active nothing points anywhere.
    Open_Project(State, QString());
    // An empty name clears the active project.
    EXPECT_EQ(State.Project_Path, QString());
    EXPECT_EQ(State.ParGen_File, QString());
    // The list keeps its 20 entries, each an empty string, so its size does not depend on whether
    // a project is open.
    EXPECT_EQ(State.Other_Family_Files, QStringList(20));
    EXPECT_EQ(Active_Project_Folder_Name(State), QString());
}

TEST_F(Project_Folders, Lists_Visible_Folders_Only) {
    // ".hidden" is made like the others and must still be left out of the list.
    for (const char* name : {"One", "two", ".hidden", "Three"}) {
        EXPECT_TRUE(QDir(State.Projects_Path).mkdir(QString::fromUtf8(name))) << name;
    }
    test::Write_Test_File(State.Projects_Path + QStringLiteral("/file.xml"), "<x/>");
    QStringList listed = List_Projects(State.Projects_Path);
    // The test does not depend on the order List_Projects returns, so the list is sorted before it
    // is compared.
    listed.sort();
    // file.xml is a file, not a folder, and is left out.
    EXPECT_EQ(listed, (QStringList{u"One"_qs, u"Three"_qs, u"two"_qs}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_EQ(List_Projects(Dir.filePath(QStringLiteral("missing"))), QStringList());
}

// Search_Open_Conf returns the index of the first name that matches, or -1. "BoAt" gives 1, not 2,
// because "boat" at index 1 is met first; "ÉTÉ" misses "été" because É is outside a to z; a
// trailing blank or an empty name matches nothing.
TEST(Project_Names, Search_Open_Conf_Compares_Letters_A_To_Z_As_Capitals) {
    const QStringList names = {u"Alpha"_qs, u"boat"_qs, u"BOAT"_qs, u"été"_qs, u"x_1"_qs};
    struct Case {
        QString Name;
        int Expected;
    };
    const Case cases[] = {
        {u"alpha"_qs, 0},  {u"BoAt"_qs, 1}, {u"X_1"_qs, 4},
        {u"été"_qs, 3},    {u"ÉTÉ"_qs, -1}, // only a to z change
        {u"boat "_qs, -1}, {QString(), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Search_Open_Conf(names, c.Name), c.Expected) << c.Name.toStdString();
    }
    // An empty list gives -1 for any name.
    EXPECT_EQ(Search_Open_Conf({}, u"a"_qs), -1);
}

} // namespace
} // namespace quillan
