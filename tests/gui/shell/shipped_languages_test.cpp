#include "core/base/text_trim.h"
#include "core/localisation/text_table.h"
#include "support/gui_fixture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace quillan::test {
namespace {

QString Shipped_Language_Path() {
    return QStringLiteral(QUILLAN_SOURCE_DIR "/src/app/LANGUAGE");
}

QStringList Shipped_Languages() {
    QStringList names;
    for (const QString& file :
         QDir(Shipped_Language_Path()).entryList({QStringLiteral("*.lng")}, QDir::Files)) {
        names.append(file.chopped(4));
    }
    return names;
}

TEST(Shipped_Languages, Each_Translates_The_Table_And_Has_Its_Flag) {
    const QStringList names = Shipped_Languages();
    for (const char* expected : {"Italiano", "Deutsch",
                                 "Fran\xC3\xA7"
                                 "ais",
                                 "Espa\xC3\xB1ol"}) {
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
    }
    const QDir folder(Shipped_Language_Path());
    const QImage default_flag(folder.filePath(QStringLiteral("DefaultFlag.bmp")));
    EXPECT_EQ(default_flag.size(), QSize(48, 48));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder.filePath(name + QStringLiteral(".lng"));
        EXPECT_TRUE(Read_Test_File(path).startsWith("\xEF\xBB\xBF")) << "UTF-8 with a byte-order mark";
        EXPECT_EQ(QImage(folder.filePath(name + QStringLiteral(".bmp"))).size(), QSize(48, 48));

        Text_Table table;
        table.Load_Lng_File(path);
        QList<int> outside_the_table;
        QList<int> blank;
        int translated = 0;
        for (int index = 0; index < Lang_Text_Count; ++index) {
            const bool english_has_text = !Trim_Blanks_And_Controls(English_Default_Text(index)).isEmpty();
            const QString& text = table[index];
            if (!english_has_text && text != English_Default_Text(index)) {
                outside_the_table.append(index);
            } else if (english_has_text && Trim_Blanks_And_Controls(text).isEmpty()) {
                blank.append(index);
            }
            translated += english_has_text && text != English_Default_Text(index) ? 1 : 0;
        }
        EXPECT_EQ(outside_the_table, QList<int>());
        EXPECT_EQ(blank, QList<int>());
        EXPECT_GT(translated, 300); // the file is a translation, not a copy of the English texts
    }
}

// Controls of the window whose text does not fit: wider than the control, or the control reaching past its
// parent.
QStringList Cut_Off_Texts(QWidget* window) {
    QStringList cut;
    const auto check = [&cut, window](QWidget* control, const QString& text) {
        if (text.isEmpty() || control->window() != window) { // the dialogs are the main window's children

            return;
        }
        const QWidget* parent = control->parentWidget();
        if (control->sizeHint().width() > control->width() ||
            (parent != nullptr && !parent->rect().contains(control->geometry()))) {
            cut.append(control->window()->objectName() + u'.' + control->objectName() +
                       QStringLiteral(" \"") + text + QStringLiteral("\" needs ") +
                       QString::number(control->sizeHint().width()) + QStringLiteral(" has ") +
                       QString::number(control->width()));
        }
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->wordWrap() && label->pixmap().isNull()) {
            check(label, label->text());
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        check(button, button->text());
    }
    // Nor may a shown control lie over another one beside it.
    QList<QWidget*> shown;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() == window && control->isVisible() &&
            (qobject_cast<QLabel*>(control) != nullptr ||
             qobject_cast<QAbstractButton*>(control) != nullptr)) {
            shown.append(control);
        }
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->parentWidget() == shown[j]->parentWidget() &&
                shown[i]->geometry().intersects(shown[j]->geometry())) {
                cut.append(shown[i]->objectName() + QStringLiteral(" lies over ") + shown[j]->objectName());
            }
        }
    }
    return cut;
}

TEST(Shipped_Languages, Every_Window_Re_Texted_In_Each_Language_Shows_Its_Texts_Whole) {
    QStringList languages = Shipped_Languages();
    languages.prepend(QStringLiteral("English"));
    for (const QString& language : languages) {
        SCOPED_TRACE(language.toStdString());
        QTemporaryDir dir;
        const QString exe_path = dir.path();
        // A project name as long as the frame can hold, and the version notice on show.
        if (!QDir().mkpath(exe_path + QStringLiteral("/LANGUAGE")) ||
            !QDir().mkpath(exe_path + QStringLiteral("/PROJECTS/Yacht_Aurora_Engine_Room_Instruments"))) {
            ADD_FAILURE() << "cannot make the folders beside the program";
            continue;
        }
        for (const QString& file : QDir(Shipped_Language_Path()).entryList(QDir::Files)) {
            QFile::copy(Shipped_Language_Path() + u'/' + file,
                        exe_path + QStringLiteral("/LANGUAGE/") + file);
        }
        Write_Test_File(
            exe_path + QStringLiteral("/Quillan.xml"),
            QStringLiteral("<Conf_Settings><lastproj><projectname>Yacht_Aurora_Engine_Room_Instruments"
                           "</projectname></lastproj><lastlang><language>%1</language></lastlang>"
                           "</Conf_Settings>")
                .arg(language)
                .toUtf8());
        Application_State state;
        Recording_Message_Box messages;
        const Application_Windows windows = Create_Application_Windows(state, messages, exe_path);
        EXPECT_EQ(state.Language_Name, language);
        const auto newer = [](std::function<void(bool)> done) { done(true); };
        windows.Main->Set_Version_Check(newer);
        windows.Soft_Options->Set_Version_Check(newer);
        windows.Main->show();
        windows.Main->Timer_UpdateTimer();
        // The language change path: the table reloaded in place, then every window re-texted.
        Load_Language(state.Lang_Text, state.Language_Path, language);
        windows.Main->Change_Language();
        windows.About->show();
        windows.About->hide();
        windows.Soft_Options->show();
        windows.Soft_Options->Btn_Check_UpdateClick();

        // The main window and every dialog of the program (each is the main window's child).
        QList<QWidget*> every_window{windows.Main.get()};
        for (QDialog* dialog : windows.Main->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
            every_window.append(dialog);
        }
        for (QWidget* known : std::initializer_list<QWidget*>{windows.New_Project, windows.Open_Conf,
                                                              windows.About, windows.Soft_Options}) {
            EXPECT_TRUE(every_window.contains(known)) << known->objectName().toStdString();
        }
        for (QWidget* window : every_window) {
            window->show(); // laid out as the user sees it
            QCoreApplication::processEvents();
            const QStringList cut = Cut_Off_Texts(window);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        }
        if (const QString folder = qEnvironmentVariable("QUILLAN_SCREENSHOT_DIR"); !folder.isEmpty()) {
            windows.About->show();
            for (QWidget* window : std::initializer_list<QWidget*>{windows.Main.get(), windows.About}) {
                window->grab().save(folder + u'/' + window->objectName() + u'_' + language +
                                    QStringLiteral(".png"));
            }
            auto* pages = windows.Soft_Options->findChild<QTabWidget*>(QStringLiteral("PC_Options"));
            for (int page = 0; page < pages->count(); ++page) {
                pages->setCurrentIndex(page);
                windows.Soft_Options->grab().save(
                    QStringLiteral("%1/TFSoftOptions_%2_%3.png").arg(folder, language).arg(page + 1));
            }
        }
        for (QWidget* window : every_window) {
            window->hide();
        }
    }
}

} // namespace
} // namespace quillan::test
