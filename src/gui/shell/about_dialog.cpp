/*
 * Builds the about box and opens the home page when the logo or the address is clicked, through an
 * opener that can be replaced. The constructor only sizes the dialog. setVisible makes the
 * controls on the first show, and showEvent then fills in values from the application state on
 * every show, so the controls must exist before showEvent runs. Clicks reach the opener through an
 * event filter on the two labels.
 */
#include "gui/shell/about_dialog.h"

#include "core/shell/application_state.h"
#include "core/shell/version_check.h"
#include "gui/shell/window_parts.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

namespace quillan {

namespace {

// Applied again in showEvent, after the base class has shown the dialog.
constexpr QSize About_Client_Size(425, 148);

constexpr QStringView Pgn_Catalogue_Attribution =
    u"PGN definitions from the canboat project (https://github.com/canboat/canboat), Apache License 2.0";

// The maker's logo, painted in code: a blue disc with a white V over a wave.
QPixmap Maker_Logo() {
    // 81 by 81 pixels, the same size as the label it goes into, so scaling leaves it as drawn.
    QPixmap logo(81, 81);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.drawEllipse(QRectF(2, 2, 77, 77));
    QPen pen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({QPointF(22, 20), QPointF(40.5, 52), QPointF(59, 20)}));
    QPainterPath wave(QPointF(16, 62));
    wave.cubicTo(QPointF(28, 54), QPointF(36, 70), QPointF(48, 62));
    wave.cubicTo(QPointF(56, 56), QPointF(60, 62), QPointF(66, 60));
    pen.setWidthF(3.5);
    painter.setPen(pen);
    painter.drawPath(wave);
    return logo;
}

} // namespace

TFAbout::TFAbout(const Application_State& state, QWidget* parent)
    : QDialog(parent, Fixed_Dialog_Flags), State_(state),
      Url_Opener_([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("TFAbout"));
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("About..."));
    setFixedSize(About_Client_Size);
}

void TFAbout::setVisible(bool visible) {
    // LbButton1 stays null until Make_Controls has run, so the controls are made once. They are
    // made before the base class shows the dialog, and so before showEvent writes into them.
    if (visible && LbButton1 == nullptr) {
        Make_Controls();
    }
    QDialog::setVisible(visible);
}

void TFAbout::Make_Controls() {
    Image2 = Make_Label(this, u"Image2", {12, 12});
    Image2->resize(81, 81);
    Image2->setScaledContents(true);
    Image2->setPixmap(Maker_Logo());
    Label1 = Make_Label(this, u"Label1", {108, 10}, Subtitle_Font_Pixels);
    Label2 = Make_Label(this, u"Label2", {108, 32});
    Label6 = Make_Label(this, u"Label6", {108, 56});
    Label9 = Make_Label(this, u"Label9", {224, 56});
    Label3 = Make_Label(this, u"Label3", {108, 74});
    Label10 = Make_Label(this, u"Label10", {224, 74});
    Label8 = Make_Label(this, u"Label8", {108, 92});
    Label12 = Make_Label(this, u"Label12", {224, 92});
    Label4 = Make_Label(this, u"Label4", {108, 120});
    // Drawn as a link: the link colour, underlined.
    QPalette link_palette = Label4->palette();
    // The label's text takes the palette's link colour.
    link_palette.setColor(QPalette::WindowText, link_palette.color(QPalette::Link));
    Label4->setPalette(link_palette);
    QFont link_font = Label4->font();
    link_font.setUnderline(true);
    Label4->setFont(link_font);
    // The source of the PGN catalogue, in small type along the bottom edge; the hint gives it in full.
    Label_Canboat = Make_Label(this, u"Label_Canboat", {12, 136});
    QFont small_font = Label_Canboat->font();
    small_font.setPixelSize(9);
    Label_Canboat->setFont(small_font);
    Label_Canboat->setToolTip(Pgn_Catalogue_Attribution.toString());
    Set_Label_Text(Label_Canboat, QStringLiteral("PGN data: canboat project, Apache License 2.0"));
    LbButton1 = Make_Button(this, u"LbButton1", {327, 110, 86, 30});
    LbButton1->setDefault(true);
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::accept);

    // The logo and the address act as one link: both show the hand cursor and send their clicks to
    // eventFilter.
    for (QLabel* link : {Image2, Label4}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    Set_Label_Text(Label1, QStringLiteral("Software Quillan "));
    Set_Label_Text(Label6, QStringLiteral("Software Code : "));
    Set_Label_Text(Label3, QStringLiteral("Version :"));
    Set_Label_Text(Label8, QStringLiteral("Document Code :"));
    Set_Label_Text(Label4, Maker_Host.toString());
    LbButton1->setText(QStringLiteral("OK"));
}

void TFAbout::Set_Url_Opener(std::function<void(const QUrl&)> opener) {
    Url_Opener_ = std::move(opener);
}

void TFAbout::showEvent(QShowEvent* event) {
    // Values are read from the state on every show, so changes made since the last showing appear.
    QDialog::showEvent(event);
    Set_Label_Text(Label2, State_.SW_Desc);
    Set_Label_Text(Label9, State_.SW_Code);
    Set_Label_Text(Label10, Program_Version.toString());
    Set_Label_Text(Label12, QStringLiteral("DK40217"));
    setFixedSize(About_Client_Size);
    // Focus goes to OK, the default button, so Enter closes the box.
    LbButton1->setFocus();
}

void TFAbout::Label4Click() {
    Url_Opener_(Maker_Home_Page_Url());
}

bool TFAbout::eventFilter(QObject* watched, QEvent* event) {
    // Only a left-button release counts. Returning true stops the label from handling the release
    // as well.
    if ((watched == Image2 || watched == Label4) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Label4Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quillan
