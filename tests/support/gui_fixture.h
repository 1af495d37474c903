/*
 * Gives each GUI test its own temporary folder whose app subfolder stands as the executable's
 * folder. A test may call Write_Settings, which has to come before Start, because Start creates
 * the windows from that folder. Clicked links go to Opened_Urls, and messages go to Messages.
 */
#pragma once

#include "core/shell/application_state.h"
#include "gui/projects/new_project_dialog.h"
#include "gui/projects/open_conf_dialog.h"
#include "gui/shell/about_dialog.h"
#include "gui/shell/application_windows.h"
#include "gui/shell/main_window.h"
#include "gui/shell/soft_options_dialog.h"
#include "support/recording_message_box.h"
#include "support/test_files.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace quillan::test {

// A configurator started from a fresh folder of its own, with the message boxes recorded and links
// collected instead of opened.
class Gui_Fixture : public testing::Test {
protected:
    // Stops the test when the temporary folder or the app folder cannot be made, so nothing writes
    // outside it.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Exe_Path = Dir.filePath(QStringLiteral("app"));
        ASSERT_TRUE(QDir().mkpath(Exe_Path));
    }

    // Writes the settings file the next start reads.
    void Write_Settings(const QByteArray& xml) {
        Write_Test_File(Exe_Path + QStringLiteral("/Quillan.xml"), xml);
    }

    // Replaces the main window's URL opener, so a clicked link is appended to Opened_Urls instead
    // of being opened.
    void Start() {
        Windows = Create_Application_Windows(State, Messages, Exe_Path);
        Main()->Set_Url_Opener([this](const QUrl& url) { Opened_Urls.append(url); });
        Main()->show();
    }

    TFQuillanFirmWare* Main() const { return Windows.Main.get(); }

    // When no child has that name and type, records a non-fatal failure naming it and returns
    // null.
    template <typename Widget = QWidget> Widget* Control(QWidget* window, const char* name) const {
        auto* control = window->findChild<Widget*>(QString::fromUtf8(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QAbstractButton* Button(const char* name) const { return Control<QAbstractButton>(Main(), name); }
    QString Label_Text(const char* name) const { return Control<QLabel>(Main(), name)->text(); }

    void Click(QWidget* widget) const {
        // Clicks in the middle of the widget's own rectangle.
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    QString Text(int entry) const { return State.Lang_Text[entry]; }
    QString Projects_Path() const { return Exe_Path + QStringLiteral("/PROJECTS"); }

    QTemporaryDir Dir;
    QString Exe_Path;
    Application_State State;
    Recording_Message_Box Messages;
    // Declared after State and Messages, so the windows are destroyed before the objects they were
    // created with.
    Application_Windows Windows;
    QList<QUrl> Opened_Urls;
};

} // namespace quillan::test
