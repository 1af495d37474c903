#pragma once

#include "core/nmea/frame_rules.h"
#include "core/nmea/project_lint.h"
#include "gui/tables/table_editor.h"

#include <optional>

class QLabel;

namespace quillan {

// What tells the receive-rule editor and the send-rule editor apart.
struct Rule_Editor_Kind {
    const char* Object_Name;
    const Rule_Table_Format& Format;
    QString Application_State::*File; // the project file the editor reads and writes
    std::optional<QString> (*Controllo_Dati)(const Grid_Data&, const Text_Table&);
    int First_Entry;           // caption; then description, the six button captions and their six hints
    int Delete_Question_Entry; // "Are you sure to delete the Row number "
};

// A frame-rule editor: a 62-row grid of rules over the project's rule file, with the four row buttons,
// OK (check, then rewrite the file) and Cancel (store nothing). Created once at start-up; every opening
// reloads the file.
class Rule_Editor : public Table_Editor {
    Q_OBJECT
public:
    Rule_Editor(const Rule_Editor_Kind& kind, Application_State& state, Message_Box& messages,
                QWidget* parent);

    void Set_Lang();
    // Empties the grid and loads the file; raises Project_Error for a file it cannot take (not
    // well-formed, more rules than rows).
    void FormShow() override;
    // The checks of OK: true when every rule passes, otherwise the first message is shown.
    bool Controllo_Dati();
    Table_Grid* Active_Grid() const override { return Grid(); }

    // The status line under the grid: the current row's PGN, its catalogue name and frame type, taken
    // from pgn_text (the PGN cell, or the text being typed into it).
    void Show_Pgn_Status(const QString& pgn_text);
    // The lint warnings of this editor's file, from its rules as they stand and the project's other
    // files; they never block OK.
    void Show_Lint_Warnings();

    Grid_Data& Rules() { return Data_; }
    Table_Grid* Grid() const {
        Ensure_Grids();
        return sga;
    }

protected:
    void Make_Grids() override;
    bool Check_Tables() override { return Controllo_Dati(); }
    void Save_File() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const Rule_Editor_Kind& Kind_;
    Grid_Data Data_;
    QString Path_;
    std::optional<Lint_Tables> Project_Tables_; // the project's files as loaded at the opening

    Table_Grid* sga = nullptr;
    QLabel* L_Pgn_Status = nullptr;
    QLabel* L_Lint = nullptr;
};

} // namespace quillan
