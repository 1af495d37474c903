#include "gui/nmea/rule_editor.h"

#include "core/base/project_error.h"
#include "core/nmea/pgn_catalogue.h"
#include "core/shell/application_state.h"
#include "core/tables/integer_text.h"
#include "gui/review/data_map_opener.h"
#include "gui/shell/message_box.h"
#include "gui/shell/window_parts.h"
#include "gui/tables/grid_model.h"
#include "gui/tables/table_grid.h"

#include <QEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>

namespace quillan {

namespace {

// The room between the row buttons and OK, under the grid: the PGN status line over the warnings.
constexpr int Status_Left = 416;
constexpr int Status_Width = 192;

// "PGN 130306: Wind Data (Single)", or what the catalogue says of a PGN it does not know; empty for a
// cell that holds no PGN.
QString Pgn_Status_Text(const QString& pgn_text, const Text_Table& texts) {
    const std::optional<std::int32_t> pgn = Parse_Integer_Text(pgn_text);
    if (!pgn) {
        return pgn_text.trimmed().isEmpty() ? QString()
                                            : texts[1060].arg(pgn_text); // "PGN \"%1\": not a number"
    }
    const Pgn_Catalogue& catalogue = Pgn_Catalogue::Shipped();
    const auto number = static_cast<std::uint32_t>(*pgn);
    const QString shown = QString::number(*pgn);
    if (const std::optional<QString> summary = *pgn >= 0 ? catalogue.Summary(number) : std::nullopt) {
        return texts[1061].arg(shown, *summary); // "PGN %1: %2"
    }
    if (const Pgn_Definition* range = *pgn >= 0 ? catalogue.Range_Of(number) : nullptr) {
        return texts[1063].arg(shown, range->Name); // "PGN %1: unknown to the PGN catalogue (range %2)"
    }
    return texts[1062].arg(shown); // "PGN %1: unknown to the PGN catalogue"
}

} // namespace

Rule_Editor::Rule_Editor(const Rule_Editor_Kind& kind, Application_State& state, Message_Box& messages,
                         QWidget* parent)
    : Table_Editor(state, messages, kind.Object_Name, {810, 337}, 295, kind.Delete_Question_Entry, parent),
      Kind_(kind), Data_(Make_Rule_Grid(kind.Format, state.Lang_Text)) {
    Set_Lang();
}

void Rule_Editor::Make_Grids() {
    sga = new Table_Grid(Data_, State_, this);
    sga->setObjectName(QStringLiteral("sga"));
    sga->setGeometry(8, 62, 794, 222);
    Add_Grid(sga);
    Set_Button_Tab_Order(sga);

    L_Pgn_Status = Make_Label(this, u"L_Pgn_Status", {Status_Left, 293});
    L_Lint = Make_Label(this, u"L_Lint", {Status_Left, 311});
    for (QLabel* label : {L_Pgn_Status, L_Lint}) {
        QFont small_font = label->font();
        small_font.setPixelSize(10);
        label->setFont(small_font);
    }
    // The status line follows the current row and the text typed into a PGN cell; the warnings follow
    // every stored edit. A cell editor is watched once it is shown (polished) in the grid.
    connect(sga, &Table_Grid::Current_Cell_Changed, this, [this] {
        Show_Pgn_Status(sga->Current_Row() >= 1 ? Data_.Cell(sga->Current_Row(), Kind_.Format.Key_Column)
                                                : QString());
    });
    connect(sga->Model(), &QAbstractItemModel::dataChanged, this, [this] {
        Show_Lint_Warnings();
        if (sga->Current_Row() >= 1) {
            Show_Pgn_Status(Data_.Cell(sga->Current_Row(), Kind_.Format.Key_Column));
        }
    });
    sga->viewport()->installEventFilter(this);

    Set_Lang();
    Install_Data_Map(this, State_,
                     {{&Kind_.Format == &Receive_Rule_Format() ? Map_Table::Receive : Map_Table::Send, sga}});
}

void Rule_Editor::Show_Pgn_Status(const QString& pgn_text) {
    Set_Elided_Label_Text(L_Pgn_Status, Pgn_Status_Text(pgn_text, State_.Lang_Text), Status_Width);
}

void Rule_Editor::Show_Lint_Warnings() {
    if (!Project_Tables_) {
        Set_Label_Text(L_Lint, QString());
        return;
    }
    const QString file = QFileInfo(Path_).fileName();
    Lint_Tables& tables = *Project_Tables_;
    (&Kind_.Format == &Receive_Rule_Format() ? tables.Receive : tables.Send) = Data_;
    QStringList own;
    for (const Lint_Warning& warning : Lint_Project_Tables(tables, Pgn_Catalogue::Shipped())) {
        if (warning.File == file) {
            own.push_back(
                State_.Lang_Text[1064].arg(QString::number(warning.Row), warning.Message)); // "Row %1: %2"
        }
    }
    if (own.isEmpty()) {
        Set_Label_Text(L_Lint, QString());
        return;
    }
    // "%1 warning(s). %2"
    Set_Elided_Label_Text(L_Lint, State_.Lang_Text[1065].arg(QString::number(own.size()), own.front()),
                          Status_Width);
    L_Lint->setToolTip(own.join(u'\n'));
}

bool Rule_Editor::eventFilter(QObject* watched, QEvent* event) {
    if (sga == nullptr) {
        return QDialog::eventFilter(watched, event);
    }
    if (watched == sga->viewport() && event->type() == QEvent::ChildPolished) {
        auto* editor = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child());
        if (editor && sga->Current_Cell().Column == Kind_.Format.Key_Column) {
            connect(editor, &QLineEdit::textChanged, this, &Rule_Editor::Show_Pgn_Status,
                    Qt::UniqueConnection);
        }
    } else if (watched == sga->viewport() && event->type() == QEvent::ToolTip) {
        // The hint of a PGN cell: its name and frame type in the catalogue.
        const QPoint position = static_cast<QHelpEvent*>(event)->pos();
        const QModelIndex index = sga->indexAt(position);
        const int row = index.row() + 1;
        if (index.isValid() && index.column() + 1 == Kind_.Format.Key_Column && row <= Data_.Last_Row()) {
            const QString text = Pgn_Status_Text(Data_.Cell(row, Kind_.Format.Key_Column), State_.Lang_Text);
            if (!text.isEmpty()) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, sga->viewport());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Rule_Editor::Set_Lang() {
    const Text_Table& text = State_.Lang_Text;
    const int first = Kind_.First_Entry;
    setWindowTitle(text[first]);
    Set_Label_Text(L_SW_Desc, text[first + 1]);
    Set_Button_Texts(first + 2);
    Set_Rule_Grid_Texts(Data_, Kind_.Format, text);
    if (sga != nullptr) {
        sga->Columns_Changed();
    }
}

void Rule_Editor::FormShow() {
    Ensure_Grids();
    Path_ = State_.*Kind_.File;
    try {
        Load_Rule_File(Data_, Kind_.Format, Path_);
    } catch (...) {
        sga->Cells_Changed();
        throw;
    }
    // The other project files, for the warnings; one that cannot be loaded only leaves them out.
    try {
        Project_Tables_ = Load_Lint_Tables(QFileInfo(Path_).absolutePath());
    } catch (const Project_Error&) {
        Project_Tables_.reset();
    }
    sga->Cells_Changed();
    sga->Set_Current_Cell({1, 1});
    sga->scrollToTop();
    Show_Pgn_Status(Data_.Cell(1, Kind_.Format.Key_Column));
    Show_Lint_Warnings();
}

bool Rule_Editor::Controllo_Dati() {
    if (const std::optional<QString> message = Kind_.Controllo_Dati(Data_, State_.Lang_Text)) {
        Messages_.Error(this, *message);
        return false;
    }
    return true;
}

void Rule_Editor::Save_File() {
    Save_Rule_File(Data_, Kind_.Format, Path_);
}

} // namespace quillan
