/*
 * Provides widgets and painting helpers for the dues screens. MetricCard is a framed figure tile
 * whose icon disc and value colour follow one tone. MetricGrid reflows its cards into a column
 * count that a caller-supplied function derives from the width, on construction and on each
 * resize. PillLayout measures and paints captions in rounded pills that wrap into rows. height()
 * and paint() both place pills through pillRects, so the height reserved for a list row always
 * matches what is painted.
 */
#include "features/ledger/due_widgets.h"
#include "core/theme/app_theme.h"

#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_text_styles.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>

namespace dues {

namespace {
constexpr int kPillPadX = 8;
constexpr int kPillPadY = 4;
} // namespace

// ---- MetricCard ----

MetricCard::MetricCard(const QString &title, const QString &iconName, ThemeRole::Tone tone, const QString &role,
                       QWidget *parent)
    : QFrame(parent),
      m_iconName(iconName),
      m_tone(tone),
      m_icon(new PlainLabel(this)),
      m_title(new PlainLabel(title, this)),
      m_value(new PlainLabel(this)),
      m_second(new PlainLabel(this))
{
    setObjectName(QStringLiteral("metricCard"));
    ThemeRole::set(this, QStringLiteral("card"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // The icon label is a fixed square, the side of a medium tile, so titles line up across cards.
    m_icon->setFixedSize(Icons::tileSide(Icons::TileSize::Medium), Icons::tileSide(Icons::TileSize::Medium));
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    ThemeRole::set(m_title, QStringLiteral("note"));
    // Screen readers get the role on the value and "<role> note" on the second line.
    m_value->setAccessibleDescription(role);
    m_second->setAccessibleDescription(role + QStringLiteral(" note"));
    ThemeRole::set(m_value, QStringLiteral("figure"));
    ThemeRole::set(m_second, QStringLiteral("note"));
    // The second line stays hidden until setSecondLine() is given non-empty text.
    m_second->hide();
    texts->addWidget(m_title);
    texts->addWidget(m_value);
    texts->addWidget(m_second);
    row->addLayout(texts, 1);
    // Running restyle() here builds the icon pixmap and value tone once. After that, only
    // setTone() with a new tone rebuilds them.
    restyle();
}

void MetricCard::setTitle(const QString &title)
{
    m_title->setText(title);
}
void MetricCard::setValue(const QString &value)
{
    m_value->setText(value);
}

void MetricCard::setSecondLine(const QString &text)
{
    m_second->setText(text);
    // An empty text hides the label, so it takes no space in the layout.
    m_second->setVisible(!text.isEmpty());
}

void MetricCard::setTone(ThemeRole::Tone tone)
{
    // The same tone returns early, which skips rendering the pixmap again.
    if (tone == m_tone)
        return;
    m_tone = tone;
    restyle();
}

QColor MetricCard::color() const
{
    return AppColors::of(m_tone);
}

QString MetricCard::title() const
{
    return m_title->text();
}
QString MetricCard::value() const
{
    return m_value->text();
}
QString MetricCard::secondLine() const
{
    return m_second->text();
}

void MetricCard::restyle()
{
    // The icon in the colour on a disc of a light tint of it.
    QColor tint = color();
    tint.setAlphaF(0.12f);
    // The tile is rendered at the widget's device pixel ratio as it stands when restyle() runs.
    m_icon->setPixmap(Icons::tile(m_iconName, Icons::TileSize::Medium, color(), tint, devicePixelRatioF(), true));
    ThemeRole::setTone(m_value, m_tone);
}

// ---- MetricGrid ----

MetricGrid::MetricGrid(QList<QWidget *> cards, Columns columns, QWidget *parent)
    : QWidget(parent),
      m_cards(std::move(cards)),
      m_columns(std::move(columns)),
      m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(10);
    // The grid takes ownership of the cards as their parent, whatever parent they had before.
    for (QWidget *card : m_cards)
        card->setParent(this);
    // The width at construction is often not yet final; resizeEvent arranges again with the real
    // width.
    arrange(m_columns(width()));
}

void MetricGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(m_columns(event->size().width()));
}

void MetricGrid::arrange(int columns)
{
    columns = qMax(1, columns);
    // The grid is rebuilt only when the count changes, not on every resize.
    if (columns == m_columnCount)
        return;
    m_columnCount = columns;
    for (QWidget *card : m_cards)
        m_grid->removeWidget(card);
    // Stretch is set for columns 0 to 3 only: 1 for the columns in use, 0 for the rest.
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
    // Cards fill row by row. For example, with 5 cards in 2 columns, card 4 goes to row 2, column
    // 0.
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / columns, i % columns);
}

// ---- pills ----

QFont PillLayout::font(const QFont &base)
{
    QFont f = base;
    // The base font's family is kept. Size and weight are forced to the caption style, whatever
    // the base was.
    f.setPixelSize(TextSize::caption);
    f.setBold(false);
    return f;
}

int PillLayout::pillHeight(const QFont &base)
{
    // The pill height is the font height plus 4 px above and below.
    return QFontMetrics(font(base)).height() + 2 * kPillPadY;
}

namespace {
// Where each pill goes, from (0, 0), in rows of width.
QList<QRect> pillRects(const QStringList &pills, const QFont &base, int width)
{
    const QFontMetrics fm(PillLayout::font(base));
    const int h = PillLayout::pillHeight(base);
    QList<QRect> out;
    int x = 0;
    int y = 0;
    for (const QString &p : pills) {
        // Width is the ceiled text advance, plus 8 px of padding on each side, plus 2, capped at
        // the row width. For example, an advance of 40.3 gives 41 + 16 + 2 = 59.
        const int w = qMin(width, int(std::ceil(fm.horizontalAdvance(p))) + 2 * kPillPadX + 2);
        // A pill wraps only when the row already holds one. A pill wider than the row therefore
        // sits alone at the row's start and is capped.
        if (x > 0 && x + w > width) {
            x = 0;
            y += h + PillLayout::kSpacing;
        }
        out << QRect(x, y, w, h);
        x += w + PillLayout::kSpacing;
    }
    return out;
}
} // namespace

int PillLayout::height(const QStringList &pills, const QFont &base, int width)
{
    const QList<QRect> rects = pillRects(pills, base, width);
    // QRect::bottom() is top + height − 1, hence the + 1. For example, with a pill height of 24,
    // the second row sits at y = 30 and the total is 54. No pills gives 0.
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

int PillLayout::paint(QPainter &painter, const QRect &rect, const QStringList &pills, const QFont &base)
{
    const QList<QRect> rects = pillRects(pills, base, rect.width());
    painter.save();
    painter.setFont(font(base));
    for (int i = 0; i < rects.size(); ++i) {
        // pillRects works from (0, 0), so each rect is shifted to the target's top left.
        const QRect r = rects[i].translated(rect.topLeft());
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppColors::color(AppColors::fieldFill));
        // A radius of half the height gives fully round ends.
        painter.drawRoundedRect(QRectF(r), r.height() / 2.0, r.height() / 2.0);
        painter.setPen(AppColors::color(AppColors::ink));
        // Text is elided to the space inside the padding, so a pill capped at the row width ends
        // in an ellipsis.
        painter.drawText(r.adjusted(kPillPadX, 0, -kPillPadX, 0), Qt::AlignCenter,
                         painter.fontMetrics().elidedText(pills[i], Qt::ElideRight, r.width() - 2 * kPillPadX));
    }
    painter.restore();
    // This returns the same value height() would give for rect's width.
    return rects.isEmpty() ? 0 : rects.last().bottom() + 1;
}

} // namespace dues
