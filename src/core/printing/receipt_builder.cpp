#include "core/printing/receipt_builder.h"

#include "core/base/bidi_controls.h"
#include "core/base/money.h"
#include "core/utils/formatters.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

void bytes(ThermalBytes &out, std::initializer_list<int> command)
{
    out.append(command);
}

// Every text, the layout's own and the bill's, goes through the one cleaning rule; commands and
// line ends are appended apart from it.
void text(ThermalBytes &out, const QString &s)
{
    for (const QChar c : thermalSafeText(s))
        out.append(int(c.unicode()));
}

void line(ThermalBytes &out, const QString &s)
{
    text(out, s);
    out.append(0x0A);
}

const auto kAlignLeft = {0x1B, 0x61, 0x00};
const auto kAlignCentre = {0x1B, 0x61, 0x01};
const auto kBoldOn = {0x1B, 0x45, 0x01};
const auto kNormalSize = {0x1D, 0x21, 0x00};

// The bill with every text of its data cleaned as the printer will take it, before anything is
// measured.
ReceiptBill thermalSafeBill(ReceiptBill b)
{
    return cleanedBill(std::move(b), thermalSafeText);
}

} // namespace

QString thermalSafeText(const QString &text)
{
    auto isControl = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F || isBidiControl(c); };
    if (std::none_of(text.cbegin(), text.cend(), isControl))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\t':
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
            out.append(u' ');
            break;
        default:
            if (!isControl(c))
                out.append(c);
        }
    }
    return out;
}

void makeThermalSafe(std::initializer_list<QString *> texts)
{
    for (QString *t : texts)
        *t = thermalSafeText(*t);
}

void makeThermalSafe(Session &s)
{
    cleanSessionTexts(s, thermalSafeText);
}

QByteArray thermalWireBytes(const ThermalBytes &stream)
{
    QByteArray out;
    out.reserve(stream.size());
    for (const int v : stream)
        out.append((v >= 0 && v <= 0xFF) ? char(v) : '?');
    return out;
}

ReceiptBuilder::ReceiptBuilder(PrinterConfig config, ReceiptBill bill)
    : m_config(config),
      m_bill(thermalSafeBill(std::move(bill))),
      m_w(m_config.thermalLineWidth())
{}

QString ReceiptBuilder::padLeft(const QString &text, int width)
{
    if (text.size() >= width)
        return text.left(width);
    return QString(width - text.size(), u' ') + text;
}

QString ReceiptBuilder::padRight(const QString &text, int width)
{
    if (text.size() >= width)
        return text.left(width);
    return text + QString(width - text.size(), u' ');
}

QString ReceiptBuilder::twoColumns(const QString &left, const QString &right, int width)
{
    const qsizetype used = left.size() + right.size();
    if (used < width)
        return left + QString(width - used, u' ') + right;
    return left + u' ' + right;
}

QString ReceiptBuilder::amount(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0.00");
    return paiseText(Money::fromRupees(value).paise());
}

QString ReceiptBuilder::paiseText(qint64 paise)
{
    QString s = QString::number(std::llabs(paise) / 100) + u'.'
        + QString::number(std::llabs(paise) % 100).rightJustified(2, u'0');
    return paise < 0 ? u'-' + s : s;
}

QString ReceiptBuilder::quantityText(double quantity)
{
    if (std::isfinite(quantity) && quantity == std::floor(quantity) && std::abs(quantity) < 1e15)
        return QString::number(qint64(quantity));
    return amount(quantity);
}

QString ReceiptBuilder::percentText(double percent)
{
    if (std::isfinite(percent) && percent == std::floor(percent) && std::abs(percent) < 1e15)
        return QString::number(qint64(percent));
    return QString::number(percent, 'g', QLocale::FloatingPointShortest);
}

QStringList ReceiptBuilder::wrap(const QString &text, int width)
{
    if (text.size() <= width)
        return {text};
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{00A0}]+"));
    const QStringList pieces = text.split(blanks);
    QStringList lines;
    QString current;
    for (const QString &piece : pieces) {
        QString candidate = current.isEmpty() ? piece : current + u' ' + piece;
        if (candidate.size() > width) {
            if (!current.isEmpty())
                lines.append(current);
            candidate = piece.size() > width ? piece.left(width) : piece;
        }
        current = candidate;
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

bool ReceiptBuilder::canUseDoubleWidth(const QString &text) const
{
    return m_w >= 48 && !text.isEmpty() && text.size() * 2 <= m_w;
}

ThermalBytes ReceiptBuilder::build() const
{
    const ReceiptBill &b = m_bill;
    const int w = m_w;
    const bool wide = w >= 48;
    const bool tax = b.isTaxInvoice();
    auto divider = [w](ThermalBytes &out, QChar c) { line(out, QString(w, c)); };

    ThermalBytes out;
    out.reserve(1024 + b.items.size() * 4 * w);

    bytes(out, {0x1B, 0x40});
    bytes(out, {0x1D, 0x4C, 0x00, 0x00});
    bytes(out, {0x1B, 0x20, 0x00});
    bytes(out, kAlignLeft);
    bytes(out, kBoldOn);

    if (b.showShopDetails) {
        bytes(out, kAlignCentre);
        const QString name = b.session.companyName.trimmed();
        if (canUseDoubleWidth(name)) {
            bytes(out, {0x1D, 0x21, 0x11});
            line(out, name);
            bytes(out, kNormalSize);
        } else {
            line(out, name);
        }
        for (const QString &heading : b.session.billHeadingLines())
            line(out, heading);
        if (!b.session.companyGst.isEmpty())
            line(out, QStringLiteral("GSTIN: ") + b.session.companyGst.trimmed());
        bytes(out, kAlignLeft);
        divider(out, u'=');
    }

    auto centredBlock = [&](const QString &heading) {
        bytes(out, kAlignCentre);
        line(out, heading);
        bytes(out, kAlignLeft);
        divider(out, u'=');
    };
    // A sale is an invoice under its tag; a return or a purchase is headed with its kind alone.
    if (const QString kindHeading = b.kindHeading(); !kindHeading.isEmpty()) {
        centredBlock(kindHeading);
    } else {
        if (!b.documentTag.isEmpty())
            centredBlock(b.documentTag.toUpper());
        centredBlock(tax ? QStringLiteral("TAX INVOICE") : QStringLiteral("RETAIL INVOICE"));
    }

    line(out, twoColumns(QStringLiteral("Bill No: ") + b.billNo, AppFormatters::receiptDate(b.billDate), w));
    if (const QString against = b.againstText(); !against.isEmpty())
        line(out, QStringLiteral("Against: ") + against);
    if (!b.session.userName.isEmpty())
        line(out, twoColumns(b.personLabel(), b.session.userName, w));

    if (b.hasCustomer()) {
        divider(out, u'-');
        line(out, b.isPurchaseSide() ? QStringLiteral("Bill From:") : QStringLiteral("Bill To:"));
        for (const QString &l : wrap(*b.customerName, w - 2))
            line(out, QStringLiteral("  ") + l);
        if (!b.customerPhone.isEmpty())
            line(out, QStringLiteral("Phone: ") + b.customerPhone);
        if (!b.customerGst.isEmpty())
            line(out, QStringLiteral("GSTIN: ") + b.customerGst);
        if (!b.customerAddress.isEmpty()) {
            for (const QString &l : wrap(b.customerAddress, w - 6))
                line(out, QStringLiteral("Addr: ") + l);
        }
    }
    divider(out, u'-');

    if (wide) {
        line(out, padRight(QStringLiteral("# Item"), w - 12) + padLeft(QStringLiteral("Amount"), 12));
        divider(out, u'-');
    }

    int n = 0;
    for (const CartItem &item : b.items) {
        ++n;
        const PosProduct &p = item.product();
        const QStringList nameLines = wrap(QString::number(n) + QStringLiteral(". ") + p.name, w - 12);
        line(out, twoColumns(nameLines.value(0), amount(ReceiptBill::lineAmount(item)), w));
        for (qsizetype i = 1; i < nameLines.size(); ++i)
            line(out, QStringLiteral("   ") + nameLines.at(i));
        const QString unit = item.useSubUnit() ? p.subUnit : p.unit;
        const QString detail = QStringLiteral("   ") + quantityText(item.quantity()) + u' ' + unit
            + QStringLiteral(" x ") + amount(item.rate());
        const QString suffix =
            (tax && p.gstRate > 0) ? QStringLiteral(" GST ") + percentText(p.gstRate) + u'%' : QString();
        line(out, padRight(detail, w - int(suffix.size())) + suffix);
        if (b.showGstDetails && tax && !p.hsn.isEmpty())
            line(out, QStringLiteral("   HSN: ") + p.hsn);
        if (item.discountPercent() > 0)
            line(out, QStringLiteral("   Discount: ") + percentText(item.discountPercent()) + u'%');
    }

    divider(out, u'-');
    line(out, twoColumns(QStringLiteral("Items:"), QString::number(b.items.size()), w));
    // Subtotal + GST - discount + round off = grand total, as printed: on a tax invoice the
    // subtotal is the taxable value and the GST is the GST summary's, as the server stored them.
    const BillTotals totals = b.totals();
    line(out, twoColumns(QStringLiteral("Subtotal:"), amount(totals.subtotal), w));
    if (totals.gst.sign() > 0)
        line(out, twoColumns(QStringLiteral("GST:"), amount(totals.gst), w));
    if (totals.discount.sign() > 0)
        line(out, twoColumns(QStringLiteral("Discount:"), u'-' + amount(totals.discount), w));
    if (!totals.roundOff.isZero())
        line(out, twoColumns(QStringLiteral("Round Off:"), amount(totals.roundOff), w));
    divider(out, u'-');

    const QString grand = amount(b.grandTotal);
    text(out, padRight(QStringLiteral("GRAND TOTAL:"), w - int(grand.size())));
    bytes(out, {0x1D, 0x21, 0x01});
    line(out, grand);
    bytes(out, kNormalSize);
    bytes(out, kBoldOn);
    divider(out, u'=');

    if (b.isReturn()) {
        // What a return pays back; nothing here when nothing was, and no change or due: what is
        // not refunded stays on the party's account.
        if (Money::fromRupees(b.cashPaid).sign() > 0)
            line(out, twoColumns(QStringLiteral("Refund (Cash):"), amount(b.cashPaid), w));
        if (Money::fromRupees(b.onlinePaid).sign() > 0) {
            const QString bank = b.onlineBankName.isEmpty() ? QStringLiteral("Online") : b.onlineBankName;
            line(out, twoColumns(QStringLiteral("Refund (") + bank + QStringLiteral("):"), amount(b.onlinePaid), w));
        }
    } else {
        if (Money::fromRupees(b.cashPaid).sign() > 0)
            line(out, twoColumns(QStringLiteral("Cash Paid:"), amount(b.cashPaid), w));
        if (Money::fromRupees(b.onlinePaid).sign() > 0) {
            const QString label = b.onlineBankName.isEmpty()
                ? QStringLiteral("Online Paid:")
                : QStringLiteral("Online (") + b.onlineBankName + QStringLiteral("):");
            line(out, twoColumns(label, amount(b.onlinePaid), w));
        }
        const Money change =
            Money::fromRupees(b.cashPaid) + Money::fromRupees(b.onlinePaid) - Money::fromRupees(b.grandTotal);
        if (change.sign() > 0)
            line(out, twoColumns(QStringLiteral("Change:"), amount(change), w));
        else if (change.sign() < 0)
            line(out, twoColumns(QStringLiteral("Due:"), amount(-change), w));
    }

    if (b.showGstDetails && tax) {
        divider(out, u'-');
        buildGstTable(out);
    }
    divider(out, u'=');

    bytes(out, kAlignCentre);
    for (const QString &l : b.footerLines())
        line(out, l);
    bytes(out, kAlignLeft);
    divider(out, u'=');

    bytes(out, {0x1D, 0x56, 0x42, 0x00});
    return out;
}

void ReceiptBuilder::buildGstTable(ThermalBytes &out) const
{
    const QList<GstSummaryRow> rows = m_bill.gstSummary();
    if (rows.isEmpty())
        return;

    line(out, QStringLiteral("GST SUMMARY"));
    const int w = m_w;
    const GstSummaryRow sum = GstSummaryRow::sum(rows);
    bool split = false;
    bool integrated = false;
    for (const GstSummaryRow &r : rows) {
        split = split || !r.cgst.isZero() || !r.sgst.isZero();
        integrated = integrated || !r.igst.isZero();
    }
    // The central and state halves unless the server booked integrated tax; a bill with both
    // (never made by one save) shows all three heads in narrower columns.
    split = split || !integrated;
    auto hsnOf = [](const GstSummaryRow &r) { return r.hsn.isEmpty() ? QStringLiteral("-") : r.hsn; };
    if (w >= 48) {
        const int headWidth = 7;
        const int gstWidth = split && integrated ? 7 : 8; // all three heads fill 48 characters
        const int rateWidth = 5;
        auto heads = [&](const QString &cgst, const QString &sgst, const QString &igst) {
            QString s;
            if (split)
                s += padLeft(cgst, headWidth) + padLeft(sgst, headWidth);
            if (integrated)
                s += padLeft(igst, split ? headWidth : 2 * headWidth);
            return s;
        };
        line(out,
             padRight(QStringLiteral("HSN"), 6) + padLeft(QStringLiteral("Rate"), rateWidth)
                 + padLeft(QStringLiteral("Taxable"), 9)
                 + heads(QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST"))
                 + padLeft(QStringLiteral("GST"), gstWidth));
        for (const GstSummaryRow &r : rows)
            line(out,
                 padRight(hsnOf(r), 6) + padLeft(percentText(r.rate) + u'%', rateWidth) + padLeft(amount(r.taxable), 9)
                     + heads(amount(r.cgst), amount(r.sgst), amount(r.igst)) + padLeft(amount(r.gst()), gstWidth));
        line(out, QString(w, u'-'));
        line(out,
             padRight(QStringLiteral("Total"), 6 + rateWidth) + padLeft(amount(sum.taxable), 9)
                 + heads(amount(sum.cgst), amount(sum.sgst), amount(sum.igst)) + padLeft(amount(sum.gst()), gstWidth));
    } else {
        line(out,
             padRight(QStringLiteral("HSN"), 5) + padLeft(QStringLiteral("%"), 4)
                 + padLeft(QStringLiteral("Taxable"), 10) + padLeft(QStringLiteral("GST"), 9));
        for (const GstSummaryRow &r : rows)
            line(out,
                 padRight(hsnOf(r), 5) + padLeft(percentText(r.rate), 4) + padLeft(amount(r.taxable), 10)
                     + padLeft(amount(r.gst()), 9));
        line(out, QString(w, u'-'));
        line(out,
             padRight(QStringLiteral("Total"), 9) + padLeft(amount(sum.taxable), 10) + padLeft(amount(sum.gst()), 9));
        // The narrow summary has no room for the heads: integrated tax is named under it, since a
        // reader would otherwise take the GST for central and state halves.
        if (integrated) {
            if (split) {
                line(out, twoColumns(QStringLiteral("CGST:"), amount(sum.cgst), w));
                line(out, twoColumns(QStringLiteral("SGST:"), amount(sum.sgst), w));
            }
            line(out, twoColumns(QStringLiteral("IGST:"), amount(sum.igst), w));
        }
    }
}
