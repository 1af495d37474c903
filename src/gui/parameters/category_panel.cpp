#include "gui/parameters/category_panel.h"

#include <QToolButton>

namespace quillan {

Category_Panel::Category_Panel(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    Header_ = new QToolButton(this);
    Header_->setObjectName(name + QStringLiteral("_Header"));
    Header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Header_->setArrowType(Qt::DownArrow);
    Header_->setAutoRaise(false);
    Header_->setFocusPolicy(Qt::StrongFocus);
    QFont font = Header_->font();
    font.setBold(true);
    Header_->setFont(font);
    Header_->setStyleSheet(QStringLiteral("QToolButton { text-align: left; background: #e4e8ee; border: none;"
                                          " border-bottom: 1px solid #b8c0cc; padding-left: 4px; }"
                                          "QToolButton:focus { background: #cfd9e8; }"));
    connect(Header_, &QToolButton::clicked, this, [this] { Set_Expanded(!Expanded_); });

    Body_ = new QWidget(this);
    Body_->setObjectName(name + QStringLiteral("_Body"));
    Update_Height();
}

void Category_Panel::Set_Caption(const QString& caption) {
    Header_->setText(caption);
}

QString Category_Panel::Caption() const {
    return Header_->text();
}

void Category_Panel::Set_Expanded(bool expanded) {
    if (expanded == Expanded_) {
        return;
    }
    Expanded_ = expanded;
    Header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    Body_->setVisible(expanded);
    Update_Height();
    if (expanded) {
        Q_EMIT Expanded();
    }
}

void Category_Panel::Set_Body_Bottom(int body_bottom) {
    Expanded_Height_ = body_bottom + Header_Height + 12;
    Update_Height();
}

int Category_Panel::Visible_Body_Bottom() const {
    int bottom = 0;
    for (const QWidget* child : Body_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden()) {
            bottom = std::max(bottom, child->geometry().bottom() + 1);
        }
    }
    return bottom;
}

void Category_Panel::Update_Height() {
    setFixedHeight(Expanded_ ? Expanded_Height_ : Header_Height);
}

void Category_Panel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Header_->setGeometry(0, 0, width(), Header_Height);
    Body_->setGeometry(0, Header_Height, width(), std::max(0, height() - Header_Height));
}

} // namespace quillan
