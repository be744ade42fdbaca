#pragma once

#include "core/api/pos_api.h"
#include "core/models/cash_bank_models.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "core/reports/paged_report.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/book_row_delegate.h"
#include "features/finance/cash_bank_ledger_screen_state.h"
#include "shared/reports/finance_movement_card.h"
#include "shared/reports/report_list_view.h"
#include "core/reports/report_row_filter.h"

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

    CashBankLedgerScreenState *state() const { return m_state; }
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

    CashBankLedgerScreenState *m_state;
    Platform m_platform;
    QToolButton *m_add = nullptr;
    QMenu *m_addMenu = nullptr;
    BookFrame m_frame; // app bar, scaffold and first-load view
    BookStateView *m_error = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    BookRows<CashBankLedgerDelegate> m_rows; // table header, list and its painter
    BookStateView *m_empty = nullptr;
};
