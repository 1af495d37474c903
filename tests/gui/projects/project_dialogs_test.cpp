/*
 * Drives the New Configuration and Open Configuration dialogs from the main window's buttons, keys
 * and mouse. It checks the dialogs' layout and texts, the error boxes recorded for refused names,
 * the project folders left on disk, the shared State and the main window's two project labels.
 * Each test creates its folders under Projects_Path before Start, because the open dialog lists
 * folders from disk. The Create helper makes a project through the dialog. One test instead calls
 * Open_Project directly, which sets the active project without any dialog.
 */
#include "core/projects/project_folders.h"
#include "support/gui_fixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>

namespace quillan::test {
namespace {

// Adds shortcuts to the two controls the tests type into. Each one looks its control up by object
// name inside the dialog that Windows holds.
class Project_Dialogs : public Gui_Fixture {
protected:
    QLineEdit* Name_Edit() const { return Control<QLineEdit>(Windows.New_Project, "E_New_Proj"); }
    QListWidget* List() const { return Control<QListWidget>(Windows.Open_Conf, "ListBox1"); }

    // Step 1, New Configuration: types the name and presses Enter.
    void Create(const QString& name) {
        Click(Button("Btn_New"));
        // In a void helper a failed ASSERT only leaves the helper, so the calling test keeps
        // running after a dialog that never opened.
        ASSERT_TRUE(Windows.New_Project->isVisible());
        QTest::keyClicks(Name_Edit(), name);
        // Enter confirms the name without a click on Btn_OK. Tests that use this helper expect the
        // dialog to close and the project to become active.
        QTest::keyClick(Name_Edit(), Qt::Key_Return);
    }
};

TEST_F(Project_Dialogs, New_Configuration_Opens_Modal_At_Fixed_Size_With_Its_Table_Texts) {
    Start();
    Click(Button("Btn_New"));
    TFNew_Project* dialog = Windows.New_Project;
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->size(), QSize(331, 162));
    // Equal minimum and maximum sizes mean the dialog cannot be resized away from 331 by 162.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    EXPECT_EQ(dialog->windowTitle(), u"Create New Configuration");
    EXPECT_EQ(Control<QLabel>(dialog, "L_SW_Code")->text(), u"KR40217");
    EXPECT_EQ(Control<QLabel>(dialog, "L_SW_Desc")->text(), Text(101));
    EXPECT_EQ(Control<QLabel>(dialog, "Label1")->text(), Text(102));
    EXPECT_EQ(Name_Edit()->toolTip(), Text(108));
    EXPECT_EQ(Control<QAbstractButton>(dialog, "Btn_OK")->text(), Text(103));
    EXPECT_EQ(Control<QAbstractButton>(dialog, "Btn_OK")->toolTip(), Text(109));
    EXPECT_EQ(Control<QAbstractButton>(dialog, "Btn_Cancel")->text(), Text(104));
    EXPECT_EQ(Control<QAbstractButton>(dialog, "Btn_Cancel")->toolTip(), Text(110));
    // Saves a screenshot only when the variable is set and non-empty. Otherwise the test writes no
    // file.
    if (const QString folder = qEnvironmentVariable("QUILLAN_SCREENSHOT_DIR"); !folder.isEmpty()) {
        dialog->grab().save(folder + QStringLiteral("/new_project.png"));
    }
}

TEST_F(Project_Dialogs, New_Configuration_Refuses_Bad_Names_And_Stays_Open) {
    // Boat exists before Start, so the name Boat gets the already-exists message rather than the
    // general one.
    QDir().mkpath(Projects_Path() + QStringLiteral("/Boat"));
    Start();
    struct Case {
        QString Name;
        QString Expected; // the message as the user reads it
    };
    // The cases are an empty name, an existing folder, a name with a path separator, and the
    // parent reference. The empty-name message spells Project with a capital letter, and the
    // comparison is exact.
    const Case cases[] = {
        {QString(), u"Error! Name Project is not valid"_qs},
        {u"Boat"_qs, u"Error! Name project is not valid because directory already exists"_qs},
        {u"Boat/x"_qs, u"Error! Name project is not valid"_qs},
        {u".."_qs, u"Error! Name project is not valid"_qs},
    };
    Click(Button("Btn_New"));
    // One dialog session serves all cases, because each refusal must leave the dialog open. The
    // recorded boxes and the field are cleared so each case sees only its own message.
    for (const Case& c : cases) {
        Messages.Boxes.clear();
        Name_Edit()->clear();
        QTest::keyClicks(Name_Edit(), c.Name);
        Click(Control(Windows.New_Project, "Btn_OK"));
        EXPECT_EQ(Messages.Errors(), QStringList{c.Expected}) << c.Name.toStdString();
        // The error box is parented to the dialog, not to the main window.
        EXPECT_EQ(Messages.Boxes.front().Parent, Windows.New_Project);
        EXPECT_TRUE(Windows.New_Project->isVisible()) << c.Name.toStdString();
        EXPECT_EQ(State.Project_Path, QString());
    }
    EXPECT_EQ(Label_Text("L_Name_Conf"), Text(9));
    // Only Boat remains at the top level, so no refused name added a folder there.
    EXPECT_EQ(QDir(Projects_Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"Boat"_qs});
}

TEST_F(Project_Dialogs, New_Configuration_Makes_The_Project_Active) {
    Start();
    Create(QStringLiteral("Yacht 1"));
    EXPECT_FALSE(Windows.New_Project->isVisible());
    EXPECT_TRUE(Messages.Boxes.empty());
    // Creating a project also makes a bin subfolder inside its folder.
    EXPECT_TRUE(QFileInfo(Projects_Path() + QStringLiteral("/Yacht 1/bin")).isDir());
    EXPECT_EQ(State.Project_Path, Projects_Path() + QStringLiteral("/Yacht 1"));
    // Per-project files are placed in the project folder; for example, the folder Yacht 1 gives
    // Yacht 1/MQTT_Set_Topic.xml.
    EXPECT_EQ(State.MQTT_Set_Topic_File, Projects_Path() + QStringLiteral("/Yacht 1/MQTT_Set_Topic.xml"));
    EXPECT_EQ(Label_Text("L_Name_Conf"), u"Opened Configuration of the Converter : ");
    EXPECT_EQ(Label_Text("L_Name_Conf_L2"), u"Yacht 1");

    // The same name again: refused, the active project stays; the field starts empty each time.
    Click(Button("Btn_New"));
    EXPECT_EQ(Name_Edit()->text(), QString());
    EXPECT_EQ(Windows.New_Project->focusWidget(), Name_Edit());
    QTest::keyClicks(Name_Edit(), QStringLiteral("Yacht 1"));
    QTest::keyClick(Name_Edit(), Qt::Key_Return);
    EXPECT_EQ(Messages.Errors(), QStringList{Text(106)});
    // Escape closes the dialog after the refusal and leaves the active project as it was.
    QTest::keyClick(Name_Edit(), Qt::Key_Escape);
    EXPECT_FALSE(Windows.New_Project->isVisible());
    EXPECT_EQ(State.Project_Name, u"Yacht 1");

    // A name differing only in letter case is another folder on this file system.
    Messages.Boxes.clear();
    Create(QStringLiteral("yacht 1"));
    EXPECT_TRUE(Messages.Boxes.empty());
    EXPECT_EQ(Label_Text("L_Name_Conf_L2"), u"yacht 1");
}

TEST_F(Project_Dialogs, Cancel_Changes_Nothing) {
    Start();
    Click(Button("Btn_New"));
    // Text typed before Cancel must not create the folder.
    QTest::keyClicks(Name_Edit(), QStringLiteral("Never"));
    Click(Control(Windows.New_Project, "Btn_Cancel"));
    EXPECT_FALSE(Windows.New_Project->isVisible());
    EXPECT_FALSE(QFileInfo::exists(Projects_Path() + QStringLiteral("/Never")));

    // A folder is made so the open dialog has a list to dismiss.
    QDir().mkpath(Projects_Path() + QStringLiteral("/Other"));
    Click(Button("Btn_Open"));
    // Escape on the list closes the open dialog without choosing a project.
    QTest::keyClick(List(), Qt::Key_Escape);
    EXPECT_FALSE(Windows.Open_Conf->isVisible());
    EXPECT_EQ(State.Project_Path, QString());
    EXPECT_EQ(State.Project_Name, QString());
    EXPECT_EQ(Label_Text("L_Name_Conf"), Text(9));
}

TEST_F(Project_Dialogs, Open_Configuration_Preselects_The_Active_Project_Ignoring_Letter_Case) {
    // notes.txt and .hidden are added so the list is seen to hold only visible folders.
    for (const char* name : {"Alpha", "boat", "Zulu"}) {
        QDir().mkpath(Projects_Path() + u'/' + QString::fromUtf8(name));
    }
    test::Write_Test_File(Projects_Path() + QStringLiteral("/notes.txt"), "not a project");
    QDir().mkpath(Projects_Path() + QStringLiteral("/.hidden"));
    Start();
    // The active project is given as BOAT while the folder is spelled boat, so the preselection
    // must compare without regard to letter case.
    Open_Project(State, QStringLiteral("BOAT"));
    Click(Button("Btn_Open"));
    TFOpenConf* dialog = Windows.Open_Conf;
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), Text(200));
    EXPECT_EQ(Control<QLabel>(dialog, "L_SW_Desc")->text(), Text(201));
    EXPECT_EQ(List()->toolTip(), Text(205));
    QStringList listed;
    for (int row = 0; row < List()->count(); ++row) {
        listed.append(List()->item(row)->text());
    }
    // The dialog keeps the order that List_Projects returns. The plain sort that follows compares
    // character codes, so Zulu comes before boat because Z is below b.
    EXPECT_EQ(listed, List_Projects(Projects_Path()));
    listed.sort();
    EXPECT_EQ(listed, (QStringList{u"Alpha"_qs, u"Zulu"_qs, u"boat"_qs}));
    ASSERT_NE(List()->currentItem(), nullptr);
    EXPECT_EQ(List()->currentItem()->text(), u"boat");
    EXPECT_EQ(dialog->Name_Conf(), u"boat");
    if (const QString folder = qEnvironmentVariable("QUILLAN_SCREENSHOT_DIR"); !folder.isEmpty()) {
        dialog->grab().save(folder + QStringLiteral("/open_conf.png"));
    }

    // Return on the list confirms the choice. The folder's own spelling, boat, becomes the project
    // name.
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(State.Project_Name, u"boat");
    EXPECT_EQ(State.Project_Path, Projects_Path() + QStringLiteral("/boat"));
    EXPECT_EQ(Label_Text("L_Name_Conf"), Text(11));
    EXPECT_EQ(Label_Text("L_Name_Conf_L2"), u"boat");
}

TEST_F(Project_Dialogs, Open_Configuration_Without_Project_Preselects_The_First_Entry_And_Follows_Selection) {
    for (const char* name : {"One", "Two", "Three"}) {
        QDir().mkpath(Projects_Path() + u'/' + QString::fromUtf8(name));
    }
    Start();
    Click(Button("Btn_Open"));
    const QStringList listed = List_Projects(Projects_Path());
    // With no active project, the first row is current whatever order List_Projects gives.
    EXPECT_EQ(Windows.Open_Conf->Name_Conf(), listed[0]);
    EXPECT_EQ(List()->currentRow(), 0);

    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(Windows.Open_Conf->Name_Conf(), listed[1]);
    const QRect last = List()->visualItemRect(List()->item(2));
    // visualItemRect is in viewport coordinates, so the click goes to the viewport at the centre
    // of the third row.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, last.center());
    EXPECT_EQ(Windows.Open_Conf->Name_Conf(), listed[2]);
    Click(Control(Windows.Open_Conf, "Btn_OK"));
    EXPECT_EQ(State.Project_Name, listed[2]);

    // The list grows with the window.
    Click(Button("Btn_Open"));
    const QSize before = List()->size();
    Windows.Open_Conf->resize(Windows.Open_Conf->size() + QSize(100, 80));
    // Posted layout events are delivered before measuring. The list must take all 100 extra pixels
    // of width and 80 of height.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(List()->size(), before + QSize(100, 80));
}

TEST_F(Project_Dialogs, Open_Configuration_With_No_Projects_Leaves_No_Project_Active) {
    Start();
    Create(QStringLiteral("Temp"));
    ASSERT_FALSE(State.Project_Path.isEmpty());
    // The active project's folder is deleted, so the open dialog finds nothing to list.
    QDir(Projects_Path() + QStringLiteral("/Temp")).removeRecursively();

    Click(Button("Btn_Open"));
    EXPECT_EQ(Windows.Open_Conf->size(), QSize(377, 351));
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(Windows.Open_Conf->Name_Conf(), QString());
    // OK on an empty list clears the active project, even though Temp was active.
    Click(Control(Windows.Open_Conf, "Btn_OK"));
    EXPECT_EQ(State.Project_Path, QString());
    EXPECT_EQ(Label_Text("L_Name_Conf"), Text(9));
    EXPECT_EQ(Label_Text("L_Name_Conf_L2"), Text(10));
    // A step button now refuses, because no project is active.
    Click(Button("Btn_Prm_Gen"));
    EXPECT_EQ(Messages.Errors(), QStringList{u"Error! Project not Valid"_qs});
}

} // namespace
} // namespace quillan::test
