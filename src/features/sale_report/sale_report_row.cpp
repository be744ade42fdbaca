#include "features/sale_report/sale_report_row.h"

#include "core/base/money.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "shared/reports/report_paint.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <algorithm>

namespace {

const QColor kBlue(0x0E, 0xA5, 0xE9);
const QColor kGreen(0x16, 0xA3, 0x4A);
const QColor kRed(0xDC, 0x26, 0x26);
const QColor kOrange(0xF9, 0x73, 0x16);
const QColor kDark(0x0F, 0x17, 0x2A);
const QColor kMuted(0x47, 0x55, 0x69);
const QColor kHint(0x94, 0xA3, 0xB8);

// Tight enough for six cards under the app bar of a 768-pixel screen once the header is gone.
constexpr int kPad = 10;
constexpr int kIcon = 40;
constexpr int kPillHeight = 24;
constexpr int kGap = 6;

// Fonts and their metrics, made once: rows are measured by the thousand.
struct Fonts
{
    QFont name = ReportPaint::font(15, true);
    QFont badge = ReportPaint::font(10, true);
    QFont caption = ReportPaint::font(13, false);
    QFont amount = ReportPaint::font(13, true);
    QFont pill = ReportPaint::font(12, false);
    QFont pillBold = ReportPaint::font(12, true);
    QFont date = ReportPaint::font(12, false);
    QFont time = ReportPaint::font(11, false);
    QFontMetrics nameM{name}, badgeM{badge}, captionM{caption}, amountM{amount}, pillM{pill}, pillBoldM{pillBold},
        dateM{date}, timeM{time};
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
    QColor color;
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
        for (QRect *r : {&g.iconBox, &g.name, &g.badge, &g.amount, &g.due, &g.right}) {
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
    const int rightWidth = qMin(120, std::max({f.amountM.horizontalAdvance(r.billNo), f.dateM.horizontalAdvance(ReportText::shortDate(r.date)),
                                           f.timeM.horizontalAdvance(ReportText::time(r.date))}));
    g.right = QRect(right - rightWidth + 1, top, rightWidth, 18 + 18 + 16);

    const int mx = g.iconBox.right() + 13;
    const int mw = qMax(40, g.right.left() - 12 - mx);
    int y = top;
    const QString badge = SaleReportRowDelegate::kindBadge(r);
    const int badgeWidth = badge.isEmpty() ? 0 : f.badgeM.horizontalAdvance(badge) + 12;
    const int nameRoom = qMax(20, mw - (badgeWidth ? badgeWidth + 6 : 0));
    const int nameWidth = qMin(nameRoom, f.nameM.horizontalAdvance(r.customerName));
    g.name = QRect(mx, y, nameRoom, 20);
    if (badgeWidth)
        g.badge = QRect(mx + nameWidth + 6, y + 1, badgeWidth, 18);
    y += 20 + 4;
    g.amount = QRect(mx, y, mw, 18);
    y += 18 + 6;

    const QList<Pill> pills{
        {{}, QStringLiteral("Taxable "), AppFormatters::currency(r.taxable), kBlue, false},
        {{}, QStringLiteral("GST "), AppFormatters::currency(r.gstTotal), kOrange, false},
        {{}, QString(), QStringLiteral("GST Drilldown"), kOrange, true},
    };
    int x = mx;
    for (Pill p : pills) {
        const int w = p.action ? 20 + 14 + 4 + f.pillBoldM.horizontalAdvance(p.value)
                               : 20 + f.pillM.horizontalAdvance(p.caption) + f.pillBoldM.horizontalAdvance(p.value);
        if (x > mx && x + w > mx + mw) {
            x = mx;
            y += kPillHeight + kGap;
        }
        p.rect = QRect(x, y, w, kPillHeight);
        g.pills << p;
        x += w + kGap;
    }
    y += kPillHeight;
    if (Money::fromRupees(r.balance).sign() > 0) {
        y += 6;
        g.due = QRect(mx, y, mw, 18);
        y += 18;
    }
    g.bottom = std::max({y, g.iconBox.bottom() + 1, g.right.bottom() + 1}) + kPad;

    g.nameText = f.nameM.elidedText(r.customerName, Qt::ElideRight, g.name.width());
    g.amountText = AppFormatters::currency(r.amount);
    if (r.balance > 0)
        g.dueText = AppFormatters::currency(r.balance);
    g.billText = f.amountM.elidedText(r.billNo, Qt::ElideLeft, g.right.width());
    g.dateText = ReportText::shortDate(r.date);
    g.timeText = ReportText::time(r.date);
    return g;
}

void drawPair(QPainter *p, int x, const QRect &line, const QString &caption, const QFont &captionFont,
              const QColor &captionColor, const QString &value, const QFont &valueFont, const QColor &valueColor)
{
    p->setFont(captionFont);
    p->setPen(captionColor);
    p->drawText(QRect(x, line.top(), line.right() - x, line.height()), Qt::AlignVCenter | Qt::AlignLeft, caption);
    // The captions are a few fixed words: measured once each, not on every paint.
    static QHash<QString, int> advances;
    const QString key = caption + QLatin1Char('/') + QString::number(captionFont.pixelSize()) + (captionFont.bold() ? u'b' : u'r');
    auto advance = advances.constFind(key);
    if (advance == advances.constEnd())
        advance = advances.insert(key, QFontMetrics(captionFont).horizontalAdvance(caption));
    x += *advance;
    p->setFont(valueFont);
    p->setPen(valueColor);
    p->drawText(QRect(x, line.top(), qMax(0, line.right() - x + 1), line.height()), Qt::AlignVCenter | Qt::AlignLeft, value);
}

} // namespace

QColor SaleReportRowDelegate::kindColor(const SaleReportItem &row)
{
    if (row.isCreditNote() || row.isPurchaseReturn())
        return kRed;
    if (row.isSaleReturn())
        return kOrange;
    if (row.isPurchase())
        return kGreen;
    return kBlue;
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

// The layouts of the rows painted last, per voucher and width: a list repaints the same few
// rows at every scroll step. Checked against the voucher before use, so a row whose voucher
// changed, or another voucher of the same id, is laid out afresh.
Geometry cachedLayout(const SaleReportItem &r, const QRect &rect)
{
    struct Entry
    {
        SaleReportItem row;
        Geometry geometry;   // at (0, 0)
    };
    static QHash<quint64, Entry> cache;
    const quint64 key = (quint64(r.saleId) << 16) ^ quint64(rect.width());
    auto it = cache.find(key);
    if (it == cache.end() || !samePainted(it->row, r)) {
        if (cache.size() >= 2048)
            cache.clear();
        SaleReportItem row = r;
        row.items.clear();   // the lines are not painted; the list need not keep them twice
        it = cache.insert(key, Entry{row, layout(r, QRect(0, 0, rect.width(), 0))});
    }
    return it->geometry.translated(rect.topLeft());
}

} // namespace

void SaleReportRowDelegate::paintRow(QPainter *p, const QRect &rect, const SaleReportItem &r, const ReportRowState &state) const
{
    const Fonts &f = fonts();
    const Geometry g = cachedLayout(r, rect);
    const QColor kind = kindColor(r);

    ReportPaint::drawCard(p, rect, state, QColor(0xE2, 0xE8, 0xF0));

    p->setPen(Qt::NoPen);
    p->setBrush(ReportPaint::tinted(kind, 0.10));
    ReportPaint::fillRounded(p, g.iconBox, 12);
    p->drawPixmap(g.iconBox.x() + 9, g.iconBox.y() + 9, 22, 22, ReportPaint::icon(kindIcon(r), 22, kind));

    p->setFont(f.name);
    p->setPen(kDark);
    p->drawText(g.name, Qt::AlignVCenter | Qt::AlignLeft, g.nameText);
    if (!g.badge.isNull()) {
        p->setPen(Qt::NoPen);
        p->setBrush(ReportPaint::tinted(kind, 0.12));
        ReportPaint::fillRounded(p, g.badge, 6);
        p->setFont(f.badge);
        p->setPen(kind);
        p->drawText(g.badge, Qt::AlignCenter, kindBadge(r));
    }

    drawPair(p, g.amount.left(), g.amount, QStringLiteral("Amount  "), f.caption, kMuted, g.amountText,
             f.amount, kDark);

    for (const Pill &pill : g.pills) {
        p->setPen(Qt::NoPen);
        p->setBrush(ReportPaint::tinted(pill.color, pill.action ? 0.14 : 0.10));
        ReportPaint::fillRounded(p, pill.rect, 12);
        if (pill.action) {
            p->drawPixmap(pill.rect.x() + 10, pill.rect.y() + 5, 14, 14, ReportPaint::icon(QStringLiteral("receipt_long"), 14, pill.color));
            p->setFont(f.pillBold);
            p->setPen(pill.color);
            p->drawText(pill.rect.adjusted(28, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, pill.value);
        } else {
            drawPair(p, pill.rect.x() + 10, pill.rect, pill.caption, f.pill, pill.color, pill.value, f.pillBold, kDark);
        }
    }

    if (!g.due.isNull())
        drawPair(p, g.due.left(), g.due, QStringLiteral("Voucher Due  "), f.pill, kMuted,
                 g.dueText, f.amount, kBlue);

    const QRect billLine(g.right.left(), g.right.top(), g.right.width(), 18);
    p->setFont(f.amount);
    p->setPen(kDark);
    p->drawText(billLine, Qt::AlignVCenter | Qt::AlignRight, g.billText);
    p->setFont(f.date);
    p->setPen(kMuted);
    p->drawText(billLine.translated(0, 18), Qt::AlignVCenter | Qt::AlignRight, g.dateText);
    p->setFont(f.time);
    p->setPen(kHint);
    p->drawText(QRect(g.right.left(), g.right.top() + 36, g.right.width(), 16), Qt::AlignVCenter | Qt::AlignRight,
                g.timeText);
}
