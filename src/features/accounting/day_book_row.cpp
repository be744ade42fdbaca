/*
 * Paints each day-book entry in one of two looks chosen by setWide: a card of variable height, or
 * a fixed-height table row. Both looks share one set of fonts, built on first use, and both ask
 * AccountingReportsScreenState for the type's tone, the type's icon and whether the entry opens a
 * voucher. In table mode, index-based painting lays the declared day-book columns over the row and
 * paints the cells from the model. In card mode, it hands the index to the base delegate. A mode
 * switch clears the stored heights, because rowHeight answers differently in each mode.
 */
#include "features/accounting/day_book_row.h"

#include "core/reports/report_text.h"
#include "core/theme/app_text_styles.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "features/accounting/accounting_reports_screen_state.h"
#include "features/accounting/day_book_columns.h"
#include "shared/reports/report_table_header.h"
#include "shared/reports/report_paint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

// Made once: rows are measured by the thousand.
struct Fonts
{
    QFont label = AppTextStyles::font(TextSize::title, QFont::Black);
    QFont small = AppTextStyles::font(TextSize::caption);
    QFont date = AppTextStyles::font(TextSize::caption, QFont::Bold);
    QFont amount = AppTextStyles::font(TextSize::body, QFont::Black);
    QFont cell = AppTextStyles::font(TextSize::bodyMd);
    QFontMetrics labelM{label}, smallM{small}, dateM{date}, amountM{amount};
};

// A function-local static, so the fonts and their metrics are built once, on the first call, and
// shared by every row after that.
const Fonts &fonts()
{
    static const Fonts f;
    return f;
}

// Card layout: the top block (circle, label and second line) takes 62 px, a narration adds 20, and
// a 12 px margin closes the card.
constexpr int kCardTop = 62; // circle row of a card
constexpr int kNarration = 20; // one narration line under it
constexpr int kTableRow = 40;

} // namespace

void DayBookRowDelegate::setWide(bool wide)
{
    // Skipping an unchanged mode keeps the stored heights; a real switch must drop them, since a
    // height of 40 means nothing to a card.
    if (wide == m_wide)
        return;
    m_wide = wide;
    clearHeights();
}

int DayBookRowDelegate::rowHeight(const AccountingDayBookItem &row, int) const
{
    if (m_wide)
        return kTableRow;
    // The same trimmed test decides whether the narration is drawn, so space is reserved exactly
    // when text goes there. A row with no narration is 62+0+12 = 74 px; a row with a narration is
    // 94 px.
    return kCardTop + (row.narration.trimmed().isEmpty() ? 0 : kNarration) + 12;
}

void DayBookRowDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index,
                                  const ReportRowState &state) const
{
    if (!m_wide) {
        ReportRowDelegate::paintRow(painter, rect, index, state);
        return;
    }
    // paintTableRow changes the pen and fill, and save/restore keeps those changes from reaching
    // the next row.
    painter->save();
    paintTableRow(painter, rect, index, state);
    painter->restore();
}

void DayBookRowDelegate::paintRow(QPainter *painter, const QRect &rect, const AccountingDayBookItem &row,
                                  const ReportRowState &state) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    paintCard(painter, rect, row, state);
    painter->restore();
}

void DayBookRowDelegate::paintCard(QPainter *p, const QRect &rect, const AccountingDayBookItem &row,
                                   const ReportRowState &state) const
{
    const Fonts &f = fonts();
    // The tone of the voucher type colours the icon, the circle's tint and the amount.
    const QColor c = AppColors::of(AccountingReportsScreenState::typeTone(row.voucherType));
    const QColor fill = state.pressed ? AppColors::color(AppColors::fieldFill) : AppColors::color(AppColors::surface);
    const QColor border =
        state.selected || state.hovered ? AppColors::color(AppColors::accentLine) : AppColors::color(AppColors::border);
    // Card and circle come from images made once per look and size: antialiased curves on every
    // row of a scrolling list cost more than the rest of the row.
    ReportPaint::drawFrame(p, rect, QStringLiteral("dayBookCard/") + fill.name() + border.name(), 18,
                           [fill, border](QPainter *q, const QRect &r) {
                               // Insetting by half a pixel puts the 1 px stroke on pixel centres,
                               // so the edge stays crisp and is not clipped at the image border.
                               QPainterPath card;
                               card.addRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
                               q->fillPath(card, fill);
                               q->setPen(QPen(border, 1));
                               q->drawPath(card);
                           });

    // Example: for a rect whose top is at 0, inner starts at 6 and the 38 px circle spans y 12 to
    // 49.
    const QRect inner = rect.adjusted(12, 6, -12, -6);
    const QRect circle(inner.left(), inner.top() + 6, 38, 38);
    const QColor tint = ReportPaint::tinted(c, 0.12);
    // HexArgb puts alpha in the cache key, which the default name() leaves out, so tints that
    // differ only in alpha get separate images.
    ReportPaint::drawFrame(p, circle, QStringLiteral("dot/") + tint.name(QColor::HexArgb), 19,
                           [tint](QPainter *q, const QRect &r) {
                               q->setPen(Qt::NoPen);
                               q->setBrush(tint);
                               q->drawEllipse(r);
                           });
    const QPixmap pm = ReportPaint::icon(AccountingReportsScreenState::typeIcon(row.voucherType), 18, c);
    // QRect::center rounds down: on a 38 px circle from x 0 it gives 18, so 18-9 would put the
    // icon at 9 to 26. The +1 moves it to 10 to 27, around the true middle at 19.
    p->drawPixmap(circle.center().x() - 9 + 1, circle.center().y() - 9 + 1, pm);

    const bool opens = AccountingReportsScreenState::openVoucherId(row).has_value();
    const int chevron = opens ? 22 : 0;
    const QString date = ReportText::displayDate(row.date);
    const QString money = AppFormatters::currency(row.amount);
    // The right block is as wide as the wider of the date and the amount, and sits left of the 22
    // px kept for the chevron; both texts are right-aligned in it.
    const int rightWidth = std::max(ReportPaint::advance(f.date, date), ReportPaint::advance(f.amount, money));
    const QRect right(inner.right() - chevron - rightWidth, inner.top() + 6, rightWidth, 40);
    p->setFont(f.date);
    p->setPen(AppColors::color(AppColors::mutedInk));
    ReportPaint::drawText(p, QRect(right.left(), right.top(), right.width(), 18), Qt::AlignRight | Qt::AlignVCenter,
                          date);
    p->setFont(f.amount);
    p->setPen(c);
    ReportPaint::drawText(p, QRect(right.left(), right.top() + 20, right.width(), 20),
                          Qt::AlignRight | Qt::AlignVCenter, money);
    if (opens)
        p->drawPixmap(inner.right() - 20, circle.center().y() - 10,
                      ReportPaint::icon(QStringLiteral("chevron_right"), 20, AppColors::color(AppColors::mutedInk)));

    const int textLeft = circle.right() + 12;
    // The floor of 10 px keeps the label's width positive when the right block is wide or the card
    // is narrow.
    const int textWidth = std::max(10, right.left() - 8 - textLeft);
    p->setFont(f.label);
    p->setPen(AppColors::color(AppColors::ink));
    ReportPaint::drawText(p, QRect(textLeft, inner.top() + 4, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter,
                          ReportPaint::elided(f.label, row.voucherLabel, Qt::ElideRight, textWidth));
    const QString second =
        ReportText::joinNonBlank({row.voucherNo.trimmed(), row.name.trimmed()}, QStringLiteral(" | "));
    p->setFont(f.small);
    p->setPen(AppColors::color(AppColors::mutedInk));
    ReportPaint::drawText(p, QRect(textLeft, inner.top() + 28, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          ReportPaint::elided(f.small, second, Qt::ElideRight, textWidth));
    // Still drawn in the small font and muted pen set for the second line, so this must stay after
    // it. Example: the text sits 62 px below the rect top, runs to 80, and the card is 94 px tall.
    const QString narration = row.narration.trimmed();
    if (!narration.isEmpty())
        ReportPaint::drawText(p, QRect(inner.left(), inner.top() + kCardTop - 6, inner.width(), 18),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              ReportPaint::elided(f.small, narration, Qt::ElideRight, inner.width()));
}

void DayBookRowDelegate::paintTableRow(QPainter *p, const QRect &rect, const QModelIndex &index,
                                       const ReportRowState &state) const
{
    // The same highlight fill serves pressed, hovered and selected rows; the bottom line is the
    // separator between rows.
    p->fillRect(rect,
                state.pressed || state.hovered || state.selected ? AppColors::color(AppColors::fieldFill)
                                                                 : AppColors::color(AppColors::surface));
    p->setPen(QPen(AppColors::color(AppColors::border), 1));
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    // The widths come from the column declarations for this row's width, so the cells line up with
    // the table header.
    QList<int> widths = dayBookColumns().tableWidths(rect.width());
    const bool opens = AccountingReportsScreenState::openVoucherId(rowOf(index)).has_value();
    // The mark stands in the amount's column, so the amount moves left of it.
    if (opens && !widths.isEmpty())
        widths.last() -= openMarkSpace;
    // Uses the same cellPadding as the header, which keeps cell text aligned with the header
    // titles.
    ReportTableCells::paint(p, rect, index, widths, fonts().cell, AppColors::color(AppColors::ink), cellPadding);
    if (opens)
        p->drawPixmap(rect.right() - 8 - 16, rect.center().y() - 8,
                      ReportPaint::icon(QStringLiteral("open_in_new"), 16, AppColors::color(AppColors::mutedInk)));
}
