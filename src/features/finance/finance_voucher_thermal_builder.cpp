/*
 * Builds the byte stream for a voucher printed on a thermal roll. The constructor cleans every
 * text of the voucher and the footer through printedText and fixes the line width m_w from the
 * printer config. build then writes setup commands, an optional centred shop block, the heading,
 * label and value rows for the voucher, party, payment, bill adjustment and narration, a bold
 * total, a signature line and the footer. addText writes each character as one byte, so widths
 * counted in characters match printed columns.
 */
#include "features/finance/finance_voucher_thermal_builder.h"

#include "core/utils/formatters.h"

#include <QRegularExpression>

namespace {

void command(ThermalBytes &out, std::initializer_list<int> bytes)
{
    out.append(bytes);
}

const auto kAlignLeft = {0x1B, 0x61, 0x00};
const auto kAlignCentre = {0x1B, 0x61, 0x01};
const auto kBoldOn = {0x1B, 0x45, 0x01};
const auto kBoldOff = {0x1B, 0x45, 0x00};
const auto kNormalSize = {0x1D, 0x21, 0x00};
const auto kDoubleSize = {0x1D, 0x21, 0x11};

// A text as the slip prints it: cleaned of control characters (thermalSafeText), the rupee sign
// (also its UTF-8 bytes misread as Windows-1252) written "Rs." and the em dash "-". The one rule
// both for measuring a text and for putting it into the stream: a "₹" measured as one character
// would print as three and push its line past the roll.
QString printedText(const QString &text)
{
    QString s = thermalSafeText(text);
    s.replace(QStringLiteral("\u00E2\u201A\u00B9"), QStringLiteral("Rs."));
    s.replace(QChar(0x20B9), QStringLiteral("Rs."));
    s.replace(QChar(0x2014), QStringLiteral("-"));
    return s;
}

// The voucher with every text of its data as the printer will take it, before anything is
// measured, as the sale receipt cleans its bill.
FinanceVoucherData thermalSafeVoucher(FinanceVoucherData d)
{
    cleanSessionTexts(d.session, printedText);
    // Each text field the slip prints must be listed here; a field left out would be measured
    // before it is cleaned.
    for (QString *t : {&d.voucherNo, &d.reference, &d.title, &d.partyName, &d.mobile, &d.address, &d.city, &d.mode,
                       &d.accountName, &d.billNo, &d.narration})
        *t = printedText(*t);
    return d;
}

} // namespace

// m_w is read from m_config in this list, so m_config must be declared before m_w in the class.
FinanceVoucherThermalBuilder::FinanceVoucherThermalBuilder(FinanceVoucherData data, PrinterConfig config,
                                                           QString footerText, bool showShopDetails)
    : m_data(thermalSafeVoucher(std::move(data))),
      m_config(config),
      m_footerText(printedText(footerText)),
      m_showShopDetails(showShopDetails),
      m_w(m_config.thermalLineWidth())
{}

QString FinanceVoucherThermalBuilder::money(double value)
{
    return QStringLiteral("Rs.") + ReceiptBuilder::amount(value);
}

QStringList FinanceVoucherThermalBuilder::wrap(const QString &text, int width)
{
    return ReceiptBuilder::wholeLines(text, width);
}

// Each character up to 0xFF is written as its own code, and any higher one becomes a single fixed
// byte. This keeps one character to one column.
void FinanceVoucherThermalBuilder::addText(ThermalBytes &out, const QString &text)
{
    const QString s = printedText(text);
    for (const QChar c : s) {
        const int v = c.unicode();
        out.append(v <= 0xFF ? v : 0x3F);
    }
}

void FinanceVoucherThermalBuilder::line(ThermalBytes &out, const QString &text) const
{
    addText(out, text);
    out.append(0x0A);
}

// Example: with a width of 32, the divider is 32 copies of the character.
void FinanceVoucherThermalBuilder::divider(ThermalBytes &out, QChar c) const
{
    line(out, QString(m_w, c));
}

void FinanceVoucherThermalBuilder::section(ThermalBytes &out, const QString &title) const
{
    divider(out, u'-');
    wrapped(out, title);
    divider(out, u'-');
}

// figureLines fits the label and value into m_w, using several lines when both do not fit on one.
void FinanceVoucherThermalBuilder::twoCol(ThermalBytes &out, const QString &label, const QString &value) const
{
    for (const QString &l : ReceiptBuilder::figureLines(label, value, m_w))
        line(out, l);
}

void FinanceVoucherThermalBuilder::wrapped(ThermalBytes &out, const QString &text) const
{
    for (const QString &l : wrap(text, m_w))
        line(out, l);
}

// The check counts each character as two columns and allows it only on rolls of at least 48
// columns. Example: at a width of 48, a 24-character name is enlarged, while a 25-character one is
// wrapped at normal size.
bool FinanceVoucherThermalBuilder::canUseDoubleWidth(const QString &text) const
{
    return m_w >= 48 && !text.isEmpty() && text.size() * 2 <= m_w;
}

ThermalBytes FinanceVoucherThermalBuilder::build() const
{
    const FinanceVoucherData &d = m_data;
    const Session &s = d.session;
    ThermalBytes out;
    // Reserves room for about 32 full lines so the buffer seldom grows while building.
    out.reserve(32 * m_w);

    // These fixed setup commands go before any text; alignment then starts at the left.
    command(out, {0x1B, 0x40});
    command(out, {0x1D, 0x4C, 0x00, 0x00});
    command(out, {0x1B, 0x20, 0x00});
    command(out, kAlignLeft);

    if (m_showShopDetails) {
        command(out, kAlignCentre);
        command(out, kBoldOn);
        const QString name = s.companyName.trimmed();
        // A name too wide to enlarge is still printed bold and centred, wrapped at normal size.
        if (canUseDoubleWidth(name)) {
            command(out, kDoubleSize);
            line(out, name);
        } else {
            wrapped(out, name);
        }
        command(out, kNormalSize);
        command(out, kBoldOff);
        for (const QString &heading : s.billHeadingLines())
            wrapped(out, heading);
        if (!s.companyGst.isEmpty())
            wrapped(out, QStringLiteral("GSTIN: ") + s.companyGst.trimmed());
        command(out, kAlignLeft);
        divider(out, u'=');
    }

    command(out, kAlignCentre);
    command(out, kBoldOn);
    wrapped(out, d.heading());
    command(out, kBoldOff);
    command(out, kAlignLeft);
    divider(out, u'=');

    twoCol(out, QStringLiteral("Voucher No:"), d.voucherNo);
    twoCol(out, QStringLiteral("Date:"), AppFormatters::date(d.date));
    twoCol(out, QStringLiteral("Time:"), financeVoucherTime(d.createdAt));
    if (!d.reference.isEmpty())
        twoCol(out, QStringLiteral("Ref No:"), d.reference);

    section(out, QStringLiteral("PARTY DETAILS"));
    twoCol(out, QStringLiteral("Name:"), d.partyName);
    if (!d.mobile.isEmpty())
        twoCol(out, QStringLiteral("Mobile:"), d.mobile);
    // The city is printed in place of the address whenever it is set. Lines wrap at m_w - 9 so
    // that each one, with the 9-character "Address: " prefix, fits the roll; at a width of 32,
    // that leaves 23 characters.
    const QString address = d.city.isEmpty() ? d.address : d.city;
    if (!address.isEmpty()) {
        for (const QString &l : wrap(address, m_w - 9))
            line(out, QStringLiteral("Address: ") + l);
    }

    section(out, d.title + QStringLiteral(" DETAILS"));
    twoCol(out, QStringLiteral("Mode:"), d.mode);
    if (!d.accountName.isEmpty())
        twoCol(out, QStringLiteral("Account:"), d.accountName);
    if (d.balanceBefore)
        twoCol(out, QStringLiteral("Balance Before:"), money(*d.balanceBefore));
    twoCol(out, QStringLiteral("Amount:"), money(d.amount));
    if (d.balanceAfter)
        twoCol(out, QStringLiteral("Balance After:"), money(*d.balanceAfter));

    section(out, QStringLiteral("BILL ADJUSTMENT"));
    // An empty bill number prints "-", so the row is never blank.
    twoCol(out, QStringLiteral("Bill No:"), d.billNo.isEmpty() ? QStringLiteral("-") : d.billNo);
    twoCol(out, QStringLiteral("Bill Amount:"), money(d.shownBillAmount()));
    if (d.outstandingAfter)
        twoCol(out, QStringLiteral("Outstanding:"), money(*d.outstandingAfter));

    if (!d.narration.isEmpty()) {
        section(out, QStringLiteral("NARRATION"));
        wrapped(out, d.narration);
    }

    divider(out, u'=');
    command(out, kBoldOn);
    twoCol(out, QStringLiteral("TOTAL ") + d.title + u':', money(d.amount));
    command(out, kBoldOff);
    divider(out, u'=');

    out.append(0x0A);
    line(out, QStringLiteral("Authorized Sign: ______________"));
    divider(out, u'-');

    command(out, kAlignCentre);
    // The session's page footer lines take precedence; the saved footer text is used only when
    // there are none, and a blank one prints nothing.
    const QStringList footer = s.pageFooterLines();
    if (!footer.isEmpty()) {
        for (const QString &l : footer)
            wrapped(out, l);
    } else if (const QString text = m_footerText.trimmed(); !text.isEmpty()) {
        wrapped(out, text);
    }
    command(out, kAlignLeft);
    divider(out, u'=');
    // This final command follows the last divider.
    command(out, {0x1D, 0x56, 0x42, 0x00});
    return out;
}
