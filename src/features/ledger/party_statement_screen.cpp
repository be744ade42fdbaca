/*
 * Shows one party's statement. It has an app bar with refresh and export actions, and a header
 * that scrolls away: a refresh bar, a hero with the party and four figures, and a filter card with
 * search, period and tabs. Below the header, the rows are one list painted as movement cards.
 * PartyStatementScreenState owns the data and the loading. Its changed signal calls refresh(),
 * which copies the state into every widget, while user actions go back to the state (load, setTab,
 * search edits, nearEnd paging). An export copies a job from the state before it awaits anything.
 * Activating a payment row opens its voucher preview.
 */
#include "features/ledger/party_statement_screen.h"
#include "core/theme/app_theme.h"

#include "nav/router.h"
#include "nav/screen_factories.h"
#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "core/models/finance_voucher_data.h"
#include "features/ledger/choice_chip.h"
#include "features/ledger/party_statement_export.h"
#include "features/ledger/period_pick.h"
#include "features/ledger/search_box.h"
#include "core/reports/export_run.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/report_band.h"
#include "shared/reports/export_menu_button.h"
#include "shared/reports/refresh_bar.h"
#include "shared/reports/report_exporter.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"
#include "shared/reports/finance_movement_card.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace partystatement {

// One figure of the hero: its label over its value as a figure, in white or in the tone given.
class HeroMetric : public QFrame
{
public:
    // role becomes the value label's accessible description, so each figure can be told apart
    // without its visible label.
    HeroMetric(const QString &role, QWidget *parent)
        : QFrame(parent),
          m_label(new PlainLabel(this)),
          m_value(new PlainLabel(this))
    {
        setObjectName(QStringLiteral("heroMetric"));
        ThemeRole::set(this, QStringLiteral("heroStat"));
        setMinimumWidth(150);
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(12, 8, 12, 8);
        col->setSpacing(2);
        ThemeRole::set(m_label, QStringLiteral("heroCaption"));
        ThemeRole::set(m_value, QStringLiteral("figure"));
        m_value->setAccessibleDescription(role);
        col->addWidget(m_label);
        col->addWidget(m_value);
    }

    // The amount is shown as currency. The tone is both applied to the label and kept, so color()
    // can report it.
    void set(const QString &label, double amount, ThemeRole::Tone tone = ThemeRole::Tone::None)
    {
        m_label->setText(label);
        m_value->setText(AppFormatters::currency(amount));
        m_tone = tone;
        ThemeRole::setTone(m_value, tone);
    }
    QString label() const { return m_label->text(); }
    QString value() const { return m_value->text(); }
    // The colour the value is drawn in on the band.
    QColor color() const
    {
        // Accent maps to the focus colour, Highlight to the highlight colour, and every other tone
        // to accentInk.
        switch (m_tone) {
        case ThemeRole::Tone::Accent:
            return AppColors::color(AppColors::focus);
        case ThemeRole::Tone::Highlight:
            return AppColors::color(AppColors::highlight);
        default:
            return AppColors::color(AppColors::accentInk);
        }
    }

private:
    QLabel *m_label;
    QLabel *m_value;
    ThemeRole::Tone m_tone = ThemeRole::Tone::None;
};

// A message in place of the list: the document icon, the text in bold and, for an error, "Retry".
class StatementState : public QWidget
{
public:
    // isEmpty picks the object name and hides Retry. The empty view therefore offers no retry, and
    // the error view always does.
    StatementState(bool isEmpty, const QString &role, QWidget *parent)
        : QWidget(parent),
          m_text(new PlainLabel(this)),
          m_retry(new QPushButton(QObject::tr("Retry"), this))
    {
        setObjectName(isEmpty ? QStringLiteral("emptyStatement") : QStringLiteral("statementError"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(12);
        col->addStretch(1);
        auto *icon = new PlainLabel(this);
        icon->setPixmap(
            Icons::pixmap(QStringLiteral("description"), 44, AppColors::color(AppColors::hint), devicePixelRatioF()));
        col->addWidget(icon, 0, Qt::AlignHCenter);
        m_text->setObjectName(QStringLiteral("message"));
        m_text->setAccessibleDescription(role);
        m_text->setWordWrap(true);
        m_text->setAlignment(Qt::AlignCenter);
        // Error text can be selected with the mouse, so it can be copied.
        m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ThemeRole::set(m_text, QStringLiteral("strong"));
        col->addWidget(m_text);
        m_retry->setObjectName(QStringLiteral("Retry"));
        m_retry->setAccessibleName(QObject::tr("Retry"));
        m_retry->setIcon(Icons::icon(QStringLiteral("refresh"), AppColors::color(AppColors::accentInk), 20));
        m_retry->setCursor(Qt::PointingHandCursor);
        m_retry->setVisible(!isEmpty);
        col->addWidget(m_retry, 0, Qt::AlignHCenter);
        col->addStretch(1);
    }

    void setMessage(const QString &text) { m_text->setText(text); }
    QString message() const { return m_text->text(); }
    QPushButton *retry() const { return m_retry; }

private:
    QLabel *m_text;
    QPushButton *m_retry;
};

// Paints the rows as movement cards; heights are cached by the list's delegate. The cards are
// titled with the party's name, which the screen hands over as the statement names it.
class StatementRowDelegate : public ReportRowDelegate<PartyStatementRow>
{
public:
    explicit StatementRowDelegate(QObject *parent)
        : ReportRowDelegate<PartyStatementRow>(parent)
    {
        // The card leaves its own gap below it.
        setRowMargins(QMargins(12, 0, 12, 0));
    }
    // Row heights depend on the font, so the cached heights are dropped.
    void setFont(const QFont &font)
    {
        m_font = font;
        clearHeights();
    }
    // True when the name changed, so that the rows must be laid out again.
    bool setPartyName(const QString &name)
    {
        // The same name keeps the cached heights and tells the caller that no relayout is needed.
        if (name == m_partyName)
            return false;
        m_partyName = name;
        clearHeights();
        return true;
    }

protected:
    int rowHeight(const PartyStatementRow &row, int width) const override
    {
        return FinanceMovementCardPainter::heightFor(movement(row), width, m_font);
    }
    // The hover look is drawn only on cards that show a chevron. Focus follows the row's
    // selection.
    void paintRow(QPainter *painter, const QRect &rect, const PartyStatementRow &row,
                  const ReportRowState &state) const override
    {
        const FinanceMovement m = movement(row);
        FinanceMovementCardPainter::paint(*painter, rect, m, m_font,
                                          {.chevron = m.showChevron,
                                           .hovered = state.hovered && m.showChevron,
                                           .focused = state.selected});
    }

private:
    // Built again on every call from the row and the current party name; nothing is stored per
    // row.
    FinanceMovement movement(const PartyStatementRow &row) const
    {
        return PartyStatementScreenState::movementFor(row, m_partyName);
    }

    QString m_partyName;
    QFont m_font;
};

} // namespace partystatement

using namespace partystatement;

// The state is created with the screen as its parent, so it is destroyed together with the screen.
PartyStatementScreen::PartyStatementScreen(PosApi api, Session session, Platform platform, qint64 partyId, QString type,
                                           QString name, std::optional<QDateTime> from, std::optional<QDateTime> to,
                                           Clock clock, QWidget *parent)
    : QWidget(parent),
      m_state(new PartyStatementScreenState(std::move(api), std::move(session), partyId, std::move(type),
                                            std::move(name), std::move(from), std::move(to), std::move(clock), this)),
      m_platform(std::move(platform))
{
    setObjectName(QStringLiteral("partyStatementScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_scaffold = new ReportScaffold(new LoadingView, {}, this);
    m_appBar = new AppBar(m_state->title(), true, this);
    m_scaffold->setAppBar(m_appBar);
    ReportExports exports = ReportExports::standard(AppColors::color(AppColors::accentDeep),
                                                    AppColors::color(AppColors::accentSoft), QStringLiteral("share"));
    exports.ring = AppColors::color(AppColors::focus);
    m_exportMenu = m_scaffold->offerExports(exports);
    m_refresh = m_appBar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    // A long party name is cut with an ellipsis rather than pushing the actions off the bar.
    if ((m_title = m_appBar->findChild<QLabel *>(QStringLiteral("appBarTitle")))) {
        m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_title->installEventFilter(this);
    }
    col->addWidget(m_scaffold, 1);
    // The error view lives in the scaffold's state stack beside the loading view and the content.
    m_errorView = new StatementState(false, QStringLiteral("error"), m_scaffold);
    m_scaffold->stateStack()->addView(m_errorView);
    // The refresh bar, hero and filters scroll away over the rows, which stay one list.
    auto *header = new QWidget(m_scaffold);
    auto *headerCol = new QVBoxLayout(header);
    headerCol->setContentsMargins(0, 0, 0, 0);
    headerCol->setSpacing(0);
    m_refreshBar = makeRefreshBar(header);
    headerCol->addWidget(m_refreshBar);
    headerCol->addWidget(buildHero());
    headerCol->addWidget(buildFilters());
    m_scaffold->setHeader(header);

    m_list = new ReportListView(m_scaffold);
    m_list->setObjectName(QStringLiteral("Statement rows"));
    m_list->setAccessibleName(tr("Statement rows"));
    m_list->viewport()->setAutoFillBackground(false);
    // The delegate gets the party name and the font before the model is attached, so the first
    // layout measures the right card titles.
    m_delegate = new StatementRowDelegate(m_list);
    m_delegate->setPartyName(m_state->partyName());
    m_delegate->setFont(m_list->font());
    m_list->setRowModel(m_state->report()->model(), m_delegate);
    // The next page is asked for while less than 420 pixels remain below the visible rows.
    m_list->setNearEndDistance(419);
    m_list->setLoadingMoreText(tr("Loading more…"));
    m_scaffold->setList(m_list);
    m_emptyView = new StatementState(true, QStringLiteral("empty statement"), m_scaffold);
    m_emptyView->setMessage(tr("No statement rows found"));
    m_scaffold->setEmptyView(m_emptyView);

    // Every change in the state goes through refresh(), the one place where the widgets are
    // synced.
    connect(m_state, &PartyStatementScreenState::changed, this, &PartyStatementScreen::refresh);
    connect(m_state, &PartyStatementScreenState::pageFailed, this,
            [this](const QString &message) { SnackBar::show(this, message, SnackBar::Error); });
    // The refresh action, Retry, a reload request and changed books all call the same load().
    connect(m_refresh, &QToolButton::clicked, m_state, [this] { m_state->load(); });
    connect(m_errorView->retry(), &QPushButton::clicked, m_state, [this] { m_state->load(); });
    connect(m_scaffold, &ReportScaffold::exportRequested, this, [this](const QString &value) { exportAs(value); });
    // The list asks the report for its next page directly; the resulting change then comes back
    // through changed.
    connect(m_list, &ReportListView::nearEnd, m_state->report(), &PartyStatementScreenState::Report::onNearEnd);
    // F5 and a pull past the list's top.
    connect(m_scaffold, &ReportScaffold::reloadRequested, m_state, [this] { m_state->load(); });
    connect(m_list, &ReportListView::rowActivated, this, [this](int row, const QString &) { openRow(row); });
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });

    // refresh() runs first, so the widgets show the starting state, and load() then starts the
    // first request.
    refresh();
    m_state->load();
}

ReportScrollPage *PartyStatementScreen::page() const
{
    return m_scaffold->page();
}

PartyStatementScreen::~PartyStatementScreen()
{
    // No reload may follow the page once it is gone.
    m_state->search()->timer()->stop();
}

// The four metrics are created in a fixed order (opening, bills, payments, closing); refresh()
// fills m_metrics by index and relies on that order.
QWidget *PartyStatementScreen::buildHero()
{
    auto *hero = new QFrame(m_scaffold);
    hero->setObjectName(QStringLiteral("statementHero"));
    ThemeRole::set(hero, QStringLiteral("heroBand"));
    ThemeRole::setTone(hero, ThemeRole::Tone::Deep);
    // The party beside its figures on a desktop window.
    auto *col = new ReportBandLayout(hero, 1, 6);
    col->setContentsMargins(16, 14, 16, 14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    col->addLayout(texts, 2);
    m_heroName = new PlainLabel(hero);
    m_heroName->setObjectName(QStringLiteral("partyName"));
    m_heroName->setAccessibleDescription(QStringLiteral("party name"));
    m_heroName->setWordWrap(true);
    ThemeRole::set(m_heroName, QStringLiteral("figure"));
    m_heroDetails = new PlainLabel(hero);
    m_heroDetails->setObjectName(QStringLiteral("partyDetails"));
    m_heroDetails->setAccessibleDescription(QStringLiteral("party details"));
    ThemeRole::set(m_heroDetails, QStringLiteral("heroCaption"));
    texts->addWidget(m_heroName);
    texts->addWidget(m_heroDetails);
    auto *metrics = new QWidget(hero);
    auto *flow = new FlowLayout(metrics, 10, 10);
    for (const char *role : {"opening", "bills", "payments", "closing"}) {
        auto *m = new HeroMetric(QString::fromLatin1(role), metrics);
        m_metrics << m;
        flow->addWidget(m);
    }
    col->addWidget(metrics, 3);
    return hero;
}

// Builds the filter card: the search box with its clear button, the period button and one chip per
// tab.
QWidget *PartyStatementScreen::buildFilters()
{
    auto *outer = new QWidget(m_scaffold);
    auto *outerCol = new QVBoxLayout(outer);
    outerCol->setContentsMargins(12, 12, 12, 8);
    auto *card = new QFrame(outer);
    card->setObjectName(QStringLiteral("statementFilters"));
    ThemeRole::set(card, QStringLiteral("card"));
    outerCol->addWidget(card);
    // The search, the period and the tabs on one line on a desktop window.
    auto *col = new ReportBandLayout(card, 1, 10);
    col->setContentsMargins(12, 12, 12, 12);

    const SearchBox search = makeSearchBox(card, tr("Search voucher / narration / bank"));
    QFrame *searchBox = search.box;
    QHBoxLayout *searchRow = search.row;
    m_search = search.field;
    m_clear = new QToolButton(searchBox);
    m_clear->setObjectName(QStringLiteral("Clear"));
    m_clear->setAccessibleName(tr("Clear"));
    m_clear->setToolTip(tr("Clear"));
    m_clear->setIcon(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::mutedInk), 20));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setFocusPolicy(Qt::StrongFocus);
    // Showing the button must not move anything else: no relayout per keystroke.
    QSizePolicy keep = m_clear->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_clear->setSizePolicy(keep);
    m_clear->hide();
    searchRow->addWidget(m_clear);
    col->addWidget(searchBox, 3);

    m_period = new QPushButton(card);
    m_period->setObjectName(QStringLiteral("Period"));
    m_period->setAccessibleName(tr("Period"));
    m_period->setToolTip(tr("Select date range"));
    m_period->setIcon(Icons::icon(QStringLiteral("date_range"), AppColors::color(AppColors::focus), 20));
    m_period->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_period, QStringLiteral("outlined"));
    col->addWidget(m_period, 2);

    auto *chips = new QWidget(card);
    auto *flow = new FlowLayout(chips, 8, 8);
    const QList<std::pair<QString, QString>> tabs{{tr("Timeline"), QStringLiteral("timeline")},
                                                  {tr("Bills"), QStringLiteral("bills")},
                                                  {tr("Payments"), QStringLiteral("payments")}};
    // Each chip carries its tab value. Choosing a chip sets that tab on the state and refreshes at
    // once, so the selection moves before any reply arrives.
    for (const auto &[label, value] : tabs) {
        auto *chip = new ChoiceChip(label, value, ThemeRole::Tone::Accent, chips);
        m_chips << chip;
        flow->addWidget(chip);
        connect(chip, &ChoiceChip::chosen, m_state, [this, value = value] {
            m_state->setTab(value);
            refresh();
        });
    }
    col->addWidget(chips, 2);

    // textEdited fires only on user edits, so clearing the field from code does not send an edit.
    // That is why Clear also clears the debounced search itself.
    connect(m_search, &QLineEdit::textEdited, m_state->search(), &DebouncedSearch::edit);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        m_search->clear();
        m_state->search()->clear();
    });
    connect(m_period, &QPushButton::clicked, this, [this] { pickDateRange(); });
    return outer;
}

// Each resize of the title label cuts the title again to the new width.
bool PartyStatementScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        showTitle();
    return QWidget::eventFilter(watched, event);
}

// With no label, or one not laid out yet (width 0), the full title is set. Otherwise the title is
// cut with an ellipsis to the label's width, and the full title is kept as the label's accessible
// name.
void PartyStatementScreen::showTitle()
{
    const QString full = m_state->title();
    if (!m_title || m_title->width() <= 0) {
        m_appBar->setTitle(full);
        return;
    }
    m_appBar->setTitle(m_title->fontMetrics().elidedText(full, Qt::ElideRight, m_title->width()));
    m_title->setAccessibleName(full);
}

// The title, export menu, search clear button, period and chips are updated on every call. Loading
// and error views return early, so the hero and the list keep their last values until content
// shows again.
void PartyStatementScreen::refresh()
{
    const PartyStatementScreenState &s = *m_state;
    showTitle();

    // While an export runs, the menu only shows as busy. Once it finishes, canExport decides
    // whether the menu is enabled.
    if (s.isExporting()) {
        m_exportMenu->setBusy(true);
    } else {
        m_exportMenu->setBusy(false);
        m_exportMenu->setEnabled(s.canExport());
    }

    m_clear->setVisible(!s.search()->text().isEmpty());
    m_period->setText(ReportText::displayDate(s.from()) + QStringLiteral(" - ") + ReportText::displayDate(s.to()));
    m_period->setAccessibleDescription(m_period->text());
    for (ChoiceChip *chip : m_chips)
        chip->setSelected(chip->value() == s.tab());

    ReportStateStack *states = m_scaffold->stateStack();
    if (s.showsLoader()) {
        states->showLoading();
        return;
    }
    if (s.error()) {
        m_errorView->setMessage(*s.error());
        states->showView(m_errorView);
        return;
    }
    states->showContent();

    // The hero is filled only when a reply exists.
    if (const auto &st = s.report()->reply()) {
        m_heroName->setText(st->partyName);
        QStringList details{st->partyType.trimmed(), st->groupName.trimmed()};
        if (!st->mobile.isEmpty())
            details << st->mobile.trimmed();
        m_heroDetails->setText(ReportText::joinNonBlank(details, QStringLiteral("  |  ")));
        m_heroDetails->setVisible(!m_heroDetails->text().isEmpty());
        m_metrics[0]->set(tr("Opening"), st->openingBalance);
        m_metrics[1]->set(tr("Bills"), st->totalBills);
        m_metrics[2]->set(tr("Payments"), st->totalPayments);
        // A negative closing balance is shown as an advance of its absolute value. For example,
        // -2500 shows "Advance" with 2500 in the accent tone, while 800 shows "Closing" with 800
        // in the highlight tone.
        const bool advance = Money::signOf(st->closingBalance) < 0;
        m_metrics[3]->set(advance ? tr("Advance") : tr("Closing"), std::abs(st->closingBalance),
                          advance ? ThemeRole::Tone::Accent : ThemeRole::Tone::Highlight);
    }
    m_refreshBar->setVisible(s.report()->isRefreshingShown());
    m_scaffold->setEmpty(s.report()->rows().isEmpty());
    m_list->setLoadingMore(s.report()->isLoadingMore());
    // A new party name changes every card's title.
    if (m_delegate->setPartyName(s.partyName()))
        m_list->doItemsLayout();
    m_list->viewport()->update();
}

// A linear search over the chips; a tab value with no chip gives nullptr.
ChoiceChip *PartyStatementScreen::tabChip(const QString &tab) const
{
    for (ChoiceChip *chip : m_chips) {
        if (chip->value() == tab)
            return chip;
    }
    return nullptr;
}

// The lookup is by the label shown now. While the closing balance is negative, the fourth figure
// is labelled "Advance", so looking up "Closing" then finds nothing.
QWidget *PartyStatementScreen::heroMetric(const QString &label) const
{
    for (HeroMetric *m : m_metrics) {
        if (m->label() == label)
            return m;
    }
    return nullptr;
}

// A label that is not shown gives an empty string.
QString PartyStatementScreen::heroValue(const QString &label) const
{
    auto *m = static_cast<HeroMetric *>(heroMetric(label));
    return m ? m->value() : QString();
}

// A label that is not shown gives an invalid QColor.
QColor PartyStatementScreen::heroColor(const QString &label) const
{
    auto *m = static_cast<HeroMetric *>(heroMetric(label));
    return m ? m->color() : QColor();
}

// Anything that is neither the loading view nor the error view counts as "content", including the
// empty statement.
QString PartyStatementScreen::bodyView() const
{
    QWidget *current = m_scaffold->stateStack()->current();
    if (current == m_scaffold->stateStack()->loadingView())
        return QStringLiteral("loading");
    if (current == m_errorView)
        return QStringLiteral("error");
    return QStringLiteral("content");
}

// The error text while the error view is current; otherwise the empty view's message.
QString PartyStatementScreen::messageText() const
{
    return m_scaffold->stateStack()->current() == m_errorView ? m_errorView->message() : m_emptyView->message();
}

QPushButton *PartyStatementScreen::retryButton() const
{
    return m_errorView->retry();
}

void PartyStatementScreen::openRow(int row)
{
    // Row indexes from the list are checked against the report's rows before use.
    if (row < 0 || row >= m_state->report()->rows().size())
        return;
    const PartyStatementRow &r = m_state->report()->rows().at(row);
    // Only payment rows open a voucher preview; activating any other row does nothing.
    if (!r.isPayment())
        return;
    const PartyStatementScreenState &s = *m_state;
    FinanceVoucherData data =
        financeVoucherDataFromStatementRow(s.session(), r, s.partyId(), s.partyName(), s.partyType());
    Router::pushPageFrom(this, ScreenFactories::current().financeVoucherPreview(std::move(data), s.api(), m_platform));
}

QCoro::Task<> PartyStatementScreen::pickDateRange()
{
    return pickStatePeriod(this, m_state);
}

QCoro::Task<> PartyStatementScreen::exportAs(QString value)
{
    // A second export request while one is running only tells the user, and the first export is
    // left as it is.
    if (m_state->isExporting()) {
        ReportExporter::sayRunning(this);
        co_return;
    }
    if (!m_state->canExport() || !m_state->beginExport())
        co_return;
    // Everything the export reads is copied now: the page may reload, or close, meanwhile.
    const StatementExportJob job = StatementExportJob::from(*m_state);
    const QDateTime now = m_state->now();
    const QString partyName = job.statement.partyName;
    // The state is a child of the screen, which may be destroyed during the await. The QPointer
    // lets endExport run only if the state still exists.
    QPointer<PartyStatementScreenState> state(m_state);
    const ReportExporter exporter(this, m_platform.pdfPrint, m_platform.share);

    // The lambda holds its own copy of the job, and each format fetches its rows through it when
    // run.
    const auto rows = [job] { return statementExportRows(job); };
    // Both formats are handed over, and exporter.run chooses between them by value. The PDF lambda
    // captures the job and now, so it uses the statement, query and time taken at the start of the
    // export.
    co_await exporter.run(value, ReportExporter::csvFromRows<PartyStatementRow>(rows, &partyStatementCsv),
                          statementFileName(partyName, QStringLiteral("csv"), job.partyId),
                          ReportExporter::fromRows<PartyStatementRow>(rows,
                                                                      [job, now](const QList<PartyStatementRow> &r) {
                                                                          return partyStatementPdf(job.session,
                                                                                                   job.statement,
                                                                                                   job.query, r, now);
                                                                      }),
                          statementFileName(partyName, QStringLiteral("pdf"), job.partyId));
    // Ends the export, which lets refresh() enable the menu again once the state changes.
    if (state)
        state->endExport();
}
