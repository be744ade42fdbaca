#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "features/finance/bank_statement_screen_state.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/book_row_delegate.h"
#include "shared/reports/report_exporter.h"
#include "shared/reports/report_list_view.h"

#include <QCoroTask>
#include <QWidget>

class AppBar;
class BankStatementDelegate;
class BookStateView;
class BooksFilterPanel;
class ExportMenuButton;
class PreferenceStore;
class QComboBox;
class QLabel;
class QProgressBar;
class ReportScaffold;
class ReportScrollPage;

// The screen at "/bank-statement": one bank account's movements over a period as the server
// computes them (running balance, totals, the accounts to switch to), paged near the end of the
// list, narrowed by entry type on the loaded rows, with alerts, row details and the exports of
// every row. Rows are cards below 900 logical pixels, a table above.
class BankStatementScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int tableWidth = 900;
    static constexpr int nearEndPixels = 520;

    BankStatementScreen(PosApi api, Session session, Platform platform, BankStatementScreenState::Clock clock = {},
                        PreferenceStore *store = nullptr, QWidget *parent = nullptr);
    ~BankStatementScreen() override;

    BankStatementScreenState *state() const { return m_state; }
    BooksFilterPanel *filterPanel() const { return m_panel; }
    ExportMenuButton *exportMenu() const { return m_export; }
    QComboBox *bankBox() const { return m_bankBox; }
    QComboBox *typeBox() const { return m_typeBox; }
    ReportListView *list() const { return m_rows.list; }
    ReportScrollPage *page() const;
    BookStateView *emptyView() const { return m_empty; }
    BookStateView *errorView() const { return m_error; }
    QWidget *shownBody() const;
    QWidget *loadingView() const { return m_frame.loading; }
    QString titleText() const;
    QString heroLine() const;
    bool showsTable() const;
    QStringList alertTitles() const;

    QCoro::Task<> exportAs(QString kind);
    QCoro::Task<> showRowDetails(int visibleRow);
    QCoro::Task<> pickDateRange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHero();
    void showState();
    void updateLayoutMode();

    BankStatementScreenState *m_state;
    Platform m_platform;
    ReportExporter m_exporter;

    BookFrame m_frame; // app bar, scaffold and first-load view
    ExportMenuButton *m_export = nullptr;
    BookStateView *m_error = nullptr;
    QLabel *m_heroTitle = nullptr;
    QLabel *m_heroLine = nullptr;
    QList<QLabel *> m_heroValues;
    BooksFilterPanel *m_panel = nullptr;
    QComboBox *m_bankBox = nullptr;
    QComboBox *m_typeBox = nullptr;
    QProgressBar *m_refreshing = nullptr;
    BookAlertStrip m_alerts;
    QList<BookAlert> m_shownAlerts;
    BookRows<BankStatementDelegate> m_rows; // table header, list and its painter
    BookStateView *m_empty = nullptr;
};
