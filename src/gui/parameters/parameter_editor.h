#pragma once

#include "core/parameters/applicable_parameters.h"
#include "core/parameters/parameter_set.h"

#include <QDialog>
#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace quillan {

struct Application_State;
class Category_Panel;
class Message_Box;

// The communication parameter editor "Set Communication": the parameters of ParGen.xml in six collapsible
// sections whose rows follow the user's choices. Every opening reloads the file (or the defaults); OK
// checks the Ethernet, NTP and NMEA 2000 fields and only then rewrites the file; Cancel stores nothing.
class TFParGen final : public QDialog {
    Q_OBJECT
public:
    static constexpr int Client_Width = 460;
    static constexpr int Client_Height = 700;
    static constexpr int Row_Pitch = 28;

    // FormCreate: builds the six sections, stacks them and takes the texts of the current text table.
    TFParGen(Application_State& state, Message_Box& messages, QWidget* parent = nullptr);

    // Stacks the sections in their order and composes their header captions (once, at creation).
    void Order_TAB_Panels();
    // The layout pass over the six sections.
    void Move_GroupBoxs();
    // Loads ParGen.xml of the active project into the inputs and lays the sections out; runs at every
    // opening. A file that cannot be read is reported and the editor shows the Without-file values.
    void FormShow();
    void Btn_OKClick();
    // Takes captions, hints and the texts of the Wi-Fi lists from the text table; the section headers
    // keep the texts they were given at creation.
    void Set_Lang();

    // The values the inputs hold now; a list with no chosen item gives the index -1.
    Parameter_Set Shown_Parameters();
    void Show_Parameters(const Parameter_Set& parameters);

    // The rows of the six sections are built when first needed (the first opening), not while the
    // program starts: the window exists from start-up, its many inputs cost nothing until then.
    void Ensure_Rows();

    // Escape and the close box: when the inputs differ from the values loaded at the opening, the user
    // chooses to save (as OK), to drop the edits, or to go on editing. Cancel closes without asking.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One row of a section: the caption on the left (a label, or the check box of a check-box row) and
    // the controls on its right (an input, or four octet boxes with the dots between them).
    struct Editor_Row {
        QWidget* Caption = nullptr;
        std::vector<QWidget*> Inputs;
        Parameter Key = Parameter::MQTT_Server_URL; // the row shows while this parameter applies
    };
    // Which text-table entries a control shows: caption (or -1) and hint (or -1).
    struct Text_Binding {
        QWidget* Control;
        int Caption;
        int Hint;
    };
    using Section = std::vector<Editor_Row>;

    void Build_Rows();
    Category_Panel* Add_Section(const char* name);
    Editor_Row Text_Row(Category_Panel* panel, const char* name, int caption, int hint,
                        bool multi_line = false);
    Editor_Row List_Row(Category_Panel* panel, const char* name, int caption, int hint,
                        const QStringList& fixed_items = {});
    Editor_Row Check_Row(Category_Panel* panel, const char* name, int caption, int hint);
    // Four octet boxes prefix1 .. prefix4, with an optional check box as the caption.
    Editor_Row Octet_Row(Category_Panel* panel, const char* prefix, int caption, int first_hint,
                         const char* check_box = nullptr, int check_box_hint = -1);
    QLabel* Caption_Label(Category_Panel* panel, const QString& name, int caption);

    // Which parameters apply for the choices the inputs hold now.
    Applicable_Parameters Applicable() const;
    // Shows the rows whose parameter applies, one under the other from the top of the section, hides the
    // others, and fits the section's height. A section whose rows all keep their state stays as it is.
    void Place_Rows(Category_Panel* panel, const Section& rows, const Applicable_Parameters& applicable);
    void RePosition_Object_NMEA2000();
    void RePosition_Object_MQTT();
    void RePosition_Object_Ethernet();
    void RePosition_Object_WiFi();
    void RePosition_Object_TLS();
    void RePosition_Object_NTP();

    // The "." key in an octet box: moves to the next box of its chain. True when the key was handled.
    bool KeyPress(QLineEdit* box, QKeyEvent* event);
    // The wheel over the section group scrolls it. True when the event was handled.
    bool FormMouseWheel(QWheelEvent* event);
    void Watch_Wheel(QWidget* widget);

    QCheckBox* Check_Box(Parameter parameter) const;
    QComboBox* List(Parameter parameter) const;

    Application_State& State_;
    Message_Box& Messages_;

    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QScrollArea* CPG;
    QWidget* CPG_Content;
    QVBoxLayout* CPG_Layout;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

    Category_Panel* CP_NMEA2000 = nullptr;
    Category_Panel* CP_MQTT = nullptr;
    Category_Panel* CP_Ethernet = nullptr;
    Category_Panel* CP_WiFi = nullptr;
    Category_Panel* CP_TLS = nullptr;
    Category_Panel* CP_NTP = nullptr;
    Section NMEA2000_Rows;
    Section MQTT_Rows;
    Section Ethernet_Rows;
    Section WiFi_Rows;
    Section TLS_Rows;
    Section NTP_Rows;

    bool Rows_Built_ = false;
    Parameter_Set Loaded_; // the inputs as the opening showed them
    std::vector<Text_Binding> Texts_;
    // The input of each parameter, in file order.
    std::array<QWidget*, Parameter_Count> Inputs_{};
    // Each octet box and the box that "." moves to (nullptr at the end of a chain).
    std::vector<std::pair<QLineEdit*, QLineEdit*>> Octet_Chain_;
};

} // namespace quillan
