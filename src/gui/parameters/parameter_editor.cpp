/*
 * Builds the communication parameter dialog and runs its open, edit and save cycle. The
 * constructor stacks a title band, a scroll area holding six Category_Panel sections, and an
 * OK/Cancel band in one vertical layout. Add_Section creates each panel and ties its header clicks
 * to Move_GroupBoxs, so the sections are laid out again whenever one opens or closes. Each show
 * that is not spontaneous runs FormShow: it builds the rows on first need, loads the file and
 * records the shown values in Loaded_. reject and Btn_OKClick then work from those values.
 */
#include "gui/parameters/parameter_editor.h"

// The editor's frame: the title band, the scrolling group of six sections, the OK and Cancel band, the
// section headers, and what happens at each opening and on OK.

#include "core/base/project_error.h"
#include "core/parameters/parameter_file.h"
#include "core/shell/application_state.h"
#include "gui/parameters/category_panel.h"
#include "gui/parameters/parameter_editor_parts.h"
#include "gui/shell/message_box.h"
#include "gui/shell/quillan_application.h"
#include "gui/shell/window_parts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>

namespace quillan {

TFParGen::TFParGen(Application_State& state, Message_Box& messages, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      State_(state), Messages_(messages) {
    setObjectName(QStringLiteral("TFParGen"));
    setWindowModality(Qt::ApplicationModal);
    // Only the height can change: the width stays at the client width.
    setMinimumWidth(Client_Width);
    setMaximumWidth(Client_Width);
    // The dialog can shrink until only 120 pixels of the scrolling group remain between the two
    // bands.
    setMinimumHeight(Title_Band_Height + Button_Band_Height + 120);
    resize(Client_Width, Client_Height);

    auto* title_band = new QWidget(this);
    title_band->setFixedHeight(Title_Band_Height);
    L_SW_Code = Make_Label(title_band, u"L_SW_Code", {8, 6}, Title_Font_Pixels);
    L_SW_Desc = Make_Label(title_band, u"L_SW_Desc", {8, 38}, Subtitle_Font_Pixels);
    QPalette grey = title_band->palette();
    grey.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
    for (QLabel* label : {L_SW_Code, L_SW_Desc}) {
        label->setPalette(grey);
    }

    CPG = new QScrollArea(this);
    CPG->setObjectName(QStringLiteral("CPG"));
    CPG->setWidgetResizable(true);
    CPG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CPG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CPG->setFocusPolicy(Qt::NoFocus);
    // The content widget starts without a parent; setWidget below hands it to the scroll area,
    // which then owns it.
    CPG_Content = new QWidget;
    CPG_Content->setObjectName(QStringLiteral("CPG_Content"));
    CPG_Layout = new QVBoxLayout(CPG_Content);
    CPG_Layout->setContentsMargins(0, 0, 0, 0);
    CPG_Layout->setSpacing(0);
    CP_NMEA2000 = Add_Section("CP_NMEA2000");
    CP_MQTT = Add_Section("CP_MQTT");
    CP_Ethernet = Add_Section("CP_Ethernet");
    CP_WiFi = Add_Section("CP_WiFi");
    CP_TLS = Add_Section("CP_TLS");
    CP_NTP = Add_Section("CP_NTP");
    // The stretch after the sections keeps collapsed panels packed at the top instead of spread
    // over the free height.
    CPG_Layout->addStretch(1);
    CPG->setWidget(CPG_Content);
    Watch_Wheel(CPG->viewport());

    auto* button_band = new QWidget(this);
    button_band->setFixedHeight(Button_Band_Height);
    Btn_OK = Make_Button(button_band, u"Btn_OK", {0, 0, 86, 30});
    Btn_Cancel = Make_Button(button_band, u"Btn_Cancel", {0, 0, 86, 30});
    for (QPushButton* button : {Btn_OK, Btn_Cancel}) {
        button->setFixedSize(86, 30);
    }
    Btn_OK->setDefault(true);
    auto* buttons = new QHBoxLayout(button_band);
    buttons->setContentsMargins(8, 5, 8, 5);
    buttons->addStretch(1);
    buttons->addWidget(Btn_OK);
    buttons->addWidget(Btn_Cancel);
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    // Cancel calls QDialog::reject directly, so it skips the overridden reject and never asks to
    // save.
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title_band);
    layout->addWidget(CPG, 1);
    layout->addWidget(button_band);

    Set_Label_Text(L_SW_Code, State_.SW_Code);
    // Order_TAB_Panels reads the six panel pointers, so it must follow the Add_Section calls. It
    // inserts the panels at indexes 0 to 5, ahead of the stretch.
    Order_TAB_Panels();
    Move_GroupBoxs();
    Set_Lang();
}

Category_Panel* TFParGen::Add_Section(const char* name) {
    auto* panel = new Category_Panel(Control_Name(name), CPG_Content);
    // The panel connects its own clicked handler in its constructor, before this one, so
    // Set_Expanded has already changed the height when the layout pass runs.
    connect(panel->Header(), &QToolButton::clicked, this, [this] { Move_GroupBoxs(); });
    Watch_Wheel(panel->Header());
    return panel;
}

void TFParGen::Order_TAB_Panels() {
    const std::pair<Category_Panel*, int> sections[] = {
        {CP_NMEA2000, 1972}, // "NMEA 2000"
        {CP_MQTT, 428},      // "MQTT"
        {CP_Ethernet, 455},  // "Ethernet"
        {CP_WiFi, 478},      // "Wi-Fi"
        {CP_TLS, 554},       // "TLS (Transport Layer Security)"
        {CP_NTP, 569},       // "NTP (Network Time Protocol)"
    };
    int number = 0;
    QWidget* previous = nullptr;
    for (const auto& [panel, entry] : sections) {
        ++number;
        CPG_Layout->insertWidget(number - 1, panel);
        // For example, the first section is captioned "1. NMEA 2000"; numbering starts at 1 and
        // follows the array order.
        panel->Set_Caption(QStringLiteral("%1. %2").arg(number).arg(State_.Lang_Text[entry]));
        if (previous != nullptr) {
            // Chains the headers in display order, so Tab walks from one section header to the
            // next.
            setTabOrder(previous, panel->Header());
        }
        previous = panel->Header();
    }
}

void TFParGen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) { // not when restored from minimised
        FormShow();
    }
}

void TFParGen::FormShow() {
    // The inputs must exist before Show_Parameters fills them, so the rows are built here on the
    // first opening.
    Ensure_Rows();
    Parameter_Set parameters;
    try {
        parameters = Load_Parameter_File(State_.ParGen_File);
    } catch (const Project_Error& error) {
        // The editor opens with the Without-file values; OK keeps the unreadable file beside the new one.
        Messages_.Error(this, error.Message());
        // Falls back to a default-constructed set, so the inputs show the Without-file values.
        parameters = Parameter_Set();
    }
    Show_Parameters(parameters);
    // Loaded_ is read back from the inputs, not taken from the file. When reject compares, a value
    // the inputs cannot show exactly does not count as an edit.
    Loaded_ = Shown_Parameters();
    Move_GroupBoxs();
}

void TFParGen::reject() {
    // A hidden dialog closes without asking; a visible one asks only when the inputs differ from
    // Loaded_.
    Close_Asking_To_Save(
        Messages_, this, State_.Lang_Text, isVisible() && Shown_Parameters() != Loaded_,
        [this] { Btn_OKClick(); }, [this] { QDialog::reject(); });
}

void TFParGen::Btn_OKClick() {
    const Parameter_Set parameters = Shown_Parameters();
    if (const std::optional<QString> message = Controllo_Dati(parameters, State_.Lang_Text)) {
        Messages_.Error(this, *message);
        return;
    }
    // A file that cannot be written is reported and the editor stays open with the user's values.
    if (Run_Reporting_Failures(&Messages_, [&] { Save_Parameter_File(State_.ParGen_File, parameters); })) {
        // The dialog closes only when the save ran without a reported failure; otherwise the
        // user's values stay on screen.
        accept();
    }
}

} // namespace quillan
