/*
 * Paints the GST report's invoice and HSN cards, and measures their heights with the same layout
 * code, so a row's height matches what is drawn in it. For an invoice, layout places the badge,
 * texts, date-and-amount block and pills for a width; withTexts adds the elided strings;
 * cachedLayout reuses that result through a RowLayoutCache keyed on sale id and checked with
 * samePainted. HSN cards are laid out by hsnLayout on each paint and each height query. The fonts
 * are built once in a function-local static and shared by both delegates.
 */
#include "features/gst_report/gst_invoice_row.h"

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

// In pixels: card padding, badge diameter, pill height, and the gap between pills and between pill
// lines.
constexpr int kPad = 12;
constexpr int kBadge = 38;
constexpr int kPillHeight = 38;
constexpr int kGap = 6;

struct Fonts
{
    QFont title = ReportPaint::font(TextSize::body, true);
    QFont body = ReportPaint::font(TextSize::caption, false);
    QFont amount = ReportPaint::font(TextSize::bodyMd, true);
    QFont pillLabel = ReportPaint::font(TextSize::micro, false);
    QFont pillValue = ReportPaint::font(TextSize::caption, true);
};

// Built on the first call, then shared by every layout and paint in this file.
const Fonts &fonts()
{
    static const Fonts f;
    return f;
}

struct Pill
{
    QString label;
    QString value;
    QColor color;
    QRect rect;
};

int pillWidth(const Pill &p)
{
    // Label and value are stacked, so a pill is as wide as the wider of the two plus 8 px on each
    // side; a 30 px label over a 70 px value gives 86.
    return 16
        + qMax(ReportPaint::advance(fonts().pillLabel, p.label), ReportPaint::advance(fonts().pillValue, p.value));
}

// Places the pills left to right from (left, y), wrapping at right; returns the bottom of the last line.
int flowPills(QList<Pill> pills, int left, int right, int y, QList<Pill> *placed)
{
    int x = left;
    for (Pill p : pills) {
        const int w = pillWidth(p);
        // A pill wraps only when it is not first on its line, so a pill wider than the whole row
        // still gets a line to itself. With left 12, right 300 and three 120 px pills, x runs 12,
        // then 138, then 264; 264 + 120 passes 300, so the third pill starts the next line.
        if (x > left && x + w > right) {
            x = left;
            y += kPillHeight + kGap;
        }
        p.rect = QRect(x, y, w, kPillHeight);
        *placed << p;
        x += w + kGap;
    }
    // With no pills this still returns y + kPillHeight, so an empty list reserves one line.
    return y + kPillHeight;
}

void paintPills(QPainter *p, const QList<Pill> &pills)
{
    const Fonts &f = fonts();
    const QColor pillFill = token(AppColors::surfaceMuted);
    const QColor muted = token(AppColors::mutedInk);
    for (const Pill &pill : pills) {
        p->setPen(Qt::NoPen);
        p->setBrush(pillFill);
        ReportPaint::fillRounded(p, pill.rect, 8);
        p->setFont(f.pillLabel);
        p->setPen(muted);
        // The label sits in the top half and the value in the bottom half: for a 38 px pill the
        // label spans top+3 to bottom-19, and the value spans top+17 to bottom-3.
        ReportPaint::drawText(p, pill.rect.adjusted(8, 3, -8, -pill.rect.height() / 2),
                              Qt::AlignVCenter | Qt::AlignLeft, pill.label);
        p->setFont(f.pillValue);
        p->setPen(pill.color);
        ReportPaint::drawText(p, pill.rect.adjusted(8, pill.rect.height() / 2 - 2, -8, -3),
                              Qt::AlignVCenter | Qt::AlignLeft, pill.value);
    }
}

QList<Pill> pillsOf(const GstInvoiceItem &r)
{
    // Each pill's rect is left empty here; flowPills or the one-band loop in layout sets it.
    return {{QStringLiteral("Qty"), AppFormatters::fixed2(r.quantity), token(AppColors::success), {}},
            {QStringLiteral("Taxable"), AppFormatters::currency(r.taxable), token(AppColors::accentDeep), {}},
            {QStringLiteral("CGST"), AppFormatters::currency(r.cgstAmount), token(AppColors::success), {}},
            {QStringLiteral("SGST"), AppFormatters::currency(r.sgstAmount), token(AppColors::success), {}},
            {QStringLiteral("IGST"), AppFormatters::currency(r.igstAmount), token(AppColors::warning), {}},
            {QStringLiteral("GST"), AppFormatters::currency(r.gstTotal), token(AppColors::accent), {}}};
}

struct Geometry
{
    QRect badge, title, subtitle, right, partyLine;
    QList<Pill> pills;
    int bottom = 0;
    // The texts as painted, made with the layout: formatting and eliding them for every paint
    // cost as much as the drawing.
    QString titleText, subtitleText, dateText, amountText, partyText;

    Geometry translated(const QPoint &by) const
    {
        // Null rectangles, such as the party line of a card without one, are skipped; the pills
        // move with the rest, and bottom shifts by the vertical offset only.
        Geometry g = *this;
        for (QRect *r : {&g.badge, &g.title, &g.subtitle, &g.right, &g.partyLine}) {
            if (!r->isNull())
                r->translate(by);
        }
        for (Pill &p : g.pills)
            p.rect.translate(by);
        g.bottom += by.y();
        return g;
    }
};

// Texts placed by layout, cut to their rectangles once it has placed them.
Geometry withTexts(Geometry g, const GstInvoiceItem &r)
{
    const Fonts &f = fonts();
    // Each width comes from the rectangle layout chose, so the same bill number can be cut at one
    // width in the one-band layout and at another in the stacked layout.
    g.titleText = ReportPaint::elided(f.title, r.billNo, Qt::ElideRight, g.title.width());
    g.subtitleText =
        ReportPaint::elided(f.body, GstInvoiceRowDelegate::subtitle(r), Qt::ElideRight, g.subtitle.width());
    // Date and amount are not elided: layout sized the right block to the wider of the amount and
    // a sample date, so both fit in it.
    g.dateText = ReportText::displayDate(r.date);
    g.amountText = AppFormatters::currency(r.invoiceAmount);
    if (!g.partyLine.isNull())
        g.partyText =
            ReportPaint::elided(f.body, GstInvoiceRowDelegate::partyLine(r), Qt::ElideRight, g.partyLine.width());
    return g;
}

Geometry layout(const GstInvoiceItem &r, const QRect &rect)
{
    const Fonts &f = fonts();
    Geometry g;
    // QRect::right is inclusive, so right is the last pixel column inside the padding; widths
    // taken from it add 1.
    const int left = rect.left() + kPad;
    const int right = rect.right() - kPad;
    int y = rect.top() + kPad;
    g.badge = QRect(left, y, kBadge, kBadge);
    const QString amount = AppFormatters::currency(r.invoiceAmount);
    // The block is as wide as the wider of the amount in the amount font and a sample date in the
    // body font, plus 4 px. It stands 38 px tall: the date on top and the amount under it.
    const int rightWidth =
        qMax(ReportPaint::advance(f.amount, amount), ReportPaint::advance(f.body, QStringLiteral("00 Mmm 0000"))) + 4;
    g.right = QRect(right - rightWidth + 1, y, rightWidth, 38);
    // Texts start 11 px past the badge. mw is the room between them and the right block, less an 8
    // px gap, and never below 40. At width 800: mx is 60, and a 100 px right block starting at 688
    // leaves mw = 620.
    const int mx = g.badge.right() + 11;
    const int mw = qMax(40, g.right.left() - 8 - mx);

    // A wide card keeps the texts and the pills in one band, so that a screenful holds six cards.
    const QString party = GstInvoiceRowDelegate::partyLine(r);
    // The one-band layout is chosen only when the widest unelided text line plus 4, a 16 px gap
    // and the full row of pills all fit in mw. With texts of 200 and pills of 530, 200 + 16 + 530
    // = 746, which is over 620, so the card takes the stacked layout.
    const int textWidth = std::max({ReportPaint::advance(f.title, r.billNo),
                                    ReportPaint::advance(f.body, GstInvoiceRowDelegate::subtitle(r)),
                                    party.isEmpty() ? 0 : ReportPaint::advance(f.body, party)})
        + 4;
    const QList<Pill> pills = pillsOf(r);
    // Starting at -kGap makes n pills count only n-1 gaps.
    int pillsWidth = -kGap;
    for (const Pill &p : pills)
        pillsWidth += pillWidth(p) + kGap;
    if (textWidth + 16 + pillsWidth <= mw) {
        g.title = QRect(mx, y, textWidth, 20);
        g.subtitle = QRect(mx, y + 20, textWidth, 18);
        // The band is as tall as the text column: 38 px without a party line and 56 px with one.
        // Pills are centred in it, so pillTop sits 0 or 9 px below y.
        int band = kBadge;
        if (!party.isEmpty()) {
            g.partyLine = QRect(mx, y + 38, textWidth, 18);
            band = 56;
        }
        int x = mx + textWidth + 16;
        const int pillTop = y + (band - kPillHeight) / 2;
        // Pills are placed in one row without wrapping, because the fit test above already counted
        // their full width.
        for (Pill p : pills) {
            p.rect = QRect(x, pillTop, pillWidth(p), kPillHeight);
            g.pills << p;
            x += p.rect.width() + kGap;
        }
        g.bottom = y + band + kPad;
        return g;
    }

    // Stacked layout: title and subtitle take the room beside the badge, and everything below
    // starts 42 px under the card's top padding.
    g.title = QRect(mx, y, mw, 20);
    g.subtitle = QRect(mx, y + 20, mw, 18);
    y += 42;
    // A bill number wider than the room beside the date and amount (a sixteen-character number
    // beside a crore) takes the card's width, the date and amount going under it: the number
    // stands whole, only the party's line gives way.
    if (ReportPaint::advance(f.title, r.billNo) > mw) {
        g.title.setWidth(right - mx + 1);
        g.subtitle.setWidth(right - mx + 1);
        g.right.moveTop(y);
        y += g.right.height() + 4;
    }
    if (!GstInvoiceRowDelegate::partyLine(r).isEmpty()) {
        // In the stacked layout the party line starts at the card's left padding, under the badge,
        // and runs the full inner width.
        g.partyLine = QRect(left, y, right - left + 1, 18);
        y += 22;
    }
    g.bottom = flowPills(pills, left, right, y, &g.pills) + kPad;
    return g;
}

} // namespace

QString GstInvoiceRowDelegate::iconForVoucher(const QString &t)
{
    // Any other value, including an empty or unknown type, gets the generic icon; colorForVoucher
    // falls back the same way.
    if (t == u"sale")
        return QStringLiteral("receipt_long");
    if (t == u"purchase")
        return QStringLiteral("inventory");
    if (t == u"salereturn" || t == u"purchasereturn" || t == u"creditnote")
        return QStringLiteral("assignment_return");
    return QStringLiteral("description");
}

QColor GstInvoiceRowDelegate::colorForVoucher(const QString &t)
{
    if (t == u"sale" || t == u"purchase")
        return token(AppColors::success);
    if (t == u"salereturn" || t == u"purchasereturn" || t == u"creditnote")
        return token(AppColors::danger);
    return token(AppColors::focus);
}

QColor GstInvoiceRowDelegate::amountColor(double amount)
{
    return token(amount < 0 ? AppColors::danger : AppColors::accentDeep);
}

QString GstInvoiceRowDelegate::subtitle(const GstInvoiceItem &r)
{
    QStringList parts;
    for (const QString &p : {r.partyName, r.voucherLabel, r.bucketLabel}) {
        // A part counts as blank when it is empty after trimming, but the parts that are kept are
        // joined untrimmed; partyLine follows the same rule.
        if (!p.trimmed().isEmpty())
            parts << p;
    }
    return parts.join(QStringLiteral(" | "));
}

QString GstInvoiceRowDelegate::partyLine(const GstInvoiceItem &r)
{
    QStringList parts;
    for (const QString &p : {r.partyGst, r.partyAddress}) {
        if (!p.trimmed().isEmpty())
            parts << p;
    }
    return parts.join(QStringLiteral(" | "));
}

int GstInvoiceRowDelegate::rowHeight(const GstInvoiceItem &row, int width) const
{
    // The card is laid out against a zero-height rectangle at the origin, so bottom is its height.
    // This calls layout directly rather than the cache, so each height query lays the card out
    // again.
    return layout(row, QRect(0, 0, width, 0)).bottom;
}

namespace {

// What an invoice's card is made of: two invoices equal in these are painted alike.
bool samePainted(const GstInvoiceItem &a, const GstInvoiceItem &b)
{
    // Keep this list in step with the fields that layout, withTexts, pillsOf and paintRow read;
    // cachedLayout passes it to the cache to check a stored layout against the row.
    return a.saleId == b.saleId && a.date == b.date && a.quantity == b.quantity && a.taxable == b.taxable
        && a.cgstAmount == b.cgstAmount && a.sgstAmount == b.sgstAmount && a.igstAmount == b.igstAmount
        && a.gstTotal == b.gstTotal && a.invoiceAmount == b.invoiceAmount && a.billNo == b.billNo
        && a.partyName == b.partyName && a.partyAddress == b.partyAddress && a.partyGst == b.partyGst
        && a.voucherType == b.voucherType && a.voucherLabel == b.voucherLabel && a.bucketLabel == b.bucketLabel;
}

// A card's layout, with its texts, laid out once per invoice and width.
Geometry cachedLayout(const GstInvoiceItem &r, const QRect &rect)
{
    // A function static, so one cache serves every GstInvoiceRowDelegate. The lambdas give the
    // cache a copy of the row and a builder that lays the card out at the origin for a width and
    // then adds its texts.
    static RowLayoutCache<GstInvoiceItem, Geometry> cache;
    return cache.at(
        r.saleId, r, rect, samePainted, [](const GstInvoiceItem &row) { return row; },
        [](const GstInvoiceItem &row, int width) { return withTexts(layout(row, QRect(0, 0, width, 0)), row); });
}

} // namespace

void GstInvoiceRowDelegate::paintRow(QPainter *p, const QRect &rect, const GstInvoiceItem &r,
                                     const ReportRowState &state) const
{
    const Fonts &f = fonts();
    // Every text drawn below comes from this geometry; nothing is formatted or elided here.
    const Geometry g = cachedLayout(r, rect);
    const QColor kind = colorForVoucher(r.voucherType);
    const QColor muted = token(AppColors::mutedInk);

    ReportPaint::drawCard(p, rect, state);

    p->setPen(Qt::NoPen);
    // The badge is a 12% tint of the voucher colour behind a 20 px icon, inset 9 px so it is
    // centred in the 38 px circle.
    p->setBrush(ReportPaint::tinted(kind, 0.12));
    p->drawEllipse(g.badge);
    p->drawPixmap(g.badge.x() + 9, g.badge.y() + 9, 20, 20, ReportPaint::icon(iconForVoucher(r.voucherType), 20, kind));

    p->setFont(f.title);
    p->setPen(token(AppColors::ink));
    ReportPaint::drawText(p, g.title, Qt::AlignVCenter | Qt::AlignLeft, g.titleText);
    p->setFont(f.body);
    p->setPen(muted);
    ReportPaint::drawText(p, g.subtitle, Qt::AlignVCenter | Qt::AlignLeft, g.subtitleText);

    // The date takes the right block's top 18 px and the amount the 19 px below it, both
    // right-aligned, which fills the block's 38 px.
    ReportPaint::drawText(p, QRect(g.right.left(), g.right.top(), g.right.width(), 18),
                          Qt::AlignVCenter | Qt::AlignRight, g.dateText);
    p->setFont(f.amount);
    p->setPen(amountColor(r.invoiceAmount));
    ReportPaint::drawText(p, QRect(g.right.left(), g.right.top() + 19, g.right.width(), 19),
                          Qt::AlignVCenter | Qt::AlignRight, g.amountText);

    if (!g.partyLine.isNull()) {
        p->setFont(f.body);
        p->setPen(muted);
        ReportPaint::drawText(p, g.partyLine, Qt::AlignVCenter | Qt::AlignLeft, g.partyText);
    }
    paintPills(p, g.pills);
}

// ---------------------------------------------------------------------------------------------

namespace {

// HSN cards use their own spacing: 12 px across, 10 px down, a 20 px header, and 8 px between the
// header and the pills.
constexpr int kHsnPadX = 12;
constexpr int kHsnPadY = 10;
constexpr int kHsnHead = 20;
constexpr int kHsnSpacing = 8;

QList<Pill> hsnPillsOf(const GstHsnSummaryItem &h)
{
    return {{QStringLiteral("Invoices"), QString::number(h.invoiceCount), token(AppColors::accentDeep), {}},
            {QStringLiteral("Qty"), AppFormatters::fixed2(h.quantity), token(AppColors::success), {}},
            {QStringLiteral("Taxable"), AppFormatters::currency(h.taxable), token(AppColors::accentDeep), {}},
            {QStringLiteral("CGST"), AppFormatters::currency(h.cgstAmount), token(AppColors::success), {}},
            {QStringLiteral("SGST"), AppFormatters::currency(h.sgstAmount), token(AppColors::success), {}},
            {QStringLiteral("IGST"), AppFormatters::currency(h.igstAmount), token(AppColors::highlight), {}},
            {QStringLiteral("GST"), AppFormatters::currency(h.gstTotal), token(AppColors::focus), {}}};
}

struct HsnGeometry
{
    QRect title, rate;
    QList<Pill> pills;
    int bottom = 0;
};

// No cache is used: an HSN card is laid out again on every paint and height query. The rate is
// pinned to the right edge, the title takes what is left (never under 40 px), and the pills always
// wrap below the header.
HsnGeometry hsnLayout(const GstHsnSummaryItem &h, const QRect &rect)
{
    const Fonts &f = fonts();
    HsnGeometry g;
    const int left = rect.left() + kHsnPadX;
    const int right = rect.right() - kHsnPadX;
    const int y = rect.top() + kHsnPadY;
    const int rateWidth = ReportPaint::advance(f.title, GstHsnRowDelegate::rateText(h)) + 4;
    g.rate = QRect(right - rateWidth + 1, y, rateWidth, kHsnHead);
    g.title = QRect(left, y, qMax(40, g.rate.left() - 8 - left), kHsnHead);
    g.bottom = flowPills(hsnPillsOf(h), left, right, y + kHsnHead + kHsnSpacing, &g.pills) + kHsnPadY;
    return g;
}

} // namespace

QString GstHsnRowDelegate::title(const GstHsnSummaryItem &row)
{
    return row.hsn.isEmpty() ? QStringLiteral("HSN Not Set") : QStringLiteral("HSN ") + row.hsn;
}

QString GstHsnRowDelegate::rateText(const GstHsnSummaryItem &row)
{
    return QStringLiteral("GST ") + AppFormatters::fixed2(row.gstRate) + u'%';
}

QString GstHsnRowDelegate::accessibleText(const GstHsnSummaryItem &row)
{
    // The title and rate come first, then each pill as "label value" in painted order, joined by
    // commas, e.g. "HSN 1001, GST 18.00%, Invoices 3, Qty 12.00, ...".
    QStringList parts{title(row), rateText(row)};
    for (const Pill &p : hsnPillsOf(row))
        parts << p.label + u' ' + p.value;
    return parts.join(QStringLiteral(", "));
}

int GstHsnRowDelegate::rowHeight(const GstHsnSummaryItem &row, int width) const
{
    return hsnLayout(row, QRect(0, 0, width, 0)).bottom;
}

void GstHsnRowDelegate::paintRow(QPainter *p, const QRect &rect, const GstHsnSummaryItem &r,
                                 const ReportRowState &state) const
{
    const Fonts &f = fonts();
    const HsnGeometry g = hsnLayout(r, rect);
    ReportPaint::drawCard(p, rect, state);
    p->setFont(f.title);
    p->setPen(token(AppColors::ink));
    // Unlike the invoice card, whose texts are elided once in withTexts, the HSN title is elided
    // on every paint.
    ReportPaint::drawText(p, g.title, Qt::AlignVCenter | Qt::AlignLeft,
                          ReportPaint::elided(f.title, title(r), Qt::ElideRight, g.title.width()));
    p->setPen(token(AppColors::accent));
    ReportPaint::drawText(p, g.rate, Qt::AlignVCenter | Qt::AlignRight, rateText(r));
    paintPills(p, g.pills);
}
