/*
 * Shows one day's cash closing. The constructor builds the app bar and a book body whose content
 * comes from buildContent, then starts the first load. Every changed signal from the state runs
 * showState, which refills the banner figures, status, tiles and movement list from the state's
 * current data. The count and notes fields push their text into the state, and the state's changed
 * signal brings the redraw back. pickDate and exportAs are coroutines that guard against the
 * screen being destroyed while they wait.
 */
#include "features/finance/daily_closing_screen.h"

#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/pdf/pdf_layout.h"
#include "core/reports/report_pdf.h"
#include "core/reports/report_text.h"
#include "core/utils/csv_writer.h"
#include "core/utils/formatters.h"
#include "core/utils/number_input.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/book_export_button.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/export_menu_button.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/focus_return.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/theme_role.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Every card of the page is a named QFrame with the "card" theme role.
QFrame *panel(const QString &name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(name);
    ThemeRole::set(f, QStringLiteral("card"));
    return f;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DailyClosingScreen

DailyClosingScreen::DailyClosingScreen(PosApi api, Session session, Platform platform,
                                       DailyClosingScreenState::Clock clock, QWidget *parent)
    : QWidget(parent),
      m_state(new DailyClosingScreenState(std::move(api), std::move(session), std::move(clock), this)),
      m_platform(platform),
      m_exporter(this, platform.pdfPrint, platform.share)
{
    // WA_StyledBackground lets the "canvas" role paint the whole widget's background.
    setObjectName(QStringLiteral("dailyClosingScreen"));
    ThemeRole::set(this, QStringLiteral("canvas"));
    setAttribute(Qt::WA_StyledBackground);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *bar = new AppBar(tr("Daily Closing"), true, this);
    // addBookBody receives a builder for the content, a retry that reloads the state, and the
    // export handler for the menu's choice. The returned BookBody holds the stack, error, loading
    // and export menu that showState switches.
    m_body = addBookBody(
        col, bar, this, QStringLiteral("closingLoading"), [this] { return buildContent(); },
        [this] { m_state->load(); }, [this](const QString &v) { exportAs(v); });

    // The connection is made before the first showState and load, so no changed signal from the
    // load is missed.
    connect(m_state, &DailyClosingScreenState::changed, this, &DailyClosingScreen::showState);
    showState();
    m_state->load();
}

QWidget *DailyClosingScreen::buildContent()
{
    // The page is built once. Later updates only set texts and refill the movement layout.
    const BookPage content = newBookPage(QStringLiteral("closingContent"), QStringLiteral("closingPage"));
    QScrollArea *scroll = content.scroll;
    QWidget *page = content.page;
    QVBoxLayout *col = content.column;

    // ---- banner ----
    const BookHero banner = newBookHero(QStringLiteral("closingHero"), page);
    QFrame *hero = banner.frame;
    QVBoxLayout *hcol = banner.column;
    // The banner's figure cells are created here but filled only in showState.
    hcol->addWidget(ThemeRole::label(tr("Daily Cash Closing"), QStringLiteral("figure"), hero));
    m_heroLine = ThemeRole::label(QString(), QStringLiteral("heroCaption"), ThemeRole::Tone::Accent, hero);
    m_heroLine->setAccessibleDescription(tr("day and cash rows"));
    hcol->addWidget(m_heroLine);
    auto *stats = new FlowLayout(nullptr, 10, 10);
    const QList<std::pair<QString, ThemeRole::Tone>> names{{tr("Opening"), ThemeRole::Tone::None},
                                                           {tr("Cash In"), ThemeRole::Tone::Success},
                                                           {tr("Cash Out"), ThemeRole::Tone::Warning},
                                                           {tr("Expected"), ThemeRole::Tone::Accent}};
    // The stats are appended to m_heroValues in this order: Opening, Cash In, Cash Out, Expected.
    // showState's values array must keep the same order.
    for (const auto &[name, tone] : names)
        stats->addWidget(newBookHeroStat(hero, name, tone, 150, m_heroValues));
    hcol->addLayout(stats);
    col->addWidget(hero);

    // ---- count ----
    auto *count = panel(QStringLiteral("countPanel"), page);
    auto *ccol = new QVBoxLayout(count);
    ccol->setContentsMargins(14, 12, 14, 12);
    auto *top = new QHBoxLayout;
    m_status = ThemeRole::label(QString(), QStringLiteral("heading"), count);
    m_status->setObjectName(QStringLiteral("closingStatus"));
    m_status->setAccessibleDescription(tr("status"));
    top->addWidget(m_status, 1);
    // A filled button: its icon in the button's own ink.
    m_dateButton =
        new QPushButton(Icons::icon(QStringLiteral("calendar_today"), AppColors::color(AppColors::accentInk), 18),
                        QString(), count);
    m_dateButton->setObjectName(QStringLiteral("Day"));
    m_dateButton->setAccessibleName(tr("Day"));
    m_dateButton->setCursor(Qt::PointingHandCursor);
    // The returned task is not awaited; pickDate guards itself with a QPointer.
    connect(m_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    top->addWidget(m_dateButton);
    ccol->addLayout(top);
    m_count = new QLineEdit(count);
    m_count->setObjectName(QStringLiteral("Physical Cash Count"));
    m_count->setAccessibleName(tr("Physical Cash Count"));
    m_count->setPlaceholderText(tr("Physical Cash Count"));
    // The day is closed by typing what the till holds.
    FocusReturn::markFirstField(m_count);
    m_count->setMinimumHeight(40);
    m_count->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_count->addAction(Icons::icon(QStringLiteral("payments"), AppColors::color(AppColors::ink), 18),
                       QLineEdit::LeadingPosition);
    // Each keystroke stores the text in the state, which emits changed. The status and difference
    // tiles are then recomputed from the raw text.
    connect(m_count, &QLineEdit::textChanged, m_state, &DailyClosingScreenState::setCountText);
    ccol->addWidget(m_count);
    auto *tiles = new QHBoxLayout;
    m_expectedTile = ThemeRole::label(QString(), QStringLiteral("stat"), count);
    m_expectedTile->setAccessibleDescription(tr("Expected closing"));
    m_differenceTile = ThemeRole::label(QString(), QStringLiteral("stat"), count);
    m_differenceTile->setObjectName(QStringLiteral("differenceTile"));
    m_differenceTile->setAccessibleDescription(tr("Difference of the count"));
    tiles->addWidget(m_expectedTile, 1);
    tiles->addWidget(m_differenceTile, 1);
    ccol->addLayout(tiles);
    col->addWidget(count);

    // ---- movements ----
    auto *moves = panel(QStringLiteral("movementPanel"), page);
    // This layout is emptied and refilled by fillMovements on every state change.
    m_movements = new QVBoxLayout(moves);
    m_movements->setContentsMargins(14, 12, 14, 12);
    col->addWidget(moves);

    // ---- notes ----
    auto *notes = panel(QStringLiteral("notesPanel"), page);
    auto *ncol = new QVBoxLayout(notes);
    ncol->setContentsMargins(14, 12, 14, 12);
    ncol->addWidget(ThemeRole::label(tr("Closing Notes"), QStringLiteral("heading"), notes));
    m_notes = new QPlainTextEdit(notes);
    m_notes->setObjectName(QStringLiteral("Closing Notes"));
    m_notes->setAccessibleName(tr("Closing Notes"));
    m_notes->setPlaceholderText(tr("Cash handover notes, reason for shortage/excess..."));
    m_notes->setTabChangesFocus(true);
    m_notes->setFixedHeight(92);
    // The notes go to the state on each edit. They are read from there when an export begins, not
    // from the field.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] { m_state->setNotes(m_notes->toPlainText()); });
    ncol->addWidget(m_notes);
    col->addWidget(notes);
    col->addStretch(1);
    // The page is set on the scroll area only after all panels are added.
    scroll->setWidget(page);
    return scroll;
}

QWidget *DailyClosingScreen::shownBody() const
{
    // Whichever of the body's views (loading, error or content) the stack shows now.
    return m_body.stack->currentWidget();
}

void DailyClosingScreen::showState()
{
    const DailyClosingScreenState &s = *m_state;
    // m_body.show picks the view from the loading flag and the error.
    m_body.show(s.isLoading(), s.error());
    m_body.exportMenu->setBusy(s.isExporting());
    // A null b stands for no data. Every figure below then falls back to 0, and the movement list
    // shows its empty line.
    const CashBankBookResponse *b = s.data() ? &*s.data() : nullptr;
    // The banner names the day whose figures are shown, falling back to the selected date. The
    // date button below shows the selected day, so while a new day loads the two can differ.
    const QDate shown = s.shownDay().value_or(s.date());
    m_heroLine->setText(ReportText::displayDate(shown) + QStringLiteral(" - ") + QString::number(b ? b->totalCount : 0)
                        + QStringLiteral(" cash rows"));
    // Same order as the cells created in buildContent. The loop runs over m_heroValues, which
    // holds four labels once buildContent has run.
    const double values[] = {b ? b->cashOpening : 0, b ? b->cashIn : 0, b ? b->cashOut : 0, b ? b->cashClosing : 0};
    for (int i = 0; i < m_heroValues.size(); ++i)
        m_heroValues[i]->setText(AppFormatters::currency(values[i]));
    const ClosingStatus status = s.status();
    m_status->setText(status.text);
    ThemeRole::setTone(m_status, status.tone);
    m_dateButton->setText(ReportText::displayDate(s.date()));
    // A difference too large to count shows no figure; the status above says why.
    const auto tile = [](QLabel *l, const QString &label, std::optional<double> amount, Tone tone) {
        l->setText(label + QStringLiteral("\n") + (amount ? AppFormatters::currency(*amount) : QStringLiteral("-")));
        ThemeRole::setTone(l, tone);
    };
    tile(m_expectedTile, tr("Expected"), s.expected(), Tone::Accent);
    // The difference tile takes the status tone, so a short count shows in the status's Danger
    // colour.
    tile(m_differenceTile, tr("Difference"), DailyClosingScreenState::difference(s.countText(), s.expected()),
         status.tone);
    // The movement list is rebuilt on every change, including each keystroke in the count field.
    fillMovements();
}

void DailyClosingScreen::fillMovements()
{
    // takeAt(0) returns null once the layout is empty, ending the loop. Each row widget and its
    // layout item are deleted here.
    while (QLayoutItem *item = m_movements->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto *host = m_movements->parentWidget();
    m_movements->addWidget(ThemeRole::label(tr("Cash Movement"), QStringLiteral("heading"), host));
    // Copied so that the loop reads a fixed list.
    const QList<CashBankBookRow> rows = m_state->data() ? m_state->data()->items : QList<CashBankBookRow>{};
    if (rows.isEmpty()) {
        m_movements->addWidget(
            ThemeRole::label(tr("No cash movement found"), QStringLiteral("body"), Tone::Muted, host));
        return;
    }
    // At most movementRows rows are drawn; the rest are summed up in the "more" line.
    for (int i = 0; i < rows.size() && i < DailyClosingScreenState::movementRows; ++i) {
        const CashBankBookRow &r = rows[i];
        // A row counts as inflow only when amountIn is above 0. Any other row is drawn as outflow
        // with amountOut.
        const bool in = r.amountIn > 0;
        const QColor c = in ? AppColors::color(AppColors::success) : AppColors::color(AppColors::warning);
        auto *row = new QWidget(host);
        row->setObjectName(QStringLiteral("movementRow"));
        // A row without a title is named by its transaction type. movementTexts later reads this
        // accessible name.
        const QString title = r.title.isEmpty() ? r.transactionType : r.title;
        row->setAccessibleName(title);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        auto *icon = new PlainLabel(row);
        icon->setPixmap(Icons::pixmap(in ? QStringLiteral("south_west") : QStringLiteral("north_east"), 20, c,
                                      row->devicePixelRatioF()));
        h->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(ThemeRole::label(title, QStringLiteral("strong"), row));
        QString sub = r.transactionType;
        if (!r.narration.trimmed().isEmpty())
            sub += QStringLiteral(" - ") + r.narration;
        auto *subLabel = ThemeRole::label(sub, QStringLiteral("note"), row);
        // Ignored horizontal policy keeps a long narration from widening the row past the panel.
        subLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(subLabel);
        h->addLayout(texts, 1);
        h->addWidget(ThemeRole::label(AppFormatters::currency(in ? r.amountIn : r.amountOut), QStringLiteral("strong"),
                                      in ? ThemeRole::Tone::Success : ThemeRole::Tone::Warning, row));
        m_movements->addWidget(row);
    }
    // The overflow count is the remaining rows. For example, with movementRows at 10 and 13 rows
    // the line reads "+3 more cash rows in Cash / Bank Book".
    if (rows.size() > DailyClosingScreenState::movementRows) {
        auto *more =
            ThemeRole::label(QStringLiteral("+") + QString::number(rows.size() - DailyClosingScreenState::movementRows)
                                 + QStringLiteral(" more cash rows in Cash / Bank Book"),
                             QStringLiteral("body"), Tone::Muted, host);
        // The object name is how movementTexts finds this line.
        more->setObjectName(QStringLiteral("moreRows"));
        m_movements->addWidget(more);
    }
}

// Reads back what showState last wrote, not a fresh computation.
QString DailyClosingScreen::statusText() const
{
    return m_status->text();
}

QString DailyClosingScreen::differenceText() const
{
    return m_differenceTile->text();
}

QString DailyClosingScreen::heroLine() const
{
    return m_heroLine->text();
}

QStringList DailyClosingScreen::movementTexts() const
{
    // Walks the layout in order. The heading and the empty-list label carry other object names, so
    // they are skipped.
    QStringList out;
    for (int i = 0; i < m_movements->count(); ++i) {
        QWidget *w = m_movements->itemAt(i)->widget();
        if (w && w->objectName() == u"movementRow")
            out << w->accessibleName();
        else if (w && w->objectName() == u"moreRows")
            out << static_cast<QLabel *>(w)->text();
    }
    return out;
}

QCoro::Task<> DailyClosingScreen::pickDate()
{
    // The dialog awaits, and the screen may be gone when it returns. The QPointer is checked
    // before the state is touched.
    QPointer<DailyClosingScreen> self(this);
    // The latest day allowed is the state clock's now plus 24 hours, i.e. tomorrow by that clock.
    const QDate last = m_state->now().addSecs(24 * 3600).date();
    const std::optional<QDate> day =
        co_await DatePickerDialog::pick(this, QDate(2020, 1, 1), last, m_state->date(), PickerColors::books());
    // A cancelled pick returns no day and changes nothing. setDate also starts the reload.
    if (self && day)
        m_state->setDate(*day);
}

QCoro::Task<> DailyClosingScreen::exportAs(QString kind)
{
    QPointer<DailyClosingScreen> self(this);
    // beginExport returns nothing when an export is already running or no day's data is shown. The
    // coroutine then ends without calling endExport.
    std::optional<DailyClosingExport> what = m_state->beginExport();
    if (!what)
        co_return;
    // The snapshot is copied into both producers, so edits made during the export do not change
    // the files.
    const DailyClosingExport w = *what;
    // Taken once, so the PDF's generated line shows when the export began.
    const QDateTime now = m_state->now();
    const QString name = w.fileName();
    // The exporter gets the chosen kind along with both producers and their file names. Only the
    // producer it calls does any work.
    co_await m_exporter.run(
        kind, [w]() -> QCoro::Task<QByteArray> { co_return DailyClosingScreenState::csv(w).toUtf8(); },
        name + QStringLiteral(".csv"),
        [w, now]() -> QCoro::Task<QByteArray> { co_return DailyClosingScreenState::pdf(w, now); },
        name + QStringLiteral(".pdf"));
    // The state is a child of the screen, so once the screen is gone there is no flag left to
    // clear.
    if (self)
        m_state->endExport();
}
