#pragma once

#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/session.h"
#include "core/reports/finance_movement.h"
#include "core/reports/paged_report.h"
#include "core/reports/report_row_filter.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <algorithm>
#include <optional>

using CashBankLedgerModel = ReportRowFilter<CashBankBookRow>;

// The book's selection the ledger lists; it never changes while the ledger is shown.
struct CashBankLedgerArgs
{
    QDate from;
    QDate to;
    QString scope = QStringLiteral("all");
    QString type = QStringLiteral("all"); // applied to the loaded rows only
    QString search; // trimmed
    std::optional<qint64> bankId;
};

using CashBankLedgerReport = PagedReport<CashBankLedgerArgs, CashBankBookResponse, CashBankBookRow>;

// The ledger's rows and paging, without pixels. Pages of 50 are appended as the list nears its
// end; the type filter runs on the loaded rows. A reload drops the replies of every load started
// before it, and a page without rows ends the paging (the server's total may count rows it does
// not list).
class CashBankLedgerScreenState : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 pageSize = 50;

    CashBankLedgerScreenState(PosApi api, Session session, CashBankLedgerArgs args, QObject *parent = nullptr);

    QCoro::Task<> load();
    // Deletes the bank entry behind the row; raises the request's error.
    QCoro::Task<> deleteBankTransfer(CashBankBookRow row);

    const CashBankLedgerArgs &args() const { return m_args; }
    // The paging of the rows: loading flags, rows, model, reply, error.
    CashBankLedgerReport *report() const { return m_report; }
    // The loaded rows of the args' type.
    CashBankLedgerModel *visibleModel() const { return m_visible; }
    qint64 page() const { return std::max<qint64>(1, m_report->page()); }
    const PosApi &api() const { return m_api; }
    const Session &session() const { return m_session; }

    QString title() const;
    QString subtitle() const;
    // The other row of the same bank entry (a transfer's other bank, a deposit's cash side)
    // among the loaded rows, if loaded.
    std::optional<CashBankBookRow> otherRowOf(const CashBankBookRow &row) const;

    static bool canOpenVoucher(const CashBankBookRow &row);
    static bool isBankTransferRow(const CashBankBookRow &row);
    static Tone transactionTone(const CashBankBookRow &row);
    static FinanceMovement movementOf(const CashBankBookRow &row);
    static QString accessibleText(const CashBankBookRow &row);

signals:
    void changed();
    // A further page failed; the rows stay.
    void pageFailed(const QString &text);

private:
    PosApi m_api;
    Session m_session;
    CashBankLedgerArgs m_args;
    CashBankLedgerReport *m_report;
    CashBankLedgerModel *m_visible;
};
