/*
 * Shows the result of an update review in a read-only dialog: the summary on top and one line per
 * changed field in a fixed-width editor without wrapping. The texts are set on each Show_Review
 * call, so the language in use at that call applies.
 */
#include "gui/review/update_changes_window.h"

#include "core/localisation/text_table.h"
#include "core/review/update_review.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillan {

TFUpdate_Changes::TFUpdate_Changes(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFUpdate_Changes"));
    resize(640, 360);
    auto* layout = new QVBoxLayout(this);
    L_Summary = new QLabel(this);
    L_Summary->setObjectName(QStringLiteral("L_Summary"));
    L_Summary->setTextFormat(Qt::PlainText);
    L_Summary->setWordWrap(true);
    M_Changes = new QPlainTextEdit(this);
    M_Changes->setObjectName(QStringLiteral("M_Changes"));
    M_Changes->setReadOnly(true);
    // No wrapping and a fixed-width font keep the columns of the lines aligned; long lines scroll
    // sideways instead.
    M_Changes->setLineWrapMode(QPlainTextEdit::NoWrap);
    M_Changes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Btn_Close = new QPushButton(this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    Btn_Close->setDefault(true);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Close);
    layout->addWidget(L_Summary);
    layout->addWidget(M_Changes, 1);
    layout->addLayout(buttons);
}

void TFUpdate_Changes::Show_Review(const Update_Review& review, const Text_Table& texts) {
    setWindowTitle(texts[2322]);     // "Changes since the last update"
    Btn_Close->setText(texts[2323]); // "Close"
    L_Summary->setText(review.Summary);
    // A first update has no lines to list, so a fixed explanatory text is shown in their place.
    if (review.Outcome == Update_Review::Kind::First_Update) {
        // "No images are kept from an earlier update: every field is new to this review."
        M_Changes->setPlainText(texts[2326]);
    } else {
        M_Changes->setPlainText(review.Lines.join(u'\n'));
    }
}

} // namespace quillan
