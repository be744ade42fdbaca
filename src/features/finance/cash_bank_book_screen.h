#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/cash_bank_book_screen_state.h"
#include "shared/reports/report_exporter.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class BookStateView;
class BooksFilterBar;
class BooksFilterPanel;
class BookSegments;
class ExportMenuButton;
class FlowLayout;
class PreferenceStore;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

// The screen at "/cash-bank": for a period, the cash and bank position of the branch as the
// server computes it (totals, one card per account, smart alerts on cash), the filters that
// shape it (restored and saved per company, branch and user), a launcher of the account ledger,
// the exports of every row and the add menu of bank entries. With the route's `entry` it opens
// the bank entry editor once, after the first good load.
class CashBankBookScreen : public QWidget
{
    Q_OBJECT
public:
    CashBankBookScreen(PosApi api, Session session, std::optional<QString> entry, Platform platform,
                       CashBankBookScreenState::Clock clock = {}, PreferenceStore *store = nullptr,
                       QWidget *parent = nullptr);
    ~CashBankBookScreen() override;

    CashBankBookScreenState *state() const { return m_state; }
    BooksFilterPanel *filterPanel() const { return m_panel; }
    BooksFilterBar *filterBar() const { return m_bar; }
    ExportMenuButton *exportMenu() const { return m_body.exportMenu; }
    QToolButton *addMenuButton() const { return m_add; }
    QMenu *addMenu() const { return m_addMenu; }
    QComboBox *bankBox() const { return m_bankBox; }
    QComboBox *typeBox() const { return m_typeBox; }
    BookSegments *scopeSegments() const { return m_scopeSegments; }
    QWidget *shownBody() const;
    QWidget *loadingView() const { return m_body.loading; }
    BookStateView *errorView() const { return m_body.error; }
    QLabel *heroTitle() const { return m_heroTitle; }
    QLabel *heroSubtitle() const { return m_heroSubtitle; }
    QStringList alertTitles() const;
    QStringList accountCardTitles() const;

    void setFiltersOpen(bool open);

    // The export menu's entries: "print", "pdf" or "csv".
    QCoro::Task<> exportAs(QString kind);
    QCoro::Task<> openBankTransferEditor(QString entry);
    QCoro::Task<> pickDateRange();
    void openLedgerScreen();

private:
    QWidget *buildContent();
    QWidget *buildHero();
    QWidget *buildLauncher();
    void showState();
    void fillAccounts();
    void fillAlerts();
    void fillBankBox();

    CashBankBookScreenState *m_state;
    Platform m_platform;
    ReportExporter m_exporter;
    bool m_filtersOpen = false;

    QToolButton *m_add = nullptr;
    QMenu *m_addMenu = nullptr;
    BookBody m_body; // first load, error and content views, and the export menu
    QLabel *m_heroTitle = nullptr;
    QLabel *m_heroSubtitle = nullptr;
    QLabel *m_heroCount = nullptr;
    QList<QLabel *> m_heroValues;
    BooksFilterBar *m_bar = nullptr;
    BooksFilterPanel *m_panel = nullptr;
    BookSegments *m_scopeSegments = nullptr;
    QComboBox *m_bankBox = nullptr;
    QComboBox *m_typeBox = nullptr;
    QProgressBar *m_refreshing = nullptr;
    QLabel *m_accountsCount = nullptr;
    QWidget *m_accountsHost = nullptr;
    FlowLayout *m_accounts = nullptr;
    BookAlertStrip m_alerts;
    QLabel *m_launcherCount = nullptr;
};
