#include "features/sale_report/sale_report_row.h"

#include "core/base/money.h"
#include "core/reports/report_text.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "shared/reports/report_paint.h"
#include "shared/reports/row_layout_cache.h"
#include "core/theme/app_text_styles.h"

#include <QHash>
#include <QPainter>
#include <algorithm>

namespace {

QColor token(QRgb rgb)
{
    return AppColors::color(rgb);
}

// A text in a kind's colour reads on the card: the sky and orange marks give their text shades.
QColor inkOf(const QColor &mark)
{
    if (mark == token(AppColors::focus))
        return token(AppColors::accent);
    if (mark == token(AppColors::highlight))
        return token(AppColors::warning);
    return mark;
}

// Tight enough for six cards under the app bar of a 768-pixel screen once the header is gone.
constexpr int kPad = 10;
constexpr int kIcon = 40;
constexpr int kPillHeight = 24;
constexpr int kGap = 6;

// Fonts, made once: rows are measured by the thousand.
struct Fonts
{
    QFont name = ReportPaint::font(TextSize::lead, true);
    QFont badge = ReportPaint::font(TextSize::micro, true);
    QFont caption = ReportPaint::font(TextSize::bodyMd, false);
    QFont amount = ReportPaint::font(TextSize::bodyMd, true);
    QFont pill = ReportPaint::font(TextSize::caption, false);
    QFont pillBold = ReportPaint::font(TextSize::caption, true);
    QFont date = ReportPaint::font(TextSize::caption, false);
    QFont time = ReportPaint::font(TextSize::small, false);
};

const Fonts &fonts()
{
    static const Fonts f;
    return f;
}

struct Pill
{
    QRect rect;
    QString caption;
    QString value;
    QColor color; // the pill's tint and icon; its caption (or action) is in inkOf(color)
    bool action = false;
};

struct Geometry
{
    QRect iconBox;
    QRect name;
    QRect badge;
    QRect amount;
    QList<Pill> pills;
    QRect due;
    QRect right;
    QRect bill, date, time; // in the right column, or on lines of their own on a narrow row
    int billAlign = Qt::AlignRight;
    int bottom = 0;
    // The texts as painted, made with the layout: formatting and eliding them for every paint
    // cost as much as the drawing.
    QString nameText;
    QString amountText;
    QString dueText;
    QString billText;
    QString dateText;
    QString timeText;

    Geometry translated(const QPoint &by) const
    {
        Geometry g = *this;
        for (QRect *r : {&g.iconBox, &g.name, &g.badge, &g.amount, &g.due, &g.right, &g.bill, &g.date, &g.time}) {
            if (!r->isNull())
                r->translate(by);
        }
        for (Pill &p : g.pills)
            p.rect.translate(by);
        g.bottom += by.y();
        return g;
    }
};

// What a row's look is made of: two vouchers equal in these are painted alike.
bool samePainted(const SaleReportItem &a, const SaleReportItem &b)
{
    return a.saleId == b.saleId && a.amount == b.amount && a.taxable == b.taxable && a.gstTotal == b.gstTotal
        && a.balance == b.balance && a.date == b.date && a.billNo == b.billNo && a.customerName == b.customerName
        && a.voucherType == b.voucherType;
}

Geometry layout(const SaleReportItem &r, const QRect &rect)
{
    const Fonts &f = fonts();
    Geometry g;
    const int left = rect.left() + kPad;
    const int top = rect.top() + kPad;
    const int right = rect.right() - kPad;

    g.iconBox = QRect(left, top, kIcon, kIcon);
    const QString date = ReportText::shortDate(r.date);
    const QString time = ReportText::time(r.date);
    const QString amount = AppFormatters::currency(r.amount);
    const QString due = Money::signOf(r.balance) > 0 ? AppFormatters::currency(r.balance) : QString();
    const QString badge = SaleReportRowDelegate::kindBadge(r);
    const int badgeWidth = badge.isEmpty() ? 0 : ReportPaint::advance(f.badge, badge) + 12;
    QList<Pill> pills{
        {{}, QStringLiteral("Taxable "), AppFormatters::currency(r.taxable), token(AppColors::focus), false},
        {{}, QStringLiteral("GST "), AppFormatters::currency(r.gstTotal), token(AppColors::highlight), false},
        {{}, QString(), QStringLiteral("GST Drilldown"), token(AppColors::highlight), true},
    };
    int widestPill = 0;
    for (Pill &p : pills) {
        p.rect.setWidth(p.action
                            ? 20 + 14 + 4 + ReportPaint::advance(f.pillBold, p.value)
                            : 20 + ReportPaint::advance(f.pill, p.caption) + ReportPaint::advance(f.pillBold, p.value));
        widestPill = qMax(widestPill, p.rect.width());
    }

    // The bill number stands whole (a GST invoice number has up to sixteen characters), its date
    // and time under it at the right; only the party's name gives way to it. Where the row is too
    // narrow to hold beside them the amount, a pill, the due or the badge with a few letters of
    // the name, the bill number, date and time take lines of their own under the name.
    const int billWidth = ReportPaint::advance(f.amount, r.billNo);
    const int dateWidth = ReportPaint::advance(f.date, date);
    const int timeWidth = ReportPaint::advance(f.time, time);
    const int rightWidth = std::max({billWidth, dateWidth, timeWidth});
    const int mx = g.iconBox.right() + 13;
    const int fullWidth = qMax(40, right - mx + 1);
    const int besideWidth = right - rightWidth + 1 - 12 - mx;
    const int need =
        std::max({ReportPaint::advance(f.caption, QStringLiteral("Amount  ")) + ReportPaint::advance(f.amount, amount),
                  due.isEmpty() ? 0
                                : ReportPaint::advance(f.pill, QStringLiteral("Voucher Due  "))
                          + ReportPaint::advance(f.amount, due),
                  widestPill, (badgeWidth ? badgeWidth + 6 : 0) + 48});
    const bool narrow = besideWidth < need;
    const int mw = narrow ? fullWidth : besideWidth;
    int y = top;
    const int nameRoom = qMax(20, mw - (badgeWidth ? badgeWidth + 6 : 0));
    const int nameWidth = qMin(nameRoom, ReportPaint::advance(f.name, r.customerName));
    g.name = QRect(mx, y, nameRoom, 20);
    if (badgeWidth)
        g.badge = QRect(mx + nameWidth + 6, y + 1, badgeWidth, 18);
    y += 20 + 4;
    if (narrow) {
        g.billAlign = Qt::AlignLeft;
        g.bill = QRect(mx, y, qMin(fullWidth, billWidth), 18);
        y += 18;
        // The date and the time on one line where they fit, else one under the other.
        g.date = QRect(mx, y, dateWidth, 18);
        if (dateWidth + 12 + timeWidth <= fullWidth) {
            g.time = QRect(mx + dateWidth + 12, y + 1, timeWidth, 16);
            y += 18 + 4;
        } else {
            g.time = QRect(mx, y + 18, timeWidth, 16);
            y += 18 + 16 + 4;
        }
    } else {
        g.right = QRect(right - rightWidth + 1, top, rightWidth, 18 + 18 + 16);
        g.bill = QRect(g.right.left(), g.right.top(), g.right.width(), 18);
        g.date = g.bill.translated(0, 18);
        g.time = QRect(g.right.left(), g.right.top() + 36, g.right.width(), 16);
    }
    g.amount = QRect(mx, y, mw, 18);
    y += 18 + 6;

    int x = mx;
    for (Pill p : pills) {
        const int w = p.rect.width();
        if (x > mx && x + w > mx + mw) {
            x = mx;
            y += kPillHeight + kGap;
        }
        p.rect = QRect(x, y, w, kPillHeight);
        g.pills << p;
        x += w + kGap;
    }
    y += kPillHeight;
    if (!due.isEmpty()) {
        y += 6;
        g.due = QRect(mx, y, mw, 18);
        y += 18;
    }
    g.bottom = std::max({y, g.iconBox.bottom() + 1, g.right.isNull() ? 0 : g.right.bottom() + 1}) + kPad;

    g.nameText = ReportPaint::elided(f.name, r.customerName, Qt::ElideRight, g.name.width());
    g.amountText = amount;
    g.dueText = due;
    g.billText = r.billNo;
    g.dateText = date;
    g.timeText = time;
    return g;
}

void drawPair(QPainter *p, int x, const QRect &line, const QString &caption, const QFont &captionFont,
              const QColor &captionColor, const QString &value, const QFont &valueFont, const QColor &valueColor)
{
    p->setFont(captionFont);
    p->setPen(captionColor);
    ReportPaint::drawText(p, QRect(x, line.top(), line.right() - x, line.height()), Qt::AlignVCenter | Qt::AlignLeft,
                          caption);
    x += ReportPaint::advance(captionFont, caption);
    p->setFont(valueFont);
    p->setPen(valueColor);
    ReportPaint::drawText(p, QRect(x, line.top(), qMax(0, line.right() - x + 1), line.height()),
                          Qt::AlignVCenter | Qt::AlignLeft, value);
}

} // namespace

QColor SaleReportRowDelegate::kindColor(const SaleReportItem &row)
{
    if (row.isCreditNote() || row.isPurchaseReturn())
        return token(AppColors::danger);
    if (row.isSaleReturn())
        return token(AppColors::highlight);
    if (row.isPurchase())
        return token(AppColors::success);
    return token(AppColors::focus);
}

QString SaleReportRowDelegate::kindIcon(const SaleReportItem &row)
{
    if (row.isCreditNote() || row.isSaleReturn() || row.isPurchaseReturn())
        return QStringLiteral("assignment_return");
    if (row.isPurchase())
        return QStringLiteral("shopping_bag");
    return QStringLiteral("receipt_long");
}

QString SaleReportRowDelegate::kindBadge(const SaleReportItem &row)
{
    if (row.isCreditNote())
        return QStringLiteral("CR NOTE");
    if (row.isSaleReturn())
        return QStringLiteral("RETURN");
    if (row.isPurchaseReturn())
        return QStringLiteral("PURCHASE RETURN");
    if (row.isPurchase())
        return QStringLiteral("PURCHASE");
    return {};
}

int SaleReportRowDelegate::rowHeight(const SaleReportItem &row, int width) const
{
    return layout(row, QRect(0, 0, width, 0)).bottom;
}

QList<ReportRowPart> SaleReportRowDelegate::rowParts(const SaleReportItem &row, const QRect &rect) const
{
    const Geometry g = layout(row, rect);
    return {ReportRowPart{drilldownPart, g.pills.last().rect}};
}

namespace {

// A row's layout, laid out once per voucher and width.
Geometry cachedLayout(const SaleReportItem &r, const QRect &rect)
{
    static RowLayoutCache<SaleReportItem, Geometry> cache;
    return cache.at(
        r.saleId, r, rect, samePainted,
        [](const SaleReportItem &row) {
            SaleReportItem kept = row;
            // The lines are not painted; the list need not keep them twice. (clear() would keep an
            // empty block of their size, the list's own lines being shared.)
            kept.items = QList<SaleReportLineItem>();
            return kept;
        },
        [](const SaleReportItem &row, int width) { return layout(row, QRect(0, 0, width, 0)); });
}

} // namespace

void SaleReportRowDelegate::paintRow(QPainter *p, const QRect &rect, const SaleReportItem &r,
                                     const ReportRowState &state) const
{
    const Fonts &f = fonts();
    const Geometry g = cachedLayout(r, rect);
    const QColor kind = kindColor(r);

    ReportPaint::drawCard(p, rect, state);
    const QColor ink = token(AppColors::ink);
    const QColor muted = token(AppColors::mutedInk);

    p->setPen(Qt::NoPen);
    p->setBrush(ReportPaint::tinted(kind, 0.10));
    ReportPaint::fillRounded(p, g.iconBox, 12);
    p->drawPixmap(g.iconBox.x() + 9, g.iconBox.y() + 9, 22, 22, ReportPaint::icon(kindIcon(r), 22, kind));

    p->setFont(f.name);
    p->setPen(ink);
    ReportPaint::drawText(p, g.name, Qt::AlignVCenter | Qt::AlignLeft, g.nameText);
    if (!g.badge.isNull()) {
        p->setPen(Qt::NoPen);
        p->setBrush(ReportPaint::tinted(kind, 0.12));
        ReportPaint::fillRounded(p, g.badge, 6);
        p->setFont(f.badge);
        p->setPen(inkOf(kind));
        ReportPaint::drawText(p, g.badge, Qt::AlignCenter, kindBadge(r));
    }

    drawPair(p, g.amount.left(), g.amount, QStringLiteral("Amount  "), f.caption, muted, g.amountText, f.amount, ink);

    for (const Pill &pill : g.pills) {
        p->setPen(Qt::NoPen);
        p->setBrush(ReportPaint::tinted(pill.color, pill.action ? 0.14 : 0.10));
        ReportPaint::fillRounded(p, pill.rect, 12);
        if (pill.action) {
            p->drawPixmap(pill.rect.x() + 10, pill.rect.y() + 5, 14, 14,
                          ReportPaint::icon(QStringLiteral("receipt_long"), 14, pill.color));
            p->setFont(f.pillBold);
            p->setPen(inkOf(pill.color));
            ReportPaint::drawText(p, pill.rect.adjusted(28, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, pill.value);
        } else {
            drawPair(p, pill.rect.x() + 10, pill.rect, pill.caption, f.pill, inkOf(pill.color), pill.value, f.pillBold,
                     ink);
        }
    }

    if (!g.due.isNull())
        drawPair(p, g.due.left(), g.due, QStringLiteral("Voucher Due  "), f.pill, muted, g.dueText, f.amount,
                 token(AppColors::accent));

    p->setFont(f.amount);
    p->setPen(ink);
    ReportPaint::drawText(p, g.bill, Qt::AlignVCenter | g.billAlign, g.billText);
    p->setFont(f.date);
    p->setPen(muted);
    ReportPaint::drawText(p, g.date, Qt::AlignVCenter | g.billAlign, g.dateText);
    p->setFont(f.time);
    ReportPaint::drawText(p, g.time, Qt::AlignVCenter | g.billAlign, g.timeText);
}
