#include "features/finance/finance_voucher_pdf_builder.h"

#include "core/pdf/pdf_document.h"
#include "core/utils/formatters.h"

using namespace pdf;

namespace {

const QColor kInk = QColor::fromRgba(0xFF0F172A);
const QColor kGrey = QColor::fromRgba(0xFF64748B);
const QColor kRule = QColor::fromRgba(0xFF9CA3AF);
const QColor kSlate = QColor::fromRgba(0xFFCBD5E1);
const QColor kLightFill = QColor::fromRgba(0xFFF8FAFC);
const QColor kDarkBlue = QColor::fromRgba(0xFF0B4F8A);

TextStyle style(double size, bool bold = false, const QColor &color = kInk, Qt::Alignment align = Qt::AlignLeft)
{
    TextStyle t;
    t.size = size;
    t.bold = bold;
    t.color = color;
    t.align = align;
    return t;
}

QString money(double v) { return AppFormatters::currency(v); }
QString orDash(const QString &s) { return s.isEmpty() ? QStringLiteral("-") : s; }

// ---- roll blocks ----

Block dash() { return padded(divider(0.6, kRule), Insets{0, 5, 0, 5}); }

Block rollSection(const QString &title)
{
    return column({dash(), text(title, style(9, true, kInk, Qt::AlignHCenter)), dash()});
}

Block plain(const QString &label, const QString &value)
{
    return padded(row({fixed(text(label, style(8.5, true)), 82), fit(text(QStringLiteral(": "), style(8.5))),
                       flex(text(value, style(8.5)))},
                      0, Qt::AlignTop),
                  Insets{0, 2, 0, 2});
}

// ---- boxed blocks ----

Block rule() { return divider(1, kSlate); }

// The block with the box's thin rule along its lower edge.
Block ruled(const Block &b) { return column({b, rule()}); }

Block a4Section(const QString &title)
{
    BoxStyle b;
    b.fill = kLightFill;
    b.padding = Insets{10, 7, 10, 7};
    return ruled(box(text(title, style(10, true, kDarkBlue)), b));
}

// labelWidth 0: the label takes its own width (the half-width cells of a row).
Block kv(const QString &label, const QString &value, double labelWidth = 105)
{
    const Block l = text(label + QStringLiteral(" :"), style(9, true));
    const Block v = text(value, style(9));
    const QList<RowItem> items = labelWidth > 0 ? QList<RowItem>{fixed(l, labelWidth), flex(v)}
                                                : QList<RowItem>{fit(l), fixed(spacer(0), 6), flex(v)};
    return padded(row(items, 0, Qt::AlignTop), Insets{0, 2, 0, 2});
}

Block boxColumn(const QList<Block> &lines) { return ruled(padded(column(lines), Insets::all(10))); }

} // namespace

FinanceVoucherPdfBuilder::FinanceVoucherPdfBuilder(FinanceVoucherData data, PaperSize paperSize, QString footerText,
                                                   bool showShopDetails)
    : m_data(std::move(data)), m_paperSize(paperSize), m_footerText(std::move(footerText)),
      m_showShopDetails(showShopDetails)
{
}

QCoro::Task<QByteArray> FinanceVoucherPdfBuilder::build() const
{
    co_return buildNow();
}

QByteArray FinanceVoucherPdfBuilder::buildNow() const
{
    const bool roll = isRollPaper(m_paperSize);
    const PageFormat format = PrinterConfig{m_paperSize}.pdfPageFormat().withMargins(roll ? 10 : 24);
    PdfDocument doc(format);
    doc.setTitle(m_data.voucherNo);
    doc.add(roll ? rollVoucher() : a4Voucher());
    return doc.toPdf();
}

Block FinanceVoucherPdfBuilder::rollVoucher() const
{
    const FinanceVoucherData &d = m_data;
    const Session &s = d.session;
    QList<Block> b;
    if (m_showShopDetails) {
        b << text(s.companyName, style(13, true, kInk, Qt::AlignHCenter))
          << text(s.branchName, style(9, false, kInk, Qt::AlignHCenter)) << spacer(6);
    }
    b << dash() << text(d.heading(), style(12, true, kInk, Qt::AlignHCenter)) << dash();
    b << plain(QStringLiteral("Voucher No"), d.voucherNo) << plain(QStringLiteral("Date"), AppFormatters::date(d.date))
      << plain(QStringLiteral("Time"), financeVoucherTime(d.createdAt));

    b << rollSection(QStringLiteral("PARTY DETAILS")) << plain(QStringLiteral("Party Name"), d.partyName);
    if (!d.mobile.isEmpty())
        b << plain(QStringLiteral("Mobile"), d.mobile);
    if (!d.city.isEmpty())
        b << plain(QStringLiteral("City"), d.city);

    b << rollSection(d.title + QStringLiteral(" DETAILS")) << plain(QStringLiteral("Payment Mode"), d.mode);
    if (!d.accountName.isEmpty())
        b << plain(QStringLiteral("Selected Account"), d.accountName);
    if (d.balanceBefore)
        b << plain(QStringLiteral("Balance Before"), money(*d.balanceBefore));
    b << plain(QStringLiteral("Paid Amount"), money(d.amount));
    if (d.balanceAfter)
        b << plain(QStringLiteral("Balance After"), money(*d.balanceAfter));

    b << rollSection(QStringLiteral("BILL ADJUSTMENT")) << plain(QStringLiteral("Bill No"), orDash(d.billNo))
      << plain(QStringLiteral("Bill Amount"), money(d.billAmount));

    if (!d.narration.isEmpty())
        b << rollSection(QStringLiteral("NARRATION")) << text(d.narration, style(9));

    b << rollSection(QStringLiteral("SUMMARY")) << plain(QStringLiteral("Total Paid"), money(d.amount))
      << plain(QStringLiteral("Outstanding Due"), money(d.outstandingAfter));

    b << rollSection(QStringLiteral("SIGNATURE")) << spacer(18)
      << plain(QStringLiteral("Authorized Sign"), QStringLiteral("______________"));

    b << dash() << text(QStringLiteral("Generated By : ") + s.companyName, style(8, false, kInk, Qt::AlignHCenter))
      << text(m_footerText, style(8, false, kInk, Qt::AlignHCenter)) << dash();
    return column(b);
}

Block FinanceVoucherPdfBuilder::a4Header() const
{
    const Session &s = m_data.session;
    QList<Block> lines;
    if (m_showShopDetails) {
        lines << text(QStringLiteral("YOUR COMPANY LOGO"), style(8, false, kGrey, Qt::AlignHCenter))
              << text(s.companyName, style(16, true, kDarkBlue, Qt::AlignHCenter))
              << text(s.branchName, style(9, false, kGrey, Qt::AlignHCenter)) << spacer(6);
    }
    lines << text(m_data.heading(), style(14, true, kInk, Qt::AlignHCenter));
    BoxStyle b;
    b.fill = kLightFill;
    b.padding = Insets::all(14);
    return ruled(box(column(lines), b));
}

Block FinanceVoucherPdfBuilder::boxRow(const QString &label1, const QString &value1, const QString &label2,
                                       const QString &value2) const
{
    return ruled(row({flex(padded(kv(label1, value1, 0), Insets::all(8))),
                      flex(padded(kv(label2, value2, 0), Insets::all(8)))},
                     0, Qt::AlignTop));
}

Block FinanceVoucherPdfBuilder::billTable() const
{
    const TextStyle head = style(9, true);
    const TextStyle body = style(9);
    TableStyle st;
    st.gridWidth = 1;
    st.gridColor = kSlate;
    st.cellPadding = Insets::all(8);
    st.headerFill = QColor(Qt::white);
    // The box draws the outer edges; the table adds the lines between and below its cells.
    return table({TableColumn::relative(1.2), TableColumn::relative(1.5), TableColumn::relative(1.5)},
                 {{{cell(QStringLiteral("Bill No"), head), cell(QStringLiteral("Bill Amount"), head),
                    cell(QStringLiteral("Adjusted Amount"), head)}}},
                 {{{cell(orDash(m_data.billNo), body), cell(money(m_data.billAmount), body), cell(money(m_data.amount), body)}}},
                 st);
}

Block FinanceVoucherPdfBuilder::signature(const QString &caption) const
{
    return column({row({flex(spacer(0)), fixed(divider(1, kGrey), 90), flex(spacer(0))}), spacer(4),
                   text(caption, style(8, false, kGrey, Qt::AlignHCenter))});
}

Block FinanceVoucherPdfBuilder::a4Voucher() const
{
    const FinanceVoucherData &d = m_data;
    const Session &s = d.session;
    QList<Block> b;
    b << a4Header();
    b << boxRow(QStringLiteral("Voucher No"), d.voucherNo, QStringLiteral("Date"), AppFormatters::date(d.date));
    b << boxRow(QStringLiteral("Time"), financeVoucherTime(d.createdAt), QStringLiteral("Ref No"), d.reference);

    b << a4Section(QStringLiteral("PARTY DETAILS"));
    QList<Block> party{kv(QStringLiteral("Party Name"), d.partyName)};
    if (!d.mobile.isEmpty())
        party << kv(QStringLiteral("Mobile"), d.mobile);
    if (!d.city.isEmpty())
        party << kv(QStringLiteral("City"), d.city);
    if (!d.address.isEmpty())
        party << kv(QStringLiteral("Address"), d.address);
    b << boxColumn(party);

    b << a4Section(d.title + QStringLiteral(" DETAILS"));
    QList<Block> amounts{kv(QStringLiteral("Payment Mode"), d.mode), kv(QStringLiteral("Selected Account"), orDash(d.accountName))};
    if (d.balanceBefore)
        amounts << kv(QStringLiteral("Balance Before"), money(*d.balanceBefore));
    amounts << kv(QStringLiteral("Paid Amount"), money(d.amount));
    if (d.balanceAfter)
        amounts << kv(QStringLiteral("Balance After"), money(*d.balanceAfter));
    b << boxColumn(amounts);

    b << a4Section(QStringLiteral("BILL ADJUSTMENT")) << billTable();

    b << a4Section(QStringLiteral("NARRATION"))
      << ruled(padded(text(orDash(d.narration), style(10)), Insets::all(10)));

    b << a4Section(QStringLiteral("SUMMARY"));
    b << boxColumn({kv(QStringLiteral("Total Paid"), money(d.amount)),
                    kv(QStringLiteral("Outstanding Due"), money(d.outstandingAfter)),
                    kv(QStringLiteral("Status"), QStringLiteral("Completed"))});

    b << spacer(42)
      << padded(row({fixed(signature(QStringLiteral("Authorized Signature")), 120), flex(spacer(0)),
                     fixed(signature(QStringLiteral("Receiver Signature")), 120)},
                    0, Qt::AlignTop),
                Insets{36, 0, 36, 0})
      << spacer(26);

    b << rule()
      << padded(column({text(QStringLiteral("Generated By : ") + s.companyName + QStringLiteral(" | ") + s.branchPhone,
                             style(8, false, kInk, Qt::AlignHCenter)),
                        text(m_footerText, style(9, false, kInk, Qt::AlignHCenter))}),
                Insets::all(8));

    BoxStyle frame;
    frame.borderColor = kSlate;
    frame.borderWidth = 1;
    return box(column(b), frame);
}
