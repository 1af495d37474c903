/*
 * Copies a Parameter_Set into the inputs and reads one back. Both walk every parameter definition
 * and reach its widget through Inputs_, in the way its form calls for. Both first call Ensure_Rows
 * so that Inputs_ is filled.
 */
#include "gui/parameters/parameter_editor.h"

// Moving the parameter set into the inputs and back.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace quillan {

QCheckBox* TFParGen::Check_Box(Parameter parameter) const {
    // Unchecked casts: the parameter must be one whose input is a check box here, or a list for
    // List below.
    return static_cast<QCheckBox*>(Inputs_[static_cast<std::size_t>(parameter)]);
}

QComboBox* TFParGen::List(Parameter parameter) const {
    return static_cast<QComboBox*>(Inputs_[static_cast<std::size_t>(parameter)]);
}

void TFParGen::Show_Parameters(const Parameter_Set& parameters) {
    Ensure_Rows();
    for (const Parameter_Definition& definition : Parameter_Definitions()) {
        QWidget* input = Inputs_[static_cast<std::size_t>(definition.Id)];
        switch (definition.Form) {
        case Parameter_Form::Text:
            if (auto* line = qobject_cast<QLineEdit*>(input)) {
                line->setText(parameters.Text(definition.Id));
                // Shows the start of a long text rather than its end.
                line->setCursorPosition(0);
            } else {
                static_cast<QPlainTextEdit*>(input)->setPlainText(parameters.Text(definition.Id));
            }
            break;
        // Both flag forms are handled alike here, as one check box each.
        case Parameter_Form::Flag_Rule_A:
        case Parameter_Form::Flag_Rule_B:
            // Changing a check box or list that decides the layout fires its signal, so the rows
            // follow the values shown.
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
            // With no item chosen this stores -1, so an out-of-range index that was shown comes
            // back as -1.
            parameters.Set_Index(definition.Id, static_cast<QComboBox*>(input)->currentIndex());
            break;
        }
    }
    return parameters;
}

} // namespace quillan
