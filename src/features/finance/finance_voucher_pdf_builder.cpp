/*
 * Lays a finance voucher out as PDF blocks and renders them to bytes, in one of two layouts. Roll
 * paper gets a single column of label and value lines with dashed section breaks. Other sizes get
 * a bordered form of shaded section headings, ruled boxes, a bill table and two signature lines.
 * buildNow picks the layout from the paper size and renders it through a fresh PdfDocument. For
 * the form it retries with smaller Look factors, which scale every padding and type size of the
 * form's helpers, until the PDF is one page or the last step is used.
 */
#include "features/finance/finance_voucher_pdf_builder.h"

#include "core/pdf/pdf_document.h"
#include "core/utils/formatters.h"
#include "core/theme/app_theme.h"

using namespace pdf;

namespace {

// Builds a TextStyle in one call; colour defaults to the theme's ink and alignment to left, so
// most callers pass only size and weight.
TextStyle style(double size, bool bold = false, const QColor &color = AppColors::color(AppColors::ink),
                Qt::Alignment align = Qt::AlignLeft)
{
    TextStyle t;
    t.size = size;
    t.bold = bold;
    t.color = color;
    t.align = align;
    return t;
}

QString money(double v)
{
    // Every amount on both layouts goes through this, so roll and form show figures in the same
    // currency format.
    return AppFormatters::currency(v);
}
QString orDash(const QString &s)
{
    // An empty field prints as "-" rather than leaving nothing after its label.
    return s.isEmpty() ? QStringLiteral("-") : s;
}

// ---- roll blocks ----

Block dash()
{
    // A thin hint-coloured rule with 5 points of space on two opposite sides; it frames the roll's
    // heading and every roll section title.
    return padded(divider(0.6, AppColors::color(AppColors::hint)), Insets{0, 5, 0, 5});
}

Block rollSection(const QString &title)
{
    // A bold 9-point centred title between two dashes, so each roll section reads as a band across
    // the paper.
    return column({dash(), text(title, style(9, true, AppColors::color(AppColors::ink), Qt::AlignHCenter)), dash()});
}

// A text beside its label, wrapping between its words; where a word of it has no room there whole
// (a long name on the narrowest roll), under its label across the width.
Block plain(const QString &label, const QString &value)
{
    // The label sits in a fixed 82-point column so values on successive lines start at the same x;
    // the value cell takes the rest and may wrap between words.
    const Block beside = wordRow({fixed(text(label, style(8.5, true)), 82), fit(text(QStringLiteral(": "), style(8.5))),
                                  flex(text(value, style(8.5)))},
                                 0, Qt::AlignTop);
    // The fallback moves the colon onto the label and gives the value the whole roll width on its
    // own line.
    const Block under = column({text(label + QStringLiteral(" :"), style(8.5, true)), text(value, style(8.5))});
    return padded(firstFitting({beside, under}), Insets{0, 2, 0, 2});
}

// A figure, a number, a date or the signature's rule beside its label where it fits there whole,
// else under it at the right: never broken over two lines (set smaller only where even the whole
// width cannot hold it).
Block whole(const QString &label, const QString &value)
{
    // The same three cells as plain, but oneLineRow keeps the value on one line, so firstFitting
    // passes over it when the value is too long for the room beside the label.
    const Block beside = oneLineRow({fixed(text(label, style(8.5, true)), 82),
                                     fit(text(QStringLiteral(": "), style(8.5))), flex(text(value, style(8.5)))},
                                    0, Qt::AlignTop);
    // Only this fallback is right-aligned and allowed to shrink, so a figure keeps its full size
    // wherever it fits beside the label.
    const Block under =
        column({text(label + QStringLiteral(" :"), style(8.5, true)),
                text(value, style(8.5, false, AppColors::color(AppColors::ink), Qt::AlignRight).shrinking())});
    return padded(firstFitting({beside, under}), Insets{0, 2, 0, 2});
}

// ---- boxed blocks ----

// The boxed form's spacing and type. The form is drawn for A4; where it does not fit the page
// (A5, a long narration) it is drawn again tighter, so that the voucher stays on one page.
struct Look
{
    // Multiplies every vertical padding and spacer of the form; font multiplies every type size.
    double space = 1; // paddings and gaps
    double font = 1;

    // For example, with space 0.45 a designed 10-point padding becomes 4.5 points.
    double s(double v) const { return v * space; }
    double f(double v) const { return v * font; }
};

Block rule()
{
    // The 1-point strong border line drawn under each form box.
    return divider(1, AppColors::color(AppColors::borderStrong));
}

// The block with the box's thin rule along its lower edge.
Block ruled(const Block &b)
{
    return column({b, rule()});
}

Block a4Section(const Look &k, const QString &title)
{
    BoxStyle b;
    b.fill = AppColors::color(AppColors::surfaceMuted);
    // The 10-point side padding is fixed; only the 7-point top and bottom scale, so a tighter look
    // saves height without narrowing the text.
    b.padding = Insets{10, k.s(7), 10, k.s(7)};
    return ruled(box(text(title, style(k.f(10), true, AppColors::color(AppColors::accentDeep))), b));
}

// labelWidth 0: the label takes its own width (the half-width cells of a row).
Block kv(const Look &k, const QString &label, const QString &value, double labelWidth = 105)
{
    // The label carries its own " :" so the value cell needs no separator text.
    const Block l = text(label + QStringLiteral(" :"), style(k.f(9), true));
    const Block v = text(value, style(k.f(9)));
    // With a width, the label column is fixed (105 points by default) so stacked lines align; with
    // 0, the label takes its text width and a 6-point spacer stands between it and the value.
    const QList<RowItem> items = labelWidth > 0 ? QList<RowItem>{fixed(l, labelWidth), flex(v)}
                                                : QList<RowItem>{fit(l), fixed(spacer(0), 6), flex(v)};
    // Only the 2-point top and bottom padding scales with the look.
    return padded(row(items, 0, Qt::AlignTop), Insets{0, k.s(2), 0, k.s(2)});
}

Block boxColumn(const Look &k, const QList<Block> &lines)
{
    // Stacks kv lines inside scaled padding and closes the box with the rule, so consecutive boxes
    // are separated by a single line.
    return ruled(padded(column(lines), Insets::symmetric(10, k.s(10))));
}

} // namespace

// The builder keeps its own copy of everything buildNow reads, so build can run after the caller's
// values are gone.
FinanceVoucherPdfBuilder::FinanceVoucherPdfBuilder(FinanceVoucherData data, PaperSize paperSize, QString footerText,
                                                   bool showShopDetails)
    : m_data(std::move(data)),
      m_paperSize(paperSize),
      m_footerText(std::move(footerText)),
      m_showShopDetails(showShopDetails)
{}

QCoro::Task<QByteArray> FinanceVoucherPdfBuilder::build() const
{
    // Nothing is awaited here: buildNow does all the work and the task only carries its bytes.
    co_return buildNow();
}

QByteArray FinanceVoucherPdfBuilder::buildNow() const
{
    const bool roll = isRollPaper(m_paperSize);
    // Roll pages get 10-point margins, all other sizes 24.
    const PageFormat format = PrinterConfig{m_paperSize}.pdfPageFormat().withMargins(roll ? 10 : 24);
    // Each call renders into a new PdfDocument titled with the voucher number; when pages is given
    // it receives that document's page count, which only the form loop reads.
    auto write = [&](const Block &body, int *pages) {
        PdfDocument doc(format);
        doc.setTitle(m_data.voucherNo);
        doc.add(body);
        QByteArray bytes = doc.toPdf();
        if (pages)
            *pages = doc.pageCount();
        return bytes;
    };
    if (roll)
        return write(rollVoucher(), nullptr);
    // The form is one page: where the designed spacing runs over (A5 always does), the form is
    // set tighter, then also in smaller type, rather than cutting the summary and signatures off
    // onto a second page that the picture and most prints never show.
    QByteArray bytes;
    int pages = 0;
    // Each pair is {space, font}: the designed form, then paddings at 45%, then paddings at 40%
    // with type at 85%.
    const double looks[][2] = {{1, 1}, {0.45, 1}, {0.4, 0.85}};
    // A5 skips the designed spacing. For example, A4 tries {1, 1}; if that gives two pages it
    // tries {0.45, 1}, then {0.4, 0.85}.
    const size_t first = m_paperSize == PaperSize::a5 ? 1 : 0;
    for (size_t i = first; i < std::size(looks); ++i) {
        bytes = write(a4Voucher(looks[i][0], looks[i][1]), &pages);
        // The first look that renders on one page wins.
        if (pages <= 1)
            break;
    }
    // If even the last look overflows, its multi-page bytes are returned as they are.
    return bytes;
}

Block FinanceVoucherPdfBuilder::rollVoucher() const
{
    const FinanceVoucherData &d = m_data;
    const Session &s = d.session;
    QList<Block> b;
    // Company and branch lines appear only when shop details are turned on.
    if (m_showShopDetails) {
        b << text(s.companyName, style(13, true, AppColors::color(AppColors::ink), Qt::AlignHCenter))
          << text(s.branchName, style(9, false, AppColors::color(AppColors::ink), Qt::AlignHCenter)) << spacer(6);
    }
    b << dash() << text(d.heading(), style(12, true, AppColors::color(AppColors::ink), Qt::AlignHCenter)) << dash();
    // Voucher number, date and time use whole so none of them is broken across two lines.
    b << whole(QStringLiteral("Voucher No"), d.voucherNo) << whole(QStringLiteral("Date"), AppFormatters::date(d.date))
      << whole(QStringLiteral("Time"), financeVoucherTime(d.createdAt));

    // The party name uses plain because a long name may wrap between its words.
    b << rollSection(QStringLiteral("PARTY DETAILS")) << plain(QStringLiteral("Party Name"), d.partyName);
    // Optional party fields print only when they have text, so the roll carries no empty lines.
    if (!d.mobile.isEmpty())
        b << whole(QStringLiteral("Mobile"), d.mobile);
    if (!d.city.isEmpty())
        b << plain(QStringLiteral("City"), d.city);

    // The section title comes from the voucher's own title, for example "RECEIPT" gives "RECEIPT
    // DETAILS".
    b << rollSection(d.title + QStringLiteral(" DETAILS")) << plain(QStringLiteral("Payment Mode"), d.mode);
    if (!d.accountName.isEmpty())
        b << plain(QStringLiteral("Selected Account"), d.accountName);
    // Balances print only when the data carries them; the paid amount always prints.
    if (d.balanceBefore)
        b << whole(QStringLiteral("Balance Before"), money(*d.balanceBefore));
    b << whole(QStringLiteral("Paid Amount"), money(d.amount));
    if (d.balanceAfter)
        b << whole(QStringLiteral("Balance After"), money(*d.balanceAfter));

    // The bill section always prints, with "-" when there is no bill number.
    b << rollSection(QStringLiteral("BILL ADJUSTMENT")) << whole(QStringLiteral("Bill No"), orDash(d.billNo))
      << whole(QStringLiteral("Bill Amount"), money(d.shownBillAmount()));

    // Unlike the form, the roll leaves the narration section out entirely when it is empty.
    if (!d.narration.isEmpty())
        b << rollSection(QStringLiteral("NARRATION")) << text(d.narration, style(9));

    b << rollSection(QStringLiteral("SUMMARY")) << whole(QStringLiteral("Total Paid"), money(d.amount));
    if (d.outstandingAfter)
        b << whole(QStringLiteral("Outstanding Due"), money(*d.outstandingAfter));

    // The 18-point spacer leaves room to sign above the underscore line.
    b << rollSection(QStringLiteral("SIGNATURE")) << spacer(18)
      << whole(QStringLiteral("Authorized Sign"), QStringLiteral("______________"));

    b << dash()
      << text(QStringLiteral("Generated By : ") + s.companyName,
              style(8, false, AppColors::color(AppColors::ink), Qt::AlignHCenter))
      << text(m_footerText, style(8, false, AppColors::color(AppColors::ink), Qt::AlignHCenter)) << dash();
    return column(b);
}

namespace {

Block a4Header(const Look &k, const FinanceVoucherData &d, bool shop)
{
    const Session &s = d.session;
    QList<Block> lines;
    // The shop block sits above the heading inside the same shaded, ruled box; without it the box
    // holds only the heading.
    if (shop) {
        lines << text(QStringLiteral("YOUR COMPANY LOGO"),
                      style(k.f(8), false, AppColors::color(AppColors::mutedInk), Qt::AlignHCenter))
              << text(s.companyName, style(k.f(16), true, AppColors::color(AppColors::accentDeep), Qt::AlignHCenter))
              << text(s.branchName, style(k.f(9), false, AppColors::color(AppColors::mutedInk), Qt::AlignHCenter))
              << spacer(k.s(6));
    }
    lines << text(d.heading(), style(k.f(14), true, AppColors::color(AppColors::ink), Qt::AlignHCenter));
    BoxStyle b;
    b.fill = AppColors::color(AppColors::surfaceMuted);
    b.padding = Insets::symmetric(14, k.s(14));
    return ruled(box(column(lines), b));
}

Block boxRow(const Look &k, const QString &label1, const QString &value1, const QString &label2, const QString &value2)
{
    const Insets cell = Insets::symmetric(8, k.s(8));
    // Two equal flex cells with self-sized labels, so each pair takes half the form's width.
    return ruled(row({flex(padded(kv(k, label1, value1, 0), cell)), flex(padded(kv(k, label2, value2, 0), cell))}, 0,
                     Qt::AlignTop));
}

Block billTable(const Look &k, const FinanceVoucherData &d)
{
    const TextStyle head = style(k.f(9), true);
    const TextStyle body = style(k.f(9));
    TableStyle st;
    st.gridWidth = 1;
    st.gridColor = AppColors::color(AppColors::borderStrong);
    st.cellPadding = Insets::symmetric(8, k.s(8));
    st.headerFill = AppColors::color(AppColors::surface);
    st.wholeWords = true; // the bill number never cut beside the figures
    // One header row and one body row: bill number, bill amount and the voucher amount as the
    // adjusted amount.
    return table({TableColumn::relative(1.2), TableColumn::fitting(1.5), TableColumn::fitting(1.5)},
                 {{{cell(QStringLiteral("Bill No"), head), cell(QStringLiteral("Bill Amount"), head),
                    cell(QStringLiteral("Adjusted Amount"), head)}}},
                 {{{cell(orDash(d.billNo), body), cell(money(d.shownBillAmount()), body),
                    cell(money(d.amount), body)}}},
                 st);
}

Block signature(const Look &k, const QString &caption)
{
    // Flex spacers on both sides centre a 90-point line above the muted caption.
    return column(
        {row({flex(spacer(0)), fixed(divider(1, AppColors::color(AppColors::mutedInk)), 90), flex(spacer(0))}),
         spacer(4), text(caption, style(k.f(8), false, AppColors::color(AppColors::mutedInk), Qt::AlignHCenter))});
}

} // namespace

Block FinanceVoucherPdfBuilder::a4Voucher(double space, double font) const
{
    // The two factors come from the looks table in buildNow; every helper below reads them through
    // k.
    const Look k{space, font};
    const FinanceVoucherData &d = m_data;
    const Session &s = d.session;
    QList<Block> b;
    b << a4Header(k, d, m_showShopDetails);
    b << boxRow(k, QStringLiteral("Voucher No"), d.voucherNo, QStringLiteral("Date"), AppFormatters::date(d.date));
    // The reference is passed as it stands, with no dash substitution.
    b << boxRow(k, QStringLiteral("Time"), financeVoucherTime(d.createdAt), QStringLiteral("Ref No"), d.reference);

    b << a4Section(k, QStringLiteral("PARTY DETAILS"));
    QList<Block> party{kv(k, QStringLiteral("Party Name"), d.partyName)};
    if (!d.mobile.isEmpty())
        party << kv(k, QStringLiteral("Mobile"), d.mobile);
    if (!d.city.isEmpty())
        party << kv(k, QStringLiteral("City"), d.city);
    // The address appears only on the form, and only when it has text.
    if (!d.address.isEmpty())
        party << kv(k, QStringLiteral("Address"), d.address);
    b << boxColumn(k, party);

    b << a4Section(k, d.title + QStringLiteral(" DETAILS"));
    QList<Block> amounts{kv(k, QStringLiteral("Payment Mode"), d.mode),
                         kv(k, QStringLiteral("Selected Account"), orDash(d.accountName))};
    if (d.balanceBefore)
        amounts << kv(k, QStringLiteral("Balance Before"), money(*d.balanceBefore));
    amounts << kv(k, QStringLiteral("Paid Amount"), money(d.amount));
    if (d.balanceAfter)
        amounts << kv(k, QStringLiteral("Balance After"), money(*d.balanceAfter));
    b << boxColumn(k, amounts);

    b << a4Section(k, QStringLiteral("BILL ADJUSTMENT")) << billTable(k, d);

    // The narration box always prints, with "-" when empty, so the form keeps the same sections on
    // every voucher.
    b << a4Section(k, QStringLiteral("NARRATION"))
      << ruled(padded(text(orDash(d.narration), style(k.f(10))), Insets::symmetric(10, k.s(10))));

    b << a4Section(k, QStringLiteral("SUMMARY"));
    QList<Block> summary{kv(k, QStringLiteral("Total Paid"), money(d.amount))};
    if (d.outstandingAfter)
        summary << kv(k, QStringLiteral("Outstanding Due"), money(*d.outstandingAfter));
    // The status line is fixed text.
    summary << kv(k, QStringLiteral("Status"), QStringLiteral("Completed"));
    b << boxColumn(k, summary);

    // Two 120-point signature blocks are pushed to opposite edges by a flex spacer and inset 36
    // points. The scaled spacers around them are where a tighter look gains most, e.g. 42 points
    // become 18.9 at space 0.45.
    b << spacer(k.s(42))
      << padded(row({fixed(signature(k, QStringLiteral("Authorized Signature")), 120), flex(spacer(0)),
                     fixed(signature(k, QStringLiteral("Receiver Signature")), 120)},
                    0, Qt::AlignTop),
                Insets{36, 0, 36, 0})
      << spacer(k.s(26));

    // The footer names the company and branch phone, then the configured footer text.
    b << rule()
      << padded(column({text(QStringLiteral("Generated By : ") + s.companyName + QStringLiteral(" | ") + s.branchPhone,
                             style(k.f(8), false, AppColors::color(AppColors::ink), Qt::AlignHCenter)),
                        text(m_footerText, style(k.f(9), false, AppColors::color(AppColors::ink), Qt::AlignHCenter))}),
                Insets::symmetric(8, k.s(8)));

    // A single 1-point border around the whole column frames the form; sections inside are divided
    // only by their rules.
    BoxStyle frame;
    frame.borderColor = AppColors::color(AppColors::borderStrong);
    frame.borderWidth = 1;
    return box(column(b), frame);
}
