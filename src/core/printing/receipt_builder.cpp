#include "core/printing/receipt_builder.h"

#include "core/base/bidi_controls.h"
#include "core/base/money.h"
#include "core/utils/formatters.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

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

// Where the word wrap breaks a text: tabs, line breaks and no-break spaces count as blanks.
const QRegularExpression &blankRuns()
{
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{00A0}]+"));
    return blanks;
}

// A column of the GST summary and its width when the figures fit it.
struct SummaryColumn
{
    QString head;
    int width = 0;
    bool right = true;
};

// How the GST summary lays its columns (the HSN code, the rate, then the figures) out: their
// widths, and where a row goes on to a second line.
struct SummaryLayout
{
    QList<int> widths; // none: no table fits the line
    qsizetype secondLine = 0; // the first column of a row's second line; the columns' count for none
};

// Every text whole and a blank before each figure. A summary whose figures fit keeps its
// columns' own widths; longer figures widen their columns, then the columns close up to their
// texts, then each row goes on to a second line after its taxable value, with the heads and the
// GST at the right edge. None when not even that fits.
SummaryLayout summaryLayout(const QList<SummaryColumn> &columns, const QList<QStringList> &body,
                            const QStringList &total, int lineWidth)
{
    const qsizetype n = columns.size();
    QList<int> grown;
    QList<int> tight;
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype longest = columns[i].head.size();
        for (const QStringList &r : body)
            longest = std::max(longest, r[i].size());
        if (i >= 2)
            longest = std::max(longest, total[i].size());
        const int gap = i >= 2 ? 1 : 0; // the code's column is left-aligned, the rate's meets it
        int least = int(longest) + gap;
        // A code that fills its column and a rate that fills its own would run together
        // ("7102310.25%" reads as one amount): the rate's column widens to keep a blank between.
        if (i == 1) {
            for (const QStringList &r : body)
                least = std::max(least, int(r[0].size() + 1 + r[1].size()) - columns[0].width);
        }
        grown << std::max(columns[i].width, least);
        // "Total" spans the code's column and the rate's, empty on its line.
        tight << (i == 0 ? std::max(int(longest) + 1, int(total[0].size())) : int(longest) + gap);
    }
    auto sum = [](const QList<int> &widths, qsizetype from, qsizetype to) {
        return std::accumulate(widths.cbegin() + from, widths.cbegin() + to, 0);
    };
    if (sum(grown, 0, n) <= lineWidth)
        return {grown, n};
    if (sum(tight, 0, n) <= lineWidth)
        return {tight, n};
    const qsizetype second = 3;
    QList<int> widths;
    for (const auto &[from, to] : {std::pair{qsizetype(0), second}, std::pair{second, n}}) {
        const QList<int> &part = sum(grown, from, to) <= lineWidth ? grown : tight;
        if (sum(part, from, to) > lineWidth)
            return {};
        widths << part.mid(from, to - from);
    }
    return {widths, second};
}

// One row of the summary as its lines: its columns in their widths, the second line's at the
// right edge.
QStringList summaryRow(const QList<SummaryColumn> &columns, const SummaryLayout &layout, const QStringList &cells,
                       int lineWidth)
{
    QString first;
    QString second;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        QString &out = i < layout.secondLine ? first : second;
        out += columns[i].right ? ReceiptBuilder::padLeft(cells[i], layout.widths[i])
                                : ReceiptBuilder::padRight(cells[i], layout.widths[i]);
    }
    if (second.isEmpty())
        return {first};
    return {first, QString(lineWidth - second.size(), u' ') + second};
}

} // namespace

QStringList ReceiptBuilder::wholeLines(const QString &text, int width)
{
    if (text.size() <= width || width <= 0)
        return {text};
    QStringList lines;
    QString current;
    for (QString piece : text.split(blankRuns(), Qt::SkipEmptyParts)) {
        if (!current.isEmpty() && current.size() + 1 + piece.size() <= width) {
            current += u' ' + piece;
            continue;
        }
        if (!current.isEmpty())
            lines.append(current);
        while (piece.size() > width) {
            lines.append(piece.left(width));
            piece.remove(0, width);
        }
        current = piece;
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

QStringList ReceiptBuilder::figureLines(const QString &label, const QString &figure, int width)
{
    if (label.size() + figure.size() < width)
        return {twoColumns(label, figure, width)};
    QStringList out = wholeLines(label, width);
    for (const QString &part : wholeLines(figure, width))
        out << padLeft(part, width);
    return out;
}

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
    if (!std::isfinite(quantity) || std::abs(quantity) >= 1e15)
        return amount(quantity);
    if (quantity == std::floor(quantity))
        return QString::number(qint64(quantity));
    // A weighed quantity to the gram: 2.345 kg prints as weighed, or the line would not make its
    // amount. Two decimals as always when the third is nought.
    const qint64 thousandths = std::llround(quantity * 1000);
    if (thousandths % 10 == 0)
        return amount(quantity);
    const qint64 whole = std::llabs(thousandths);
    const QString s = QString::number(whole / 1000) + u'.' + QString::number(whole % 1000).rightJustified(3, u'0');
    return thousandths < 0 ? u'-' + s : s;
}

QString ReceiptBuilder::percentText(double percent)
{
    if (std::isfinite(percent) && percent == std::floor(percent) && std::abs(percent) < 1e15)
        return QString::number(qint64(percent));
    return QString::number(percent, 'g', QLocale::FloatingPointShortest);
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

    // A text of the data on whole lines of the roll: the printer would break a longer line in a word.
    auto dataLine = [&out, w](const QString &text) {
        for (const QString &l : wholeLines(text, w))
            line(out, l);
    };

    if (b.showShopDetails) {
        bytes(out, kAlignCentre);
        const QString name = b.session.companyName.trimmed();
        if (canUseDoubleWidth(name)) {
            bytes(out, {0x1D, 0x21, 0x11});
            line(out, name);
            bytes(out, kNormalSize);
        } else {
            dataLine(name);
        }
        for (const QString &heading : b.session.billHeadingLines())
            dataLine(heading);
        if (!b.session.companyGst.isEmpty())
            dataLine(QStringLiteral("GSTIN: ") + b.session.companyGst.trimmed());
        bytes(out, kAlignLeft);
        divider(out, u'=');
    }

    auto centredBlock = [&](const QString &heading) {
        bytes(out, kAlignCentre);
        dataLine(heading);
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

    auto figureLine = [&out, w](const QString &label, const QString &figure) {
        for (const QString &l : figureLines(label, figure, w))
            line(out, l);
    };
    // The bill's number and its date side by side where they fit with a blank between; else the
    // date at the right edge of a line of its own, whole: on a line longer than the roll the
    // printer would break the time ("02:34 A" over "M").
    QStringList billNoLines = wholeLines(QStringLiteral("Bill No: ") + b.billNo, w);
    const QString billNoLast = billNoLines.takeLast();
    for (const QString &l : std::as_const(billNoLines))
        line(out, l);
    figureLine(billNoLast, AppFormatters::receiptDate(b.billDate));
    if (const QString against = b.againstText(); !against.isEmpty())
        dataLine(QStringLiteral("Against: ") + against);
    if (!b.session.userName.isEmpty())
        figureLine(b.personLabel(), b.session.userName);

    if (b.hasCustomer()) {
        divider(out, u'-');
        line(out, b.isPurchaseSide() ? QStringLiteral("Bill From:") : QStringLiteral("Bill To:"));
        for (const QString &l : wholeLines(*b.customerName, w - 2))
            line(out, QStringLiteral("  ") + l);
        if (!b.customerPhone.isEmpty())
            dataLine(QStringLiteral("Phone: ") + b.customerPhone);
        if (!b.customerGst.isEmpty())
            dataLine(QStringLiteral("GSTIN: ") + b.customerGst);
        if (!b.customerAddress.isEmpty()) {
            for (const QString &l : wholeLines(b.customerAddress, w - 6))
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
        // The name gives way to an amount too long for its twelve characters, with a blank between;
        // a word longer than its room goes on over the lines under it.
        const QString lineAmount = amount(ReceiptBill::lineAmount(item));
        const QStringList nameLines = wholeLines(QString::number(n) + QStringLiteral(". ") + p.name,
                                                 w - std::max(12, int(lineAmount.size()) + 1));
        line(out, twoColumns(nameLines.value(0), lineAmount, w));
        for (qsizetype i = 1; i < nameLines.size(); ++i)
            line(out, QStringLiteral("   ") + nameLines.at(i));
        const QString unit = item.useSubUnit() ? p.subUnit : p.unit;
        const QString quantityAndUnit = quantityText(item.quantity()) + u' ' + unit;
        const QString quantity = QStringLiteral("   ") + quantityAndUnit;
        const QString rate = QStringLiteral(" x ") + amount(item.rate());
        const QString suffix =
            (tax && p.gstRate > 0) ? QStringLiteral(" GST ") + percentText(p.gstRate) + u'%' : QString();
        if (quantity.size() + rate.size() + suffix.size() <= w) {
            line(out, padRight(quantity + rate, w - int(suffix.size())) + suffix);
        } else {
            // No figure is cut to make room: the rate goes under the quantity when the two overrun
            // the line, and the GST rate to the right edge of a line of its own.
            if (quantity.size() + rate.size() <= w) {
                line(out, quantity + rate);
            } else {
                for (const QString &l : wholeLines(quantityAndUnit, w - 3))
                    line(out, QStringLiteral("   ") + l);
                line(out, QStringLiteral("  ") + rate);
            }
            if (!suffix.isEmpty())
                line(out, padLeft(suffix.trimmed(), w));
        }
        if (b.showGstDetails && tax && !p.hsn.isEmpty())
            dataLine(QStringLiteral("   HSN: ") + p.hsn);
        if (item.discountPercent() > 0)
            line(out, QStringLiteral("   Discount: ") + percentText(item.discountPercent()) + u'%');
    }

    divider(out, u'-');
    figureLine(QStringLiteral("Items:"), QString::number(b.items.size()));
    // Subtotal + GST - discount + round off = grand total, as printed: on a tax invoice the
    // subtotal is the taxable value and the GST is the GST summary's, as the server stored them.
    const BillTotals totals = b.totals();
    figureLine(QStringLiteral("Subtotal:"), amount(totals.subtotal));
    if (totals.gst.sign() > 0)
        figureLine(QStringLiteral("GST:"), amount(totals.gst));
    if (totals.discount.sign() > 0)
        figureLine(QStringLiteral("Discount:"), u'-' + amount(totals.discount));
    if (!totals.roundOff.isZero())
        figureLine(QStringLiteral("Round Off:"), amount(totals.roundOff));
    divider(out, u'-');

    // The grand total at the right edge; under its label when the two would meet.
    const QString grand = amount(b.grandTotal);
    const QString grandLabel = QStringLiteral("GRAND TOTAL:");
    if (grandLabel.size() + grand.size() < w) {
        text(out, padRight(grandLabel, w - int(grand.size())));
    } else {
        line(out, grandLabel);
        text(out, QString(std::max(0, w - int(grand.size())), u' '));
    }
    bytes(out, {0x1D, 0x21, 0x01});
    line(out, grand);
    bytes(out, kNormalSize);
    bytes(out, kBoldOn);
    divider(out, u'=');

    if (b.isReturn()) {
        // What a return pays back; nothing here when nothing was, and no change or due: what is
        // not refunded stays on the party's account.
        if (Money::fromRupees(b.cashPaid).sign() > 0)
            figureLine(QStringLiteral("Refund (Cash):"), amount(b.cashPaid));
        if (Money::fromRupees(b.onlinePaid).sign() > 0) {
            const QString bank = b.onlineBankName.isEmpty() ? QStringLiteral("Online") : b.onlineBankName;
            figureLine(QStringLiteral("Refund (") + bank + QStringLiteral("):"), amount(b.onlinePaid));
        }
    } else {
        if (Money::fromRupees(b.cashPaid).sign() > 0)
            figureLine(QStringLiteral("Cash Paid:"), amount(b.cashPaid));
        if (Money::fromRupees(b.onlinePaid).sign() > 0) {
            const QString label = b.onlineBankName.isEmpty()
                ? QStringLiteral("Online Paid:")
                : QStringLiteral("Online (") + b.onlineBankName + QStringLiteral("):");
            figureLine(label, amount(b.onlinePaid));
        }
        const Money change =
            Money::fromRupees(b.cashPaid) + Money::fromRupees(b.onlinePaid) - Money::fromRupees(b.grandTotal);
        if (change.sign() > 0)
            figureLine(QStringLiteral("Change:"), amount(change));
        else if (change.sign() < 0)
            figureLine(QStringLiteral("Due:"), amount(-change));
    }

    if (b.showGstDetails && tax) {
        divider(out, u'-');
        buildGstTable(out);
    }
    divider(out, u'=');

    bytes(out, kAlignCentre);
    // Footer lines wrap at their words: the printer would break a longer one in a word.
    for (const QString &l : b.footerLines())
        dataLine(l);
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
    const bool wide = w >= 48;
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

    // The columns: the HSN code (left-aligned), the rate, then the figures. The narrow summary
    // has no room for the heads.
    QList<SummaryColumn> columns;
    if (wide) {
        const int headWidth = 7;
        columns = {{QStringLiteral("HSN"), 6, false},
                   {QStringLiteral("Rate"), 5, true},
                   {QStringLiteral("Taxable"), 9, true}};
        if (split)
            columns << SummaryColumn{QStringLiteral("CGST"), headWidth, true}
                    << SummaryColumn{QStringLiteral("SGST"), headWidth, true};
        if (integrated)
            columns << SummaryColumn{QStringLiteral("IGST"), split ? headWidth : 2 * headWidth, true};
        columns << SummaryColumn{QStringLiteral("GST"), split && integrated ? 7 : 8, true}; // three heads fill 48
    } else {
        columns = {{QStringLiteral("HSN"), 5, false},
                   {QStringLiteral("%"), 4, true},
                   {QStringLiteral("Taxable"), 10, true},
                   {QStringLiteral("GST"), 9, true}};
    }
    auto figuresOf = [&](const GstSummaryRow &r) {
        QStringList figures{amount(r.taxable)};
        if (wide) {
            if (split)
                figures << amount(r.cgst) << amount(r.sgst);
            if (integrated)
                figures << amount(r.igst);
        }
        return figures << amount(r.gst());
    };
    QList<QStringList> body;
    for (const GstSummaryRow &r : rows) {
        // The HSN code keeps to its column, cut as it always was; the rate and the figures never are.
        body.append(
            QStringList{hsnOf(r).left(columns[0].width), percentText(r.rate) + (wide ? QStringLiteral("%") : QString())}
            + figuresOf(r));
    }
    const QStringList total = QStringList{QStringLiteral("Total"), QString()} + figuresOf(sum);

    const SummaryLayout layout = summaryLayout(columns, body, total, w);
    if (!layout.widths.isEmpty()) {
        auto rowLines = [&](const QStringList &cells) {
            for (const QString &l : summaryRow(columns, layout, cells, w))
                line(out, l);
        };
        QStringList header;
        for (const SummaryColumn &c : std::as_const(columns))
            header << c.head;
        rowLines(header);
        for (const QStringList &r : std::as_const(body))
            rowLines(r);
        line(out, QString(w, u'-'));
        rowLines(total);
    } else {
        // Figures too long for any table of this width: each row as its heads beside their figures.
        auto listed = [&](const QStringList &cells) {
            for (qsizetype i = 2; i < columns.size(); ++i) {
                for (const QString &l : figureLines(QStringLiteral("  ") + columns[i].head + u':', cells[i], w))
                    line(out, l);
            }
        };
        for (qsizetype i = 0; i < rows.size(); ++i) {
            line(out,
                 QStringLiteral("HSN: ") + hsnOf(rows[i]) + QStringLiteral("  Rate: ") + percentText(rows[i].rate)
                     + u'%');
            listed(body[i]);
        }
        line(out, QString(w, u'-'));
        line(out, QStringLiteral("Total"));
        listed(total);
    }
    // The narrow summary has no room for the heads: integrated tax is named under it, since a
    // reader would otherwise take the GST for central and state halves.
    if (!wide && integrated) {
        if (split) {
            for (const QString &l : figureLines(QStringLiteral("CGST:"), amount(sum.cgst), w))
                line(out, l);
            for (const QString &l : figureLines(QStringLiteral("SGST:"), amount(sum.sgst), w))
                line(out, l);
        }
        for (const QString &l : figureLines(QStringLiteral("IGST:"), amount(sum.igst), w))
            line(out, l);
    }
}
