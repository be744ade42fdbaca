#include "features/gst_report/gst_invoice_row.h"

#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "shared/reports/report_paint.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

const QColor kDarkBlue(0x0B, 0x4F, 0x8A);
const QColor kGreen(0x12, 0xB7, 0x6A);
const QColor kOrange(0xFF, 0x8A, 0x00);
const QColor kBlue(0x19, 0xA7, 0xFF);
const QColor kRed(0xF0, 0x44, 0x38);
const QColor kText(0x0F, 0x17, 0x2A);
const QColor kMuted(0x6B, 0x72, 0x80);

constexpr int kPad = 12;
constexpr int kBadge = 38;
constexpr int kPillHeight = 38;
constexpr int kGap = 6;

struct Fonts
{
    QFont title = ReportPaint::font(14, true);
    QFont body = ReportPaint::font(12, false);
    QFont amount = ReportPaint::font(13, true);
    QFont pillLabel = ReportPaint::font(10, false);
    QFont pillValue = ReportPaint::font(12, true);
    QFontMetrics titleM{title}, bodyM{body}, amountM{amount}, labelM{pillLabel}, valueM{pillValue};
};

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

QList<Pill> pillsOf(const GstInvoiceItem &r)
{
    return {{QStringLiteral("Qty"), QString::number(r.quantity, 'f', 2), kGreen, {}},
            {QStringLiteral("Taxable"), AppFormatters::currency(r.taxable), kDarkBlue, {}},
            {QStringLiteral("CGST"), AppFormatters::currency(r.cgstAmount), kGreen, {}},
            {QStringLiteral("SGST"), AppFormatters::currency(r.sgstAmount), kGreen, {}},
            {QStringLiteral("IGST"), AppFormatters::currency(r.igstAmount), kOrange, {}},
            {QStringLiteral("GST"), AppFormatters::currency(r.gstTotal), kBlue, {}}};
}

struct Geometry
{
    QRect badge, title, subtitle, right, partyLine;
    QList<Pill> pills;
    int bottom = 0;
};

Geometry layout(const GstInvoiceItem &r, const QRect &rect)
{
    const Fonts &f = fonts();
    Geometry g;
    const int left = rect.left() + kPad;
    const int right = rect.right() - kPad;
    int y = rect.top() + kPad;
    g.badge = QRect(left, y, kBadge, kBadge);
    const QString amount = AppFormatters::currency(r.invoiceAmount);
    const int rightWidth = qMax(f.amountM.horizontalAdvance(amount), f.bodyM.horizontalAdvance(QStringLiteral("00 Mmm 0000"))) + 4;
    g.right = QRect(right - rightWidth + 1, y, rightWidth, 38);
    const int mx = g.badge.right() + 11;
    const int mw = qMax(40, g.right.left() - 8 - mx);
    const auto pillWidth = [&f](const Pill &p) {
        return 16 + qMax(f.labelM.horizontalAdvance(p.label), f.valueM.horizontalAdvance(p.value));
    };

    // A wide card keeps the texts and the pills in one band, so that a screenful holds six cards.
    const QString party = GstInvoiceRowDelegate::partyLine(r);
    const int textWidth = std::max({f.titleM.horizontalAdvance(r.billNo), f.bodyM.horizontalAdvance(GstInvoiceRowDelegate::subtitle(r)),
                                    party.isEmpty() ? 0 : f.bodyM.horizontalAdvance(party)}) + 4;
    const QList<Pill> pills = pillsOf(r);
    int pillsWidth = -kGap;
    for (const Pill &p : pills)
        pillsWidth += pillWidth(p) + kGap;
    if (textWidth + 16 + pillsWidth <= mw) {
        g.title = QRect(mx, y, textWidth, 20);
        g.subtitle = QRect(mx, y + 20, textWidth, 18);
        int band = kBadge;
        if (!party.isEmpty()) {
            g.partyLine = QRect(mx, y + 38, textWidth, 18);
            band = 56;
        }
        int x = mx + textWidth + 16;
        const int pillTop = y + (band - kPillHeight) / 2;
        for (Pill p : pills) {
            p.rect = QRect(x, pillTop, pillWidth(p), kPillHeight);
            g.pills << p;
            x += p.rect.width() + kGap;
        }
        g.bottom = y + band + kPad;
        return g;
    }

    g.title = QRect(mx, y, mw, 20);
    g.subtitle = QRect(mx, y + 20, mw, 18);
    y += 42;
    if (!GstInvoiceRowDelegate::partyLine(r).isEmpty()) {
        g.partyLine = QRect(left, y, right - left + 1, 18);
        y += 22;
    }
    int x = left;
    for (Pill p : pills) {
        const int w = pillWidth(p);
        if (x > left && x + w > right) {
            x = left;
            y += kPillHeight + kGap;
        }
        p.rect = QRect(x, y, w, kPillHeight);
        g.pills << p;
        x += w + kGap;
    }
    y += kPillHeight;
    g.bottom = y + kPad;
    return g;
}

} // namespace

QString GstInvoiceRowDelegate::iconForVoucher(const QString &t)
{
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
        return kGreen;
    if (t == u"salereturn" || t == u"purchasereturn" || t == u"creditnote")
        return kRed;
    return kBlue;
}

QColor GstInvoiceRowDelegate::amountColor(double amount)
{
    return amount < 0 ? kRed : kDarkBlue;
}

QString GstInvoiceRowDelegate::subtitle(const GstInvoiceItem &r)
{
    QStringList parts;
    for (const QString &p : {r.partyName, r.voucherLabel, r.bucketLabel}) {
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
    return layout(row, QRect(0, 0, width, 0)).bottom;
}

void GstInvoiceRowDelegate::paintRow(QPainter *p, const QRect &rect, const GstInvoiceItem &r, const ReportRowState &state) const
{
    const Fonts &f = fonts();
    const Geometry g = layout(r, rect);
    const QColor kind = colorForVoucher(r.voucherType);

    ReportPaint::drawCard(p, rect, state, QColor(0xE5, 0xE7, 0xEB));

    p->setPen(Qt::NoPen);
    p->setBrush(ReportPaint::tinted(kind, 0.12));
    p->drawEllipse(g.badge);
    p->drawPixmap(g.badge.x() + 9, g.badge.y() + 9, 20, 20, ReportPaint::icon(iconForVoucher(r.voucherType), 20, kind));

    p->setFont(f.title);
    p->setPen(kText);
    p->drawText(g.title, Qt::AlignVCenter | Qt::AlignLeft, f.titleM.elidedText(r.billNo, Qt::ElideRight, g.title.width()));
    p->setFont(f.body);
    p->setPen(kMuted);
    p->drawText(g.subtitle, Qt::AlignVCenter | Qt::AlignLeft, f.bodyM.elidedText(subtitle(r), Qt::ElideRight, g.subtitle.width()));

    p->drawText(QRect(g.right.left(), g.right.top(), g.right.width(), 18), Qt::AlignVCenter | Qt::AlignRight,
                ReportText::displayDate(r.date));
    p->setFont(f.amount);
    p->setPen(amountColor(r.invoiceAmount));
    p->drawText(QRect(g.right.left(), g.right.top() + 19, g.right.width(), 19), Qt::AlignVCenter | Qt::AlignRight,
                AppFormatters::currency(r.invoiceAmount));

    if (!g.partyLine.isNull()) {
        p->setFont(f.body);
        p->setPen(kMuted);
        p->drawText(g.partyLine, Qt::AlignVCenter | Qt::AlignLeft,
                    f.bodyM.elidedText(partyLine(r), Qt::ElideRight, g.partyLine.width()));
    }
    for (const Pill &pill : g.pills) {
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xF8, 0xFA, 0xFC));
        ReportPaint::fillRounded(p, pill.rect, 8);
        p->setFont(f.pillLabel);
        p->setPen(kMuted);
        p->drawText(pill.rect.adjusted(8, 3, -8, -pill.rect.height() / 2), Qt::AlignVCenter | Qt::AlignLeft, pill.label);
        p->setFont(f.pillValue);
        p->setPen(pill.color);
        p->drawText(pill.rect.adjusted(8, pill.rect.height() / 2 - 2, -8, -3), Qt::AlignVCenter | Qt::AlignLeft, pill.value);
    }
}
