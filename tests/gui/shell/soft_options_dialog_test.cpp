/*
 * Drives the options dialog and the about box through Gui_Fixture: the main window's header
 * buttons, the language pages, the internet and update check boxes, and the manual version check.
 * Soft_Options adds helpers that write .lng files and 48x48 flags into the program's LANGUAGE
 * folder and find the six language slots by the names L_L1 to L_L6 and I_L1 to I_L6. Each test
 * prepares its files or settings first, then calls Start(), then opens the dialog with Btn_Opz, so
 * the dialog reads what was prepared. Settings_File reads Quillan.xml back to check what OK or
 * closing the main window wrote.
 */
#include "core/shell/version_check.h"
#include "gui/shell/about_dialog.h"
#include "gui/shell/soft_options_dialog.h"
#include "support/gui_fixture.h"
#include "support/local_http_server.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace quillan::test {
namespace {

class Soft_Options : public Gui_Fixture {
protected:
    QString Language_Path() const { return Exe_Path + QStringLiteral("/LANGUAGE"); }

    // A language file that names the options dialog and the main window's first step in its language.
    void Write_Language(const QString& name, bool with_flag = false) {
        // Entries STR300, STR15 and STR304 come back in the tests as the dialog's title, Btn_New's
        // text and L_Sel_Lang, with %1 replaced by the language name; the character after "Chosen:
        // " is what the dialog turns into the chosen name, as the test expecting "Chosen: Testish"
        // shows.
        Write_Test_File(
            Language_Path() + u'/' + name + QStringLiteral(".lng"),
            QByteArrayLiteral("\xEF\xBB\xBF") +
                QStringLiteral("STR300 =Options %1\r\nSTR15 =New %1\r\nSTR304 =Chosen: \u00B6\r\n")
                    .arg(name)
                    .toUtf8());
        // Only languages asked for get their own flag; the rest show DefaultFlag.bmp, or no flag
        // when that file is absent.
        if (with_flag) {
            Write_Flag(name + QStringLiteral(".bmp"), Qt::red);
        }
    }
    void Write_Flag(const QString& file_name, Qt::GlobalColor colour) {
        QImage flag(48, 48, QImage::Format_RGB32);
        flag.fill(colour);
        // A failing ASSERT here returns from Write_Flag only; the calling test goes on running.
        ASSERT_TRUE(QDir().mkpath(Language_Path()));
        ASSERT_TRUE(flag.save(Language_Path() + u'/' + file_name, "BMP"));
    }

    TFSoftOptions* Options() const { return Windows.Soft_Options; }
    template <typename Widget = QWidget> Widget* Option(const char* name) const {
        return Control<Widget>(Options(), name);
    }
    QLabel* Slot_Name(int slot) const {
        // Slot 3 gives the object name "L_L3"; slots are numbered from 1.
        return Option<QLabel>(QByteArray("L_L" + QByteArray::number(slot)).constData());
    }
    QLabel* Slot_Flag(int slot) const {
        return Option<QLabel>(QByteArray("I_L" + QByteArray::number(slot)).constData());
    }
    QStringList Shown_Names() const {
        QStringList names;
        // Six slots per page; only visible ones count, so a last page with fewer languages lists
        // fewer names.
        for (int slot = 1; slot <= 6; ++slot) {
            if (Slot_Name(slot)->isVisible()) {
                names.append(Slot_Name(slot)->text());
            }
        }
        return names;
    }
    QString Settings_File() const {
        return QString::fromUtf8(Read_Test_File(Exe_Path + QStringLiteral("/Quillan.xml")));
    }
};

TEST_F(Soft_Options, Header_Buttons_Open_The_About_Box_And_The_Options_Whose_OK_Stores_And_Writes_At_Once) {
    Start();
    Click(Button("Btn_Info"));
    TFAbout* about = Windows.About;
    ASSERT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isModal());
    EXPECT_EQ(about->windowTitle(), u"About...");
    EXPECT_EQ(about->size(), QSize(425, 148));
    const std::pair<const char*, const char*> fixed_texts[] = {
        {"Label1", "Software Quillan "},  {"Label2", "NMEA 2000 / MQTT - Converter"},
        {"Label6", "Software Code : "},   {"Label9", "KR40217"},
        {"Label3", "Version :"},          {"Label10", "1.000"},
        {"Label8", "Document Code :"},    {"Label12", "DK40217"},
        {"Label4", "www.velmora.example"}};
    // Each pair is an object name and the exact text its label must show.
    for (const auto& [name, text] : fixed_texts) {
        EXPECT_EQ(Control<QLabel>(about, name)->text(), QString::fromUtf8(text)) << name;
    }
    // The link label and the image both open the same home page, each click adding one entry to
    // Opened_Urls.
    Click(Control(about, "Label4"));
    Click(Control(about, "Image2"));
    const QUrl home(u"http://www.velmora.example/HOME/default.asp?frompg=KR40217"_qs);
    EXPECT_EQ(Opened_Urls, (QList<QUrl>{home, home}));
    Click(Control(about, "LbButton1"));
    EXPECT_FALSE(about->isVisible());

    Click(Button("Btn_Opz"));
    ASSERT_TRUE(Options()->isVisible());
    EXPECT_EQ(Options()->size(), QSize(509, 373));
    EXPECT_EQ(Option<QTabWidget>("PC_Options")->currentWidget(), Option("TS_Language"));
    auto* pages = Option<QTabWidget>("PC_Options");
    pages->setCurrentWidget(Option("TS_Con_Options"));
    Click(Option("CB_En_Con"));
    Click(Option("CB_Update"));
    pages->setCurrentWidget(Option("TS_Soft_Settings"));
    Click(Option("CB_Soft_Set_Jump_Table"));
    Click(Option("CB_DoubleClick_Auto_Size"));
    // OK stores the four marks in State and writes Quillan.xml at once, while the program keeps
    // running.
    Click(Option("Btn_OK"));
    EXPECT_FALSE(Options()->isVisible());
    EXPECT_TRUE(State.Enable_Internet && State.Enable_Update && State.Enable_Jump_Field_Tables &&
                State.Double_Click_Auto_Size);
    const QString settings = Settings_File();
    for (const char* element :
         {"enable_internet", "enable_update", "enable_jump_field_tables", "Double_Click_Auto_Size"}) {
        EXPECT_TRUE(settings.contains(QStringLiteral("<%1>1</%1>").arg(QString::fromUtf8(element))))
            << element;
    }
    // With internet and update enabled, OK leaves Timer_Update running at one minute.
    auto* timer = Control<QTimer>(Main(), "Timer_Update");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 60'000);
}

TEST_F(Soft_Options, Pages_Of_Six_Languages_With_Their_Flags) {
    // Seven languages fill one page of six and one more; only Alpha, by its first letter, gets its
    // own red flag, the others fall back to the blue DefaultFlag.bmp.
    for (const char* name : {"Alpha", "bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf"}) {
        Write_Language(QString::fromUtf8(name), name[0] == 'A');
    }
    Write_Flag(QStringLiteral("DefaultFlag.bmp"), Qt::blue);
    // Neither a read-only file, nor a folder, nor another suffix is a language.
    Write_Language(QStringLiteral("Locked"));
    // Read and group-read only, no write permission: a file the program cannot write is not
    // offered as a language.
    QFile::setPermissions(Language_Path() + QStringLiteral("/Locked.lng"),
                          QFile::ReadOwner | QFile::ReadGroup);
    ASSERT_TRUE(QDir().mkpath(Language_Path() + QStringLiteral("/Folder.lng")));
#ifdef Q_OS_UNIX
    // A pipe would block whoever reads it.
    ASSERT_EQ(mkfifo(QFile::encodeName(Language_Path() + QStringLiteral("/Pipe.lng")).constData(), 0644), 0);
#endif
    // Wrong suffix: it stays out even though its content looks like a language file.
    Write_Test_File(Language_Path() + QStringLiteral("/Notes.txt"), "STR0 =x");
    Start();
    Click(Button("Btn_Opz"));

    // Lowercase bravo sits between Alpha and Charlie, so the list is not ordered with capitals
    // first; Locked, Folder, Pipe and Notes are absent.
    EXPECT_EQ(Options()->SL_Languages(),
              QStringList({u"Alpha.lng"_qs, u"bravo.lng"_qs, u"Charlie.lng"_qs, u"Delta.lng"_qs,
                           u"Echo.lng"_qs, u"Foxtrot.lng"_qs, u"Golf.lng"_qs}));
    EXPECT_EQ(Shown_Names(),
              QStringList({u"Alpha"_qs, u"bravo"_qs, u"Charlie"_qs, u"Delta"_qs, u"Echo"_qs, u"Foxtrot"_qs}));
    // Seven languages over six slots round up to two pages.
    EXPECT_EQ(Option<QLabel>("L_Page_Lang")->text(), u"Page 1 / 2");
    EXPECT_EQ(Option<QLabel>("L_Sel_Lang")->text(), u"Selected Language : English");
    EXPECT_FALSE(Option("Btn_Prev")->isVisible());
    EXPECT_TRUE(Option("Btn_Next")->isVisible());
    // The centre pixel of the 48x48 flag identifies which image the slot shows.
    EXPECT_EQ(Slot_Flag(1)->pixmap().toImage().pixelColor(24, 24), QColor(Qt::red));  // its own flag
    EXPECT_EQ(Slot_Flag(2)->pixmap().toImage().pixelColor(24, 24), QColor(Qt::blue)); // DefaultFlag.bmp
    EXPECT_EQ(Slot_Flag(1)->geometry(), QRect(24, 40, 48, 48));
    EXPECT_EQ(Slot_Name(4)->pos(), QPoint(310, 56));

    Click(Option("Btn_Next"));
    EXPECT_EQ(Options()->Show_Page(), 2);
    EXPECT_EQ(Shown_Names(), QStringList{u"Golf"_qs});
    // Page 2 holds only Golf in slot 1, so slot 2's flag is hidden along with its name.
    EXPECT_FALSE(Slot_Flag(2)->isVisible());
    EXPECT_EQ(Option<QLabel>("L_Page_Lang")->text(), u"Page 2 / 2");
    EXPECT_TRUE(Option("Btn_Prev")->isVisible());
    EXPECT_FALSE(Option("Btn_Next")->isVisible());
    Click(Option("Btn_Prev"));
    EXPECT_EQ(Options()->Show_Page(), 1);
    Click(Option("Btn_Cancel"));

    // Six languages: one page, no paging; without DefaultFlag.bmp a flagless language keeps its name only.
    QFile::remove(Language_Path() + QStringLiteral("/Golf.lng"));
    QFile::remove(Language_Path() + QStringLiteral("/DefaultFlag.bmp"));
    Click(Button("Btn_Opz"));
    EXPECT_EQ(Shown_Names().size(), 6);
    EXPECT_EQ(Option<QLabel>("L_Page_Lang")->text(), u"Page 1 / 1");
    EXPECT_FALSE(Option("Btn_Prev")->isVisible());
    EXPECT_FALSE(Option("Btn_Next")->isVisible());
    EXPECT_TRUE(Slot_Flag(1)->isVisible());
    EXPECT_FALSE(Slot_Flag(2)->isVisible());
    // The name stays on show although the slot has no flag to display.
    EXPECT_TRUE(Slot_Name(2)->isVisible());
    Click(Option("Btn_Cancel"));

    // No language at all: page 1 of 0, nothing to choose.
    for (const QString& file : QDir(Language_Path()).entryList({QStringLiteral("*.lng")}, QDir::Files)) {
        // Locked.lng was left read-only, so write permission is restored first for QFile::remove
        // to succeed.
        QFile::setPermissions(Language_Path() + u'/' + file, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(Language_Path() + u'/' + file);
    }
    Click(Button("Btn_Opz"));
    EXPECT_TRUE(Shown_Names().isEmpty());
    // With no languages there are zero pages, while the shown page number stays 1.
    EXPECT_EQ(Option<QLabel>("L_Page_Lang")->text(), u"Page 1 / 0");
}

TEST_F(Soft_Options, A_Chosen_Language_Shows_At_Once_And_Only_OK_Makes_It_The_Setting) {
    Write_Language(QStringLiteral("Testish"));
    Start();
    Click(Button("Btn_Opz"));

    // Answers are used in order: the first question is answered no, the second yes.
    Messages.Answers = {false, true};
    Click(Slot_Name(1));
    // After the no, the main window keeps its English text.
    EXPECT_EQ(Button("Btn_New")->text(), u"New Configuration");
    Click(Slot_Name(1));
    EXPECT_EQ(Messages.Texts(Recording_Message_Box::Kind::Question),
              QStringList(2, u"Do you want to change the Language from English to Testish?"_qs));
    // Every window takes its texts anew, this dialog included.
    EXPECT_EQ(Button("Btn_New")->text(), u"New Testish");
    EXPECT_EQ(Options()->windowTitle(), u"Options Testish");
    EXPECT_EQ(Option<QLabel>("L_Sel_Lang")->text(), u"Chosen: Testish");
    // Choosing only re-texts the windows; the stored setting changes on OK alone.
    EXPECT_EQ(State.Language_Name, u"English");

    Click(Option("Btn_Cancel"));
    EXPECT_EQ(State.Language_Name, u"English");
    EXPECT_EQ(Button("Btn_New")->text(), u"New Testish"); // shown until the program ends
    // Closing the main window writes the settings, still with English as the language.
    Main()->close();
    EXPECT_TRUE(Settings_File().contains(u"<language>English</language>"_qs));

    // Keyboard: Space on a focused name chooses it too; OK then stores it.
    Main()->show();
    Click(Button("Btn_Opz"));
    Messages.Answers = {true};
    Slot_Name(1)->setFocus();
    // Space on the focused name label chooses it like a click, using the single yes answer.
    QTest::keyClick(Slot_Name(1), Qt::Key_Space);
    Click(Option("Btn_OK"));
    EXPECT_EQ(State.Language_Name, u"Testish");
    EXPECT_TRUE(Settings_File().contains(u"<language>Testish</language>"_qs));
}

TEST_F(Soft_Options, Unchecking_Internet_Keeps_The_Update_Mark_And_OK_Stores_It_With_The_Timer_Off) {
    // Both marks start on, so Timer_Update is already running when the windows are built.
    Write_Settings("<Conf_Settings><lastinternet><enable_internet>1</enable_internet><enable_update>1"
                   "</enable_update></lastinternet></Conf_Settings>");
    Start();
    auto* timer = Control<QTimer>(Main(), "Timer_Update");
    ASSERT_TRUE(timer->isActive());
    Click(Button("Btn_Opz"));
    auto* update = Option<QCheckBox>("CB_Update");
    EXPECT_TRUE(update->isEnabled());
    EXPECT_TRUE(Option("Btn_Check_Update")->isEnabled());

    Option<QTabWidget>("PC_Options")->setCurrentWidget(Option("TS_Con_Options"));
    // Unchecking internet disables the update box and the check button but keeps the update mark.
    Click(Option("CB_En_Con"));
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(update->isChecked());
    EXPECT_FALSE(Option("Btn_Check_Update")->isEnabled());
    Click(Option("CB_En_Con"));
    // With internet back on, clearing the update mark still leaves the check button disabled,
    // since checking needs both marks.
    Click(update);
    EXPECT_TRUE(update->isEnabled());
    EXPECT_FALSE(Option("Btn_Check_Update")->isEnabled());
    Click(update);
    // Ends with internet off and update on, the state OK must store.
    Click(Option("CB_En_Con"));

    Click(Option("Btn_OK"));
    EXPECT_FALSE(State.Enable_Internet);
    EXPECT_TRUE(State.Enable_Update);
    // Both elements are written side by side, with the update mark kept as 1.
    EXPECT_TRUE(Settings_File().contains(u"<enable_internet>0</enable_internet><enable_update>1"_qs));
    EXPECT_FALSE(timer->isActive());
}

TEST_F(Soft_Options, Manual_Check_Keeps_The_Dialog_Busy_Then_Shows_The_Result) {
    Write_Settings("<Conf_Settings><lastinternet><enable_internet>1</enable_internet><enable_update>1"
                   "</enable_update></lastinternet></Conf_Settings>");
    Start();
    Click(Button("Btn_Opz"));
    Option<QTabWidget>("PC_Options")->setCurrentWidget(Option("TS_Con_Options"));
    auto* check = Option<QPushButton>("Btn_Check_Update");
    auto* result = Option<QLabel>("LL_Check_Update");
    EXPECT_FALSE(result->isVisible());

    int checks = 0;
    bool answer = true;
    Options()->Set_Version_Check([&](std::function<void(bool)> done) {
        ++checks;
        // The answer comes later, from the event loop; meanwhile the dialog is busy.
        QTimer::singleShot(0, Options(), [&, done] {
            EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                     : Qt::ArrowCursor,
                      Qt::WaitCursor);
            EXPECT_FALSE(check->isEnabled());
            // A click while busy must not start a second check; checks stays 1 below.
            Click(check);
            // Closing while a check is pending is refused, so done still reaches an open dialog.
            Options()->reject(); // Escape or the close box
            EXPECT_TRUE(Options()->isVisible());
            done(answer);
        });
    });
    Click(check);
    EXPECT_EQ(checks, 1);
    // Once the answer arrives the override cursor is removed and the button enabled again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(check->isEnabled());
    EXPECT_TRUE(result->isVisible());
    EXPECT_TRUE(result->text().contains(Text(314)));
    EXPECT_TRUE(result->text().contains(u"http://www.velmora.example/Home/download/download.asp#GW40217"_qs));
    // Emitting the signal directly stands for the user clicking the link in the result text.
    emit result->linkActivated(u"http://www.velmora.example/Home/download/download.asp#GW40217"_qs);
    EXPECT_EQ(Opened_Urls.size(), 1);

    // A false answer replaces the whole result text with the no-update message.
    answer = false;
    Click(check);
    EXPECT_EQ(result->text(), u"No Update Available");

    // Through the real client against a server on this machine.
    Local_Http_Server server;
    // The served version is above the 1.000 the about box shows, so Check_Version reports a newer
    // one.
    server.Answer = "HTTP/1.0 200 OK\r\n\r\nVER. 1.001";
    Tcp_Http_Get http(QStringLiteral("127.0.0.1"), server.Port());
    Options()->Set_Version_Check([&http](std::function<void(bool)> done) { Check_Version(http, done); });
    Click(check);
    // One click sends exactly one request to the local server.
    EXPECT_EQ(server.Requests.size(), 1);
    EXPECT_TRUE(result->text().contains(Text(314)));
}

} // namespace
} // namespace quillan::test
