/*
 * Implements the template editor dialog. Edit builds the text box and legend on first use
 * (Ensure_Body), loads the cell's text, and records it twice: as given (Opened_) and as the
 * document's raw text (Opened_Text_). It then stores the OK callback and refreshes the captions
 * and the legend through FormShow and Laod_Keywords. When the dialog finishes accepted, the
 * finished handler takes the callback and passes it Edited_Text, which returns the original text
 * or the box's text with the original's line break restored. Escape and the close box go through
 * reject, which asks before dropping unsaved edits.
 */
#include "gui/topics/topic_template_editor.h"

#include "core/shell/application_state.h"
#include "gui/shell/message_box.h"
#include "gui/shell/window_parts.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <utility>

namespace quillan {

namespace {

// The keywords of the legend and the text-table entries of their descriptions.
struct Keyword {
    // Name is the literal placed in the legend's keyword column.
    QStringView Name;
    // Entry is the text-table index of the keyword's description.
    int Entry;
};
constexpr Keyword Keywords[] = {
    {u"$TIME$", 1768},  // "Date and Time of the NMEA 2000 Request"
    {u"$VALUE$", 1769}, // "NMEA 2000 Values"
    {u"$DESC$", 1770},  // "Description for the NMEA 2000"
};

// The line break a text uses first: CR LF, LF or a lone CR; LF for a text of one line.
QString Line_Break_Of(const QString& text) {
    // The first break found decides. For example, "a\r\nb" gives CR LF at i = 1, "a\rb" gives a
    // lone CR, and "ab" falls through to LF.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            return QStringLiteral("\n");
        }
        if (text[i] == u'\r') {
            return i + 1 < text.size() && text[i + 1] == u'\n' ? QStringLiteral("\r\n")
                                                               : QStringLiteral("\r");
        }
    }
    return QStringLiteral("\n");
}

QTableWidgetItem* Legend_Item(const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    // Only description cells are made read-only; keyword cells keep the default editable flag.
    if (!editable) {
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
    return item;
}

} // namespace

TFTopicTemplate::TFTopicTemplate(const Application_State& state, Message_Box& messages, QWidget* parent)
    : QDialog(parent, Fixed_Dialog_Flags), State_(state), Messages_(messages) {
    setObjectName(QStringLiteral("TFTopicTemplate"));
    setWindowModality(Qt::ApplicationModal);
    // The body is laid out at fixed coordinates inside this 635 by 396 client area.
    setFixedSize(635, 396);

    L_SW_Code = Make_Label(this, u"L_SW_Code", {8, 6}, Title_Font_Pixels);
    L_SW_Desc = Make_Label(this, u"L_SW_Desc", {8, 38}, Subtitle_Font_Pixels);

    Btn_OK = Make_Button(this, u"Btn_OK", {437, 356, 90, 32});
    Btn_Cancel = Make_Button(this, u"Btn_Cancel", {537, 356, 90, 32});
    // Enter belongs to the text box (a new line): no button is the default one.
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    // Cancel calls QDialog::reject directly, bypassing the overridden reject, so it never asks
    // about unsaved edits.
    connect(Btn_Cancel, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    // finished fires for accept and reject alike. The exchange also clears the callback after a
    // rejection, so a later OK cannot reach a stale one.
    connect(this, &QDialog::finished, this, [this](int result) {
        // Taken out first: the handler may open the editor again.
        const std::function<void(const QString&)> on_ok = std::exchange(On_OK_, nullptr);
        if (result == QDialog::Accepted && on_ok) {
            on_ok(Edited_Text());
        }
    });
    setTabOrder(Btn_OK, Btn_Cancel);

    // The code label is set once here; Set_Lang does not touch it.
    Set_Label_Text(L_SW_Code, State_.SW_Code);
    Set_Lang();
}

void TFTopicTemplate::Ensure_Body() {
    // Built at most once; later calls return at once.
    if (Splitter != nullptr) {
        return;
    }
    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setGeometry(8, 64, 619, 282);
    // Neither pane can be dragged down to zero height.
    Splitter->setChildrenCollapsible(false);
    RE_TopicTemplate = new QPlainTextEdit(Splitter);
    RE_TopicTemplate->setObjectName(QStringLiteral("RE_TopicTemplate"));
    // Tab leaves the box instead of typing a tab character.
    RE_TopicTemplate->setTabChangesFocus(true);
    RE_TopicTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont fixed = RE_TopicTemplate->font();
    fixed.setFamily(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::Monospace);
    RE_TopicTemplate->setFont(fixed);

    auto* legend = new QWidget(Splitter);
    legend->setObjectName(QStringLiteral("P_Keywords"));
    auto* legend_layout = new QVBoxLayout(legend);
    legend_layout->setContentsMargins(0, 4, 0, 0);
    legend_layout->setSpacing(4);
    L_Keywords = new QLabel(legend);
    L_Keywords->setObjectName(QStringLiteral("L_Keywords"));
    ASG_Keywords = new QTableWidget(0, 2, legend);
    ASG_Keywords->setObjectName(QStringLiteral("ASG_Keywords"));
    ASG_Keywords->verticalHeader()->hide();
    ASG_Keywords->verticalHeader()->setDefaultSectionSize(22);
    ASG_Keywords->horizontalHeader()->setStretchLastSection(true);
    ASG_Keywords->setColumnWidth(0, 160);
    ASG_Keywords->setSelectionMode(QAbstractItemView::SingleSelection);
    legend_layout->addWidget(L_Keywords);
    legend_layout->addWidget(ASG_Keywords);
    // The two panes share the splitter's 282-pixel height: 150 for the text and 132 for the
    // legend.
    Splitter->setSizes({150, 132});
    // Legend_Texts_ was filled by the Set_Lang call in the constructor, so the label and headers
    // get their captions here.
    L_Keywords->setText(Legend_Texts_[0]);
    ASG_Keywords->setHorizontalHeaderLabels({Legend_Texts_[1], Legend_Texts_[2]});
    // A child created after its parent is shown stays hidden until shown explicitly, so this
    // covers a build while the dialog is open.
    Splitter->show();
    // The tab order is rebuilt to include the new widgets ahead of the buttons.
    setTabOrder(RE_TopicTemplate, ASG_Keywords);
    setTabOrder(ASG_Keywords, Btn_OK);
    setTabOrder(Btn_OK, Btn_Cancel);
}

void TFTopicTemplate::Set_Lang() {
    const Text_Table& text = State_.Lang_Text;
    setWindowTitle(text[1700]);            // "Set Topic"
    Set_Label_Text(L_SW_Desc, text[1702]); // "Set Topic"
    // "List of keywords", "Keyword", "Description of Keyword": the legend shows them when it is built.
    Legend_Texts_ = {text[1704], text[1705], text[1706]};
    Btn_OK->setText(text[1707]);
    Btn_Cancel->setText(text[1708]);
}

void TFTopicTemplate::Edit(const QString& text, bool topic_template,
                           std::function<void(const QString&)> on_ok) {
    Ensure_Body();
    // Must be set before FormShow, which picks the captions and the legend by it.
    TopicTemplate = topic_template;
    RE_TopicTemplate->clear();
    RE_TopicTemplate->setPlainText(text);
    Opened_ = text;
    // Recorded after setPlainText, in raw form where line breaks are paragraph separators. This
    // lets Has_Unsaved_Edits and Edited_Text compare like with like.
    Opened_Text_ = RE_TopicTemplate->document()->toRawText();
    // Replaces any callback a previous opening left unused.
    On_OK_ = std::move(on_ok);
    FormShow();
    show();
    raise();
    activateWindow();
    RE_TopicTemplate->setFocus();
}

bool TFTopicTemplate::Has_Unsaved_Edits() const {
    // False before the body exists, since nothing can have been edited yet.
    return RE_TopicTemplate != nullptr && RE_TopicTemplate->document()->toRawText() != Opened_Text_;
}

QString TFTopicTemplate::Edited_Text() const {
    if (RE_TopicTemplate == nullptr) {
        return Opened_;
    }
    // The text box keeps each line as a block: its raw text separates them with paragraph separators
    // (and line separators for Shift+Enter), and holds every other character as typed.
    QString text = RE_TopicTemplate->document()->toRawText();
    if (text == Opened_Text_) {
        // When unchanged, the original comes back exactly, including mixed line breaks that the
        // text box would have unified.
        return Opened_;
    }
    // For example, opened on "a\r\nb" with a line "c" added, the raw text "a", U+2029, "b",
    // U+2029, "c" becomes "a\r\nb\r\nc".
    const QString line_break = Line_Break_Of(Opened_);
    text.replace(QChar::ParagraphSeparator, line_break);
    text.replace(QChar::LineSeparator, line_break);
    return text;
}

void TFTopicTemplate::reject() {
    // The save choice runs accept, so finished carries Accepted and the callback receives
    // Edited_Text. The drop choice closes through QDialog::reject without calling the callback.
    Close_Asking_To_Save(
        Messages_, this, State_.Lang_Text, Has_Unsaved_Edits(), [this] { accept(); },
        [this] { QDialog::reject(); });
}

void TFTopicTemplate::FormShow() {
    const Text_Table& text = State_.Lang_Text;
    setWindowTitle(text[TopicTemplate ? 1701 : 1700]);            // "Set Template" / "Set Topic"
    Set_Label_Text(L_SW_Desc, text[TopicTemplate ? 1703 : 1702]); // "Set Template" / "Set Topic"
    // The legend follows the TopicTemplate value that Edit set.
    Laod_Keywords();
}

void TFTopicTemplate::Laod_Keywords() {
    Ensure_Body();
    const Text_Table& text = State_.Lang_Text;
    // clearContents empties the cells but keeps the row count, so each branch then sets its own
    // count.
    ASG_Keywords->clearContents();
    if (!TopicTemplate) {
        // A cell that is not a Template cell gets one blank legend row.
        ASG_Keywords->setRowCount(1);
        ASG_Keywords->setItem(0, 0, Legend_Item(QString(), true));
        ASG_Keywords->setItem(0, 1, Legend_Item(QString(), false));
        return;
    }
    // One row per keyword, in the order of Keywords.
    ASG_Keywords->setRowCount(static_cast<int>(std::size(Keywords)));
    int row = 0;
    for (const Keyword& keyword : Keywords) {
        ASG_Keywords->setItem(row, 0, Legend_Item(keyword.Name.toString(), true));
        ASG_Keywords->setItem(row, 1, Legend_Item(text[keyword.Entry], false));
        ++row;
    }
}

} // namespace quillan
