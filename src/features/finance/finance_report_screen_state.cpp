/*
 * Maps payment report items to FinanceMovement cards and holds the report screen's filters: the
 * from and to dates, party type, transaction type and search. load() packs the filters into a
 * PaymentReportQuery for PaymentReportPages, asking kPageSize items per page. The period starts on
 * the first day of the given moment's month and ends on its date.
 */
#include "features/finance/finance_report_screen_state.h"

FinanceMovement financeReportMovement(const PaymentReportItem &item)
{
    FinanceMovement m;
    // A voucher with no party name is titled by its kind label.
    m.title = item.partyName.isEmpty() ? item.kindLabel() : item.partyName;
    m.date = item.date;
    m.kind = item.kindLabel();
    m.amount = item.amount;
    // The card's balance shows the signed amount, while amount keeps the plain figure.
    m.balance = item.signedAmount;
    m.reference = item.referenceNo;
    m.detail = item.mode;
    m.narration = item.narration;
    m.showChevron = true;
    return m;
}

// ---- state ----

FinanceReportScreenState::FinanceReportScreenState(PosApi api, Session session, QDateTime now, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_from(QDate(now.date().year(), now.date().month(), 1)),
      m_to(now.date()),
      m_report(new PaymentReportPages(
          [this](const PaymentReportQuery &q, qint64) {
              return m_api.paymentReport(m_session, q.from, q.to, kPageSize, q.partyType, q.txnType, q.search);
          },
          [](const PaymentReportResponse &r) { return r.items; },
          [](const PaymentReportResponse &, const PagedReportBase::PageFacts &) { return false; },
          [](const PaymentReportItem &item) {
              const FinanceMovement m = financeReportMovement(item);
              // A row's text is the card's shown parts joined with commas, so it matches what the
              // painted card displays.
              return QStringList{m.shownTitle(), m.subtitle(), m.dateText(), m.amountText(), m.balanceText()}.join(
                  QStringLiteral(", "));
          },
          this))
{
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    connect(m_report, &PagedReportBase::changed, this, &FinanceReportScreenState::changed);
}

QCoro::Task<> FinanceReportScreenState::load()
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    // Dates are sent as yyyy-MM-dd, and the search is trimmed, so surrounding spaces do not change
    // the query.
    return m_report->reload(
        PaymentReportQuery{m_from.toString(format), m_to.toString(format), m_partyType, m_txnType, m_search.trimmed()});
}
