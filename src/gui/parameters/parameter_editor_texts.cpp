#include "gui/parameters/parameter_editor.h"

// Re-texting: captions, hints and the texts of the Wi-Fi lists from the current text table.

#include "core/shell/application_state.h"
#include "gui/shell/window_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace quillan {

namespace {

// A hint of blanks only shows no tooltip at all rather than an empty bubble.
QString Hint_Text(const QString& hint) {
    return hint.trimmed().isEmpty() ? QString() : hint;
}

} // namespace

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

} // namespace quillan
