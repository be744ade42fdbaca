#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/reports/paged_report.h"
#include "core/reports/finance_movement.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <optional>

// A voucher of the payment report as its card shows it.
FinanceMovement financeReportMovement(const PaymentReportItem &item);

// The payment report's filters and its last reply, apart from its pixels. Only the newest load's
// outcome is applied.
// What one load of the payment report asks for.
struct PaymentReportQuery
{
    QString from;
    QString to;
    QString partyType;
    QString txnType;
    QString search;
};

using PaymentReportPages = PagedReport<PaymentReportQuery, PaymentReportResponse, PaymentReportItem>;

class FinanceReportScreenState : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;

    FinanceReportScreenState(PosApi api, Session session, QDateTime now = QDateTime::currentDateTime(),
                             QObject *parent = nullptr);

    const PosApi &api() const { return m_api; }
    const Session &session() const { return m_session; }
    QDate fromDate() const { return m_from; }
    QDate toDate() const { return m_to; }
    const QString &txnType() const { return m_txnType; }
    const QString &partyType() const { return m_partyType; }
    // A reload shows the loader again, the last reply staying behind it; a refresh in place (the
    // books changed while the screen was out of sight) leaves it in view.
    bool isLoading() const { return m_report->isReloadingAnew(); }
    // The paging of the vouchers: error, reply, model.
    PaymentReportPages *report() const { return m_report; }

    void setFrom(const QDate &day) { m_from = day; }
    void setTo(const QDate &day) { m_to = day; }
    void setTxnType(const QString &value) { m_txnType = value; }
    void setPartyType(const QString &value) { m_partyType = value; }
    void setSearch(const QString &value) { m_search = value; }

    QCoro::Task<> load();

signals:
    void changed();

private:
    PosApi m_api;
    Session m_session;
    QDate m_from;
    QDate m_to;
    QString m_txnType = QStringLiteral("all");
    QString m_partyType = QStringLiteral("all");
    QString m_search;
    // One page of up to kPageSize vouchers.
    PaymentReportPages *m_report;
};
