#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/book_row_delegate.h"
#include "features/finance/expense_income_screen_state.h"
#include "shared/reports/report_exporter.h"
#include "shared/reports/report_list_view.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class BookSegments;
class BookStateView;
class BooksFilterPanel;
class ExpenseIncomeDelegate;
class ExportMenuButton;
class PreferenceStore;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class ReportScaffold;
class ReportScrollPage;
class QToolButton;

// The screen at "/expense-income": the branch's expenses and incomes of a period, page by page,
// with the server's totals, smart alerts, breakdowns by category and by mode of the loaded rows,
// the filters (restored and saved per company, branch and user), the exports of every row of the
// shown filters and the editor of entries. Rows are cards below 900 logical pixels, a table above.
class ExpenseIncomeScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int tableWidth = 900;
    static constexpr int nearEndPixels = 520;

    ExpenseIncomeScreen(PosApi api, Session session, Platform platform, ExpenseIncomeScreenState::Clock clock = {},
                        PreferenceStore *store = nullptr, QWidget *parent = nullptr);
    ~ExpenseIncomeScreen() override;

    ExpenseIncomeScreenState *state() const { return m_state; }
    BooksFilterPanel *filterPanel() const { return m_panel; }
    ExportMenuButton *exportMenu() const { return m_export; }
    QToolButton *addMenuButton() const { return m_add; }
    BookSegments *typeSegments() const { return m_typeSegments; }
    QComboBox *modeBox() const { return m_modeBox; }
    ReportListView *list() const { return m_rows.list; }
    ReportScrollPage *page() const;
    BookStateView *emptyView() const { return m_empty; }
    BookStateView *errorView() const { return m_error; }
    QWidget *shownBody() const;
    QWidget *loadingView() const { return m_frame.loading; }
    bool showsTable() const;
    QStringList alertTitles() const;
    QStringList alertMessages() const;
    QStringList heroTexts() const;
    // "label | amount" per group, per card ("Top Categories", "Mode Mix").
    QStringList breakdownTexts() const;

    QCoro::Task<> exportAs(QString kind);
    QCoro::Task<> openEditor(std::optional<QString> forcedType, std::optional<ExpenseIncomeItem> row);
    QCoro::Task<> showDetails(int row);
    QCoro::Task<> deleteEntry(ExpenseIncomeItem item);
    QCoro::Task<> pickDateRange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHero();
    void showState();
    void fillAlerts();
    void fillBreakdowns();
    void updateLayoutMode();
    void showRowMenu(int row, const QPoint &at);

    ExpenseIncomeScreenState *m_state;
    Platform m_platform;
    ReportExporter m_exporter;

    ExportMenuButton *m_export = nullptr;
    QToolButton *m_add = nullptr;
    QPushButton *m_newEntry = nullptr;
    BookFrame m_frame; // app bar, scaffold and first-load view
    BookStateView *m_error = nullptr;
    QWidget *m_fab = nullptr;
    // The page (not the first load's ring or its error) is shown: so is "New Entry".
    bool m_pageShown = false;
    QLabel *m_heroLine = nullptr;
    QList<QLabel *> m_heroValues;
    QWidget *m_heroFigures = nullptr;
    BooksFilterPanel *m_panel = nullptr;
    BookSegments *m_typeSegments = nullptr;
    QComboBox *m_modeBox = nullptr;
    QProgressBar *m_refreshing = nullptr;
    BookAlertStrip m_alerts;
    QList<BookAlert> m_shownAlerts;
    bool m_breakdownsDirty = true;
    bool m_breakdownsWide = false;
    QWidget *m_breakdownHost = nullptr;
    BookRows<ExpenseIncomeDelegate> m_rows; // table header, list and its painter
    BookStateView *m_empty = nullptr;
};
