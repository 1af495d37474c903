/*
 * Lays out each of the six sections for the current choices. Applicable reads the present state of
 * the inputs that decide the layout and turns it into a verdict per parameter. Place_Rows hides,
 * shows and restacks one section's rows from that verdict, then fits the section's height.
 * Move_GroupBoxs runs this for every section in a fixed order, and does nothing until the rows
 * have been built.
 */
#include "gui/parameters/parameter_editor.h"

// The layout pass: each section shows the rows whose parameter applies to the current choices, one under
// the other, and fits its height.

#include "gui/parameters/category_panel.h"
#include "gui/parameters/parameter_editor_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace quillan {

// The verdicts come from the widgets as they stand now, not from a stored parameter set, so they
// follow every change not yet confirmed.
Applicable_Parameters TFParGen::Applicable() const {
    Parameter_Set choices;
    for (Parameter parameter : Layout_Deciding_Parameters()) {
        if (Definition_Of(parameter).Form == Parameter_Form::List_Index) {
            choices.Set_Index(parameter, List(parameter)->currentIndex());
        } else {
            choices.Set_Flag(parameter, Check_Box(parameter)->isChecked());
        }
    }
    return Applicable_Parameters(choices);
}

void TFParGen::Place_Rows(Category_Panel* panel, const Section& rows,
                          const Applicable_Parameters& applicable) {
    // When no row of the section changes, the restacking is skipped and only the height is fitted
    // again.
    const bool keep_all = std::all_of(rows.begin(), rows.end(), [&applicable](const Editor_Row& row) {
        return applicable.Of(row.Key) == Applicability::As_Before;
    });
    if (keep_all) { // nothing is shown, hidden or moved
        panel->Set_Body_Bottom(panel->Visible_Body_Bottom());
        return;
    }
    // Each shown row lands Row_Pitch below the one before. With row A hidden and rows B and C
    // shown, B goes to First_Row_Top and C to First_Row_Top plus Row_Pitch, while hidden rows keep
    // their old place.
    int top = First_Row_Top;
    for (const Editor_Row& row : rows) {
        const Applicability state = applicable.Of(row.Key);
        // isHidden rather than isVisible: a row in a collapsed section is not visible yet was
        // never hidden, so As_Before keeps it as it was.
        const bool visible =
            state == Applicability::As_Before ? !row.Caption->isHidden() : state == Applicability::Shown;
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
    Place_Rows(CP_NMEA2000, NMEA2000_Rows, Applicable());
}

void TFParGen::RePosition_Object_MQTT() {
    Place_Rows(CP_MQTT, MQTT_Rows, Applicable());
}

void TFParGen::RePosition_Object_Ethernet() {
    Place_Rows(CP_Ethernet, Ethernet_Rows, Applicable());
}

void TFParGen::RePosition_Object_WiFi() {
    Place_Rows(CP_WiFi, WiFi_Rows, Applicable());
}

void TFParGen::RePosition_Object_TLS() {
    Place_Rows(CP_TLS, TLS_Rows, Applicable());
}

void TFParGen::RePosition_Object_NTP() {
    Place_Rows(CP_NTP, NTP_Rows, Applicable());
}

void TFParGen::Move_GroupBoxs() {
    // Before Ensure_Rows the row lists and Inputs_ are not filled, so there is nothing to place.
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

} // namespace quillan
