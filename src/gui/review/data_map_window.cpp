/*
 * Draws the data map and shows it in a window. Data_Map_Canvas lays out each data array once per
 * Set_Map: a title line, then a byte band scaled to the canvas width with its regions, then lanes
 * of span rectangles with writers above readers. Painting, hints and clicks all use that same
 * layout. TFData_Map owns the Data_Map the canvas points at, builds the legend and status line
 * from the text table, and passes clicked spans on through On_Span_Clicked. Show_Map replaces the
 * map and has the canvas lay it out again and repaint.
 */
#include "gui/review/data_map_window.h"

#include "core/localisation/text_table.h"
#include "gui/shell/window_parts.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolTip>
#include <QVBoxLayout>

namespace quillan {

namespace {

// Each array's band spans the same width whatever its size, so the input and output arrays usually
// have different byte scales.
constexpr double Canvas_Width = 1080;
constexpr double Left = 8;
constexpr double Title_Height = 22;
constexpr double Band_Height = 18;
constexpr double Lane_Height = 18;
constexpr double Gap = 16;
// At 512 bytes each cell is (1080 - 16) / 512, about 2.1 pixels wide.
constexpr std::int64_t Max_Cell_Borders = 512; // beyond, cells are too narrow for their borders

const QColor Band_Colour(0xff, 0xff, 0xff);
const QColor Writer_Colour(0x4a, 0x86, 0xc8);
const QColor Reader_Colour(0x5a, 0xa5, 0x5a);

QColor Region_Colour(Map_Region::Kind kind) {
    return QColor(QLatin1StringView(Map_Region_Colour(kind)));
}

// A coloured square and a text, for the legend.
QString Legend_Item(const QColor& colour, const QString& text) {
    // The text is HTML-escaped because the legend label shows rich text.
    return QStringLiteral(
               "<span style=\"background-color:%1\">&nbsp;&nbsp;&nbsp;&nbsp;</span>&nbsp;%2&nbsp;&nbsp; ")
        .arg(colour.name(), text.toHtmlEscaped());
}

} // namespace

Data_Map_Canvas::Data_Map_Canvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Data_Map_Canvas"));
    setMouseTracking(true);
    // Starts with no map, which gives an empty canvas 40 pixels high.
    Set_Map(nullptr);
}

Data_Map_Canvas::Array_Layout Data_Map_Canvas::Layout_Of(const Data_Array_Map& array, double top) const {
    Array_Layout layout;
    layout.Top = top;
    layout.Band_Top = top + Title_Height;
    // Pixels per byte. An extent of 0 counts as 1 so the division stays defined. For 64 bytes:
    // (1080 - 16) / 64 = 16.625.
    layout.Scale = (Canvas_Width - 2 * Left) / static_cast<double>(std::max<std::int64_t>(array.Extent, 1));
    int reader_lanes = 0;
    // Each side needs one lane more than the highest lane index among its spans. Writing spans
    // raise Writer_Lanes and reading spans raise the local count.
    for (const Map_Span& span : array.Spans) {
        (span.Writes ? layout.Writer_Lanes : reader_lanes) =
            std::max(span.Writes ? layout.Writer_Lanes : reader_lanes, span.Lane + 1);
    }
    // Example: 2 writer lanes and 1 reader lane give 22 + 18 + 4 + 18 * 3 + 16 = 114 pixels, gap
    // included.
    layout.Height = Title_Height + Band_Height + 4 + Lane_Height * (layout.Writer_Lanes + reader_lanes) + Gap;
    return layout;
}

void Data_Map_Canvas::Set_Map(const Data_Map* map) {
    // Only the pointer is kept, and the layouts are computed here from the map's spans. After the
    // map's contents change, Set_Map must be called again, as Show_Map does.
    Map_ = map;
    double height = 40;
    if (Map_) {
        Input_Layout_ = Layout_Of(Map_->Input, 4);
        Output_Layout_ = Layout_Of(Map_->Output, 4 + Input_Layout_.Height);
        // The output array sits under the input one. The fixed size lets the scroll area scroll
        // when the lanes make the canvas taller than the window.
        height = 4 + Input_Layout_.Height + Output_Layout_.Height;
    }
    setFixedSize(static_cast<int>(Canvas_Width), static_cast<int>(height));
    update();
}

QRectF Data_Map_Canvas::Region_Rect(const Map_Region& region, const Array_Layout& layout) const {
    // Regions are at least 2 pixels wide, so a single byte in a large array still shows.
    return {Left + static_cast<double>(region.Offset) * layout.Scale, layout.Band_Top,
            std::max(static_cast<double>(region.Length) * layout.Scale, 2.0), Band_Height};
}

QRectF Data_Map_Canvas::Span_Rect(const Map_Span& span, const Array_Layout& layout) const {
    // Reader lanes are numbered from 0 on their own, so they are shifted below every writer lane.
    const int lane = span.Writes ? span.Lane : layout.Writer_Lanes + span.Lane;
    // Spans are at least 3 pixels wide. They are 3 pixels shorter than a lane, which leaves a gap
    // between lanes.
    return {Left + static_cast<double>(span.Offset) * layout.Scale,
            layout.Band_Top + Band_Height + 4 + lane * Lane_Height,
            std::max(static_cast<double>(span.Length) * layout.Scale, 3.0), Lane_Height - 3};
}

QRectF Data_Map_Canvas::Span_Rect(const Map_Span& span, bool input) const {
    return Span_Rect(span, input ? Input_Layout_ : Output_Layout_);
}

const Map_Span* Data_Map_Canvas::Span_At(QPointF point) const {
    if (!Map_) {
        return nullptr;
    }
    // The input array is searched before the output array, and spans in their stored order, so
    // where rectangles overlap the first one found wins. The returned pointer points into the map
    // and lasts until the next Set_Map.
    for (const auto& [array, layout] :
         {std::pair{&Map_->Input, &Input_Layout_}, std::pair{&Map_->Output, &Output_Layout_}}) {
        for (const Map_Span& span : array->Spans) {
            if (Span_Rect(span, *layout).contains(point)) {
                return &span;
            }
        }
    }
    return nullptr;
}

QString Data_Map_Canvas::Hint_At(QPointF point) const {
    // A span under the point takes precedence over the region band above it.
    if (const Map_Span* span = Span_At(point)) {
        return span->Text();
    }
    if (Map_) {
        for (const auto& [array, layout] :
             {std::pair{&Map_->Input, &Input_Layout_}, std::pair{&Map_->Output, &Output_Layout_}}) {
            for (const Map_Region& region : array->Regions) {
                if (Region_Rect(region, *layout).contains(point)) {
                    return region.Text();
                }
            }
        }
    }
    return {};
}

void Data_Map_Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!Map_) {
        return;
    }
    QFont small_font = font();
    small_font.setPixelSize(10);
    for (const auto& [array, layout] :
         {std::pair{&Map_->Input, &Input_Layout_}, std::pair{&Map_->Output, &Output_Layout_}}) {
        painter.setPen(palette().windowText().color());
        painter.setFont(font());
        painter.drawText(
            QPointF(Left, layout->Top + 15),
            QStringLiteral("%1, %2 %3").arg(Titles[array->Input ? 0 : 1]).arg(array->Extent).arg(Bytes_Word));
        // For any extent above 0 the band is 1064 pixels wide; with extent 0 it has no width.
        const QRectF band(Left, layout->Band_Top, static_cast<double>(array->Extent) * layout->Scale,
                          Band_Height);
        painter.fillRect(band, Band_Colour);
        for (const Map_Region& region : array->Regions) {
            painter.fillRect(Region_Rect(region, *layout), Region_Colour(region.Type));
        }
        painter.setPen(QColor(0x88, 0x88, 0x88));
        // Draws extent + 1 border lines: one at each cell's left edge and one closing the last
        // cell.
        if (array->Extent <= Max_Cell_Borders) {
            for (std::int64_t byte = 0; byte <= array->Extent; ++byte) {
                const double x = Left + static_cast<double>(byte) * layout->Scale;
                painter.drawLine(QPointF(x, band.top()), QPointF(x, band.bottom()));
            }
        }
        painter.drawRect(band);
        painter.setFont(small_font);
        for (const Map_Span& span : array->Spans) {
            const QRectF box = Span_Rect(span, *layout);
            painter.fillRect(box, span.Writes ? Writer_Colour : Reader_Colour);
            painter.setPen(Qt::white);
            painter.drawText(box.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                             QStringLiteral("%1 %2").arg(span.Row).arg(span.Mnemonic));
        }
    }
}

void Data_Map_Canvas::mouseMoveEvent(QMouseEvent* event) {
    // Moves arrive without a button pressed because mouse tracking is on. On_Hover also receives
    // an empty hint, which the window turns back into its guidance text.
    const QString hint = Hint_At(event->position());
    if (hint.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(event->globalPosition().toPoint(), hint, this);
    }
    if (On_Hover) {
        On_Hover(hint);
    }
    QWidget::mouseMoveEvent(event);
}

void Data_Map_Canvas::mousePressEvent(QMouseEvent* event) {
    // A click is acted on and consumed only for a left press over a span while a handler is set.
    // Anything else goes to QWidget.
    if (event->button() == Qt::LeftButton && On_Click) {
        if (const Map_Span* span = Span_At(event->position())) {
            On_Click(*span);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

TFData_Map::TFData_Map(const Text_Table& texts, QWidget* parent)
    : QDialog(parent, Qt::Window), Texts_(texts) {
    setObjectName(QStringLiteral("TFData_Map"));
    resize(1140, 520);
    auto* layout = new QVBoxLayout(this);
    L_Legend = new QLabel(this);
    L_Legend->setObjectName(QStringLiteral("L_Legend"));
    L_Legend->setTextFormat(Qt::RichText);
    layout->addWidget(L_Legend);
    SB_Map = new QScrollArea(this);
    SB_Map->setObjectName(QStringLiteral("SB_Map"));
    Canvas_ = new Data_Map_Canvas(SB_Map);
    SB_Map->setWidget(Canvas_);
    // Stretch factor 1 gives the scroll area all the height the other rows leave free.
    layout->addWidget(SB_Map, 1);
    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    layout->addWidget(L_Status);
    Btn_Close = new QPushButton(this);
    Btn_Close->setObjectName(QStringLiteral("Btn_Close"));
    layout->addWidget(Btn_Close, 0, Qt::AlignRight);
    connect(Btn_Close, &QPushButton::clicked, this, &QDialog::close);

    Canvas_->On_Hover = [this](const QString& hint) {
        L_Status->setText(hint.isEmpty() ? Texts_[2309] : hint);
    };
    // On_Span_Clicked is read at click time, so it may be set after construction.
    Canvas_->On_Click = [this](const Map_Span& span) {
        if (On_Span_Clicked) {
            On_Span_Clicked(span);
        }
    };
    Set_Lang();
}

void TFData_Map::Set_Lang() {
    setWindowTitle(Texts_[2300]); // "Data Map"
    L_Legend->setText(Legend_Item(Writer_Colour, Texts_[2302]) + Legend_Item(Reader_Colour, Texts_[2303]) +
                      Legend_Item(Region_Colour(Map_Region::Kind::Unfilled), Texts_[2304]) +
                      Legend_Item(Region_Colour(Map_Region::Kind::Unread), Texts_[2305]) +
                      Legend_Item(Region_Colour(Map_Region::Kind::Overlap), Texts_[2306]));
    // The titles and the word are used at the next paint; Show_Map triggers one through Set_Map.
    Canvas_->Titles[0] = Texts_[2307];  // "Input data array"
    Canvas_->Titles[1] = Texts_[2308];  // "Output data array"
    Canvas_->Bytes_Word = Texts_[2312]; // "bytes"
    L_Status->setText(Texts_[2309]);    // "Point at a span to see its row; click it to go to the row"
    Btn_Close->setText(Texts_[2310]);   // "Close"
}

void TFData_Map::Show_Status(const QString& text) {
    L_Status->setText(text);
}

void TFData_Map::Show_Map(Data_Map map) {
    // Moving into the member keeps the address the canvas holds. Set_Map then lays out the new
    // contents and repaints.
    Map_ = std::move(map);
    Canvas_->Set_Map(&Map_);
}

} // namespace quillan
