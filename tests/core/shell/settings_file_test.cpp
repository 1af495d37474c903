/*
 * Checks how the settings file in the program folder is read, written and used at start-up. Each
 * test points an Application_State's Exe_Path at a fresh temporary folder and places something at
 * Quillan.xml there: a text, a broken file, a pipe, a link or a folder. It then calls
 * Load_Settings, Save_Setting or Start_Application and compares the seven remembered values
 * through Settings_Values. Load_Settings returns a notice text that is empty when the file was
 * good or absent, and the tests pin its exact wording for files that cannot be used.
 * Start_Application is given the folder directly and is checked for the folders it creates, the
 * fixed program identity and which remembered project it activates.
 */
#include "core/shell/settings_file.h"
#include "core/shell/start_up.h"
#include "support/hostile_files.h"
#include "support/test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace quillan {
namespace {

// Holds just the seven values the settings file carries, so a whole expected outcome fits in one
// table entry and can be compared field by field.
struct Settings_Values {
    QString Project_Name;
    QString Last_IP_Address;
    QString Language_Name;
    bool Enable_Internet;
    bool Enable_Update;
    bool Enable_Jump_Field_Tables;
    bool Double_Click_Auto_Size;
};

// The braced list must follow the field order of Settings_Values, because the values are matched
// by position and not by name.
Settings_Values Values_Of(const Application_State& state) {
    return {state.Project_Name,          state.Last_IP_Address, state.Language_Name,
            state.Enable_Internet,       state.Enable_Update,   state.Enable_Jump_Field_Tables,
            state.Double_Click_Auto_Size};
}

// Compares each value on its own so that a failure names both the field and, through what, the
// case it came from.
void Expect_Values(const Application_State& state, const Settings_Values& expected, const char* what) {
    const Settings_Values actual = Values_Of(state);
    EXPECT_EQ(actual.Project_Name, expected.Project_Name) << what;
    EXPECT_EQ(actual.Last_IP_Address, expected.Last_IP_Address) << what;
    EXPECT_EQ(actual.Language_Name, expected.Language_Name) << what;
    EXPECT_EQ(actual.Enable_Internet, expected.Enable_Internet) << what;
    EXPECT_EQ(actual.Enable_Update, expected.Enable_Update) << what;
    EXPECT_EQ(actual.Enable_Jump_Field_Tables, expected.Enable_Jump_Field_Tables) << what;
    EXPECT_EQ(actual.Double_Click_Auto_Size, expected.Double_Click_Auto_Size) << what;
}

// These are the values Load_Settings leaves when the file is missing or unusable: no project name,
// a fixed address, English, and every flag off.
const Settings_Values Defaults{
    {}, QStringLiteral("192.168.2.205"), QStringLiteral("English"), false, false, false, false};

TEST(Settings_File, Reads_Each_Value_On_Its_Own) {
    struct Case {
        const char* Name;
        const char* File; // nullptr: no settings file at all
        Settings_Values Expected;
    };
    // In the "only lastlang" case, a value absent from the file keeps its own default while the
    // present one is read. In the fourth case a flag counts as set only when its text is exactly
    // 1, so "true", " 1" and "01" all stay false. An empty ipaddress element is read as an empty
    // address rather than replaced by the default, and the root element's name is not checked. In
    // the "not well-formed" case even the complete language element before the error is dropped,
    // so the whole file falls back to the defaults.
    const Case cases[] = {
        {"missing file", nullptr, Defaults},
        {"only lastlang",
         "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>",
         {{}, QStringLiteral("192.168.2.205"), QStringLiteral("Italiano"), false, false, false, false}},
        {"every value",
         "<Conf_Settings><lastproj><projectname>Boat A</projectname></lastproj>"
         "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd><lastlang><language>Deutsch</language></"
         "lastlang>"
         "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
         "<enable_jump_field_tables>1</enable_jump_field_tables><Double_Click_Auto_Size>1</"
         "Double_Click_Auto_Size>"
         "</lastinternet></Conf_Settings>",
         {QStringLiteral("Boat A"), QStringLiteral("10.0.0.7"), QStringLiteral("Deutsch"), true, true, true,
          true}},
        {"flags other than exactly 1, any root name, values in any order",
         "<Other><lastinternet><Double_Click_Auto_Size>1</Double_Click_Auto_Size><enable_update>true</"
         "enable_update>"
         "<enable_internet> "
         "1</enable_internet><enable_jump_field_tables>01</enable_jump_field_tables></lastinternet>"
         "<lastipadd><ipaddress></ipaddress></lastipadd></Other>",
         {{}, {}, QStringLiteral("English"), false, false, false, true}},
        {"value outside its group is not read",
         "<Conf_Settings><projectname>P</projectname><lastinternet/><enable_update>1</enable_update>"
         "</Conf_Settings>",
         Defaults},
        {"not well-formed", "<Conf_Settings><lastlang><language>Italiano</language></lastproj>", Defaults},
        {"not XML at all", "\xff\xfe garbage", Defaults},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        Application_State state;
        // Load_Settings looks for Quillan.xml inside the folder named by Exe_Path.
        state.Exe_Path = dir.path();
        // Values of an earlier run never leak into the result.
        state.Project_Name = QStringLiteral("stale");
        state.Enable_Update = true;
        // A null File leaves the folder empty, which is the missing-file case.
        if (c.File != nullptr) {
            test::Write_Test_File(dir.filePath(QStringLiteral("Quillan.xml")), QByteArray(c.File));
        }
        // The returned notice is ignored here; the next two tests check it.
        Load_Settings(state);
        Expect_Values(state, c.Expected, c.Name);
    }
}

TEST(Settings_File, Broken_File_Is_Kept_As_A_Copy_And_Reported) {
    QTemporaryDir dir;
    const QByteArray broken("<Conf_Settings><lastproj>");
    test::Write_Test_File(dir.filePath(QStringLiteral("Quillan.xml")), broken);
    // An older .bad copy is already present, so the test shows that the new copy overwrites it
    // rather than being skipped.
    test::Write_Test_File(dir.filePath(QStringLiteral("Quillan.xml.bad")), "older copy");
    Application_State state;
    state.Exe_Path = dir.path();
    // The notice names the copy and the position of the parse error, hence the checks for the
    // copy's name and for "line".
    const QString notice = Load_Settings(state);
    EXPECT_TRUE(notice.contains(QStringLiteral("Quillan.xml.bad"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("line"))) << notice.toStdString();
    // The copy holds the broken bytes exactly as they were on disk.
    EXPECT_EQ(test::Read_Test_File(dir.filePath(QStringLiteral("Quillan.xml.bad"))), broken);

    // Saving replaces the broken file; a good file and a missing file need no notice.
    Save_Setting(state);
    EXPECT_EQ(Load_Settings(state), QString());
    QFile::remove(dir.filePath(QStringLiteral("Quillan.xml")));
    EXPECT_EQ(Load_Settings(state), QString());
}

// Whatever stands at the settings file's place, the start goes on with the defaults and says why; a copy
// is kept only of a regular file of a readable size, and nothing waits on a named pipe.
TEST(Settings_File, Hostile_Settings_Files_Fall_Back_To_The_Defaults_With_The_Reason) {
    // This named pipe lies outside each case's folder and serves as the target of the
    // symbolic-link case, whose message must name it as %2.
    QTemporaryDir outside;
    const QString fifo = outside.filePath(QStringLiteral("pipe"));
    test::Make_Fifo(fifo);
    // Builds a Make step that writes fixed bytes at whatever path it is given.
    const auto content = [](const QByteArray& bytes) {
        return [bytes](const QString& path) { test::Write_Test_File(path, bytes); };
    };
    struct Case {
        const char* Name;
        std::function<void(const QString& path)> Make;
        QString Problem; // %1: the settings file
        // Decides how the expected notice ends and whether a Quillan.xml.bad file must exist
        // afterwards. It is true only for the two XML limit cases.
        bool Kept;
    };
    const QString invalid = QStringLiteral("The file %1 is not a valid XML document ");
    const QString unreadable = QStringLiteral("Cannot read the file %1: ");
    // The limits are pinned in the expected texts: nesting beyond 256 levels, more than 64
    // attributes on one element, and more than Max_Xml_File_Bytes bytes. The oversize file is made
    // exactly one byte over that constant.
    const Case cases[] = {
        {"deep nesting", content(test::Deeply_Nested_Xml("Conf_Settings", 45'000)),
         invalid + QStringLiteral("(line 1, column 783): elements are nested more than 256 deep"), true},
        {"many attributes", content(test::Wide_Row_Xml("Conf_Settings", 80'000)),
         invalid + QStringLiteral("(line 1, column 16): an element has more than 64 attributes"), true},
        {"oversize", [](const QString& p) { test::Make_Sized_File(p, Max_Xml_File_Bytes + 1); },
         unreadable +
             QStringLiteral("it is larger than 8388608 bytes, more than any file of its kind can be."),
         false},
        {"named pipe", [](const QString& p) { test::Make_Fifo(p); },
         unreadable + QStringLiteral("it is a named pipe, not a regular file."), false},
        {"link to a named pipe", [&](const QString& p) { test::Make_Symlink(fifo, p); },
         unreadable + QStringLiteral("it is a symbolic link to a named pipe (%2), not a regular file."),
         false},
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); },
         unreadable + QStringLiteral("it is a folder, not a regular file."), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Quillan.xml"));
        const QString copy = dir.filePath(QStringLiteral("Quillan.xml.bad"));
        c.Make(path);
        Application_State state;
        state.Exe_Path = dir.path();
        state.Project_Name = QStringLiteral("stale");
        // The notice shows paths with native separators, so the expectation converts them the same
        // way. Only the link case has a second placeholder, which is filled with the pipe's path.
        QString problem = c.Problem.arg(QDir::toNativeSeparators(path));
        if (problem.contains(u"%2")) {
            problem = problem.arg(QDir::toNativeSeparators(fifo));
        }
        // The notice ends either with where the copy went or with the promise that the file is
        // rewritten when the program closes.
        const QString ending =
            c.Kept ? QStringLiteral("A copy of the file was kept as %1.").arg(QDir::toNativeSeparators(copy))
                   : QStringLiteral("The file will be replaced when the program closes.");
        // The whole notice is compared, so any change of wording, spacing or the blank line
        // between the problem and the fallback fails here.
        EXPECT_EQ(Load_Settings(state),
                  problem + QStringLiteral("\n\nThe default settings are used. ") + ending);
        // The stale project name set above must be gone, because every value is reset to its
        // default.
        Expect_Values(state, Defaults, c.Name);
        EXPECT_EQ(QFileInfo::exists(copy), c.Kept);
    }
}

TEST(Settings_File, Writes_Every_Value_In_Fixed_Order_And_Reads_It_Back) {
    QTemporaryDir dir;
    Application_State state;
    state.Exe_Path = dir.path();
    // On a fresh state the save writes the defaults on one line with a trailing newline: an empty
    // project name becomes a self-closing element and each flag is written as 0 or 1.
    Save_Setting(state);
    EXPECT_EQ(
        test::Read_Test_File(dir.filePath(QStringLiteral("Quillan.xml"))).toStdString(),
        std::string("<Conf_Settings><lastproj><projectname/></lastproj>"
                    "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                    "<lastlang><language>English</language></lastlang>"
                    "<lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update>"
                    "<enable_jump_field_tables>0</enable_jump_field_tables>"
                    "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>\n"));

    // Markup characters, quotes and a non-ASCII letter in the name must survive escaping and
    // encoding on the way out and back.
    state.Project_Name = QStringLiteral("Nave <1> & \"2\" è");
    state.Last_IP_Address = QStringLiteral("10.1.2.3");
    state.Language_Name = QStringLiteral("Italiano");
    state.Enable_Internet = true;
    state.Enable_Update = false;
    state.Enable_Jump_Field_Tables = true;
    state.Double_Click_Auto_Size = true;
    Save_Setting(state);
    const Settings_Values written = Values_Of(state);
    Application_State read;
    read.Exe_Path = dir.path();
    // A freshly saved file loads with an empty notice into a second state, which must then match
    // every written value.
    EXPECT_EQ(Load_Settings(read), QString());
    Expect_Values(read, written, "round trip");
}

TEST(Settings_File, Start_Up_Prepares_Folders_Identity_And_Remembered_Project) {
    struct Case {
        const char* Name;
        const char* Remembered;
        bool Folder_Exists;
        bool Active;
    };
    // A project becomes active only when its folder exists under PROJECTS. A name that climbs out
    // of PROJECTS with .. is not activated, yet in every case the remembered name itself stays in
    // Project_Name.
    const Case cases[] = {
        {"no project", "", false, false},
        {"remembered and present", "Boat", true, true},
        {"remembered folder gone", "Boat", false, false},
        {"remembered name leaving PROJECTS", "../MASTER", false, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        // Exe_Path is a subfolder of the temporary folder, so the folders that start-up creates
        // can be checked beside the settings file.
        const QString exe = dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(exe);
        if (c.Folder_Exists) {
            QDir().mkpath(exe + QStringLiteral("/PROJECTS/") + QString::fromUtf8(c.Remembered));
        }
        Application_State setup;
        setup.Exe_Path = exe;
        setup.Project_Name = QString::fromUtf8(c.Remembered);
        setup.Language_Name = QStringLiteral("Klingon"); // no such language file
        // The settings are saved from this first state; Start_Application then reads them into a
        // second, empty state.
        Save_Setting(setup);

        Application_State state;
        // An empty return means start-up raised no notice.
        EXPECT_EQ(Start_Application(state, exe), QString()) << c.Name;
        for (const char* folder : {"MASTER", "PROJECTS", "LANGUAGE"}) {
            EXPECT_TRUE(QFileInfo(exe + u'/' + QString::fromUtf8(folder)).isDir()) << c.Name << folder;
        }
        EXPECT_EQ(state.Master_Path, exe + QStringLiteral("/MASTER"));
        EXPECT_EQ(state.SW_Title, u"Velmora - Configurator KR40217 - NMEA 2000 / MQTT ");
        EXPECT_EQ(state.SW_Code, u"KR40217");
        EXPECT_EQ(state.SW_Desc, u"NMEA 2000 / MQTT - Converter");
        // The language falls back to English because the LANGUAGE folder holds no file for the
        // remembered one.
        EXPECT_EQ(state.Language_Name, u"English") << c.Name;
        // Start-up sets Update_Read_Back in every case.
        EXPECT_TRUE(state.Update_Read_Back);
        EXPECT_EQ(state.Project_Name, QString::fromUtf8(c.Remembered)) << c.Name;
        // For an active project, Project_Path is its folder and ParGen_File is ParGen.xml inside
        // it; otherwise both stay empty.
        if (c.Active) {
            EXPECT_EQ(state.Project_Path, exe + QStringLiteral("/PROJECTS/Boat")) << c.Name;
            EXPECT_EQ(state.ParGen_File, exe + QStringLiteral("/PROJECTS/Boat/ParGen.xml")) << c.Name;
        } else {
            EXPECT_EQ(state.Project_Path, QString()) << c.Name;
            EXPECT_EQ(state.ParGen_File, QString()) << c.Name;
        }
    }
}

TEST(Settings_File, Start_Up_Survives_A_Broken_Settings_File_And_Keeps_The_Language_Of_A_Present_File) {
    QTemporaryDir dir;
    // An empty .lng file is enough: only the file's presence decides that the remembered language
    // is kept.
    test::Write_Test_File(dir.filePath(QStringLiteral("LANGUAGE/Italiano.lng")), "");
    test::Write_Test_File(
        dir.filePath(QStringLiteral("Quillan.xml")),
        "<Conf_Settings><lastlang><language>Italiano</language></lastlang></Conf_Settings>");
    Application_State state;
    EXPECT_EQ(Start_Application(state, dir.path()), QString());
    EXPECT_EQ(state.Language_Name, u"Italiano");

    // The broken file yields a non-empty notice, and the defaults return, English included, even
    // though Italiano.lng is still present.
    test::Write_Test_File(dir.filePath(QStringLiteral("Quillan.xml")), "<<<");
    Application_State broken;
    EXPECT_FALSE(Start_Application(broken, dir.path()).isEmpty());
    EXPECT_EQ(broken.Language_Name, u"English");
    EXPECT_EQ(broken.Last_IP_Address, u"192.168.2.205");
}

} // namespace
} // namespace quillan
