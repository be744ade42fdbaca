/*
 * Keeps the finance hub's figures for one day. A PagedReport fetches today's payment report and,
 * for users with the accounting permission, the accounting overview, both in one fetch. Its page
 * callback stores both responses along with Money sums that figuresOf computes once per load. The
 * getters read those stored values and return zero while the matching response is absent, and
 * alerts() builds its warnings from the same figures. load() only forwards to the report's reload,
 * and the report's changed signal is re-emitted as this object's changed.
 */
#include "features/finance/finance_home_screen_state.h"

#include "core/base/money.h"
#include "core/services/role_permissions.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"

FinanceHomeScreenState::FinanceHomeScreenState(PosApi api, Session session, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session)),
      m_day(new PagedReport<QDate, Day, PaymentReportItem>(
          [this](const QDate &today, qint64) -> QCoro::Task<Day> {
              // The same string is sent as both the start and the end, so the period asked for is
              // exactly that one day.
              const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
              // Both requests leave together and are applied together.
              auto reportTask = m_api.paymentReport(m_session, day, day, 10);
              // The overview task exists only with the accounting permission; otherwise
              // result.overview stays empty, so cashClosing and bankClosing read zero and no
              // negative-cash alert can appear.
              std::optional<QCoro::Task<AccountingOverviewResponse>> overviewTask;
              if (showAdvancedActions())
                  overviewTask.emplace(m_api.accountingOverview(m_session, day, day));
              Day result{co_await std::move(reportTask), std::nullopt};
              if (overviewTask)
                  result.overview = co_await std::move(*overviewTask);
              co_return result;
          },
          [](const Day &d) { return d.report.items; },
          [](const Day &, const PagedReportBase::PageFacts &) { return false; }, {}, this))
{
    // Rows are kept during a reload, so the hub's figures stay in place while a refresh runs.
    m_day->setReloadMode(PagedReportBase::Reload::KeepRows);
    m_day->onPageApplied([this](const Day &d, qint64) {
        // Sums too large to count throw here and fail the load in words, with its Retry; the
        // day before is gone by then, so no figure of it stands beside the error.
        m_report.reset();
        m_overview.reset();
        m_figures = figuresOf(d);
        // Stored only after figuresOf returned, so whenever m_report is set, m_figures holds the
        // sums of that same day.
        m_report = d.report;
        m_overview = d.overview;
    });
    // Forwards the report's changed signal, so a view listening to this object sees loading, error
    // and applied pages alike.
    connect(m_day, &PagedReportBase::changed, this, &FinanceHomeScreenState::changed);
}

bool FinanceHomeScreenState::showAdvancedActions() const
{
    // Read on every call, including inside the fetch, so the permission is checked afresh at each
    // load.
    return RolePermissions::fromSession(m_session).accounting;
}

FinanceHomeScreenState::Figures FinanceHomeScreenState::figuresOf(const Day &d)
{
    Figures f;
    // The server sends refunds as a negative sum, so receipts plus refunds is the net inflow.
    f.todayIn = Money::fromRupees(d.report.totalReceipt) + Money::fromRupees(d.report.totalRefund);
    // Example: receipts 1000, refunds -200 and payments 300 give todayIn 800 and netFlow 500.
    f.netFlow = f.todayIn - Money::fromRupees(d.report.totalPayment);
    if (d.overview) {
        for (const AccountingAccountBalance &a : d.overview->cashBanks)
            (a.isCash() ? f.cashClosing : f.bankClosing) += Money::fromRupees(a.closingBalance);
    }
    return f;
}

double FinanceHomeScreenState::todayIn() const
{
    return m_report ? m_figures.todayIn.rupees() : 0.0;
}

double FinanceHomeScreenState::todayOut() const
{
    // Unlike todayIn, this reads the server's raw double without going through Money.
    return m_report ? m_report->totalPayment : 0.0;
}

double FinanceHomeScreenState::netFlow() const
{
    return m_report ? m_figures.netFlow.rupees() : 0.0;
}

double FinanceHomeScreenState::cashClosing() const
{
    return m_overview ? m_figures.cashClosing.rupees() : 0.0;
}

double FinanceHomeScreenState::bankClosing() const
{
    return m_overview ? m_figures.bankClosing.rupees() : 0.0;
}

QList<FinanceAlert> FinanceHomeScreenState::alerts() const
{
    QList<FinanceAlert> out;
    // This alert needs the overview, because cashClosing only comes from it.
    if (m_overview && m_figures.cashClosing.isNegative())
        out.append({QStringLiteral("warning"), QStringLiteral("Negative cash balance"),
                    QStringLiteral("Cash closing is ") + AppFormatters::currency(cashClosing()) + u'.', Tone::Danger});
    const Money in = m_report ? m_figures.todayIn : Money();
    const Money outflow = Money::fromRupees(todayOut());
    // Both above 0 here, so the one less the other stays within the range.
    if (outflow > in && in > Money())
        out.append({QStringLiteral("trending_down"), QStringLiteral("Outflow higher today"),
                    QStringLiteral("Out exceeds in by ") + AppFormatters::currency((outflow - in).rupees()) + u'.',
                    Tone::Warning});
    // This alert also shows before the first load and after a failed one, since m_report is empty
    // then, and it can appear together with the other two.
    if (!m_report || m_report->totalCount == 0)
        out.append({QStringLiteral("info"), QStringLiteral("No finance movement today"),
                    QStringLiteral("Start with receipt, payment or cash collection."), Tone::Muted});
    return out;
}

QList<PaymentReportItem> FinanceHomeScreenState::recent() const
{
    // mid returns fewer than six items when the day has fewer.
    return m_report ? m_report->items.mid(0, 6) : QList<PaymentReportItem>();
}

QCoro::Task<> FinanceHomeScreenState::load(QDate today)
{
    return m_day->reload(today);
}
