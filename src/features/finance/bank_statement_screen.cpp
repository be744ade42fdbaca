/*
 * Builds the bank statement screen and keeps it in step with BankStatementScreenState. The
 * constructor lays out the frame, hero, filter panel with bank and entry-type combos, refresh bar,
 * alert strip and paged row list, and routes every user action to the state. Every state change
 * then calls showState, which repaints all parts from the state alone. updateLayoutMode switches
 * the rows between cards and a table at tableWidth. Row activation opens a detail sheet, and
 * exports run through runBookExport.
 */
#include "features/finance/bank_statement_screen.h"

#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/finance/bank_statement_columns.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/book_export_button.h"
#include "features/finance/book_row_delegate.h"
#include "features/finance/books_filter_panel.h"
#include "core/reports/export_run.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/finance_movement_card.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/report_band.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/reports/report_state_stack.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/theme_role.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Puts a row into card form. The amount is the credit when it is above zero, otherwise the debit,
// and the tone follows the same test; for example, credit 0 and debit 300 gives an amount of 300
// in warning tone.
FinanceMovement movementOf(const BankStatementRow &r)
{
    FinanceMovement m;
    m.title = r.entryType.isEmpty() ? QStringLiteral("Bank Entry") : r.entryType;
    m.date = r.date;
    m.kind = r.entryType;
    m.amount = r.credit > 0 ? r.credit : r.debit;
    m.balance = r.balance;
    m.reference = r.referenceNo;
    m.detail = ReportText::joinNonBlank({r.partyName, r.mode, r.branchName}, QStringLiteral(" • "));
    m.narration = r.narration;
    m.tone = r.credit > 0 ? Tone::Success : Tone::Warning;
    m.showChevron = true;
    return m;
}

} // namespace

// Gives BookRowDelegate the shared column list and the card conversion from movementOf; the base
// class does the painting.
class BankStatementDelegate : public BookRowDelegate<BankStatementRow>
{
public:
    explicit BankStatementDelegate(QObject *parent)
        : BookRowDelegate(bankStatementColumns(), parent)
    {}

protected:
    FinanceMovement movement(const BankStatementRow &row) const override { return movementOf(row); }
};

// Members initialise in declaration order: m_state first, parented to this screen, then the
// platform and the exporter.
BankStatementScreen::BankStatementScreen(PosApi api, Session session, Platform platform,
                                         BankStatementScreenState::Clock clock, PreferenceStore *store, QWidget *parent)
    : QWidget(parent),
      m_state(new BankStatementScreenState(std::move(api), std::move(session), std::move(clock), store, this)),
      m_platform(platform),
      m_exporter(this, platform.pdfPrint, platform.share)
{
    m_frame = newBookFrame(this, QStringLiteral("bankStatementScreen"), tr("Bank Statement"),
                           QStringLiteral("statementLoading"));
    m_export = m_frame.scaffold->offerExports(bookExports());
    connect(m_frame.scaffold, &ReportScaffold::exportRequested, this, [this](const QString &v) { exportAs(v); });
    QToolButton *refresh = m_frame.bar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    // Refresh reloads with the current filters; load also saves them as the workspace.
    connect(refresh, &QToolButton::clicked, this, [this] { m_state->load(); });
    // F5 and a pull past the list's top.
    connect(m_frame.scaffold, &ReportScaffold::reloadRequested, this, [this] { m_state->load(); });
    // The error view's retry action calls the same load as Refresh.
    m_error = newBookErrorView(m_frame.scaffold, [this] { m_state->load(); });

    // The header, filters and alerts scroll away over the painted, paged rows.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("statementPage"));
    ThemeRole::set(page, QStringLiteral("canvas"));
    auto *pcol = new QVBoxLayout(page);
    pcol->setContentsMargins(14, 14, 14, 6);
    pcol->setSpacing(12);
    pcol->addWidget(buildHero());

    m_panel = new BooksFilterPanel(tr("Search type / party / narration / reference"), page);
    // Search and date changes go straight to the state; picking a date range opens the period
    // dialog through pickDateRange.
    connectBookFilters(m_panel, m_state, [this] { pickDateRange(); });
    m_bankBox = newBookCombo(tr("Bank Account"), 280);
    // QComboBox::activated fires only on a user choice, not on the programmatic rebuilds in
    // showState. Each item's data holds the bank id.
    connect(m_bankBox, &QComboBox::activated, this,
            [this](int i) { m_state->setBankId(m_bankBox->itemData(i).toLongLong()); });
    m_panel->addControl(m_bankBox);
    m_typeBox = newBookCombo(tr("Entry Type"), 190);
    connect(m_typeBox, &QComboBox::activated, this,
            [this](int i) { m_state->setEntryType(m_typeBox->itemData(i).toString()); });
    m_panel->addControl(m_typeBox);
    pcol->addWidget(m_panel);

    m_refreshing = new QProgressBar(page);
    m_refreshing->setObjectName(QStringLiteral("refreshingBar"));
    m_refreshing->setAccessibleDescription(tr("refreshing"));
    // A range of 0 to 0 turns the bar into a busy indicator with no fixed value.
    m_refreshing->setRange(0, 0);
    m_refreshing->setFixedHeight(2);
    m_refreshing->setTextVisible(false);
    pcol->addWidget(m_refreshing);

    m_alerts = newBookAlertStrip(page);
    pcol->addWidget(m_alerts.host);

    // When the list scrolls to within nearEndPixels of its end, it asks the report for the next
    // page.
    m_rows = newBookRows<BankStatementDelegate>(m_frame.scaffold, page, m_state->visibleModel(), bankStatementColumns(),
                                                QStringLiteral("statementTableHeader"), QStringLiteral("statementRows"),
                                                tr("Statement rows"), nearEndPixels,
                                                [this] { m_state->report()->loadMore(); });
    connect(m_rows.list, &ReportListView::rowActivated, this,
            [this](int row, const QString &) { showRowDetails(row); });
    m_empty = newBookEmptyView(m_frame.scaffold, tr("No bank rows found"), [this] { m_state->load(); });

    // From here on, every state change repaints the screen through showState.
    showBookChanges(this, m_state, [this] { showState(); });
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });
    // Sets the layout mode and paints the empty state before any data arrives.
    // restoreFiltersAndLoad then runs without being awaited, so the constructor returns before the
    // first page comes back.
    updateLayoutMode();
    showState();
    m_state->restoreFiltersAndLoad();
}

BankStatementScreen::~BankStatementScreen()
{
    // Cancels any search still pending in the panel, so it cannot reach the state while the screen
    // is being torn down.
    m_panel->cancelPendingSearch();
}

QWidget *BankStatementScreen::buildHero()
{
    const BookHero banner = newBookHero(QStringLiteral("statementHero"));
    QFrame *hero = banner.frame;
    // Its texts beside its figures on a desktop window.
    auto *col = new ReportBandLayout(nullptr, 1, 8);
    banner.column->addLayout(col);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    col->addLayout(texts, 2);
    m_heroTitle = new PlainLabel(hero);
    m_heroTitle->setObjectName(QStringLiteral("heroTitle"));
    m_heroTitle->setAccessibleDescription(tr("account"));
    m_heroTitle->setWordWrap(true);
    ThemeRole::set(m_heroTitle, QStringLiteral("figure"));
    texts->addWidget(m_heroTitle);
    m_heroLine = new PlainLabel(hero);
    m_heroLine->setObjectName(QStringLiteral("heroLine"));
    m_heroLine->setAccessibleDescription(tr("account details"));
    ThemeRole::set(m_heroLine, QStringLiteral("heroCaption"));
    texts->addWidget(m_heroLine);
    auto *row = new FlowLayout(nullptr, 10, 10);
    // Each call appends its value label to m_heroValues. This order must match the values array in
    // showState (opening, credit, debit, closing).
    for (const QString &name : {tr("Opening"), tr("Credit"), tr("Debit"), tr("Closing")})
        row->addWidget(newBookHeroStat(hero, name, QString(), 15, 150, m_heroValues));
    col->addLayout(row, 3);
    return hero;
}

QWidget *BankStatementScreen::shownBody() const
{
    return m_frame.scaffold->stateStack()->current();
}

ReportScrollPage *BankStatementScreen::page() const
{
    return m_frame.scaffold->page();
}

QString BankStatementScreen::titleText() const
{
    return m_frame.bar->title();
}

QString BankStatementScreen::heroLine() const
{
    return m_heroLine->text();
}

bool BankStatementScreen::showsTable() const
{
    return m_rows.delegate->isTable();
}

void BankStatementScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayoutMode();
}

// At 899 pixels wide the rows are cards, and at 900 they are a table. The list re-lays its items
// only when the mode actually flips. The table header shows only in table mode and only when rows
// are visible.
void BankStatementScreen::updateLayoutMode()
{
    const bool table = width() >= tableWidth;
    if (table != m_rows.delegate->isTable()) {
        m_rows.delegate->setTable(table);
        m_rows.list->doItemsLayout();
    }
    m_rows.header->setVisible(table && m_state->visibleModel()->rowCount() > 0);
}

void BankStatementScreen::showState()
{
    const BankStatementScreenState &s = *m_state;
    showBookState(m_frame.scaffold, m_error, s.report()->isLoading(), s.report()->error());
    m_export->setBusy(s.isExporting());
    m_frame.bar->setTitle(s.title());
    // Stays null until the first reply, so the hero figures show zero before any load.
    const BankStatementResponse *r = s.report()->reply() ? &*s.report()->reply() : nullptr;
    m_heroTitle->setText(s.title());
    m_heroLine->setText(s.heroLine());
    const double values[] = {r ? r->openingBalance : 0, r ? r->totalCredit : 0, r ? r->totalDebit : 0,
                             r ? r->closingBalance : 0};
    for (int i = 0; i < m_heroValues.size(); ++i)
        m_heroValues[i]->setText(AppFormatters::currency(values[i]));
    // Rebuilt chips re-lay the page, and with it every row of the list: only on a change.
    const QList<BookChip> chips = s.workspaceChips();
    QStringList chipTexts;
    for (const BookChip &c : chips)
        chipTexts << c.text;
    if (chipTexts != m_panel->statusTexts())
        m_panel->setStatusChips(chips);
    m_panel->setPeriodText(s.periodText());
    {
        // The blocker keeps clear and addItem from emitting change signals while the combo is
        // rebuilt from the reply's accounts. Each item is labelled with its account name, or the
        // bank name when the account name is empty. With no bank chosen, index -1 leaves the box
        // blank.
        const QSignalBlocker block(m_bankBox);
        m_bankBox->clear();
        if (r)
            for (const BankStatementBankSummary &b : r->banks)
                m_bankBox->addItem(b.accountName.isEmpty() ? b.bankName : b.accountName, b.bankId);
        m_bankBox->setCurrentIndex(s.bankId() ? m_bankBox->findData(QVariant(*s.bankId())) : -1);
    }
    {
        const QSignalBlocker block(m_typeBox);
        m_typeBox->clear();
        const QStringList types = s.entryTypes();
        for (const QString &t : types)
            m_typeBox->addItem(t == u"all" ? tr("All types") : t, t);
        // If the chosen type is not among the loaded rows, findData returns -1. qMax then falls
        // back to index 0, which is always "all" from entryTypesOf.
        m_typeBox->setCurrentIndex(qMax(0, m_typeBox->findData(s.entryType())));
    }
    m_refreshing->setVisible(s.report()->isRefreshing());
    m_rows.list->setLoadingMore(s.report()->isLoadingMore());
    m_frame.scaffold->setEmpty(s.visibleModel()->rowCount() == 0);
    const QList<BookAlert> alerts = s.alerts();
    // Compares with the alerts already shown, so an unchanged set does not rebuild the alert
    // cards.
    if (alerts != m_shownAlerts) {
        m_shownAlerts = alerts;
        m_alerts.fill(alerts);
    }
    // Runs last because the visible row count may have changed, and that decides whether the table
    // header shows.
    updateLayoutMode();
}

QStringList BankStatementScreen::alertTitles() const
{
    return m_alerts.titles();
}

QCoro::Task<> BankStatementScreen::pickDateRange()
{
    return pickBookPeriodFor(this, m_state);
}

// Tells the user when an export is already running. beginExport also returns nothing before the
// first reply, so no export starts without loaded data.
QCoro::Task<> BankStatementScreen::exportAs(QString kind)
{
    if (m_state->isExporting()) {
        ReportExporter::sayRunning(this);
        co_return;
    }
    if (const std::optional<BankStatementExport> what = m_state->beginExport())
        co_await runBookExport<BankStatementRow>(m_exporter, m_state, kind, what->fileName(), *what,
                                                 &BankStatementScreenState::csv, &BankStatementScreenState::pdf);
}

QCoro::Task<> BankStatementScreen::showRowDetails(int visibleRow)
{
    // Out-of-range indexes are ignored. The row is copied into r, so the sheet keeps its values
    // even if the model changes while the sheet is open.
    if (visibleRow < 0 || visibleRow >= m_state->visibleModel()->rowCount())
        co_return;
    const BankStatementRow r = m_state->visibleModel()->at(visibleRow);
    auto *sheet = new ReportSheet(r.entryType.isEmpty() ? tr("Bank Entry") : r.entryType);
    // Caps the sheet's height at 92 percent, by the factor its name gives.
    sheet->setMaxHeightFactor(0.92);
    auto *body = new QWidget(sheet);
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 4, 16, 16);
    auto *date = new PlainLabel(ReportText::stamp(r.date), body);
    ThemeRole::set(date, QStringLiteral("body"));
    ThemeRole::setTone(date, Tone::Muted);
    col->addWidget(date);
    auto *amounts = new QHBoxLayout;
    const auto amountBox = [body, amounts](const QString &label, double amount, Tone tone) {
        auto *box = new PlainLabel(label + QStringLiteral("\n") + AppFormatters::currency(amount), body);
        box->setObjectName(QStringLiteral("detailAmount"));
        box->setAccessibleDescription(label);
        ThemeRole::set(box, QStringLiteral("stat"));
        ThemeRole::setTone(box, tone);
        amounts->addWidget(box, 1);
    };
    amountBox(tr("Debit"), r.debit, Tone::Warning);
    amountBox(tr("Credit"), r.credit, Tone::Success);
    amountBox(tr("Balance"), r.balance, r.balance < 0 ? Tone::Danger : Tone::Accent);
    col->addLayout(amounts);
    const auto line = [body, col](const QString &label, const QString &value) {
        auto *h = new QHBoxLayout;
        auto *l = new PlainLabel(label, body);
        l->setFixedWidth(94);
        ThemeRole::set(l, QStringLiteral("body"));
        ThemeRole::setTone(l, Tone::Muted);
        // Blank or whitespace-only values show as "-", so every label has a value beside it.
        auto *v = new PlainLabel(value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed(), body);
        v->setWordWrap(true);
        v->setAccessibleDescription(label);
        h->addWidget(l, 0, Qt::AlignTop);
        h->addWidget(v, 1);
        col->addLayout(h);
    };
    line(tr("Type"), r.entryType);
    line(tr("Mode"), r.mode);
    line(tr("Party"), r.partyName);
    line(tr("Reference"), r.referenceNo);
    line(tr("Branch"), r.branchName);
    line(tr("Source"), r.sourceType);
    line(tr("Narration"), r.narration);
    sheet->bodyLayout()->addWidget(body);
    // The coroutine waits here until the sheet is closed.
    co_await sheet->exec(this);
}
