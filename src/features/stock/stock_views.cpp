/*
 * Supplies the shared drawing pieces of the stock screens: colours and icons chosen from status
 * and transaction-type text, fixed-height summary tiles, a status badge, and a loading view with a
 * ring and skeleton cards. It also provides the empty view, helpers that measure and paint
 * wrapped, elided text lines, and the rounded card frame with its shadow. The badge derives its
 * tone from the status colour, so badge and cards stay in step. The building helper wraps an
 * export's byte builder so that it runs through ExportRun off the window's thread.
 */
#include "features/stock/stock_views.h"

#include "core/theme/app_theme.h"

#include "core/utils/formatters.h"
#include "core/utils/plain_text.h"
#include "core/reports/export_run.h"
#include "shared/reports/report_paint.h"
#include "shared/widgets/empty_view.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_text_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QtMath>
#include <QVBoxLayout>

namespace stock {

QColor statusColor(const QString &status)
{
    // The text is trimmed and lowercased, so " In Stock " and "IN STOCK" both match. The labels
    // compared are the spelled-out ones such as "in stock", not the filter values such as
    // "instock".
    const QString s = status.trimmed().toLower();
    if (s == u"in stock")
        return AppColors::color(AppColors::success);
    if (s == u"low stock")
        return AppColors::color(AppColors::warning);
    if (s == u"out of stock" || s == u"negative stock")
        return AppColors::color(AppColors::danger);
    return AppColors::color(AppColors::mutedInk);
}

namespace {
enum class TxnKind { purchase, sales, returned, adjustment, other };

// A return is detected first, so "Purchase Return" and "Sales Return" both land on returned rather
// than purchase or sales. Matching is by substring, so any type containing "sales" counts as sales
// unless it also contains "return".
TxnKind txnKind(const QString &type)
{
    const QString t = type.toLower();
    const bool isReturn = t.contains(u"return");
    if (t.contains(u"purchase") && !isReturn)
        return TxnKind::purchase;
    if (t.contains(u"sales") && !isReturn)
        return TxnKind::sales;
    if (isReturn)
        return TxnKind::returned;
    if (t.contains(u"adjustment"))
        return TxnKind::adjustment;
    return TxnKind::other;
}
} // namespace

QColor txnColor(const QString &type)
{
    // The colour and the icon go through the same classification, so one type always gets a
    // matching pair.
    switch (txnKind(type)) {
    case TxnKind::purchase:
        return AppColors::color(AppColors::success);
    case TxnKind::sales:
        return AppColors::color(AppColors::danger);
    case TxnKind::returned:
        return AppColors::color(AppColors::highlight);
    case TxnKind::adjustment:
        return AppColors::color(AppColors::focus);
    case TxnKind::other:
        break;
    }
    return AppColors::color(AppColors::mutedInk);
}

QString txnIcon(const QString &type)
{
    switch (txnKind(type)) {
    case TxnKind::purchase:
        return QStringLiteral("call_received");
    case TxnKind::sales:
        return QStringLiteral("call_made");
    case TxnKind::returned:
        return QStringLiteral("assignment_return");
    case TxnKind::adjustment:
        return QStringLiteral("tune");
    case TxnKind::other:
        break;
    }
    return QStringLiteral("inventory_2");
}

// ---------------------------------------------------------------------------------------------
// SummaryTile

namespace {
QFont tileLabelFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(TextSize::small);
    return f;
}
QFont tileValueFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(TextSize::lead);
    f.setBold(true);
    return f;
}
constexpr int kTilePad = 10;
// The text column starts after the left pad, the 32 px icon box and a 9 px gap: 10 + 32 + 9 = 51.
constexpr int kTileText = kTilePad + 32 + 9; // where label and value start
} // namespace

SummaryTile::SummaryTile(const SummaryData &data, QWidget *parent)
    : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The height of 64 is the same one sizeHint returns and the one paintEvent centres the icon
    // and the text in.
    setFixedHeight(64);
    setData(data);
}

void SummaryTile::setData(const SummaryData &data)
{
    m_data = data;
    setObjectName(data.label);
    // The label serves as both the object name and the accessible name, and the value is the
    // accessible description, so a screen reader gets both.
    setAccessibleName(data.label);
    setAccessibleDescription(data.value);
    setToolTip(plainToolTip(data.label + QStringLiteral(": ") + data.value));
    // sizeHint depends on the widths of the label and the value, so the layout must be told that
    // the geometry changed, or the tile keeps its old width.
    updateGeometry();
    update();
}

QSize SummaryTile::sizeHint() const
{
    // Measured to the fraction of a pixel and rounded up: a figure whole to the rounded pixel may
    // still be a fraction too wide to be drawn unelided.
    const qreal text = qMax(QFontMetricsF(tileLabelFont(font())).horizontalAdvance(m_data.label),
                            QFontMetricsF(tileValueFont(font())).horizontalAdvance(m_data.value));
    // For example, a label 60 px wide and a value 80.3 px wide give ceil(80.3) = 81, so the width
    // is 51 + 81 + 10 = 142. Anything narrower than 128 is widened to 128.
    return {qMax(128, kTileText + qCeil(text) + kTilePad), 64};
}

void SummaryTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on pixel centres, so it is drawn whole inside the
    // widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AppColors::color(AppColors::border), 1));
    p.setBrush(AppColors::color(AppColors::surface));
    p.drawRoundedRect(card, 12, 12);

    const int pad = kTilePad;
    QColor tint = m_data.color;
    // The icon box is the tile's colour at 12% opacity, behind the icon drawn in full colour.
    tint.setAlphaF(0.12);
    const QRect iconBox(pad, (height() - 32) / 2, 32, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(iconBox, 9, 9);
    // A 20 px icon sits 6 px in from each side of the 32 px box. The icon is rendered at the
    // device pixel ratio, so it stays sharp on high-DPI screens.
    p.drawPixmap(iconBox.x() + 6, iconBox.y() + 6, Icons::pixmap(m_data.icon, 20, m_data.color, devicePixelRatioF()));

    const int x = kTileText;
    const int w = width() - x - pad;
    const QFont labelFont = tileLabelFont(font());
    const QFont valueFont = tileValueFont(font());
    const QFontMetrics lm(labelFont), vm(valueFont);
    // This centres the label, a 2 px gap and the value as one block. For example, with a height of
    // 64, a label 16 px tall and a value 22 px tall: (64 - 16 - 2 - 22) / 2 = 12.
    const int top = (height() - lm.height() - 2 - vm.height()) / 2;
    p.setFont(labelFont);
    p.setPen(AppColors::color(AppColors::mutedInk));
    p.drawText(QRect(x, top, w, lm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               lm.elidedText(m_data.label, Qt::ElideRight, w));
    p.setFont(valueFont);
    p.setPen(AppColors::color(AppColors::ink));
    p.drawText(QRect(x, top + lm.height() + 2, w, vm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               vm.elidedText(m_data.value, Qt::ElideRight, w));
}

// ---------------------------------------------------------------------------------------------
// StatusBadge

StatusBadge::StatusBadge(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setObjectName(QStringLiteral("stockStatus"));
    setAccessibleDescription(QStringLiteral("stock status"));
    setAlignment(Qt::AlignCenter);
}

void StatusBadge::setStatus(const QString &status)
{
    // The badge takes the hue the cards paint the same status in; an unknown status stays grey.
    const QColor c = statusColor(status);
    ThemeRole::Tone tone = ThemeRole::Tone::None;
    // The tone is found by comparing colours with what statusColor returned. The grey given to an
    // unknown status matches none of them and leaves the tone None.
    if (c == AppColors::color(AppColors::success))
        tone = ThemeRole::Tone::Success;
    else if (c == AppColors::color(AppColors::warning))
        tone = ThemeRole::Tone::Warning;
    else if (c == AppColors::color(AppColors::danger))
        tone = ThemeRole::Tone::Danger;
    setText(status);
    ThemeRole::set(this, QStringLiteral("badge"));
    ThemeRole::setTone(this, tone);
    // An empty status hides the badge instead of showing an empty pill.
    setVisible(!status.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Loading view

namespace {
// The orange dot at the centre of the loading ring.
class RingDot : public QWidget
{
public:
    explicit RingDot(QWidget *parent)
        : QWidget(parent)
    {
        // The dot lets mouse events pass through to the widgets beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::color(AppColors::highlight));
        p.drawEllipse(QRectF(rect()));
    }
};

// The ring of the loading card: blue, with a small orange dot at its centre.
class DottedRing : public QWidget
{
public:
    explicit DottedRing(QWidget *parent)
        : QWidget(parent),
          m_ring(new ProgressRing(34, AppColors::color(AppColors::focus), this))
    {
        setFixedSize(34, 34);
        auto *dot = new RingDot(this);
        // The 8 px dot at 13, 13 has its centre at 17, the middle of the 34 px ring.
        dot->setGeometry(13, 13, 8, 8);
    }

private:
    ProgressRing *m_ring;
};
} // namespace

StockLoader::StockLoader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("stockLoader"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // With widgetResizable, the content takes the viewport's width, so the cards stretch across
    // the screen.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(10);

    auto *card = new QFrame(content);
    card->setObjectName(QStringLiteral("loadingCard"));
    ThemeRole::set(card, QStringLiteral("card"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(14);
    row->addWidget(new DottedRing(card));
    auto *text = new PlainLabel(QObject::tr("Loading stock data..."), card);
    text->setObjectName(QStringLiteral("loadingText"));
    ThemeRole::set(text, QStringLiteral("strong"));
    row->addWidget(text, 1);
    col->addWidget(card);
    // Five skeleton cards below the loading card stand in for item cards until the reply arrives.
    for (int i = 0; i < 5; ++i)
        col->addWidget(new SkeletonCard(content));
    col->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    setAccessibleName(text->text());
}

SkeletonCard::SkeletonCard(QWidget *parent)
    : QWidget(parent)
{
    // The skeleton is fixed at 98 px. Its bars sit at 16 and 38 from the top, and the bottom pair
    // sits at 98 - 28 = 70.
    setFixedHeight(98);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SkeletonCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::color(AppColors::surface));
    p.drawRoundedRect(QRectF(rect()), 14, 14);
    p.setBrush(AppColors::color(AppColors::border));
    const auto bar = [&p](int x, int y, int w) { p.drawRoundedRect(QRectF(x, y, w, 12), 6, 6); };
    bar(14, 16, 170);
    bar(14, 38, 240);
    bar(14, height() - 28, 70);
    // The second bottom bar starts after the first bar's 70 px plus a 10 px gap, at x = 94.
    bar(14 + 70 + 10, height() - 28, 90);
}

EmptyView *emptyStock(const QString &message, QWidget *parent)
{
    // The view shows the inventory icon in the focus colour, and the parent passed in owns it.
    auto *view = new EmptyView(message, QStringLiteral("inventory_2"), AppColors::color(AppColors::focus), parent);
    view->setObjectName(QStringLiteral("emptyStock"));
    return view;
}

// ---------------------------------------------------------------------------------------------
// Row painting

int linesNeeded(const QFontMetrics &metrics, const QString &text, int width, int maxLines)
{
    // Only one line is needed when only one is allowed or the text fits the width. With a limit of
    // 2, any wider text counts as two lines without measuring, since paintLines elides whatever
    // overflows the second line.
    if (maxLines <= 1 || metrics.horizontalAdvance(text) <= width)
        return 1;
    if (maxLines == 2)
        return 2;
    // The bounding rect is very tall so the wrapped text is not clipped. Its height is then
    // rounded up to whole lines: a height of 50 with a spacing of 16 gives (50 + 15) / 16 = 4,
    // which is then bounded to the range 1 to maxLines.
    const QRect r = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWrapAnywhere | Qt::TextWordWrap, text);
    return qBound(1, (r.height() + metrics.lineSpacing() - 1) / metrics.lineSpacing(), maxLines);
}

int paintLines(QPainter *painter, const QRect &rect, const QString &text, int maxLines, int flags)
{
    const QFontMetrics fm = painter->fontMetrics();
    // Single-line path: the text fits, or only one line is allowed. It is elided at the right
    // edge, and the height of one line is returned.
    if (maxLines <= 1 || ReportPaint::advance(painter->font(), text) <= rect.width()) {
        ReportPaint::drawText(painter, QRect(rect.x(), rect.y(), rect.width(), fm.height()), flags | Qt::AlignVCenter,
                              ReportPaint::elided(painter->font(), text, Qt::ElideRight, rect.width()));
        return fm.height();
    }
    QTextLayout layout(text, painter->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int y = 0;
    int shown = 0;
    QList<QPair<int, int>> spans; // start, length of each line
    // Lays out at most maxLines lines at the rect's width, recording where each line starts and
    // how long it is.
    while (shown < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        spans.append({line.textStart(), line.textLength()});
        ++shown;
    }
    layout.endLayout();
    for (int i = 0; i < spans.size(); ++i) {
        const bool last = i == spans.size() - 1;
        // The last line shown takes all the remaining text, so the elision marks the overflow
        // instead of cutting it off silently.
        const QString part = last ? text.mid(spans[i].first) : text.mid(spans[i].first, spans[i].second);
        ReportPaint::drawText(painter, QRect(rect.x(), rect.y() + y, rect.width(), fm.height()),
                              flags | Qt::AlignVCenter,
                              ReportPaint::elided(painter->font(), part.trimmed(), Qt::ElideRight, rect.width()));
        y += fm.lineSpacing();
    }
    // Lines are spaced by lineSpacing, and the last one adds only the font height. For example,
    // three lines with a spacing of 18 and a height of 16 give 54 - 18 + 16 = 52.
    return y - fm.lineSpacing() + fm.height();
}

std::function<QCoro::Task<QByteArray>()> building(std::function<QByteArray()> make)
{
    // Off the window's thread: make holds copies of the rows, never the screen.
    return [make = std::move(make)] { return ExportRun::offThread(make); };
}

void paintCard(QPainter *painter, const QRect &rect, bool hovered)
{
    // The shadow reaches 2 px below the card, so the frame does too.
    constexpr int kShadow = 2;
    // Hovering switches the fill to the muted surface colour; the border stays the same.
    const QColor fill = AppColors::color(hovered ? AppColors::surfaceMuted : AppColors::surface);
    const QColor line = AppColors::color(AppColors::border);
    static const QString plainKey = QStringLiteral("stockCard");
    static const QString hoveredKey = QStringLiteral("stockCard/hovered");
    // The frame is drawn 2 px taller than the row so the shadow fits, and each hover state passes
    // its own key.
    ReportPaint::drawFrame(painter, rect.adjusted(0, 0, 0, kShadow), hovered ? hoveredKey : plainKey, 14 + kShadow + 2,
                           [fill, line](QPainter *p, const QRect &frame) {
                               // Inside the frame, the card is the frame less the shadow strip.
                               // The shadow is the same rounded rect moved 2 px down, and the card
                               // is painted over it, leaving a 2 px sliver below.
                               const QRect card = frame.adjusted(0, 0, 0, -kShadow);
                               // A faint shadow: the ink at a twentieth of its strength.
                               p->setPen(Qt::NoPen);
                               p->setBrush(ReportPaint::tinted(AppColors::color(AppColors::ink), 14 / 255.0));
                               p->drawRoundedRect(QRectF(card).translated(0, kShadow), 14, 14);
                               p->setBrush(fill);
                               p->setPen(QPen(line, 1));
                               // The half-pixel inset keeps the 1 px border on pixel centres so it
                               // is drawn whole.
                               p->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
                           });
}

} // namespace stock
