#pragma once

#include "core/api/pos_api.h"
#include "core/base/money.h"
#include "core/models/session.h"
#include "core/reports/paged_report.h"
#include "core/theme/tone.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// One warning of the hub.
struct FinanceAlert
{
    QString icon;
    QString title;
    QString message;
    Tone tone = Tone::None;
};

// The hub's figures of the day, apart from its pixels. Each load asks for today's payment report
// (and, with the "accounting" permission, the accounting overview) and applies both together;
// only the newest load's outcome is applied.
class FinanceHomeScreenState : public QObject
{
    Q_OBJECT
public:
    FinanceHomeScreenState(PosApi api, Session session, QObject *parent = nullptr);

    const PosApi &api() const { return m_api; }
    const Session &session() const { return m_session; }
    bool isLoading() const { return m_day->isLoading() || m_day->isRefreshing(); }
    // A load runs that is not a refresh in place after the books changed: the figures shown go
    // under the loading view until it ends.
    bool isLoadingAnew() const { return m_day->isReloadingAnew(); }
    // The paging of the day's movements, for a screen that loads them again when the books change.
    PagedReportBase *dayReport() const { return m_day; }
    // Why the newest load failed: its request, or a sum of its figures beyond what Money counts.
    const std::optional<QString> &error() const { return m_day->error(); }
    const std::optional<PaymentReportResponse> &report() const { return m_report; }
    const std::optional<AccountingOverviewResponse> &overview() const { return m_overview; }

    bool showAdvancedActions() const;
    double todayIn() const;
    double todayOut() const;
    double netFlow() const;
    double cashClosing() const;
    double bankClosing() const;
    QList<FinanceAlert> alerts() const;
    // The first six vouchers of the day, in the server's order.
    QList<PaymentReportItem> recent() const;

    // today: the day asked for (the clock's, unless a test gives one).
    QCoro::Task<> load(QDate today = QDate::currentDate());

signals:
    void changed();

private:
    PosApi m_api;
    Session m_session;
    // Today's movements and (for those who see it) today's overview, asked and applied together.
    struct Day
    {
        PaymentReportResponse report;
        std::optional<AccountingOverviewResponse> overview;
    };
    PagedReport<QDate, Day, PaymentReportItem> *m_day;
    std::optional<PaymentReportResponse> m_report;
    std::optional<AccountingOverviewResponse> m_overview;
    // The sums of the day applied, made once as it comes: one beyond what Money counts fails the
    // load in words (AmountRangeError) rather than a paint.
    struct Figures
    {
        Money todayIn;
        Money netFlow;
        Money cashClosing;
        Money bankClosing;
    };
    Figures m_figures;
    static Figures figuresOf(const Day &day);
};
