#pragma once

#include "core/platform/platform.h"
#include "features/ledger/party_statement_screen_state.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class AppBar;
class ChoiceChip;
class ExportMenuButton;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class ReportListView;
class ReportScaffold;
class ReportScrollPage;

namespace partystatement {
class HeroMetric;
class StatementState;
class StatementRowDelegate;
} // namespace partystatement

// The statement of one party ledger (customer, creditor or reference party) for a period, as
// the server computes it: the party's figures and its rows as a timeline, as bills or as
// payments, 30 at a time, with a search and a period. A payment row opens its voucher; the
// title bar's export menu prints or shares the whole statement as PDF or CSV.
//
// It has no location: the ledger detail sheet and the due detail sheet push it as a page:
//
//     Router::pushPageFrom(this, new PartyStatementScreen(api, session, platform, party.id,
//                                                         party.type, party.name));        // 1st of the month to now
//     Router::pushPageFrom(this, new PartyStatementScreen(api, session, platform, partyId, type,
//                                                         reply.partyName, from, to));     // the opener's period
//
// - partyId: the ledger id of the party.
// - type: the party type as the opener names it ("Customer", "Creditor", "Reference"); not sent
//   with the statement request, only handed on to the vouchers of payment rows.
// - name: the party name as the opener knows it; the title until the statement has arrived.
// - from, to: the period; when absent, the 1st of the current month at midnight up to now.
// - clock: "now" for the default period and the exports' time stamp (tests fix it).
class PartyStatementScreen : public QWidget
{
    Q_OBJECT
public:
    using Clock = PartyStatementScreenState::Clock;

    PartyStatementScreen(PosApi api, Session session, Platform platform, qint64 partyId, QString type, QString name,
                         std::optional<QDateTime> from = std::nullopt, std::optional<QDateTime> to = std::nullopt,
                         Clock clock = {}, QWidget *parent = nullptr);
    ~PartyStatementScreen() override;

    PartyStatementScreenState *state() const { return m_state; }
    AppBar *appBar() const { return m_appBar; }
    ExportMenuButton *exportMenu() const { return m_exportMenu; }
    QToolButton *refreshButton() const { return m_refresh; }
    ReportListView *list() const { return m_list; }
    ReportScrollPage *page() const;
    QLineEdit *searchField() const { return m_search; }
    QToolButton *clearButton() const { return m_clear; }
    QPushButton *periodButton() const { return m_period; }
    ChoiceChip *tabChip(const QString &tab) const;
    // The hero's box for a label ("Opening", "Bills", "Payments", "Closing" or "Advance"), or null.
    QWidget *heroMetric(const QString &label) const;
    QString heroValue(const QString &label) const;
    QColor heroColor(const QString &label) const;
    // The body's view now shown: "loading", "error", "content".
    QString bodyView() const;
    // The message of the error view or of the empty list, and the error view's retry button.
    QString messageText() const;
    QPushButton *retryButton() const;

    // The export menu's action ("print", "pdf" or "csv"); ends when the export has ended.
    QCoro::Task<> exportAs(QString value);
    // The date-range picker, then a reload when a range was chosen.
    QCoro::Task<> pickDateRange();
    // The voucher of a payment row, as a page over this one.
    void openRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTitle();
    QWidget *buildHero();
    QWidget *buildFilters();
    void refresh();

    PartyStatementScreenState *m_state;
    Platform m_platform;

    AppBar *m_appBar = nullptr;
    QLabel *m_title = nullptr;
    ExportMenuButton *m_exportMenu = nullptr;
    QToolButton *m_refresh = nullptr;
    ReportScaffold *m_scaffold = nullptr;
    partystatement::StatementState *m_errorView = nullptr;
    QLabel *m_heroName = nullptr;
    QLabel *m_heroDetails = nullptr;
    QList<partystatement::HeroMetric *> m_metrics;
    QLineEdit *m_search = nullptr;
    QToolButton *m_clear = nullptr;
    QPushButton *m_period = nullptr;
    QList<ChoiceChip *> m_chips;
    QProgressBar *m_refreshBar = nullptr;
    ReportListView *m_list = nullptr;
    partystatement::StatementRowDelegate *m_delegate = nullptr;
    partystatement::StatementState *m_emptyView = nullptr;
};
