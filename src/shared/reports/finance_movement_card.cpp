/*
 * Paints a finance movement as a card, either as a standalone widget or through an item delegate
 * for list views. Both go through one painter. Its measure step works out the line heights and up
 * to two narration lines, so the height asked for and the height drawn come from the same sums.
 * The card's box is painted from the top of the rect. kGap is added to the height below the box
 * and left unpainted. The widget reacts to hover, focus and taps only when it is given a tap
 * action. The delegate reads each row's movement through a reader it is given.
 */
#include "shared/reports/finance_movement_card.h"

#include "core/theme/app_theme.h"
#include "shared/reports/report_paint.h"
#include "shared/widgets/icons.h"
#include "core/theme/app_text_styles.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

// ---- the painter ----

namespace {

constexpr int kPadding = 12;
constexpr int kLineGap = 4;
constexpr int kChevron = 20;

// Three sizes from one base font: a bold body size for the title, caption size for the smaller
// lines, and a bold title size for the amount.
struct Fonts
{
    QFont title;
    QFont small;
    QFont amount;

    explicit Fonts(const QFont &base)
        : title(base),
          small(base),
          amount(base)
    {
        title.setPixelSize(TextSize::body);
        title.setBold(true);
        small.setPixelSize(TextSize::caption);
        amount.setPixelSize(TextSize::title);
        amount.setBold(true);
    }
};

// Heights are measured once and shared by heightFor and paint; narration holds the lines to draw,
// already wrapped and cut.
struct Geometry
{
    int titleHeight;
    int smallHeight;
    int amountHeight;
    QStringList narration;
    int height; // the card's box, without the gap below
};

Geometry measure(const FinanceMovement &m, int width, const Fonts &f)
{
    Geometry g;
    g.titleHeight = QFontMetrics(f.title).height();
    g.smallHeight = QFontMetrics(f.small).height();
    g.amountHeight = QFontMetrics(f.amount).height();
    // At most two lines of narration, the second cut where it does not fit.
    g.narration = ReportPaint::wrapLines(m.shownNarration(), f.small, width - 2 * kPadding, 2);
    // Height sum, for example with title 20, small 16 and amount 24 and no narration: 12 + 20 + 4
    // + 16 = 52, then 4 + 2 + max(16, 24, 20) + 12 = 42, so 94 in all.
    g.height = kPadding + g.titleHeight + kLineGap + g.smallHeight;
    if (!g.narration.isEmpty())
        g.height += kLineGap + int(g.narration.size()) * g.smallHeight;
    g.height += kLineGap + 2 + std::max({g.smallHeight, g.amountHeight, kChevron}) + kPadding;
    return g;
}

void drawText(QPainter &p, const QRect &r, const QFont &font, const QColor &color, const QString &text,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool elide = true)
{
    p.setFont(font);
    p.setPen(color);
    // Passing elide as false draws the text whole. It is meant for texts whose rect was sized with
    // advance.
    p.drawText(r, int(align), elide ? p.fontMetrics().elidedText(text, Qt::ElideRight, r.width()) : text);
}

// Measured on the device painted on, so that a text given its own width is never cut.
int advance(QPainter &p, const QFont &font, const QString &text)
{
    p.setFont(font);
    // The width is rounded up and given one more pixel, so a fractional advance never loses its
    // last glyph to the integer rect.
    return int(std::ceil(p.fontMetrics().horizontalAdvance(text))) + 1;
}

} // namespace

int FinanceMovementCardPainter::heightFor(const FinanceMovement &movement, int width, const QFont &font)
{
    // The gap below the card is part of the row height but is never painted; paint draws the box
    // with g.height only.
    return measure(movement, width, Fonts(font)).height + kGap;
}

void FinanceMovementCardPainter::paint(QPainter &painter, const QRect &rect, const FinanceMovement &m,
                                       const QFont &font, State state)
{
    const Fonts f(font);
    const Geometry g = measure(m, rect.width(), f);
    const QColor accent = m.accentColor();
    const QColor ink = m.inkColor();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // A half-pixel offset keeps a 1 px border sharp. The box takes the measured height, not the
    // rect's, so a rect taller than the card leaves the rest blank.
    const QRectF box(rect.x() + 0.5, rect.y() + 0.5, rect.width() - 1, g.height - 1);
    painter.setPen(QPen(state.focused ? accent : AppColors::color(AppColors::accentLine), state.focused ? 2 : 1));
    painter.setBrush(state.hovered ? AppColors::color(AppColors::surfaceMuted) : AppColors::color(AppColors::surface));
    painter.drawRoundedRect(box, 12, 12);

    const int left = rect.x() + kPadding;
    const int inner = rect.width() - 2 * kPadding;
    int y = rect.y() + kPadding;

    // Title and date: the date keeps its room, the title is cut.
    const QString date = m.dateText();
    // The date is drawn first, at its full measured width against the right edge. The title then
    // gets what is left less 8 px, clamped to 0 on a narrow card.
    const int dateWidth = advance(painter, f.small, date);
    drawText(painter, QRect(left + inner - dateWidth, y, dateWidth, g.titleHeight), f.small,
             AppColors::color(AppColors::mutedInk), date, Qt::AlignRight | Qt::AlignVCenter, false);
    drawText(painter, QRect(left, y, std::max(0, inner - dateWidth - 8), g.titleHeight), f.title,
             AppColors::color(AppColors::ink), m.shownTitle());
    y += g.titleHeight + kLineGap;

    drawText(painter, QRect(left, y, inner, g.smallHeight), f.small, ink, m.subtitle());
    y += g.smallHeight;

    if (!g.narration.isEmpty()) {
        y += kLineGap;
        for (const QString &line : g.narration) {
            drawText(painter, QRect(left, y, inner, g.smallHeight), f.small, AppColors::color(AppColors::mutedInk),
                     line);
            y += g.smallHeight;
        }
    }

    // The bottom row is as tall as the tallest of caption, amount and chevron, the same maximum
    // measure used, so the row ends exactly on the box's padding.
    y += kLineGap + 2;
    const int rowHeight = std::max({g.smallHeight, g.amountHeight, kChevron});
    int right = left + inner;
    if (state.chevron) {
        const QPixmap chevron =
            Icons::pixmap(QStringLiteral("chevron_right"), kChevron, accent, painter.device()->devicePixelRatioF());
        painter.drawPixmap(QPoint(right - kChevron, y + (rowHeight - kChevron) / 2), chevron);
        // Once the chevron is drawn, the amount and balance end 2 px to the left of it.
        right -= kChevron + 2;
    }
    const QString amount = m.amountText();
    // The amount is never cut: the balance gives way to it.
    const int amountWidth = advance(painter, f.amount, amount);
    drawText(painter, QRect(right - amountWidth, y, amountWidth, rowHeight), f.amount, ink, amount,
             Qt::AlignRight | Qt::AlignVCenter, false);
    const QString balance = m.balanceText();
    if (!balance.isEmpty())
        drawText(painter, QRect(left, y, std::max(0, right - amountWidth - 8 - left), rowHeight), f.small,
                 AppColors::color(AppColors::mutedInk), balance);

    painter.restore();
}

// ---- the widget ----

FinanceMovementCard::FinanceMovementCard(FinanceMovement movement, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent),
      m_movement(std::move(movement)),
      m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("financeMovementCard"));
    // A fixed vertical size with height-for-width makes a layout ask heightForWidth, so the card
    // gets the measured height at the width it is given.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without a tap action the card takes no keyboard focus and keeps the ordinary cursor.
    if (m_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    setAttribute(Qt::WA_Hover);
    updateAccessibility();
}

void FinanceMovementCard::updateAccessibility()
{
    // The card is painted: its texts reach screen readers through its name and description.
    setAccessibleName(m_movement.shownTitle());
    QStringList parts{m_movement.dateText(), m_movement.subtitle()};
    if (!m_movement.shownNarration().isEmpty())
        parts << m_movement.shownNarration();
    // The balance is tested for presence here, while paint tests its text; the description and the
    // painted card follow these two tests.
    if (m_movement.balance)
        parts << m_movement.balanceText();
    parts << m_movement.amountText();
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
}

int FinanceMovementCard::heightForWidth(int width) const
{
    return FinanceMovementCardPainter::heightFor(m_movement, width, font());
}

QSize FinanceMovementCard::sizeHint() const
{
    // A default width of 360 px, the same width the delegate falls back on.
    return QSize(360, heightForWidth(360));
}

void FinanceMovementCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    FinanceMovementCardPainter::paint(p, rect(), m_movement, font(),
                                      {.chevron = showsChevron(),
                                       .hovered = m_hovered && isTappable(),
                                       .focused = hasFocus()});
}

void FinanceMovementCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a left-button release inside the card counts, so dragging off the card before releasing
    // does not tap.
    if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        // The tap may close the page that holds the card: run a copy.
        const auto tap = m_onTap;
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void FinanceMovementCard::keyPressEvent(QKeyEvent *event)
{
    if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        const auto tap = m_onTap;
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FinanceMovementCard::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void FinanceMovementCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

// ---- the delegate ----

FinanceMovementDelegate::FinanceMovementDelegate(RowReader rowAt, bool tappable, QObject *parent)
    : QStyledItemDelegate(parent),
      m_rowAt(std::move(rowAt)),
      m_tappable(tappable)
{}

void FinanceMovementDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    // The movement is read from the index through the reader on each paint; no model data roles
    // are read here.
    const FinanceMovement m = m_rowAt(index);
    FinanceMovementCardPainter::paint(*painter, option.rect, m, option.font,
                                      {.chevron = m_tappable || m.showChevron,
                                       .hovered = m_tappable && option.state.testFlag(QStyle::State_MouseOver),
                                       .focused = option.state.testFlag(QStyle::State_HasFocus)});
}

QSize FinanceMovementDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int width = option.rect.width();
    // The option's rect can have no width when a view asks for sizes before layout. The view's
    // viewport width is tried next, then 360 px.
    if (width <= 0) {
        if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
            width = view->viewport()->width();
    }
    if (width <= 0)
        width = 360;
    return QSize(width, FinanceMovementCardPainter::heightFor(m_rowAt(index), width, option.font));
}
