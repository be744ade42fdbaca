/*
 * Holds the daily closing's data and rules. A single-page report fetches one day's cash book,
 * keeps the old figures while a new day loads, and forwards its changes as changed. The count text
 * and notes live here, and static functions read the count, compare it with the expected cash in
 * whole paise, and derive the status. beginExport freezes the shown day into a DailyClosingExport,
 * csv and pdf render such a snapshot, and endExport clears the busy flag.
 */
#include "features/finance/daily_closing_screen_state.h"

#include "core/base/money.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"
#include "core/utils/number_input.h"
#include "core/theme/app_theme.h"

namespace {

// A CSV cell stays empty unless the count reads as a number and the value exists. A difference
// beyond Money's range also gives an empty cell.
QString csvNumber(const QString &countText, std::optional<double> value)
{
    return DailyClosingScreenState::hasCounted(countText) && value ? ReportText::fixed2(*value) : QString();
}

} // namespace

QString DailyClosingExport::fileName() const
{
    // The name is "DailyClosing-" followed by the day in ISO form; the caller adds the extension.
    return QStringLiteral("DailyClosing-") + ReportText::isoDate(day);
}

// ---------------------------------------------------------------------------------------------
// DailyClosingScreenState

DailyClosingScreenState::DailyClosingScreenState(PosApi api, Session session, Clock clock, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      m_book(new PagedReport<QDate, CashBankBookResponse, CashBankBookRow>(
          [this](const QDate &day, qint64) {
              // One day is both the from and the to date. The request is cash scope, page 1, up to
              // 200 rows, with no search or bank.
              const QString dayText = ReportText::isoDate(day);
              return m_api.cashBankBook(m_session, dayText, dayText, QStringLiteral("cash"), 1, 200, QString(),
                                        std::nullopt);
          },
          [](const CashBankBookResponse &r) { return r.items; },
          [](const CashBankBookResponse &, const PagedReportBase::PageFacts &) { return false; }, {}, this))
{
    // The clock defaults to the current time when none is given. The first day shown is the
    // clock's today.
    m_date = m_clock().date();
    // The figures of the day shown stay until the next day's come.
    m_book->setReloadMode(PagedReportBase::Reload::KeepRows);
    connect(m_book, &PagedReportBase::changed, this, &DailyClosingScreenState::changed);
}

QCoro::Task<> DailyClosingScreenState::load()
{
    // Every load reloads for m_date as it stands when called.
    return m_book->reload(m_date);
}

void DailyClosingScreenState::setDate(const QDate &day)
{
    m_date = day;
    // The load is started without being awaited; its progress arrives through the report's changed
    // signal.
    load();
}

void DailyClosingScreenState::setCountText(const QString &text)
{
    // No parsing happens here; every reading of the count works from this raw text.
    m_countText = text;
    emit changed();
}

namespace {

// Cash counted in the drawer: money, to the paisa.
NumberReading readCount(const QString &countText)
{
    // All count rules read the text the same way, with the money field's rules.
    return readNumberInput(countText, NumberFields::money);
}

// The count less the expected cash, to the paisa toward zero: the count is whole paise, and an
// expected figure the server keeps unrounded is short or over by a paisa only once it is a whole
// paisa apart. The one figure both the difference shown and the status read; none when it lies
// beyond what Money counts (an expected closing near that far below zero).
std::optional<Money> countDifference(double counted, double expected)
{
    try {
        // Money::difference throws AmountRangeError when a figure lies beyond its range. That case
        // comes back as nullopt instead of escaping.
        return Money::difference(counted, expected, Money::Rounding::TowardZero);
    } catch (const AmountRangeError &) {
        return std::nullopt;
    }
}

} // namespace

bool DailyClosingScreenState::hasCounted(const QString &countText)
{
    // A count that does not read is no count: it is pointed out, never taken as 0.
    const NumberReading r = readCount(countText);
    // ok() rejects text that does not read as money, and empty marks blank input. Only readable,
    // non-blank text counts.
    return r.ok() && !r.empty;
}

double DailyClosingScreenState::countedCash(const QString &countText)
{
    // Unreadable or blank text becomes 0 here, so callers check hasCounted or statusOf before
    // trusting this figure.
    return readCount(countText).value.value_or(0.0);
}

std::optional<double> DailyClosingScreenState::difference(const QString &countText, double expected)
{
    const std::optional<Money> diff = countDifference(countedCash(countText), expected);
    // Converted back to rupees for display. For example, count "1000" against 998.5 expected gives
    // 1.5.
    return diff ? std::optional<double>(diff->rupees()) : std::nullopt;
}

ClosingStatus DailyClosingScreenState::statusOf(const QString &countText, double expected)
{
    const NumberReading r = readCount(countText);
    // Unreadable text is reported with the field's name and shown as Danger, before any
    // comparison.
    if (!r.ok())
        return {numberRefusalText(tr("Physical Cash Count"), r), Tone::Danger};
    if (r.empty)
        return {tr("Enter physical cash count"), Tone::Accent};
    // Matched while the two lie less than a paisa apart, either way: half a paisa over is still
    // matched (and shows a difference of ₹0.00), a whole paisa over is excess.
    const std::optional<Money> diff = countDifference(countedCash(countText), expected);
    if (!diff)
        return {AmountRangeError().text(), Tone::Danger};
    if (diff->isZero())
        return {tr("Cash matched"), Tone::Success};
    // A positive difference means more cash than expected. For example, count 500 against 510.25
    // expected gives -10.25, which is "Cash short".
    if (*diff > Money())
        return {tr("Excess cash"), Tone::Warning};
    return {tr("Cash short"), Tone::Danger};
}

std::optional<DailyClosingExport> DailyClosingScreenState::beginExport()
{
    // The export needs data and a shown day, and a second export is refused while one runs.
    if (m_exporting || !data() || !shownDay())
        return std::nullopt;
    m_exporting = true;
    emit changed();
    // A value snapshot of the day, the figures, the raw count, the notes and the session's company
    // and user names.
    return DailyClosingExport{*shownDay(), *data(), m_countText, m_notes, m_session.companyName, m_session.userName};
}

void DailyClosingScreenState::endExport()
{
    // Must follow every successful beginExport, or every later beginExport is refused.
    m_exporting = false;
    emit changed();
}

QString DailyClosingScreenState::csv(const DailyClosingExport &w)
{
    const CashBankBookResponse &b = w.book;
    CsvWriter out;
    const QList<std::pair<QString, QString>> lines{{QStringLiteral("Date"), ReportText::isoDate(w.day)},
                                                   {QStringLiteral("Opening Cash"), ReportText::fixed2(b.cashOpening)},
                                                   {QStringLiteral("Cash In"), ReportText::fixed2(b.cashIn)},
                                                   {QStringLiteral("Cash Out"), ReportText::fixed2(b.cashOut)},
                                                   {QStringLiteral("Expected Closing"),
                                                    ReportText::fixed2(b.cashClosing)},
                                                   {QStringLiteral("Physical Cash Count"),
                                                    csvNumber(w.countText, countedCash(w.countText))},
                                                   {QStringLiteral("Difference"),
                                                    csvNumber(w.countText, difference(w.countText, b.cashClosing))},
                                                   {QStringLiteral("Notes"), w.notes.trimmed()}};
    for (const auto &[key, value] : lines)
        out.quoted(key).quoted(value).endLine();
    // This file has no line feed after its last line.
    QString text = out.text();
    // Removes one character, so it relies on endLine ending each line with exactly one character.
    text.chop(1);
    return text;
}

QByteArray DailyClosingScreenState::pdf(const DailyClosingExport &w, const QDateTime &generatedAt)
{
    const CashBankBookResponse &b = w.book;
    // An A4 page with 22-unit margins on every side.
    pdf::PdfDocument doc(pdf::PageFormat::a4().withMargins(pdf::Insets::all(22)));
    ReportPdf::Band band{.companyName = w.companyName,
                         .lines = {ReportPdf::BandLine(QStringLiteral("Daily Cash Closing | ")
                                                           + ReportText::displayDate(w.day),
                                                       pdf::TextStyle().sized(10).colored(
                                                           AppColors::color(AppColors::accentSoft)))}};
    band.lineGap = 4;
    doc.add(ReportPdf::companyBand(band));
    doc.add(pdf::spacer(12));
    ReportTableLook look;
    look.headerStyle = pdf::TextStyle().sized(9).bolded().colored(AppColors::color(AppColors::accentInk));
    look.cellStyle = pdf::TextStyle().sized(9);
    look.table.headerFill = AppColors::color(AppColors::accent);
    ReportTable table({{QStringLiteral("Particular")}, {QStringLiteral("Amount"), pdf::TableColumn::fitting(1)}}, look);
    // Without a readable count, both the count and the difference cells show "-".
    const bool counted = hasCounted(w.countText);
    table.addRow({QStringLiteral("Opening Cash"), ReportText::money(b.cashOpening)});
    table.addRow({QStringLiteral("Cash In"), ReportText::money(b.cashIn)});
    table.addRow({QStringLiteral("Cash Out"), ReportText::money(b.cashOut)});
    table.addRow({QStringLiteral("Expected Closing"), ReportText::money(b.cashClosing)});
    table.addRow({QStringLiteral("Physical Cash Count"),
                  counted ? ReportText::money(countedCash(w.countText)) : QStringLiteral("-")});
    const std::optional<double> diff = difference(w.countText, b.cashClosing);
    // The difference also shows "-" when it lies beyond Money's range, even if a count was typed.
    table.addRow({QStringLiteral("Difference"), counted && diff ? ReportText::money(*diff) : QStringLiteral("-")});
    doc.add(table.block());
    const QString notes = w.notes.trimmed();
    // The notes section appears only when the trimmed notes are not empty.
    if (!notes.isEmpty()) {
        doc.add(pdf::spacer(14));
        doc.add(pdf::text(QStringLiteral("Notes"), pdf::TextStyle().sized(10).bolded()));
        doc.add(pdf::spacer(4));
        doc.add(pdf::text(notes, pdf::TextStyle().sized(9)));
    }
    doc.add(pdf::spacer(24));
    const pdf::TextStyle small = pdf::TextStyle().sized(8);
    // The preparer's name takes the free width, and the generated time is fitted to the right.
    doc.add(pdf::row({pdf::flex(pdf::text(QStringLiteral("Prepared by: ") + w.userName, small)),
                      pdf::fit(pdf::text(ReportPdf::generatedText(generatedAt), small))}));
    doc.add(pdf::spacer(26));
    const pdf::TextStyle grey = ReportPdf::mutedStyle(8);
    // Two blank signature captions, cashier on the left and manager on the right, below a wider
    // gap.
    doc.add(pdf::row({pdf::flex(pdf::text(QStringLiteral("Cashier Signature"), grey)),
                      pdf::fit(pdf::text(QStringLiteral("Manager Signature"), grey))}));
    return doc.toPdf();
}
