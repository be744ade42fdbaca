#pragma once

#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "core/reports/paged_report.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/book_row_delegate.h"
#include "shared/reports/finance_movement_card.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_row_filter.h"

#include <QCoroTask>
#include <QDate>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <optional>

class BookStateView;
class QLabel;
class QMenu;
class QToolButton;
class ReportScaffold;
class ReportScrollPage;

using CashBankLedgerModel = ReportRowFilter<CashBankBookRow>;

// The book's selection the ledger lists; it never changes while the ledger is shown.
struct CashBankLedgerArgs
{
    QDate from;
    QDate to;
    QString scope = QStringLiteral("all");
    QString type = QStringLiteral("all");   // applied to the loaded rows only
    QString search;                         // trimmed
    std::optional<qint64> bankId;
};

using CashBankLedgerReport = PagedReport<CashBankLedgerArgs, CashBankBookResponse, CashBankBookRow>;

// The ledger's rows and paging, without pixels. Pages of 50 are appended as the list nears its
// end; the type filter runs on the loaded rows. A reload drops the replies of every load started
// before it, and a page without rows ends the paging (the server's total may count rows it does
// not list).
class CashBankLedgerState : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 pageSize = 50;

    CashBankLedgerState(PosApi api, Session session, CashBankLedgerArgs args, QObject *parent = nullptr);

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
    static QColor transactionColor(const CashBankBookRow &row);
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

// Draws a ledger row as a table row (wide layout) or as a movement card.
class CashBankLedgerDelegate : public BookRowDelegate<CashBankBookRow>
{
public:
    explicit CashBankLedgerDelegate(QObject *parent = nullptr);

protected:
    FinanceMovement movement(const CashBankBookRow &row) const override;
};

// The ledger page the book opens: every movement of the book's selection, page by page, as a
// table from 900 logical pixels of width and as cards below. A row opens its details, from which
// a cash receipt or payment opens as a voucher and a bank entry can be edited or deleted.
class CashBankLedgerScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int tableWidth = 900;
    static constexpr int nearEndPixels = 520;

    CashBankLedgerScreen(PosApi api, Session session, CashBankLedgerArgs args, Platform platform,
                         QWidget *parent = nullptr);

    CashBankLedgerState *state() const { return m_state; }
    ReportListView *list() const { return m_rows.list; }
    ReportScrollPage *page() const;
    bool showsTable() const;
    QWidget *shownBody() const;
    QLabel *subtitleLabel() const { return m_subtitle; }
    QToolButton *addMenuButton() const { return m_add; }
    QMenu *addMenu() const { return m_addMenu; }
    BookStateView *emptyView() const { return m_empty; }

    // The details sheet of a visible row; completes when it closes (and what it started ends).
    QCoro::Task<> showRowDetails(int visibleRow);
    QCoro::Task<> openBankTransferEditor(std::optional<CashBankBookRow> row, std::optional<QString> type);
    QCoro::Task<> deleteBankTransfer(CashBankBookRow row);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showState();
    void updateLayoutMode();

    CashBankLedgerState *m_state;
    Platform m_platform;
    QToolButton *m_add = nullptr;
    QMenu *m_addMenu = nullptr;
    BookFrame m_frame;   // app bar, scaffold and first-load view
    BookStateView *m_error = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    BookRows<CashBankLedgerDelegate> m_rows;   // table header, list and its painter
    BookStateView *m_empty = nullptr;
};
