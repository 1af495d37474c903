#include "gui/parameters/parameter_editor.h"

#include "core/base/project_error.h"
#include "core/parameters/parameter_file.h"
#include "core/shell/application_state.h"
#include "gui/parameters/category_panel.h"
#include "gui/shell/message_box.h"
#include "gui/shell/quillan_application.h"
#include "gui/shell/window_parts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>
#include <QWheelEvent>
#include <limits>

namespace quillan {

namespace {

constexpr int Title_Band_Height = 69;
constexpr int Button_Band_Height = 40;
constexpr int First_Row_Top = 10;
constexpr int Input_Raise = 3; // an input sits this much higher than its caption
constexpr int Caption_Left = 10;
constexpr int Caption_Height = 18;
constexpr int Input_Left = 184;
constexpr int Caption_Width = Input_Left - Caption_Left - 4;
constexpr int Input_Width = 232;
constexpr int Input_Height = 24;
constexpr int Octet_Width = 44;
constexpr int Octet_Step = 58; // box and the dot after it

// Rows of the Wi-Fi section, in their order.
enum Wi_Fi_Row : std::size_t {
    Wi_Fi_Type,
    Wi_Fi_Auto_Address,
    Wi_Fi_IP,
    Wi_Fi_Mask,
    Wi_Fi_Gateway,
    Wi_Fi_DNS,
    Wi_Fi_Name,
    Wi_Fi_Port,
    Wi_Fi_WPS,
    Wi_Fi_SSID,
    Wi_Fi_Secure_Type,
    Wi_Fi_Password,
    Wi_Fi_DHCP,
    Wi_Fi_DHCP_First,
    Wi_Fi_DHCP_Mask,
    Wi_Fi_Lease_Time,
    Wi_Fi_Max_Client,
    Wi_Fi_Channel,
    Wi_Fi_Row_Count
};

QString Name(const char* name) {
    return QString::fromLatin1(name);
}

// A hint of blanks only shows no tooltip at all rather than an empty bubble.
QString Hint_Text(const QString& hint) {
    return hint.trimmed().isEmpty() ? QString() : hint;
}

} // namespace

TFParGen::TFParGen(Application_State& state, Message_Box& messages, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      State_(state), Messages_(messages) {
    setObjectName(QStringLiteral("TFParGen"));
    setWindowModality(Qt::ApplicationModal);
    // Only the height can change: the width stays at the client width.
    setMinimumWidth(Client_Width);
    setMaximumWidth(Client_Width);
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
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title_band);
    layout->addWidget(CPG, 1);
    layout->addWidget(button_band);

    Set_Label_Text(L_SW_Code, State_.SW_Code);
    Order_TAB_Panels();
    Move_GroupBoxs();
    Set_Lang();
}

// ---------------------------------------------------------------------------------------------------
// Building the sections

Category_Panel* TFParGen::Add_Section(const char* name) {
    auto* panel = new Category_Panel(Name(name), CPG_Content);
    connect(panel->Header(), &QToolButton::clicked, this, [this] { Move_GroupBoxs(); });
    Watch_Wheel(panel->Header());
    return panel;
}

QLabel* TFParGen::Caption_Label(Category_Panel* panel, const QString& name, int caption) {
    QLabel* label = Make_Label(panel->Body(), QStringView(name), {Caption_Left, First_Row_Top});
    // A fixed size up to the input column: no text measuring while the program starts.
    label->resize(Caption_Width, Caption_Height);
    Texts_.push_back({label, caption, -1});
    return label;
}

TFParGen::Editor_Row TFParGen::Text_Row(Category_Panel* panel, const char* name, int caption, int hint,
                                        bool multi_line) {
    const QString input_name = Name(name);
    QWidget* input = nullptr;
    if (multi_line) {
        // One line high: the certificate, key or password is pasted whole, line breaks included.
        auto* box = new QPlainTextEdit(panel->Body());
        box->setTabChangesFocus(true);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->document()->setDocumentMargin(2);
        Watch_Wheel(box->viewport());
        input = box;
    } else {
        auto* box = new QLineEdit(panel->Body());
        box->setMaxLength(std::numeric_limits<int>::max()); // no length limit
        input = box;
    }
    input->setObjectName(input_name);
    input->setGeometry(Input_Left, First_Row_Top - Input_Raise, Input_Width, Input_Height);
    Watch_Wheel(input);
    Texts_.push_back({input, -1, hint});
    return {
        Caption_Label(panel, QStringLiteral("L_") + input_name.mid(input_name.indexOf(u'_') + 1), caption),
        {input}};
}

TFParGen::Editor_Row TFParGen::List_Row(Category_Panel* panel, const char* name, int caption, int hint,
                                        const QStringList& fixed_items) {
    auto* list = new QComboBox(panel->Body());
    list->setObjectName(Name(name));
    list->setGeometry(Input_Left, First_Row_Top - Input_Raise, Input_Width, Input_Height);
    list->addItems(fixed_items);
    Watch_Wheel(list);
    Texts_.push_back({list, -1, hint});
    return {Caption_Label(panel, QStringLiteral("L_") + Name(name).mid(3), caption), {list}};
}

TFParGen::Editor_Row TFParGen::Check_Row(Category_Panel* panel, const char* name, int caption, int hint) {
    auto* box = new QCheckBox(panel->Body());
    box->setObjectName(Name(name));
    box->setGeometry(Caption_Left, First_Row_Top, Input_Left + Input_Width - Caption_Left, Caption_Height);
    Watch_Wheel(box);
    Texts_.push_back({box, caption, hint});
    return {box, {}};
}

TFParGen::Editor_Row TFParGen::Octet_Row(Category_Panel* panel, const char* prefix, int caption,
                                         int first_hint, const char* check_box, int check_box_hint) {
    Editor_Row row;
    if (check_box != nullptr) {
        row = Check_Row(panel, check_box, caption, check_box_hint);
        row.Caption->resize(Caption_Width, Caption_Height); // the octet boxes follow on its right
    } else {
        row.Caption = Caption_Label(panel, QStringLiteral("L_") + Name(prefix).mid(2), caption);
    }
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(panel->Body());
        box->setObjectName(Name(prefix) + QString::number(i + 1));
        box->setMaxLength(std::numeric_limits<int>::max());
        box->setAlignment(Qt::AlignCenter);
        box->setGeometry(Input_Left + i * Octet_Step, First_Row_Top - Input_Raise, Octet_Width, Input_Height);
        Watch_Wheel(box); // also brings its keys to KeyPress
        Texts_.push_back({box, -1, first_hint + i});
        row.Inputs.push_back(box);
        if (i < 3) {
            auto* dot = new QLabel(QStringLiteral("."), panel->Body());
            dot->setObjectName(box->objectName() + QStringLiteral("_Dot"));
            dot->setGeometry(Input_Left + i * Octet_Step + Octet_Width, First_Row_Top,
                             Octet_Step - Octet_Width, 16);
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            row.Inputs.push_back(dot);
        }
    }
    return row;
}

void TFParGen::Ensure_Rows() {
    if (Rows_Built_) {
        return;
    }
    Rows_Built_ = true;
    Build_Rows();
    // Within a section the keyboard follows the rows, from the header down, then on to the next header.
    QWidget* previous = nullptr;
    for (Category_Panel* panel : {CP_NMEA2000, CP_MQTT, CP_Ethernet, CP_WiFi, CP_TLS, CP_NTP}) {
        if (previous != nullptr) {
            setTabOrder(previous, panel->Header());
        }
        previous = panel->Header();
        for (QWidget* child : panel->Body()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->focusPolicy() != Qt::NoFocus) {
                setTabOrder(previous, child);
                previous = child;
            }
        }
    }
    Set_Lang();
}

void TFParGen::Build_Rows() {
    // 1. NMEA 2000
    NMEA2000_Rows = {
        List_Row(CP_NMEA2000, "CB_NMEA2000_Baudrate", 1973, 1974,
                 {QStringLiteral("10K"), QStringLiteral("20K"), QStringLiteral("50K"),
                  QStringLiteral("62.5K"), QStringLiteral("100K"), QStringLiteral("125K"),
                  QStringLiteral("250K"), QStringLiteral("500K"), QStringLiteral("800K"),
                  QStringLiteral("1000K")}),
        Text_Row(CP_NMEA2000, "E_NMEA2000_TimeOut", 1975, 1976),
        Check_Row(CP_NMEA2000, "CB_NMEA2000_Peer_To_Peer", 1977, 1978),
    };

    // 2. MQTT
    MQTT_Rows = {
        Text_Row(CP_MQTT, "E_MQTT_Server", 429, 430),
        Text_Row(CP_MQTT, "E_MQTT_Server_Port", 431, 432),
        Text_Row(CP_MQTT, "E_MQTT_Client_ID", 433, 434),
        Text_Row(CP_MQTT, "E_MQTT_Keep_Alive", 435, 436),
        Check_Row(CP_MQTT, "CB_MQTT_Clean_Session", 437, 438),
        Check_Row(CP_MQTT, "CB_MQTT_WillFlag", 439, 440),
        Text_Row(CP_MQTT, "E_MQTT_Will_TopicName", 441, 442),
        Text_Row(CP_MQTT, "E_MQTT_Will_Message", 443, 444),
        Check_Row(CP_MQTT, "CB_MQTT_Will_Retained", 445, 446),
        List_Row(CP_MQTT, "CB_MQTT_Will_QoS", 447, 448,
                 {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}),
        Text_Row(CP_MQTT, "E_MQTT_Username", 449, 450),
        Text_Row(CP_MQTT, "E_MQTT_Password", 451, 452, true),
        Text_Row(CP_MQTT, "E_MQTT_ASync_Send_Time", 453, 454),
    };
    // Rows that changed while the section was collapsed get their height back on expanding.
    connect(CP_MQTT, &Category_Panel::Expanded, this, [this] { Move_GroupBoxs(); });

    // 3. Ethernet
    Ethernet_Rows = {
        Octet_Row(CP_Ethernet, "E_Ethernet_IP", 456, 457),
        Octet_Row(CP_Ethernet, "E_Ethernet_SM", 461, 462),
        Octet_Row(CP_Ethernet, "E_Ethernet_GAT", 466, 468, "CB_Ethernet_En_GAT", 467),
        Octet_Row(CP_Ethernet, "E_Ethernet_DNS", 472, 474, "CB_Ethernet_DNS", 473),
    };

    // 4. Wi-Fi
    WiFi_Rows.resize(Wi_Fi_Row_Count);
    WiFi_Rows[Wi_Fi_Type] = List_Row(CP_WiFi, "CB_WiFi_Type", 479, 480);
    WiFi_Rows[Wi_Fi_Auto_Address] = Check_Row(CP_WiFi, "CB_WiFi_IP_Auto", 484, 485);
    WiFi_Rows[Wi_Fi_IP] = Octet_Row(CP_WiFi, "E_WiFi_IP", 486, 487);
    WiFi_Rows[Wi_Fi_Mask] = Octet_Row(CP_WiFi, "E_WiFi_SM", 491, 492);
    WiFi_Rows[Wi_Fi_Gateway] = Octet_Row(CP_WiFi, "E_WiFi_GAT", 496, 498, "CB_WiFi_En_Gat", 497);
    WiFi_Rows[Wi_Fi_DNS] = Octet_Row(CP_WiFi, "E_WiFi_DNS", 502, 504, "CB_WiFi_En_DNS", 503);
    WiFi_Rows[Wi_Fi_Name] = Text_Row(CP_WiFi, "E_WiFi_Name", 536, 537);
    WiFi_Rows[Wi_Fi_Port] = Text_Row(CP_WiFi, "E_WiFi_Port", 508, 509);
    WiFi_Rows[Wi_Fi_WPS] = Check_Row(CP_WiFi, "CB_WiFi_En_WPS", 510, 511);
    WiFi_Rows[Wi_Fi_SSID] = Text_Row(CP_WiFi, "E_WiFi_SSID", 512, 513);
    WiFi_Rows[Wi_Fi_Secure_Type] = List_Row(CP_WiFi, "CB_WiFi_Secure_Type", 516, 517);
    WiFi_Rows[Wi_Fi_Password] = Text_Row(CP_WiFi, "E_WiFi_Password", 514, 515);
    WiFi_Rows[Wi_Fi_DHCP] = Check_Row(CP_WiFi, "CB_WiFi_En_DHCP", 522, 523);
    WiFi_Rows[Wi_Fi_DHCP_First] = Octet_Row(CP_WiFi, "E_WiFi_DHCP_First_IP", 524, 525);
    WiFi_Rows[Wi_Fi_DHCP_Mask] = Octet_Row(CP_WiFi, "E_WiFi_DHCP_SM", 529, 530);
    WiFi_Rows[Wi_Fi_Lease_Time] = Text_Row(CP_WiFi, "E_WiFi_Lease_Time", 534, 535);
    QStringList clients;
    for (int count = 1; count <= 10; ++count) {
        clients.append(QString::number(count));
    }
    WiFi_Rows[Wi_Fi_Max_Client] = List_Row(CP_WiFi, "CB_WiFi_Max_Client", 538, 539, clients);
    WiFi_Rows[Wi_Fi_Channel] = List_Row(CP_WiFi, "CB_WiFi_Channel", 540, 541);

    // 5. TLS
    TLS_Rows = {
        Check_Row(CP_TLS, "CB_TLS_Enable", 555, 556),
        Check_Row(CP_TLS, "CB_TLS_En_Server_Auth", 557, 558),
        Text_Row(CP_TLS, "E_TLS_Server_Cert", 559, 560, true),
        Check_Row(CP_TLS, "CB_TLS_En_Client_Auth", 561, 562),
        Text_Row(CP_TLS, "E_TLS_Client_Cert", 563, 564, true),
        Text_Row(CP_TLS, "E_TLS_Client_Cert_Key", 565, 566, true),
        Text_Row(CP_TLS, "E_TLS_Client_Cert_Key_Pass", 567, 568),
    };

    // 6. NTP
    NTP_Rows = {
        Text_Row(CP_NTP, "E_NTP_Server_URL", 570, 571),
        Text_Row(CP_NTP, "E_NTP_Poll_Time", 572, 573),
    };

    // Bind every parameter to its input by the input's name.
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        QWidget* input = CPG_Content->findChild<QWidget*>(definition.Control.toString());
        Q_ASSERT(input != nullptr);
        Inputs_[static_cast<std::size_t>(definition.Id)] = input;
    }

    // The chains of octet boxes that "." moves along.
    const std::initializer_list<const char*> chains[] = {
        {"E_Ethernet_IP", "E_Ethernet_SM", "E_Ethernet_GAT", "E_Ethernet_DNS"},
        {"E_WiFi_IP", "E_WiFi_SM", "E_WiFi_GAT", "E_WiFi_DNS"},
        {"E_WiFi_DHCP_First_IP", "E_WiFi_DHCP_SM"},
    };
    for (const auto& chain : chains) {
        QLineEdit* previous = nullptr;
        for (const char* prefix : chain) {
            for (int i = 1; i <= 4; ++i) {
                auto* box = CPG_Content->findChild<QLineEdit*>(Name(prefix) + QString::number(i));
                if (previous != nullptr) {
                    Octet_Chain_.back().second = box;
                }
                Octet_Chain_.emplace_back(box, nullptr);
                previous = box;
            }
        }
    }

    // The inputs that decide the layout.
    for (Parameter list : {Parameter::WiFi_Type, Parameter::WiFi_Secure_Type}) {
        connect(List(list), &QComboBox::currentIndexChanged, this, [this] { Move_GroupBoxs(); });
    }
    for (Parameter flag : {Parameter::MQTT_WillFlag, Parameter::TLS_Enable, Parameter::TLS_En_Server_Auth,
                           Parameter::TLS_En_Client_Auth, Parameter::WiFi_IP_Auto, Parameter::WiFi_EN_DHCP}) {
        connect(Check_Box(flag), &QCheckBox::toggled, this, [this] { Move_GroupBoxs(); });
    }
}

QCheckBox* TFParGen::Check_Box(Parameter parameter) const {
    return static_cast<QCheckBox*>(Inputs_[static_cast<std::size_t>(parameter)]);
}

QComboBox* TFParGen::List(Parameter parameter) const {
    return static_cast<QComboBox*>(Inputs_[static_cast<std::size_t>(parameter)]);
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
        panel->Set_Caption(QStringLiteral("%1. %2").arg(number).arg(State_.Lang_Text[entry]));
        if (previous != nullptr) {
            setTabOrder(previous, panel->Header());
        }
        previous = panel->Header();
    }
}

// ---------------------------------------------------------------------------------------------------
// Layout

void TFParGen::Place_Rows(Category_Panel* panel, const Section& rows, const std::vector<bool>& shown) {
    int top = First_Row_Top;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Editor_Row& row = rows[i];
        const bool visible = shown[i];
        row.Caption->setVisible(visible);
        for (QWidget* input : row.Inputs) {
            input->setVisible(visible);
        }
        if (!visible) {
            continue;
        }
        row.Caption->move(row.Caption->x(), top);
        for (QWidget* input : row.Inputs) {
            // The dots between octet boxes stand on the caption's line, the boxes a little higher.
            input->move(input->x(), qobject_cast<QLabel*>(input) != nullptr ? top : top - Input_Raise);
        }
        top += Row_Pitch;
    }
    panel->Set_Body_Bottom(panel->Visible_Body_Bottom());
}

void TFParGen::RePosition_Object_NMEA2000() {
    Place_Rows(CP_NMEA2000, NMEA2000_Rows, std::vector<bool>(NMEA2000_Rows.size(), true));
}

void TFParGen::RePosition_Object_MQTT() {
    const bool will = Check_Box(Parameter::MQTT_WillFlag)->isChecked();
    std::vector<bool> shown(MQTT_Rows.size(), true);
    for (std::size_t row = 6; row <= 9; ++row) { // will topic, will message, retained will, will QoS
        shown[row] = will;
    }
    Place_Rows(CP_MQTT, MQTT_Rows, shown);
}

void TFParGen::RePosition_Object_Ethernet() {
    Place_Rows(CP_Ethernet, Ethernet_Rows, std::vector<bool>(Ethernet_Rows.size(), true));
}

void TFParGen::RePosition_Object_WiFi() {
    std::vector<bool> shown(Wi_Fi_Row_Count, false);
    switch (List(Parameter::WiFi_Type)->currentIndex()) {
    case 0: { // Access Point
        for (Wi_Fi_Row row : {Wi_Fi_Type, Wi_Fi_IP, Wi_Fi_Mask, Wi_Fi_Gateway, Wi_Fi_DNS, Wi_Fi_Port,
                              Wi_Fi_SSID, Wi_Fi_Secure_Type, Wi_Fi_DHCP, Wi_Fi_Max_Client, Wi_Fi_Channel}) {
            shown[row] = true;
        }
        shown[Wi_Fi_Password] = List(Parameter::WiFi_Secure_Type)->currentIndex() != 0; // not "Unsecured"
        const bool dhcp = Check_Box(Parameter::WiFi_EN_DHCP)->isChecked();
        for (Wi_Fi_Row row : {Wi_Fi_DHCP_First, Wi_Fi_DHCP_Mask, Wi_Fi_Lease_Time}) {
            shown[row] = dhcp;
        }
        break;
    }
    case 1: { // Client Mode
        const bool automatic = Check_Box(Parameter::WiFi_IP_Auto)->isChecked();
        for (Wi_Fi_Row row : {Wi_Fi_Type, Wi_Fi_Auto_Address, Wi_Fi_Port, Wi_Fi_SSID, Wi_Fi_Password}) {
            shown[row] = true;
        }
        shown[Wi_Fi_Name] = automatic;
        for (Wi_Fi_Row row : {Wi_Fi_IP, Wi_Fi_Mask, Wi_Fi_Gateway, Wi_Fi_DNS}) {
            shown[row] = !automatic;
        }
        break;
    }
    default: // WiFi Direct, or no type chosen: the rows stay as they are
        CP_WiFi->Set_Body_Bottom(CP_WiFi->Visible_Body_Bottom());
        return;
    }
    Place_Rows(CP_WiFi, WiFi_Rows, shown);
}

void TFParGen::RePosition_Object_TLS() {
    const bool tls = Check_Box(Parameter::TLS_Enable)->isChecked();
    const bool server = tls && Check_Box(Parameter::TLS_En_Server_Auth)->isChecked();
    const bool client = tls && Check_Box(Parameter::TLS_En_Client_Auth)->isChecked();
    Place_Rows(CP_TLS, TLS_Rows, {true, tls, server, tls, client, client, client});
}

void TFParGen::RePosition_Object_NTP() {
    Place_Rows(CP_NTP, NTP_Rows, std::vector<bool>(NTP_Rows.size(), true));
}

void TFParGen::Move_GroupBoxs() {
    if (!Rows_Built_) {
        return;
    }
    RePosition_Object_NMEA2000();
    RePosition_Object_MQTT();
    RePosition_Object_Ethernet();
    RePosition_Object_WiFi();
    RePosition_Object_TLS();
    RePosition_Object_NTP();
}

// ---------------------------------------------------------------------------------------------------
// Texts

void TFParGen::Set_Lang() {
    const Text_Table& text = State_.Lang_Text;
    setWindowTitle(text[400]);            // "Set Communication"
    Set_Label_Text(L_SW_Desc, text[401]); // "Set Communication Setting"
    Btn_OK->setText(text[402]);
    Btn_OK->setToolTip(text[404]);
    Btn_Cancel->setText(text[403]);
    Btn_Cancel->setToolTip(text[405]);
    if (!Rows_Built_) {
        return; // the rows take their texts when they are built
    }
    for (const Text_Binding& binding : Texts_) {
        if (binding.Caption >= 0) {
            if (auto* label = qobject_cast<QLabel*>(binding.Control)) {
                label->setText(text[binding.Caption]);
            } else if (auto* box = qobject_cast<QCheckBox*>(binding.Control)) {
                box->setText(text[binding.Caption]);
            }
        }
        if (binding.Hint >= 0) {
            binding.Control->setToolTip(Hint_Text(text[binding.Hint]));
        }
    }
    const auto refill = [&text](QComboBox* list, int first, int count) {
        const QSignalBlocker quiet(list);
        list->clear();
        for (int entry = first; entry < first + count; ++entry) {
            list->addItem(text[entry]);
        }
        list->setCurrentIndex(0);
    };
    refill(List(Parameter::WiFi_Type), 481, 3);        // "Access Point", "Client Mode", "WiFi Direct"
    refill(List(Parameter::WiFi_Secure_Type), 518, 4); // "Unsecured", "WPA", "WPA2", "WEP"
    refill(List(Parameter::WiFi_Channel), 542, 12);    // "Auto Search", "1" .. "11"
    Move_GroupBoxs();
}

// ---------------------------------------------------------------------------------------------------
// Values

void TFParGen::Show_Parameters(const Parameter_Set& parameters) {
    Ensure_Rows();
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        QWidget* input = Inputs_[static_cast<std::size_t>(definition.Id)];
        switch (definition.Form) {
        case Parameter_Form::Text:
            if (auto* line = qobject_cast<QLineEdit*>(input)) {
                line->setText(parameters.Text(definition.Id));
                line->setCursorPosition(0);
            } else {
                static_cast<QPlainTextEdit*>(input)->setPlainText(parameters.Text(definition.Id));
            }
            break;
        case Parameter_Form::Flag_Rule_A:
        case Parameter_Form::Flag_Rule_B:
            static_cast<QCheckBox*>(input)->setChecked(parameters.Flag(definition.Id));
            break;
        case Parameter_Form::List_Index: {
            auto* list = static_cast<QComboBox*>(input);
            const int index = parameters.Index(definition.Id);
            // An index outside the list leaves no item chosen.
            list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
            break;
        }
        }
    }
}

Parameter_Set TFParGen::Shown_Parameters() {
    Ensure_Rows();
    Parameter_Set parameters;
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        QWidget* input = Inputs_[static_cast<std::size_t>(definition.Id)];
        switch (definition.Form) {
        case Parameter_Form::Text:
            if (auto* line = qobject_cast<QLineEdit*>(input)) {
                parameters.Set_Text(definition.Id, line->text());
            } else {
                parameters.Set_Text(definition.Id, static_cast<QPlainTextEdit*>(input)->toPlainText());
            }
            break;
        case Parameter_Form::Flag_Rule_A:
        case Parameter_Form::Flag_Rule_B:
            parameters.Set_Flag(definition.Id, static_cast<QCheckBox*>(input)->isChecked());
            break;
        case Parameter_Form::List_Index:
            parameters.Set_Index(definition.Id, static_cast<QComboBox*>(input)->currentIndex());
            break;
        }
    }
    return parameters;
}

void TFParGen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) { // not when restored from minimised
        FormShow();
    }
}

void TFParGen::FormShow() {
    Ensure_Rows();
    Parameter_Set parameters;
    try {
        parameters = Load_Parameter_File(State_.ParGen_File);
    } catch (const Project_Error& error) {
        // The editor opens with the Without-file values; OK keeps the unreadable file beside the new one.
        Messages_.Error(this, error.Message());
        parameters = Parameter_Set();
    }
    Show_Parameters(parameters);
    Loaded_ = Shown_Parameters();
    Move_GroupBoxs();
}

void TFParGen::reject() {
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
        accept();
    }
}

// ---------------------------------------------------------------------------------------------------
// Keyboard and wheel

// The dialog filters the wheel of every control in the section group, and the keys of its text boxes.
void TFParGen::Watch_Wheel(QWidget* widget) {
    widget->installEventFilter(this);
}

bool TFParGen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            return KeyPress(box, static_cast<QKeyEvent*>(event)) || QDialog::eventFilter(watched, event);
        }
    } else if (event->type() == QEvent::Wheel) {
        return FormMouseWheel(static_cast<QWheelEvent*>(event)) || QDialog::eventFilter(watched, event);
    }
    return QDialog::eventFilter(watched, event);
}

bool TFParGen::KeyPress(QLineEdit* box, QKeyEvent* event) {
    if (event->text() != u".") {
        return false;
    }
    for (const auto& [octet, next] : Octet_Chain_) {
        if (octet != box) {
            continue;
        }
        if (next != nullptr && next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            next->selectAll();
        }
        return true; // the "." never reaches the box
    }
    return false;
}

bool TFParGen::FormMouseWheel(QWheelEvent* event) {
    QWidget* area = CPG->viewport();
    if (!area->rect().contains(area->mapFromGlobal(event->globalPosition().toPoint()))) {
        return false;
    }
    const int lines = QApplication::wheelScrollLines();
    QScrollBar* bar = CPG->verticalScrollBar();
    const QAbstractSlider::SliderAction step = event->angleDelta().y() > 0
                                                   ? QAbstractSlider::SliderSingleStepSub
                                                   : QAbstractSlider::SliderSingleStepAdd;
    for (int line = 0; line < lines; ++line) {
        bar->triggerAction(step);
    }
    return true;
}

} // namespace quillan
