/*
 * Holds the ledger's rows without any widgets. A paged report fetches the cash/bank book for the
 * fixed args, page by page, and keys each row with RecordKeys::cashBankBook. A filter model over
 * the report's model keeps the loaded rows of the args' type. The report's changes are forwarded
 * as changed and its failed further pages as pageFailed. The static helpers turn one row into a
 * movement card, a tone and a spoken line, and decide whether a row opens a voucher or counts as a
 * bank transfer.
 */
#include "features/finance/cash_bank_ledger_screen_state.h"
#include "core/reports/record_keys.h"

#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/finance/cash_bank_book_columns.h"
#include "features/finance/cash_bank_book_screen_state.h"
#include "core/theme/app_theme.h"

#include <cmath>

namespace {

// The party-and-reference part of the spoken line. It is used only by accessibleText.
QString partyRef(const CashBankBookRow &r)
{
    // A row with no party name falls back to its title. For example, an empty partyName, title
    // "Rent" and referenceNo "V-7" give the parts "Rent" and "V-7", joined with " - ".
    const QString party = r.partyName.isEmpty() ? r.title : r.partyName;
    return ReportText::joinNonBlank({party, r.referenceNo}, QStringLiteral(" - "));
}

} // namespace

CashBankLedgerScreenState::CashBankLedgerScreenState(PosApi api, Session session, CashBankLedgerArgs args,
                                                     QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_args(std::move(args)),
      m_report(new CashBankLedgerReport(
          [this](const CashBankLedgerArgs &a, qint64 page) {
              // The report supplies the page number. The dates go out as ISO text, and every page
              // asks for pageSize (50) rows with the same scope, search and optional bank.
              return m_api.cashBankBook(m_session, ReportText::isoDate(a.from), ReportText::isoDate(a.to), a.scope,
                                        page, pageSize, a.search, a.bankId);
          },
          &CashBankBookResponse::items,
          [](const CashBankBookResponse &reply, const PagedReportBase::PageFacts &facts) {
              // A page without rows ends the paging whatever the total says.
              return facts.pageRows > 0 && (reply.hasMore || facts.loadedRows < reply.totalCount);
          },
          &CashBankLedgerScreenState::accessibleText, this)),
      m_visible(new CashBankLedgerModel(m_report->model(), this))
{
    // The columns are set once, before any load fills the model.
    m_report->model()->setColumns(cashBankBookColumns());
    // The report is given RecordKeys::cashBankBook as the key that tells its rows apart.
    m_report->dedupeBy(RecordKeys::cashBankBook);
    // With type "all" no predicate is set, so the visible model keeps every loaded row. Otherwise
    // the book screen's matchesType decides, with the type captured by value.
    if (m_args.type != u"all")
        m_visible->setAccepts(
            [type = m_args.type](const CashBankBookRow &r) { return CashBankBookScreenState::matchesType(r, type); });
    // Every report change is passed on unchanged, so the screen redraws on the one signal.
    connect(m_report, &PagedReportBase::changed, this, &CashBankLedgerScreenState::changed);
    connect(m_report, &PagedReportBase::moreFailed, this, [this](const QString &text) { emit pageFailed(text); });
}

QCoro::Task<> CashBankLedgerScreenState::load()
{
    // The args never change, so each reload asks for the same selection again from its first page.
    co_await m_report->reload(m_args);
}

QCoro::Task<> CashBankLedgerScreenState::deleteBankTransfer(CashBankBookRow row)
{
    co_await m_api.deleteBankTransfer(row.rowId, m_session);
}

QString CashBankLedgerScreenState::title() const
{
    if (m_args.scope == u"cash")
        return QStringLiteral("Cash Ledger");
    if (m_args.scope == u"bank")
        return QStringLiteral("Bank Ledger");
    return QStringLiteral("Cash / Bank Ledger");
}

QString CashBankLedgerScreenState::subtitle() const
{
    // Before any reply the loaded-row count stands in (0 before the first load). After a reply it
    // is the server's total, which can exceed the rows loaded so far. For example, 120 rows, type
    // "receipt" and a search give "120 rows - <period> - receipt - Filtered".
    const qint64 count = m_report->reply() ? m_report->reply()->totalCount : m_report->rows().size();
    QStringList parts{QString::number(count) + QStringLiteral(" rows"), bookPeriodText(m_args.from, m_args.to)};
    if (m_args.type != u"all")
        parts << m_args.type;
    if (!m_args.search.isEmpty())
        parts << QStringLiteral("Filtered");
    return parts.join(QStringLiteral(" - "));
}

// Finds the row's counterpart only among the pages loaded so far. If that side has not been paged
// in yet, nullopt comes back.
std::optional<CashBankBookRow> CashBankLedgerScreenState::otherRowOf(const CashBankBookRow &row) const
{
    for (const CashBankBookRow &r : m_report->rows()) {
        // Only bank-sourced rows with the same rowId are candidates. The row itself fails the next
        // test, because every compared field matches.
        if (r.rowId != row.rowId || r.sourceType != u"bank")
            continue;
        // The first candidate that differs in bank, scope or either amount is returned. A
        // candidate that matches in all four is skipped like the row itself.
        const bool same = r.bankId == row.bankId && r.accountScope == row.accountScope && r.amountIn == row.amountIn
            && r.amountOut == row.amountOut;
        if (!same)
            return r;
    }
    return std::nullopt;
}

bool CashBankLedgerScreenState::canOpenVoucher(const CashBankBookRow &row)
{
    const QString t = row.transactionType.trimmed().toLower();
    // The type is trimmed and lowercased first, so " Receipt " on a cash row qualifies. A bank row
    // never does.
    return row.sourceType == u"cash" && (t == u"receipt" || t == u"payment");
}

bool CashBankLedgerScreenState::isBankTransferRow(const CashBankBookRow &row)
{
    const QString t = row.transactionType.toLower();
    // Both spellings "deposite" and "deposit" are accepted, next to withdraw and contra. Only
    // bank-sourced rows qualify.
    return row.sourceType == u"bank" && (t == u"deposite" || t == u"deposit" || t == u"withdraw" || t == u"contra");
}

Tone CashBankLedgerScreenState::transactionTone(const CashBankBookRow &row)
{
    const QString t = row.transactionType.trimmed().toLower();
    // Payment, expense and withdraw are marked Warning. Every other type, including an empty one,
    // is marked Accent.
    return t == u"payment" || t == u"expense" || t == u"withdraw" ? Tone::Warning : Tone::Accent;
}

FinanceMovement CashBankLedgerScreenState::movementOf(const CashBankBookRow &r)
{
    FinanceMovement m;
    m.title = r.accountName.isEmpty() ? r.title : r.accountName;
    m.date = r.date;
    m.kind = r.transactionType;
    // The card shows a magnitude only, and the tone carries the direction. The first nonzero of
    // net, in and out is used. For example, net -40 gives 40, and net 0, in 0, out 250 gives 250.
    m.amount =
        r.netAmount != 0 ? std::abs(r.netAmount) : (r.amountIn != 0 ? std::abs(r.amountIn) : std::abs(r.amountOut));
    m.balance = r.runningBalance;
    m.reference = r.referenceNo;
    m.detail = r.partyName.isEmpty() ? r.title : r.partyName;
    m.narration = r.narration;
    m.tone = transactionTone(r);
    m.showChevron = true;
    return m;
}

QString CashBankLedgerScreenState::accessibleText(const CashBankBookRow &r)
{
    // The parts are read in a fixed order (date, account, type, party/reference, in, out, balance)
    // and joined with ", ". Empty parts stay in as empty slots.
    return QStringList{ReportText::displayDate(r.date),
                       r.accountName,
                       r.transactionType,
                       partyRef(r),
                       QStringLiteral("In ") + AppFormatters::currency(r.amountIn),
                       QStringLiteral("Out ") + AppFormatters::currency(r.amountOut),
                       QStringLiteral("Balance ") + AppFormatters::currency(r.runningBalance)}
        .join(QStringLiteral(", "));
}
