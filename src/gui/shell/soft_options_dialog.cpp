/*
 * Builds the options dialog in code with fixed pixel positions and keeps it in step with the
 * application state. Each normal, non-spontaneous show reloads the language list from the language
 * folder and copies the stored options into the boxes. OK copies them back; Cancel leaves the
 * stored options as they are. The event filter turns clicks and keys on the slot labels into
 * LangClick, which loads the chosen text table at once and re-texts through Change_Language_ or
 * Set_Lang. The manual version check runs through the injected Version_Check while a nested event
 * loop waits, and Checking_ blocks every other action meanwhile.
 */
#include "gui/shell/soft_options_dialog.h"

#include "core/localisation/language_files.h"
#include "core/shell/application_state.h"
#include "core/shell/version_check.h"
#include "gui/shell/message_box.h"
#include "gui/shell/window_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <algorithm>
#include <optional>

namespace quillan {

namespace {

// Flag pictures are scaled into a square of this side. Names are shortened with "…" beyond
// Slot_Label_Width, so a left-column name at x 80 ends by x 250, before the right column's flags
// at x 254.
constexpr int Flag_Size = 48;
constexpr int Slot_Label_Width = 170;

// Places of the six slots on the language page: pictures, then labels.
constexpr std::array<QPoint, TFSoftOptions::Slots_Per_Page> Flag_Places = {
    QPoint(24, 40), QPoint(26, 94), QPoint(24, 148), QPoint(254, 40), QPoint(254, 94), QPoint(254, 148)};
// Index i of this array and of Flag_Places belongs to slot i + 1; each name sits to the right of
// its flag.
constexpr std::array<QPoint, TFSoftOptions::Slots_Per_Page> Name_Places = {
    QPoint(80, 56), QPoint(80, 110), QPoint(80, 164), QPoint(310, 56), QPoint(310, 110), QPoint(310, 164)};

// The box gets only its place and object name here; its text comes later from Set_Check_Box_Text,
// which also sizes it.
QCheckBox* Make_Check_Box(QWidget* parent, QStringView name, QPoint position) {
    auto* box = new QCheckBox(parent);
    box->setObjectName(name.toString());
    box->move(position);
    return box;
}

void Set_Check_Box_Text(QCheckBox* box, const QString& text) {
    box->setText(text);
    box->adjustSize();
}

// A button keeps its width unless its text needs more.
void Set_Button_Text(QPushButton* button, const QString& text, int min_width) {
    button->setText(text);
    // Example: with min_width 90, a text whose size hint is 104 makes the button 104 wide, and a
    // hint of 70 keeps it at 90. The height stays as built.
    button->resize(std::max(min_width, button->sizeHint().width()), button->height());
}

} // namespace

// Builds every control, then fills all texts through Set_Lang. The language list stays empty until
// the first show calls Create_Lang_List. The default URL opener hands links to the desktop, and
// Set_Url_Opener replaces it.
TFSoftOptions::TFSoftOptions(Application_State& state, Message_Box& messages,
                             std::function<void()> change_language, QWidget* parent)
    : QDialog(parent, Fixed_Dialog_Flags), State_(state), Messages_(messages),
      Change_Language_(std::move(change_language)),
      Url_Opener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("TFSoftOptions"));
    // Application modal: while the dialog is open, no other window of the program takes input.
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(509, 373);

    L_SW_Code = Make_Label(this, u"L_SW_Code", {8, 6}, Title_Font_Pixels);
    L_SW_Desc = Make_Label(this, u"L_SW_Desc", {8, 38}, Subtitle_Font_Pixels);

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    PC_Options->setGeometry(8, 64, 493, 262);

    // The three pages are created without a parent; addTab below makes the tab widget their
    // parent.
    TS_Language = new QWidget;
    TS_Language->setObjectName(QStringLiteral("TS_Language"));
    L_Sel_Lang = Make_Label(TS_Language, u"L_Sel_Lang", {24, 12});
    // Builds the six slots. Index i gets object names I_L(i+1) and L_L(i+1) and is stored in
    // I_L[i] and L_L[i], which eventFilter searches to map a watched label back to its slot.
    for (int index = 0; index < Slots_Per_Page; ++index) {
        const auto i = static_cast<std::size_t>(index);
        QLabel* picture = Make_Label(TS_Language, QStringLiteral("I_L%1").arg(index + 1), Flag_Places[i]);
        picture->resize(Flag_Size, Flag_Size);
        picture->setScaledContents(true);
        picture->setCursor(Qt::PointingHandCursor);
        // Clicks on the picture also reach eventFilter. A QLabel takes no focus by default, so
        // only the name answers keys.
        picture->installEventFilter(this);
        QLabel* name = Make_Label(TS_Language, QStringLiteral("L_L%1").arg(index + 1), Name_Places[i]);
        name->setCursor(Qt::PointingHandCursor);
        // The names take the keyboard focus: Space or Enter chooses the language.
        name->setFocusPolicy(Qt::StrongFocus);
        name->installEventFilter(this);
        I_L[i] = picture;
        L_L[i] = name;
    }
    L_Page_Lang = Make_Label(TS_Language, u"L_Page_Lang", {24, 206});
    Btn_Prev = Make_Button(TS_Language, u"Btn_Prev", {292, 200, 90, 26});
    Btn_Next = Make_Button(TS_Language, u"Btn_Next", {388, 200, 90, 26});
    for (QPushButton* button : {Btn_Prev, Btn_Next}) {
        // Not auto-default, so Return still goes to OK rather than to a paging button that has the
        // focus.
        button->setAutoDefault(false);
        // Both buttons share Btn_NextClick, which tells them apart by the button passed here.
        connect(button, &QPushButton::clicked, this, [this, button] { Btn_NextClick(button); });
    }

    TS_Con_Options = new QWidget;
    TS_Con_Options->setObjectName(QStringLiteral("TS_Con_Options"));
    CB_En_Con = Make_Check_Box(TS_Con_Options, u"CB_En_Con", {24, 24});
    CB_Update = Make_Check_Box(TS_Con_Options, u"CB_Update", {24, 56});
    Btn_Check_Update = Make_Button(TS_Con_Options, u"Btn_Check_Update", {24, 96, 200, 30});
    Btn_Check_Update->setAutoDefault(false);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    LL_Check_Update = new QLabel(TS_Con_Options);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    LL_Check_Update->move(24, 140);
    // With link activation on, the anchor of a Newer result emits linkActivated, which goes to
    // LL_Check_UpdateLinkClick.
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);

    TS_Soft_Settings = new QWidget;
    TS_Soft_Settings->setObjectName(QStringLiteral("TS_Soft_Settings"));
    CB_Soft_Set_Jump_Table = Make_Check_Box(TS_Soft_Settings, u"CB_Soft_Set_Jump_Table", {24, 24});
    CB_DoubleClick_Auto_Size = Make_Check_Box(TS_Soft_Settings, u"CB_DoubleClick_Auto_Size", {24, 56});

    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());
    PC_Options->addTab(TS_Soft_Settings, QString());
    // Every toggle works out again which update controls are enabled.
    for (QCheckBox* box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size}) {
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);
    }

    Btn_OK = Make_Button(this, u"Btn_OK", {318, 335, 86, 30});
    Btn_Cancel = Make_Button(this, u"Btn_Cancel", {412, 335, 86, 30});
    // As the default button, OK takes Return pressed anywhere a focused button does not take it,
    // and acts through Btn_OKClick.
    Btn_OK->setDefault(true);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Set_Label_Text(L_SW_Code, State_.SW_Code);
    // This page shows only before the first show; showEvent switches to the language page on every
    // normal show.
    PC_Options->setCurrentWidget(TS_Con_Options);
    Set_Lang();
}

void TFSoftOptions::Set_Version_Check(Version_Check check) {
    Version_Check_ = std::move(check);
}

void TFSoftOptions::Set_Url_Opener(std::function<void(const QUrl&)> opener) {
    Url_Opener_ = std::move(opener);
}

// Re-texts every control from the current text table and moves the controls whose width follows
// their text. It runs at construction, and after a language change when no Change_Language_ is
// given. Update_Lang_Page and Show_Check_Result run again so that the page label, the selected
// language and the check result also take the new language.
void TFSoftOptions::Set_Lang() {
    const Text_Table& text = State_.Lang_Text;
    setWindowTitle(text[300]);            // "Software Options"
    Set_Label_Text(L_SW_Desc, text[301]); // "Software Options"
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), text[302]);
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), text[303]);
    PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), text[319]);
    Set_Button_Text(Btn_Prev, text[307], 90);
    Set_Button_Text(Btn_Next, text[308], 90);
    // The paging buttons stand at the page's right edge, whatever their width.
    Btn_Next->move(478 - Btn_Next->width(), Btn_Next->y());
    // Prev keeps a 6-pixel gap to the left of Next. With both 90 wide, Next lands at 478 - 90 =
    // 388 and Prev at 388 - 6 - 90 = 292, the built positions.
    Btn_Prev->move(Btn_Next->x() - 6 - Btn_Prev->width(), Btn_Prev->y());
    Set_Check_Box_Text(CB_En_Con, text[309]);
    Set_Check_Box_Text(CB_Update, text[310]);
    Set_Button_Text(Btn_Check_Update, text[311], 200);
    Set_Check_Box_Text(CB_Soft_Set_Jump_Table, text[320]);
    Set_Check_Box_Text(CB_DoubleClick_Auto_Size, text[321]);
    Set_Button_Text(Btn_OK, text[312], 86);
    Set_Button_Text(Btn_Cancel, text[313], 86);
    // OK and Cancel are placed the same way at the bottom right, with an 8-pixel gap. With both 86
    // wide, Cancel lands at 412 and OK at 318.
    Btn_Cancel->move(498 - Btn_Cancel->width(), Btn_Cancel->y());
    Btn_OK->move(Btn_Cancel->x() - 8 - Btn_OK->width(), Btn_OK->y());
    Update_Lang_Page(Show_Page_);
    Show_Check_Result();
}

void TFSoftOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) {
        return; // restored from minimised: keep what the user has in the dialog
    }
    // A normal show starts again from the stored language, a fresh list on page 1 and no check
    // result. Anything left in the dialog from an earlier opening is dropped.
    Language_In_Use_ = State_.Language_Name;
    Create_Lang_List();
    Update_CheckBox();
    Check_Result_ = Check_Result::None;
    Show_Check_Result();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(State_.Enable_Internet);
    CB_Update->setChecked(State_.Enable_Update);
    CB_Soft_Set_Jump_Table->setChecked(State_.Enable_Jump_Field_Tables);
    CB_DoubleClick_Auto_Size->setChecked(State_.Double_Click_Auto_Size);
    // Called again because setChecked emits toggled only when the state changes. When the stored
    // values equal the boxes' states, no signal would run Update_CheckBox.
    Update_CheckBox();
}

// Reads the language folder again on each call. SL_Languages_ keeps the same order as Languages_,
// so an index into one names the same language in the other. The view goes back to page 1.
void TFSoftOptions::Create_Lang_List() {
    Languages_ = Language_Files(State_.Language_Path);
    SL_Languages_.clear();
    for (const Language_File& language : Languages_) {
        SL_Languages_.append(language.File_Name);
    }
    Show_Page_ = 1;
    Update_Lang_Page(1);
}

int TFSoftOptions::Page_Count() const {
    // Ceiling division: 13 languages give (13 + 5) / 6 = 3 pages, 12 give 2, and an empty list
    // gives 0.
    return static_cast<int>((SL_Languages_.size() + Slots_Per_Page - 1) / Slots_Per_Page);
}

// Writes the selected-language and page lines, then fills the six slots from the languages of
// num_page, counted from 1. Prev is hidden on page 1 and Next on the last page.
void TFSoftOptions::Update_Lang_Page(int num_page) {
    const Text_Table& text = State_.Lang_Text;
    Set_Label_Text(L_Sel_Lang, text[304] + Language_In_Use_); // "Selected Language : "
    Set_Label_Text(L_Page_Lang, text[305] + QString::number(num_page) + text[306] +
                                    QString::number(Page_Count())); // "Page ", " / "
    Btn_Prev->setVisible(num_page != 1);
    Btn_Next->setVisible(num_page != Page_Count());

    const int first = (num_page - 1) * Slots_Per_Page;
    // Slots past the end of the list are hidden. With 13 languages, page 3 has first 12 and shown
    // 1, so slots 2 to 6 are hidden.
    const int shown = std::min<int>(Slots_Per_Page, static_cast<int>(SL_Languages_.size()) - first);
    for (int slot = 0; slot < Slots_Per_Page; ++slot) {
        QLabel* picture = I_L[static_cast<std::size_t>(slot)];
        QLabel* name_label = L_L[static_cast<std::size_t>(slot)];
        if (slot >= shown) {
            picture->hide();
            name_label->hide();
            continue;
        }
        const Language_File& language = Languages_[static_cast<std::size_t>(first + slot)];
        Set_Elided_Label_Text(name_label, language.Name, Slot_Label_Width);
        name_label->show();
        // A language with no flag file, or a flag that fails to load, shows its name without a
        // picture.
        const QPixmap pixmap = language.Flag_Path.isEmpty() ? QPixmap() : QPixmap(language.Flag_Path);
        picture->setPixmap(pixmap);
        picture->setVisible(!pixmap.isNull());
    }
}

// Moves one page forward or back within 1 to Page_Count, then redraws. A click that cannot move
// still redraws the same page.
void TFSoftOptions::Btn_NextClick(QPushButton* sender) {
    if (sender == Btn_Next && Page_Count() >= Show_Page_ + 1) {
        ++Show_Page_;
    } else if (sender == Btn_Prev && Show_Page_ > 1) {
        --Show_Page_;
    }
    Update_Lang_Page(Show_Page_);
}

void TFSoftOptions::LangClick(int slot) {
    // slot counts from 1, so on page 2, slot 3 gives index 6 + 2 = 8. The guard ignores clicks
    // during a version check and slots with no language behind them.
    const int index = (Show_Page_ - 1) * Slots_Per_Page + (slot - 1);
    if (Checking_ || slot < 1 || slot > Slots_Per_Page || index >= SL_Languages_.size()) {
        return;
    }
    const QString name = Languages_[static_cast<std::size_t>(index)].Name;
    const Text_Table& text = State_.Lang_Text;
    // "Do you want to change the Language from " ... " to " ... "?"
    if (!Messages_.Question(this, text[316] + Language_In_Use_ + text[317] + name + text[318])) {
        return;
    }
    Language_In_Use_ = name;
    // Loaded and shown at once; it becomes the setting only through OK.
    Load_Language(State_.Lang_Text, State_.Language_Path, name);
    if (Change_Language_) {
        Change_Language_();
    } else {
        Set_Lang();
    }
    // Runs after either path so that the selected-language line shows the new name, whatever
    // Change_Language_ re-texts.
    Update_Lang_Page(Show_Page_);
}

void TFSoftOptions::Update_CheckBox() {
    // CB_Update works only while internet access is checked. Unchecking CB_En_Con disables
    // CB_Update but keeps its check, and Btn_OKClick still stores that check.
    CB_Update->setEnabled(CB_En_Con->isChecked());
    // The check button needs the update box both enabled and checked, and no check running.
    Btn_Check_Update->setEnabled(!Checking_ && CB_Update->isEnabled() && CB_Update->isChecked());
}

void TFSoftOptions::Btn_Check_UpdateClick() {
    // Returns at once if a check is already running or no Version_Check has been set.
    if (Checking_ || !Version_Check_) {
        return;
    }
    // The dialog stays painted while the answer comes, shows the busy cursor and takes no other click.
    Checking_ = true;
    // Disabling these parts, together with the Checking_ guards in accept, reject and LangClick,
    // keeps the dialog from closing or changing language while the wait loop runs. Escape and the
    // close box still reach reject, which is why reject is guarded too.
    for (QWidget* part : std::initializer_list<QWidget*>{PC_Options, Btn_OK, Btn_Cancel}) {
        part->setEnabled(false);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<bool> newer;
    QEventLoop wait;
    // The check may answer at once, inside this call, or later from the event loop. Either way the
    // callback stores the answer and ends the wait.
    Version_Check_([&newer, &wait](bool result) {
        newer = result;
        wait.quit();
    });
    // The loop is entered only when no answer has come yet. A quit issued before exec does not
    // stop a loop started afterwards, so an answer given at once would leave the loop running with
    // no quit to come.
    if (!newer) {
        wait.exec();
    }
    QApplication::restoreOverrideCursor();
    for (QWidget* part : std::initializer_list<QWidget*>{PC_Options, Btn_OK, Btn_Cancel}) {
        part->setEnabled(true);
    }
    Checking_ = false;
    Update_CheckBox();
    // Newer is shown only for a true answer. The result stays until the next normal show, and
    // Set_Lang re-texts it.
    Check_Result_ = newer.value_or(false) ? Check_Result::Newer : Check_Result::Not_Newer;
    Show_Check_Result();
}

// Shows the result of the last manual check in the current language; None hides the label.
void TFSoftOptions::Show_Check_Result() {
    const Text_Table& text = State_.Lang_Text;
    switch (Check_Result_) {
    case Check_Result::None:
        LL_Check_Update->hide();
        return;
    case Check_Result::Newer:
        // Rich text lets the label show a link. The text table entry is HTML-escaped so its
        // characters appear as written, and the URL goes in fully encoded.
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(
            QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(Maker_Download_Page_Url().toString(QUrl::FullyEncoded), text[314].toHtmlEscaped()));
        break;
    case Check_Result::Not_Newer:
        // Plain text, so the entry is shown as written and never read as markup.
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(text[315]); // "No Update Available"
        break;
    }
    LL_Check_Update->adjustSize();
    LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString& link) {
    // link is the anchor's href set in Show_Check_Result. The opener is the desktop one unless
    // Set_Url_Opener replaced it.
    Url_Opener_(QUrl(link));
}

// Copies the dialog's choices to the application state and closes. It is ignored while a version
// check runs.
void TFSoftOptions::Btn_OKClick() {
    if (Checking_) {
        return;
    }
    State_.Language_Name = Language_In_Use_;
    State_.Enable_Internet = CB_En_Con->isChecked();
    State_.Enable_Update = CB_Update->isChecked(); // also when the box is disabled
    State_.Enable_Jump_Field_Tables = CB_Soft_Set_Jump_Table->isChecked();
    State_.Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
    accept();
}

// accept and reject are guarded as well because they can be reached without the OK and Cancel
// buttons: Escape and the close box call reject.
void TFSoftOptions::accept() {
    if (!Checking_) {
        QDialog::accept();
    }
}

void TFSoftOptions::reject() {
    if (!Checking_) {
        QDialog::reject();
    }
}

// Serves the twelve slot labels, which installed this dialog as their filter. Focus changes
// highlight a name. A left-button release, or Space, Return or Enter, on a slot label chooses that
// slot's language.
bool TFSoftOptions::eventFilter(QObject* watched, QEvent* event) {
    // Returns the slot, counted from 1, whose picture or name is watched, or 0 for any other
    // object.
    const auto slot_of = [this, watched]() -> int {
        for (int slot = 0; slot < Slots_Per_Page; ++slot) {
            if (watched == I_L[static_cast<std::size_t>(slot)] ||
                watched == L_L[static_cast<std::size_t>(slot)]) {
                return slot + 1;
            }
        }
        return 0;
    };
    // A focused name is drawn in the selection colours, so that the keyboard user sees where it is.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto* label = qobject_cast<QLabel*>(watched); label != nullptr && slot_of() > 0) {
            const bool focused = event->type() == QEvent::FocusIn;
            label->setAutoFillBackground(focused);
            label->setBackgroundRole(focused ? QPalette::Highlight : QPalette::Window);
            label->setForegroundRole(focused ? QPalette::HighlightedText : QPalette::WindowText);
        }
    }
    const bool clicked = event->type() == QEvent::MouseButtonRelease &&
                         static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    const bool pressed =
        event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space ||
                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    if (clicked || pressed) {
        if (const int slot = slot_of(); slot > 0) {
            LangClick(slot);
            // The event is consumed so that the key does not also reach the dialog, where Return
            // would press the default OK button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillan
