/*
 * Builds the widgets of one section row on a section's body and returns them as an Editor_Row of
 * caption, inputs and parameter key. Every builder sets the input's object name from the literal
 * it is given and places it at the first row's position for the layout pass to move. It also hands
 * the input to Watch_Wheel and records in Texts_ which text-table entries give its caption and
 * hint, with -1 meaning none. The key is found by matching the object name against the parameter
 * definitions, so each name must equal a definition's Control.
 */
#include "gui/parameters/parameter_editor.h"

// The builders of one section row: a text, list, check-box or four-octet input with its caption, each
// bound to the text-table entries of its caption and hint and to the parameter it holds.

#include "gui/parameters/category_panel.h"
#include "gui/parameters/parameter_editor_parts.h"
#include "gui/shell/window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <limits>

namespace quillan {

namespace {

// The parameter that an input of the editor holds.
Parameter Parameter_Of(const QString& control) {
    // Linear search; the first definition whose Control equals the name wins.
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        if (definition.Control == control) {
            return definition.Id;
        }
    }
    // Where Q_ASSERT_X is compiled out, an unmatched name yields MQTT_Server_URL.
    Q_ASSERT_X(false, "Parameter_Of", "an input without its parameter");
    return Parameter::MQTT_Server_URL;
}

} // namespace

QLabel* TFParGen::Caption_Label(Category_Panel* panel, const QString& name, int caption) {
    QLabel* label = Make_Label(panel->Body(), QStringView(name), {Caption_Left, First_Row_Top});
    // A fixed size up to the input column: no text measuring while the program starts.
    label->resize(Caption_Width, Caption_Height);
    // The label carries only a caption entry; the hint stays with the input.
    Texts_.push_back({label, caption, -1});
    return label;
}

TFParGen::Editor_Row TFParGen::Text_Row(Category_Panel* panel, const char* name, int caption, int hint,
                                        bool multi_line) {
    const QString input_name = Control_Name(name);
    QWidget* input = nullptr;
    if (multi_line) {
        // One line high: the certificate, key or password is pasted whole, line breaks included.
        auto* box = new QPlainTextEdit(panel->Body());
        box->setTabChangesFocus(true);
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->document()->setDocumentMargin(2);
        // Wheel events over a plain text box arrive at its viewport, so the viewport is watched as
        // well as the box itself.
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
    // The caption name drops the type prefix up to the first underscore: "E_MQTT_Server" gives
    // "L_MQTT_Server".
    return {
        Caption_Label(panel, QStringLiteral("L_") + input_name.mid(input_name.indexOf(u'_') + 1), caption),
        {input},
        Parameter_Of(input_name)};
}

TFParGen::Editor_Row TFParGen::List_Row(Category_Panel* panel, const char* name, int caption, int hint,
                                        const QStringList& fixed_items) {
    auto* list = new QComboBox(panel->Body());
    list->setObjectName(Control_Name(name));
    list->setGeometry(Input_Left, First_Row_Top - Input_Raise, Input_Width, Input_Height);
    list->addItems(fixed_items);
    Watch_Wheel(list);
    Texts_.push_back({list, -1, hint});
    // mid(3) drops a three-character "CB_" prefix: "CB_WiFi_Type" gives "L_WiFi_Type".
    return {Caption_Label(panel, QStringLiteral("L_") + Control_Name(name).mid(3), caption),
            {list},
            Parameter_Of(Control_Name(name))};
}

TFParGen::Editor_Row TFParGen::Check_Row(Category_Panel* panel, const char* name, int caption, int hint) {
    auto* box = new QCheckBox(panel->Body());
    box->setObjectName(Control_Name(name));
    // The check box is its own caption, so it spans from the caption column to the right edge of
    // the input column, x 10 to 416.
    box->setGeometry(Caption_Left, First_Row_Top, Input_Left + Input_Width - Caption_Left, Caption_Height);
    Watch_Wheel(box);
    // Caption and hint both bind to the box itself, which is also the row's caption with no
    // further inputs.
    Texts_.push_back({box, caption, hint});
    return {box, {}, Parameter_Of(Control_Name(name))};
}

TFParGen::Editor_Row TFParGen::Octet_Row(Category_Panel* panel, const char* prefix, int caption,
                                         int first_hint, const char* check_box, int check_box_hint) {
    Editor_Row row;
    // With a check box, the row's caption and key come from it. Without one, a label is made and
    // the key is the parameter of the first octet box: "E_Ethernet_IP1" for the prefix
    // "E_Ethernet_IP".
    if (check_box != nullptr) {
        row = Check_Row(panel, check_box, caption, check_box_hint);
        row.Caption->resize(Caption_Width, Caption_Height); // the octet boxes follow on its right
    } else {
        // "E_Ethernet_IP".mid(2) gives "L_Ethernet_IP".
        row.Caption = Caption_Label(panel, QStringLiteral("L_") + Control_Name(prefix).mid(2), caption);
        row.Key = Parameter_Of(Control_Name(prefix) + u'1');
    }
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(panel->Body());
        box->setObjectName(Control_Name(prefix) + QString::number(i + 1));
        box->setMaxLength(std::numeric_limits<int>::max());
        box->setAlignment(Qt::AlignCenter);
        // Box i starts at Input_Left + i * 58, so at 184, 242, 300 and 358, each 44 wide.
        box->setGeometry(Input_Left + i * Octet_Step, First_Row_Top - Input_Raise, Octet_Width, Input_Height);
        Watch_Wheel(box); // also brings its keys to KeyPress
        // The four boxes take consecutive hints: a first_hint of 457 gives 457 to 460.
        Texts_.push_back({box, -1, first_hint + i});
        row.Inputs.push_back(box);
        // Three dots sit between the four boxes; they go into Inputs so they hide and move with
        // the row.
        if (i < 3) {
            auto* dot = new QLabel(QStringLiteral("."), panel->Body());
            dot->setObjectName(box->objectName() + QStringLiteral("_Dot"));
            // Each dot fills the 14-pixel gap after its box; for i = 0 it runs from x 228 to 242.
            dot->setGeometry(Input_Left + i * Octet_Step + Octet_Width, First_Row_Top,
                             Octet_Step - Octet_Width, 16);
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            row.Inputs.push_back(dot);
        }
    }
    return row;
}

} // namespace quillan
