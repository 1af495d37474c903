/*
 * Tests the language files kept in the source tree's LANGUAGE folder: each must translate the text
 * table and come with a 48x48 flag, and every window of the program must show its texts whole in
 * each language. Shipped_Languages lists those files by name without suffix, and both tests loop
 * over that list. Cut_Off_Texts inspects one shown window and returns one line per label, button,
 * tab, grid column or overlapping pair that does not fit; an empty list means the window passes.
 * The layout test builds a program folder with Prepare_Program_Folder, creates the windows,
 * applies the language through Load_Language and Change_Language, then shows each window and each
 * of its tab pages before calling Cut_Off_Texts.
 */
#include "core/base/text_trim.h"
#include "core/localisation/text_table.h"
#include "support/gui_fixture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace quillan::test {
namespace {

// The path is a string literal joined to the QUILLAN_SOURCE_DIR macro at compile time, so the
// tests read the files under the source directory the build names, not a copy beside the test
// program.
QString Shipped_Language_Path() {
    return QStringLiteral(QUILLAN_SOURCE_DIR "/src/app/LANGUAGE");
}

QStringList Shipped_Languages() {
    QStringList names;
    for (const QString& file :
         QDir(Shipped_Language_Path()).entryList({QStringLiteral("*.lng")}, QDir::Files)) {
        // chopped(4) drops the four characters of ".lng", so "Deutsch.lng" yields "Deutsch", the
        // form the settings file and Load_Language take.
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
        // The loop below only checks the files it finds, so these named languages are required
        // here; a deleted file would otherwise pass unnoticed.
        EXPECT_TRUE(names.contains(QString::fromUtf8(expected))) << expected;
    }
    const QDir folder(Shipped_Language_Path());
    const QImage default_flag(folder.filePath(QStringLiteral("DefaultFlag.bmp")));
    // DefaultFlag.bmp is what a language without its own flag falls back to; a missing or
    // unreadable file loads as a null image whose size fails this check.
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
        // Each index falls into one case: where the English text is blank after trimming, the
        // language must keep the English entry exactly; where English has text, the translation
        // must not trim to nothing.
        for (int index = 0; index < Lang_Text_Count; ++index) {
            const bool english_has_text = !Trim_Blanks_And_Controls(English_Default_Text(index)).isEmpty();
            const QString& text = table[index];
            if (!english_has_text && text != English_Default_Text(index)) {
                outside_the_table.append(index);
            } else if (english_has_text && Trim_Blanks_And_Controls(text).isEmpty()) {
                blank.append(index);
            }
            // Counts entries that differ from English; a file that only copied the English texts
            // would count 0 and fail the check below.
            translated += english_has_text && text != English_Default_Text(index) ? 1 : 0;
        }
        // Compared with an empty list rather than tested for emptiness, so a failure prints the
        // offending indexes.
        EXPECT_EQ(outside_the_table, QList<int>());
        EXPECT_EQ(blank, QList<int>());
        EXPECT_GT(translated, 300); // the file is a translation, not a copy of the English texts
    }
}

// The size a tab asks for with its whole caption (QTabBar keeps that question to itself and its heirs).
struct Tab_Bar_Access : QTabBar {
    using QTabBar::tabSizeHint;
};
// tabSizeHint is protected in QTabBar; naming it through Tab_Bar_Access's public using-declaration
// yields a pointer of type QSize (QTabBar::*)(int) const, callable on any QTabBar without a cast,
// and the call stays virtual so an overriding tab bar answers with its own hint.
QSize Tab_Size_Hint(const QTabBar* bar, int tab) {
    QSize (QTabBar::*hint)(int) const = &Tab_Bar_Access::tabSizeHint;
    return (bar->*hint)(tab);
}

// Controls of the window whose text does not fit: wider than the control, or the control reaching past its
// parent.
QStringList Cut_Off_Texts(QWidget* window) {
    QStringList cut;
    // check records a control whose preferred width exceeds its actual width, or whose geometry
    // sticks out of its parent; a label with size hint 120 and width 100 gives a line ending
    // "needs 120 has 100", prefixed by window and control names.
    const auto check = [&cut, window](QWidget* control, const QString& text) {
        if (text.isEmpty() || control->window() != window) { // the dialogs are the main window's children

            return;
        }
        const QWidget* parent = control->parentWidget();
        // geometry() is in the parent's coordinates and rect() starts at the parent's own origin,
        // so the two rectangles are compared in the same frame.
        if (control->sizeHint().width() > control->width() ||
            (parent != nullptr && !parent->rect().contains(control->geometry()))) {
            cut.append(control->window()->objectName() + u'.' + control->objectName() +
                       QStringLiteral(" \"") + text + QStringLiteral("\" needs ") +
                       QString::number(control->sizeHint().width()) + QStringLiteral(" has ") +
                       QString::number(control->width()));
        }
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // A word-wrapping label's size hint is its one-line width, which it need not have, and a
        // label showing a picture has no caption to cut, so both are left out.
        if (!label->wordWrap() && label->pixmap().isNull()) {
            check(label, label->text());
        }
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        check(button, button->text());
    }
    // Every tab shows its caption whole, inside its bar.
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        // findChildren also returns tab bars of dialogs parented to this window; those are checked
        // when their own window is passed in.
        if (bar->window() != window) {
            continue;
        }
        for (int tab = 0; tab < bar->count(); ++tab) {
            // A hidden tab takes no place in the bar, so its rectangle says nothing about its
            // caption.
            if (!bar->isTabVisible(tab)) {
                continue;
            }
            const QRect place = bar->tabRect(tab);
            // A tab narrower than its hint shows its caption shortened; a tab outside the bar's
            // rectangle is pushed past the edge, behind the scroll buttons.
            if (place.width() < Tab_Size_Hint(bar, tab).width() || !bar->rect().contains(place)) {
                cut.append(bar->objectName() + QStringLiteral(" tab \"") + bar->tabText(tab) +
                           QStringLiteral("\" needs ") + QString::number(Tab_Size_Hint(bar, tab).width()) +
                           QStringLiteral(" has ") + QString::number(place.width()));
            }
        }
    }
    // Every column header of a grid shows its text whole between the header's margins; a grid wider than
    // its window scrolls sideways.
    for (QTableView* grid : window->findChildren<QTableView*>()) {
        if (grid->window() != window || !grid->isVisible()) { // a grid on a page not shown: see its page
            continue;
        }
        const QHeaderView* header = grid->horizontalHeader();
        const QFontMetrics metrics(header->font());
        // PM_HeaderMargin is the margin on one side, so it is doubled: with a margin of 4 and text
        // advancing 60 pixels, a column needs 68.
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = 0; column < header->count(); ++column) {
            const QString text = header->model()->headerData(column, Qt::Horizontal).toString();
            const int needed = metrics.horizontalAdvance(text) + margins;
            // A hidden column takes no width, so its caption cannot be cut.
            if (!header->isSectionHidden(column) && header->sectionSize(column) < needed) {
                cut.append(grid->objectName() + QStringLiteral(" column \"") + text +
                           QStringLiteral("\" needs ") + QString::number(needed) + QStringLiteral(" has ") +
                           QString::number(header->sectionSize(column)));
            }
        }
        // Scrolled to the right end, the last shown column lies whole inside the grid.
        int last = header->count() - 1;
        // Walks back over hidden trailing columns; with every column hidden, last ends at -1 and
        // the check below reports nothing for this grid.
        while (last >= 0 && header->isSectionHidden(last)) {
            --last;
        }
        QScrollBar* sideways = grid->horizontalScrollBar();
        const int was = sideways->value();
        // Scrolled to its maximum, sectionViewportPosition gives the last column's place as the
        // user sees it at the far right; the old value is put back afterwards so later checks and
        // pages see the grid unchanged.
        sideways->setValue(sideways->maximum());
        const int right = header->sectionViewportPosition(last) + header->sectionSize(last);
        // Two failures: the last column still reaching past the viewport at full scroll, or
        // columns wider than the viewport while the sideways scroll bar is switched off, which
        // leaves the excess out of reach.
        if (last >= 0 && (right > grid->viewport()->width() ||
                          (header->length() > grid->viewport()->width() &&
                           grid->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff))) {
            cut.append(grid->objectName() + QStringLiteral(" shows its last column up to ") +
                       QString::number(grid->viewport()->width()) + QStringLiteral(" of ") +
                       QString::number(right) + QStringLiteral(" (columns ") +
                       QString::number(header->length()) + QStringLiteral(", last ") +
                       QString::number(header->sectionSize(last)) + u')');
        }
        sideways->setValue(was);
    }
    // Nor may a shown control lie over another one beside it.
    QList<QWidget*> shown;
    // Only shown labels and buttons of this window take part; hidden ones may share a place with
    // shown ones.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() == window && control->isVisible() &&
            (qobject_cast<QLabel*>(control) != nullptr ||
             qobject_cast<QAbstractButton*>(control) != nullptr)) {
            shown.append(control);
        }
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            // Only siblings are compared, since geometry is relative to the parent and controls
            // under different parents can share coordinates without touching; j starts past i, so
            // each pair is checked once.
            if (shown[i]->parentWidget() == shown[j]->parentWidget() &&
                shown[i]->geometry().intersects(shown[j]->geometry())) {
                cut.append(shown[i]->objectName() + QStringLiteral(" lies over ") + shown[j]->objectName());
            }
        }
    }
    return cut;
}

// A program folder with the shipped language files and a settings file naming the language to start in.
void Prepare_Program_Folder(const QString& exe_path, const QString& language) {
    // The program reads its languages from LANGUAGE beside exe_path, so every shipped file there,
    // flags included, is copied in; QDir::Files copies .lng and .bmp alike.
    EXPECT_TRUE(QDir().mkpath(exe_path + QStringLiteral("/LANGUAGE")));
    for (const QString& file : QDir(Shipped_Language_Path()).entryList(QDir::Files)) {
        QFile::copy(Shipped_Language_Path() + u'/' + file, exe_path + QStringLiteral("/LANGUAGE/") + file);
    }
    // A project name as long as the frame can hold, and the version notice on show.
    EXPECT_TRUE(QDir().mkpath(exe_path + QStringLiteral("/PROJECTS/Yacht_Aurora_Engine_Room_Instruments")));
    // %1 takes the language name the program starts in, which the test then checks through
    // State.Language_Name.
    Write_Test_File(
        exe_path + QStringLiteral("/Quillan.xml"),
        QStringLiteral("<Conf_Settings><lastproj><projectname>Yacht_Aurora_Engine_Room_Instruments"
                       "</projectname></lastproj><lastlang><language>%1</language></lastlang>"
                       "</Conf_Settings>")
            .arg(language)
            .toUtf8());
}

// The main window and every dialog of the program (each is the main window's child).
QList<QWidget*> Every_Window(const Application_Windows& windows) {
    QList<QWidget*> every_window{windows.Main.get()};
    // FindDirectChildrenOnly keeps dialogs parented straight to the main window; a dialog nested
    // inside another would not be listed.
    for (QDialog* dialog : windows.Main->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
        every_window.append(dialog);
    }
    return every_window;
}

void Show_Every_Window(const Application_Windows& windows) {
    for (QWidget* window : Every_Window(windows)) {
        window->show(); // laid out as the user sees it
        // Processing events after each show lets pending layout and show events run before the
        // next window is shown.
        QCoreApplication::processEvents();
    }
}

void Hide_Every_Window(const Application_Windows& windows) {
    for (QWidget* window : Every_Window(windows)) {
        window->hide();
    }
}

// Every language twice: started in it, and switched to it while the program runs in English with every
// window laid out once already, which is when widths left over from the English texts would show.
TEST(Shipped_Languages, Every_Window_In_Each_Language_Shows_Its_Texts_Whole_At_Start_And_After_A_Switch) {
    // English is prepended so the default texts get the same layout checks as the shipped files.
    QStringList languages = Shipped_Languages();
    languages.prepend(QStringLiteral("English"));
    // Each run creates a fresh temporary folder and fresh windows, so no settings or widths carry
    // over from the previous language.
    for (const bool switched : {false, true}) {
        for (const QString& language : languages) {
            SCOPED_TRACE((switched ? "switched to " : "started in ") + language.toStdString());
            QTemporaryDir dir;
            const QString exe_path = dir.path();
            // In the switched run the program starts in English and the language is applied later
            // through Load_Language.
            Prepare_Program_Folder(exe_path, switched ? QStringLiteral("English") : language);
            Application_State state;
            Recording_Message_Box messages;
            const Application_Windows windows = Create_Application_Windows(state, messages, exe_path);
            EXPECT_EQ(state.Language_Name, switched ? QStringLiteral("English") : language);
            // newer reports a newer version at once, so the version notice appears without network
            // access and its text is laid out too.
            const auto newer = [](std::function<void(bool)> done) { done(true); };
            windows.Main->Set_Version_Check(newer);
            windows.Soft_Options->Set_Version_Check(newer);
            windows.Main->show();
            // Calls the timer's handler directly, so the version check runs now instead of after
            // the timer's interval.
            windows.Main->Timer_UpdateTimer();
            if (switched) {
                // Showing and hiding everything in English first lays out every window with
                // English widths, which a later switch must replace.
                Show_Every_Window(windows);
                Hide_Every_Window(windows);
                windows.Main->show();
            }
            // The language change path: the table reloaded in place, then every window re-texted.
            Load_Language(state.Lang_Text, state.Language_Path, language);
            windows.Main->Change_Language();
            // The about box is shown once and the options dialog runs its update check, so texts
            // they set on showing and from the check result are in place before the layout checks.
            windows.About->show();
            windows.About->hide();
            windows.Soft_Options->show();
            windows.Soft_Options->Btn_Check_UpdateClick();

            const QList<QWidget*> every_window = Every_Window(windows);
            QStringList names;
            for (const QWidget* window : every_window) {
                names.append(window->objectName());
            }
            // If one of these dialogs stopped being a direct child of the main window,
            // Every_Window would drop it and the loop below would pass it silently.
            for (const char* known : {"TFNew_Project", "TFOpenConf", "TFAbout", "TFSoftOptions", "TFParGen",
                                      "TFMQTT_Set_Topic", "TFReceiveNMEA", "TFTransmitNMEA", "TFBoot"}) {
                EXPECT_TRUE(names.contains(QString::fromUtf8(known))) << known;
            }
            for (QWidget* window : every_window) {
                window->show(); // laid out as the user sees it
                QCoreApplication::processEvents();
                QStringList cut = Cut_Off_Texts(window);
                // Each page of a window with pages, as the user turns to it.
                for (QTabWidget* pages : window->findChildren<QTabWidget*>()) {
                    // The shown page is remembered and restored afterwards, so later windows and
                    // screenshots see the dialog as it opened.
                    const int shown = pages->currentIndex();
                    for (int page = 0; page < pages->count(); ++page) {
                        // The current page was already checked above, and a hidden tab cannot be
                        // turned to by the user.
                        if (page != shown && pages->isTabVisible(page)) {
                            pages->setCurrentIndex(page);
                            QCoreApplication::processEvents();
                            cut += Cut_Off_Texts(window);
                        }
                    }
                    pages->setCurrentIndex(shown);
                }
                // Controls outside the tab widget are reported once per page turned to, so
                // duplicates are dropped before the check.
                cut.removeDuplicates();
                EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            }
            // Screenshots are taken only when QUILLAN_SCREENSHOT_DIR is set, and only in the
            // started-in runs, giving one set per language named after window, language and, for
            // the options dialog, page number.
            if (const QString folder = qEnvironmentVariable("QUILLAN_SCREENSHOT_DIR");
                !switched && !folder.isEmpty()) {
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
            // Every window is hidden before the next iteration builds a new set.
            Hide_Every_Window(windows);
        }
    }
}

} // namespace
} // namespace quillan::test
