/*
 * Builds the main step window at fixed positions, then runs the start-up on the shared state and
 * shows its texts. Every button goes to Btn_Click, which opens the Step 1 dialogs or runs the
 * header actions. For steps 2 to 6 it runs the action given to Set_Step_Action, but only while a
 * project path is set. Dialogs, actions, the version check and the link opener are handed in after
 * construction; a timer runs the check, whose answer shows or hides the update link.
 * Change_Language re-texts this window and then each added window that still exists.
 */
#include "gui/shell/main_window.h"

#include "core/base/project_error.h"
#include "core/projects/project_folders.h"
#include "core/shell/application_state.h"
#include "core/shell/settings_file.h"
#include "core/shell/start_up.h"
#include "core/shell/version_check.h"
#include "gui/projects/new_project_dialog.h"
#include "gui/projects/open_conf_dialog.h"
#include "gui/shell/header_pictures.h"
#include "gui/shell/message_box.h"
#include "gui/shell/window_parts.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace quillan {

namespace {

// Only six steps are used; L_Step has eight labels, so the last two stay hidden.
constexpr int Step_Count = 6;
// Width of the two lines inside the active-configuration frame.
constexpr int Name_Conf_Width = 338;
constexpr int Step_Label_Font_Pixels = 13;

// Rows are 44 pixels apart, and a label sits 16 below its button's top: step 1 has its button at
// 112 and its label at 128, step 6 at 332 and 348. L_Begin at 84 is row 0.
int Step_Label_Top(int step) {
    return 84 + 44 * step;
}
int Step_Button_Top(int step) {
    return 68 + 44 * step;
}

// Placed 8 from the top, 50 by 50 with a 32-pixel picture; strong focus lets these buttons join
// the tab chain.
QToolButton* Make_Picture_Button(QWidget* parent, QStringView name, int left, const QIcon& picture) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name.toString());
    button->setGeometry(left, 8, 50, 50);
    button->setIcon(picture);
    button->setIconSize({32, 32});
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

TFQuillanFirmWare::TFQuillanFirmWare(Application_State& state, Message_Box& messages, const QString& exe_path,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      State_(state), Messages_(messages),
      Url_Opener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("TFQuillanFirmWare"));
    // The widgets must exist before the start-up, and the texts read below come from the state the
    // start-up fills.
    Lay_Out();

    Start_Notice_ = Start_Application(State_, exe_path);

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    // The first wait is the one used while no check has run yet.
    Timer_Update->setInterval(Version_Check_Wait_ms(false));
    connect(Timer_Update, &QTimer::timeout, this, &TFQuillanFirmWare::Timer_UpdateTimer);
    // Starts the timer only when both internet use and updates are enabled in the settings just
    // read.
    Update_Timer_State();

    setWindowTitle(State_.SW_Title);
    Set_Label_Text(L_SW_Code, State_.SW_Code);
    Set_Label_Text(L_SW_Desc, State_.SW_Desc);
    Set_Lang();

    // Centres the window on the screen's available area; the fixed size set in Lay_Out makes
    // rect() final already.
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    if (!Start_Notice_.isEmpty()) {
        // Told once the loop runs, over the shown window.
        QTimer::singleShot(0, this, [this] { Messages_.Warning(this, Start_Notice_); });
    }
}

void TFQuillanFirmWare::Lay_Out() {
    // Every widget below is placed by absolute coordinates in this fixed window.
    setFixedSize(694, 484);

    L_SW_Code = Make_Label(this, u"L_SW_Code", {16, 8}, Title_Font_Pixels);
    L_SW_Desc = Make_Label(this, u"L_SW_Desc", {16, 42}, Subtitle_Font_Pixels);
    L_Begin = Make_Label(this, u"L_Begin", {16, 84}, Step_Label_Font_Pixels);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape2->setGeometry(80, 70, 348, 36);
    // The frame spans x 80 to 428; the lines start at 87 and are 338 wide, so they end 3 pixels
    // inside it.
    L_Name_Conf = Make_Label(this, u"L_Name_Conf", {87, 75});
    L_Name_Conf_L2 = Make_Label(this, u"L_Name_Conf_L2", {87, 88});
    for (QLabel* label : {L_Name_Conf, L_Name_Conf_L2}) {
        QFont font = label->font();
        font.setPixelSize(11);
        // Only the second line is bold: the project name or the hint.
        font.setBold(label == L_Name_Conf_L2);
        label->setFont(font);
        label->resize(Name_Conf_Width, 13);
    }

    // All eight slots get a label, so no entry is null, but only steps 1 to 6 are visible.
    for (int index = 0; index < static_cast<int>(L_Step.size()); ++index) {
        const int step = index + 1;
        L_Step[index] = Make_Label(this, QStringLiteral("L_Step_%1").arg(step), {16, Step_Label_Top(step)},
                                   Step_Label_Font_Pixels);
        L_Step[index]->setVisible(step <= Step_Count);
    }

    // The step buttons come first so that the keyboard focus starts at Step 1 and tabs along the steps.
    const auto step_button = [this](QStringView name, int step, int left = 80) {
        QPushButton* button = Make_Button(this, name, {left, Step_Button_Top(step), 170, 36});
        // The button is captured so that Btn_Click can tell which one was pressed.
        connect(button, &QPushButton::clicked, this, [this, button] { Btn_Click(button); });
        return button;
    };
    Btn_New = step_button(u"Btn_New", 1);
    // Open shares the Step 1 row, beside New: 258 is 80 plus 170 plus a gap of 8.
    Btn_Open = step_button(u"Btn_Open", 1, 258);
    Btn_Prm_Gen = step_button(u"Btn_Prm_Gen", 2);
    Btn_MQTT_Set_Topic = step_button(u"Btn_MQTT_Set_Topic", 3);
    Btn_CAN_Rec_Frame = step_button(u"Btn_CAN_Rec_Frame", 4);
    Btn_CAN_Send_Frame = step_button(u"Btn_CAN_Send_Frame", 5);
    Btn_CreateBin = step_button(u"Btn_CreateBin", 6);

    Btn_Info = Make_Picture_Button(this, u"Btn_Info", 516, Info_Picture());
    Btn_Opz = Make_Picture_Button(this, u"Btn_Opz", 574, Options_Picture());
    Btn_Close = Make_Picture_Button(this, u"Btn_Close", 632, Close_Picture());
    for (QToolButton* button : {Btn_Info, Btn_Opz, Btn_Close}) {
        connect(button, &QToolButton::clicked, this, [this, button] { Btn_Click(button); });
    }
    // Chains the tab order New, Open, steps 2 to 6, then Info, Options and Close.
    QWidget* previous = Btn_New;
    for (QWidget* next :
         std::initializer_list<QWidget*>{Btn_Open, Btn_Prm_Gen, Btn_MQTT_Set_Topic, Btn_CAN_Rec_Frame,
                                         Btn_CAN_Send_Frame, Btn_CreateBin, Btn_Info, Btn_Opz, Btn_Close}) {
        setTabOrder(previous, next);
        previous = next;
    }

    LL_Update = new QLabel(this);
    LL_Update->setObjectName(QStringLiteral("LL_Update"));
    LL_Update->move(208, 19);
    // Rich text lets the update notice be a link; its href comes back through linkActivated.
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Hidden until a version check reports a newer version.
    LL_Update->hide();
    connect(LL_Update, &QLabel::linkActivated, this, &TFQuillanFirmWare::LL_UpdateLinkClick);

    L_Velmora = Make_Label(this, u"L_Velmora", {565, 348});
    // Drawn as a link, blue and underlined, through the palette and the font: a style sheet would bring
    // in the style-sheet engine for one label.
    QPalette link_palette = L_Velmora->palette();
    link_palette.setColor(QPalette::WindowText, QColor(0x06, 0x45, 0xad));
    L_Velmora->setPalette(link_palette);
    QFont link_font = L_Velmora->font();
    link_font.setUnderline(true);
    L_Velmora->setFont(link_font);
    L_Velmora->setCursor(Qt::PointingHandCursor);
    // The move below reads the label's width, so the text must be set first.
    Set_Label_Text(L_Velmora, Maker_Host.toString());
    // On the row of step 6, from x 565, or further left when the address would pass the window's edge.
    L_Velmora->move(std::min(565, width() - 10 - L_Velmora->width()), 348);
    // QLabel has no click signal, so a click on this label is caught in eventFilter.
    L_Velmora->installEventFilter(this);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::HLine | QFrame::Plain);
    // A 1-pixel horizontal rule, 674 wide, below the rows of the steps.
    Shape1->setGeometry(10, 383, 674, 1);
}

void TFQuillanFirmWare::Set_New_Project_Dialog(TFNew_Project* dialog) {
    New_Project_Dialog_ = dialog;
    // Only an accepted dialog redraws the configuration lines.
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result == QDialog::Accepted) {
            Show_Active_Configuration();
        }
    });
}

void TFQuillanFirmWare::Set_Open_Conf_Dialog(TFOpenConf* dialog) {
    Open_Conf_Dialog_ = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result == QDialog::Accepted) {
            // Qualified so that the free function on the state runs, not this class's
            // Open_Project, which only shows the dialog; it runs before the redraw so that the new
            // name shows.
            quillan::Open_Project(State_, dialog->Name_Conf());
            Show_Active_Configuration();
        }
    });
}

void TFQuillanFirmWare::Set_Step_Action(int step, std::function<void()> action) {
    // at() throws for a step outside 0 to 6; slot 0 is the one Btn_Click picks for an unknown
    // button.
    Step_Actions_.at(static_cast<std::size_t>(step)) = std::move(action);
}

void TFQuillanFirmWare::Set_Info_Action(std::function<void()> action) {
    Info_Action_ = std::move(action);
}

void TFQuillanFirmWare::Set_Options_Action(std::function<bool()> action) {
    Options_Action_ = std::move(action);
}

void TFQuillanFirmWare::Set_Version_Check(std::function<void(std::function<void(bool)>)> check) {
    Version_Check_ = std::move(check);
}

void TFQuillanFirmWare::Set_Url_Opener(std::function<void(const QUrl&)> opener) {
    Url_Opener_ = std::move(opener);
}

void TFQuillanFirmWare::Open_Url(const QUrl& url) {
    Url_Opener_(url);
}

void TFQuillanFirmWare::Add_Language_Window(QWidget* window, std::function<void()> set_lang) {
    // Kept through a QPointer, so a window destroyed later is skipped rather than re-texted.
    Language_Windows_.push_back({window, std::move(set_lang)});
}

void TFQuillanFirmWare::Set_Lang() {
    // Texts come by fixed index; indices 1 to 6 are the labels of steps 1 to 6.
    const Text_Table& text = State_.Lang_Text;
    Set_Label_Text(L_Begin, text[0]); // "Begin"
    for (int step = 1; step <= Step_Count; ++step) {
        Set_Label_Text(L_Step[static_cast<std::size_t>(step - 1)], text[step]); // "Step n"
    }
    Btn_Info->setToolTip(text[12]);
    Btn_Opz->setToolTip(text[13]);
    Btn_Close->setToolTip(text[14]);
    const auto step_button = [&text](QPushButton* button, int caption, int hint) {
        button->setText(text[caption]);
        button->setToolTip(text[hint]);
    };
    step_button(Btn_New, 15, 22);
    step_button(Btn_Open, 16, 23);
    step_button(Btn_Prm_Gen, 20, 24);
    step_button(Btn_MQTT_Set_Topic, 21, 25);
    step_button(Btn_CAN_Rec_Frame, 31, 54);
    step_button(Btn_CAN_Send_Frame, 33, 55);
    step_button(Btn_CreateBin, 17, 26);
    // Redraws the configuration lines in the new language, and rebuilds the update link when one
    // is shown.
    Show_Active_Configuration();
    if (Update_Available_) {
        Show_Update_Link(true);
    }
}

void TFQuillanFirmWare::Show_Active_Configuration() {
    const Text_Table& text = State_.Lang_Text;
    // A remembered name whose folder is gone is kept for the settings file, but no project is open.
    if (State_.Project_Path.isEmpty()) {
        L_Name_Conf->setText(text[9]);     // "None Configuration Opened "
        L_Name_Conf_L2->setText(text[10]); // "Use Step1 to open or create new configuration"
        // Back to the full frame width for the hint.
        L_Name_Conf_L2->resize(Name_Conf_Width, L_Name_Conf_L2->height());
    } else {
        L_Name_Conf->setText(text[11]); // "Opened Configuration of the Converter : "
        // A long name ends in "…" at the frame's edge; the hint shows it whole.
        Set_Elided_Label_Text(L_Name_Conf_L2, State_.Project_Name, Name_Conf_Width);
        // Returns so that the hint holding the whole name stays; only the empty case clears it.
        return;
    }
    L_Name_Conf_L2->setToolTip(QString());
}

void TFQuillanFirmWare::Change_Language() {
    Set_Lang();
    // This window first, then the added windows in the order they were added.
    for (const Language_Window& window : Language_Windows_) {
        if (window.Window) {
            window.Set_Lang();
        }
    }
}

// The header and Step 1 buttons work without a project; any other button needs a project path, or
// it shows an error box.
void TFQuillanFirmWare::Btn_Click(QAbstractButton* sender) {
    if (sender == Btn_New) {
        Create_New_Project();
    } else if (sender == Btn_Open) {
        Open_Project();
    } else if (sender == Btn_Close) {
        close();
    } else if (sender == Btn_Info) {
        if (Info_Action_) {
            Info_Action_();
        }
    } else if (sender == Btn_Opz) {
        // Options_Confirmed runs here only when the action reports a confirmation at once.
        if (Options_Action_ && Options_Action_()) {
            Options_Confirmed();
        }
    } else if (State_.Project_Path.isEmpty()) {
        Messages_.Error(this, State_.Lang_Text[18]); // "Error! Project not Valid"
    } else {
        // Maps the sender to its step; any other button gives 0, so only an action set for step 0
        // would run.
        const int step = sender == Btn_Prm_Gen          ? 2
                         : sender == Btn_MQTT_Set_Topic ? 3
                         : sender == Btn_CAN_Rec_Frame  ? 4
                         : sender == Btn_CAN_Send_Frame ? 5
                         : sender == Btn_CreateBin      ? 6
                                                        : 0;
        // A step without an action does nothing.
        if (const std::function<void()>& action = Step_Actions_.at(static_cast<std::size_t>(step))) {
            action();
        }
    }
}

void TFQuillanFirmWare::Create_New_Project() {
    // Null when no dialog was set or it was destroyed; show then activateWindow brings an open
    // dialog to the front without blocking.
    if (New_Project_Dialog_) {
        New_Project_Dialog_->show();
        New_Project_Dialog_->activateWindow();
    }
}

void TFQuillanFirmWare::Open_Project() {
    if (Open_Conf_Dialog_) {
        Open_Conf_Dialog_->show();
        Open_Conf_Dialog_->activateWindow();
    }
}

bool TFQuillanFirmWare::Save_Setting() {
    try {
        quillan::Save_Setting(State_);
        return true;
    } catch (const Project_Error& error) {
        Messages_.Error(this, error.Message());
        return false;
    }
}

void TFQuillanFirmWare::Update_Timer_State() {
    // Either switch off stops the timer.
    if (!(State_.Enable_Internet && State_.Enable_Update)) {
        Timer_Update->stop();
    } else if (!Timer_Update->isActive()) {
        // Enabled anew: the wait starts over, a minute until a check has run and two hours after.
        Timer_Update->start();
    }
}

void TFQuillanFirmWare::Options_Confirmed() {
    Save_Setting();
    Update_Timer_State();
}

void TFQuillanFirmWare::Timer_UpdateTimer() {
    // Stopped while the check is started, then restarted below with the after-check wait, so one
    // tick starts exactly one check.
    Timer_Update->stop();
    // The check runs in the background: the window goes on while the server answers (at most 10 s),
    // and the answer only shows or hides the link.
    if (Version_Check_) {
        // The answer may come after the window is gone; the QPointer turns null then, and the
        // answer is dropped.
        Version_Check_([window = QPointer<TFQuillanFirmWare>(this)](bool newer) {
            if (window) {
                window->Show_Update_Link(newer);
            }
        });
    } else {
        // Without a check installed, the link is just hidden.
        Show_Update_Link(false);
    }
    Timer_Update->setInterval(Version_Check_Wait_ms(true));
    Timer_Update->start();
}

void TFQuillanFirmWare::Show_Update_Link(bool newer) {
    // Remembered so that Set_Lang can rebuild the link in a new language.
    Update_Available_ = newer;
    if (newer) {
        // The address is fully encoded and the text HTML-escaped, so that neither can break the
        // anchor markup.
        LL_Update->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(Maker_Download_Page_Url().toString(QUrl::FullyEncoded),
                                    State_.Lang_Text[19].toHtmlEscaped())); // "New Version Available. ..."
        // Fits the label to the new text, since it has no fixed size.
        LL_Update->adjustSize();
        LL_Update->show();
    } else {
        LL_Update->hide();
    }
}

void TFQuillanFirmWare::LL_UpdateLinkClick(const QString& target) {
    // target is the href of the anchor built in Show_Update_Link.
    Url_Opener_(QUrl(target));
}

void TFQuillanFirmWare::L_VelmoraClick() {
    Url_Opener_(Maker_Home_Page_Url());
}

void TFQuillanFirmWare::closeEvent(QCloseEvent* event) {
    // A settings file that cannot be written is reported, and the window closes all the same: the
    // previous file stays as it was.
    Save_Setting();
    event->accept();
}

bool TFQuillanFirmWare::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release on the maker label is consumed; every other event is passed on
    // unchanged.
    if (watched == L_Velmora && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        L_VelmoraClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillan
