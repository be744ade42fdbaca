/*
 * Shows the cash and bank ledger as one scrolling list: an app bar with an add menu and refresh, a
 * title card that scrolls with the rows, and rows drawn by a delegate that switches between table
 * and list layout by width. Each changed signal of the ledger state runs showState, which picks
 * the loading, error, empty or rows view. Refresh, F5 or pull, the error and empty retries, books
 * changed elsewhere, and a finished save or delete all call the state's load. Tapping a row opens
 * a details sheet whose result opens the voucher preview, the bank entry editor or a delete, each
 * await followed by a QPointer check.
 */
#include "features/finance/cash_bank_ledger_screen.h"

#include "nav/router.h"
#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/finance/bank_transfer_editor_sheet.h"
#include "features/finance/book_alert_card.h"
#include "features/finance/books_filter_panel.h"
#include "features/finance/cash_bank_book_columns.h"
#include "features/finance/cash_bank_book_screen_state.h"
#include "core/models/finance_voucher_data.h"
#include "features/finance/finance_voucher_preview_screen.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/reports/report_state_stack.h"
#include "shared/reports/report_sheet.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Results of the details sheet.
constexpr int kOpenVoucher = 1;
// Result codes the details sheet finishes with; any other result does nothing.
constexpr int kEdit = 2;
constexpr int kDelete = 3;

// A stat tile of label over currency amount; the label doubles as its object name and accessible
// description.
QWidget *detailAmount(const QString &label, double amount, Tone tone, QWidget *parent)
{
    auto *tile = new PlainLabel(label + QStringLiteral("\n") + AppFormatters::currency(amount), parent);
    tile->setObjectName(label);
    tile->setAccessibleDescription(label);
    ThemeRole::set(tile, QStringLiteral("stat"));
    ThemeRole::setTone(tile, tone);
    return tile;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CashBankLedgerDelegate

CashBankLedgerDelegate::CashBankLedgerDelegate(QObject *parent)
    : BookRowDelegate(cashBankBookColumns(), parent)
{}

FinanceMovement CashBankLedgerDelegate::movement(const CashBankBookRow &row) const
{
    return CashBankLedgerScreenState::movementOf(row);
}

// ---------------------------------------------------------------------------------------------
// CashBankLedgerScreen

CashBankLedgerScreen::CashBankLedgerScreen(PosApi api, Session session, CashBankLedgerArgs args, Platform platform,
                                           QWidget *parent)
    : QWidget(parent),
      m_state(new CashBankLedgerScreenState(std::move(api), std::move(session), std::move(args), this)),
      m_platform(std::move(platform))
{
    // The title is the state's title at construction.
    m_frame =
        newBookFrame(this, QStringLiteral("cashBankLedgerScreen"), m_state->title(), QStringLiteral("ledgerLoading"));
    AppBar *bar = m_frame.bar;
    // The add menu opens under its button; the button itself keeps a plain press action.
    m_add = bar->addAction(QStringLiteral("add"), tr("Add bank entry"));
    m_add->setObjectName(QStringLiteral("Add bank entry"));
    // Parented to the button, so the menu goes with it.
    m_addMenu = new QMenu(m_add);
    m_addMenu->setObjectName(QStringLiteral("addBankEntryMenu"));
    // Each item shows its text and passes its value, which is also its object name, to the editor
    // as the kind of a new entry.
    for (const auto &[text, value] : {std::pair{tr("Cash Deposit"), QStringLiteral("Deposite")},
                                      std::pair{tr("Cash Withdraw"), QStringLiteral("Withdraw")},
                                      std::pair{tr("Bank Transfer"), QStringLiteral("Contra")}}) {
        QAction *a = m_addMenu->addAction(text);
        a->setObjectName(value);
        // A copy, because a structured binding cannot be captured by a lambda before C++20.
        const QString v = value;
        // No row means a new entry; the editor's task is not awaited.
        connect(a, &QAction::triggered, this, [this, v] { openBankTransferEditor(std::nullopt, v); });
    }
    // Opens at the button's bottom-left corner, mapped to global coordinates.
    connect(m_add, &QToolButton::clicked, this,
            [this] { m_addMenu->popup(m_add->mapToGlobal(QPoint(0, m_add->height()))); });
    QToolButton *refresh = bar->addAction(QStringLiteral("refresh"), tr("Refresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { m_state->load(); });
    // F5 and a pull past the list's top.
    connect(m_frame.scaffold, &ReportScaffold::reloadRequested, this, [this] { m_state->load(); });
    // The error view's retry reloads too.
    m_error = newBookErrorView(m_frame.scaffold, [this] { m_state->load(); });

    auto *header = new QFrame(m_frame.scaffold);
    header->setObjectName(QStringLiteral("ledgerHeader"));
    ThemeRole::set(header, QStringLiteral("card"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(14, 10, 14, 10);
    auto *icon = new PlainLabel(header);
    // Drawn at the widget's device pixel ratio so the icon stays sharp.
    icon->setPixmap(
        Icons::pixmap(QStringLiteral("list_alt"), 24, AppColors::color(AppColors::focus), devicePixelRatioF()));
    headerRow->addWidget(icon);
    auto *texts = new QVBoxLayout;
    m_title = new PlainLabel(m_state->title(), header);
    ThemeRole::set(m_title, QStringLiteral("strong"));
    m_subtitle = new PlainLabel(header);
    m_subtitle->setObjectName(QStringLiteral("ledgerSubtitle"));
    m_subtitle->setAccessibleDescription(tr("ledger subtitle"));
    m_subtitle->setWordWrap(true);
    ThemeRole::set(m_subtitle, QStringLiteral("caption"));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    headerRow->addLayout(texts, 1);
    // The title card scrolls away over the rows, which stay one list.
    auto *headerHost = new QWidget(m_frame.scaffold);
    auto *headerBox = new QHBoxLayout(headerHost);
    headerBox->setContentsMargins(12, 12, 12, 8);
    headerBox->addWidget(header);

    // The header card goes in with the rows; when the list comes within nearEndPixels of its end,
    // the report loads its next page.
    m_rows = newBookRows<CashBankLedgerDelegate>(m_frame.scaffold, headerHost, m_state->visibleModel(),
                                                 cashBankBookColumns(), QStringLiteral("ledgerTableHeader"),
                                                 QStringLiteral("ledgerRows"), tr("Ledger rows"), nearEndPixels,
                                                 [this] { m_state->report()->loadMore(); });
    // The index is a row of the visible model; the details task is not awaited.
    connect(m_rows.list, &ReportListView::rowActivated, this,
            [this](int row, const QString &) { showRowDetails(row); });
    m_empty = newBookEmptyView(m_frame.scaffold, tr("No ledger rows found"), [this] { m_state->load(); });

    connect(m_state, &CashBankLedgerScreenState::changed, this, &CashBankLedgerScreen::showState);
    connect(m_state, &CashBankLedgerScreenState::pageFailed, this,
            [this](const QString &text) { SnackBar::show(this, text, SnackBar::Error); });
    // The layout mode is set before the first showState, and the first load starts last, once
    // every signal is connected.
    updateLayoutMode();
    refreshWhenBooksChanged(this, m_state->report(), [this] { m_state->load(); });
    showState();
    m_state->load();
}

bool CashBankLedgerScreen::showsTable() const
{
    return m_rows.delegate->isTable();
}

QWidget *CashBankLedgerScreen::shownBody() const
{
    return m_frame.scaffold->stateStack()->current();
}

ReportScrollPage *CashBankLedgerScreen::page() const
{
    return m_frame.scaffold->page();
}

void CashBankLedgerScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayoutMode();
}

void CashBankLedgerScreen::updateLayoutMode()
{
    // Table layout from tableWidth up; the list is laid out again only when the mode flips.
    const bool table = width() >= tableWidth;
    if (table != m_rows.delegate->isTable()) {
        m_rows.delegate->setTable(table);
        m_rows.list->doItemsLayout();
    }
    // The column header shows only in table layout with at least one visible row.
    m_rows.header->setVisible(table && !m_state->visibleModel()->rows().isEmpty());
}

void CashBankLedgerScreen::showState()
{
    // showBookState chooses the loading, error or content view from the report's flags; the empty
    // state follows the visible row count.
    showBookState(m_frame.scaffold, m_error, m_state->report()->isLoading(), m_state->report()->error());
    m_subtitle->setText(m_state->subtitle());
    m_rows.list->setLoadingMore(m_state->report()->isLoadingMore());
    m_frame.scaffold->setEmpty(m_state->visibleModel()->rowCount() == 0);
    // Run again because the header's visibility depends on whether rows exist.
    updateLayoutMode();
}

QCoro::Task<> CashBankLedgerScreen::showRowDetails(int visibleRow)
{
    // An index outside the visible model's range ends here.
    if (visibleRow < 0 || visibleRow >= m_state->visibleModel()->rowCount())
        co_return;
    QPointer<CashBankLedgerScreen> self(this);
    // The row is copied, since the model may change while the sheet is open.
    const CashBankBookRow row = m_state->visibleModel()->at(visibleRow);
    const bool cashRow = row.isCash();
    // Cash rows get the focus colour and a payments icon, bank rows the highlight colour and a
    // bank icon.
    const QColor accent = cashRow ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::highlight);
    // Only bank transfer rows get Edit and Delete, and the same flag is checked again on the
    // result.
    const bool bankEntry = CashBankLedgerScreenState::isBankTransferRow(row);
    // An untitled row is headed by its transaction type.
    const QString heading = row.title.isEmpty() ? row.transactionType : row.title;

    // Made without a parent; exec is given this screen.
    auto *sheet = new ReportSheet(heading);
    sheet->setMaxHeightFactor(0.72);
    auto *content = new QWidget(sheet);
    content->setObjectName(QStringLiteral("rowDetails"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(16, 8, 16, 18);
    col->setSpacing(10);
    auto *top = new QHBoxLayout;
    auto *badge = new PlainLabel(content);
    badge->setPixmap(Icons::pixmap(cashRow ? QStringLiteral("payments") : QStringLiteral("account_balance"), 26, accent,
                                   devicePixelRatioF()));
    top->addWidget(badge);
    auto *date = new PlainLabel(ReportText::stamp(row.date), content);
    date->setAccessibleDescription(tr("date"));
    ThemeRole::set(date, QStringLiteral("body"));
    ThemeRole::setTone(date, Tone::Muted);
    top->addWidget(date, 1);
    col->addLayout(top);
    auto *tiles = new QHBoxLayout;
    tiles->addWidget(detailAmount(tr("In"), row.amountIn, Tone::Success, content), 1);
    tiles->addWidget(detailAmount(tr("Out"), row.amountOut, Tone::Warning, content), 1);
    // The balance tile takes the danger tone below zero.
    tiles->addWidget(detailAmount(tr("Balance"), row.runningBalance,
                                  row.runningBalance < 0 ? Tone::Danger : Tone::Accent, content),
                     1);
    col->addLayout(tiles);
    // Each detail line shows its value trimmed, or "-" when blank or only spaces.
    const QList<std::pair<QString, QString>> lines{{tr("Account"), row.accountName},
                                                   {tr("Scope"), cashRow ? tr("Cash") : tr("Bank")},
                                                   {tr("Bank"), row.bankName},
                                                   {tr("Type"), row.transactionType},
                                                   {tr("Mode"), row.mode},
                                                   {tr("Party"), row.partyName},
                                                   {tr("Reference"), row.referenceNo},
                                                   {tr("Source"), row.sourceType},
                                                   {tr("Narration"), row.narration}};
    for (const auto &[label, value] : lines) {
        auto *line = new QHBoxLayout;
        auto *l = new PlainLabel(label, content);
        l->setFixedWidth(94);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        ThemeRole::set(l, QStringLiteral("caption"));
        const QString shown = value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed();
        auto *v = new PlainLabel(shown, content);
        v->setObjectName(label);
        v->setAccessibleDescription(label);
        v->setWordWrap(true);
        ThemeRole::set(v, QStringLiteral("strong"));
        line->addWidget(l, 0, Qt::AlignTop);
        line->addWidget(v, 1);
        col->addLayout(line);
    }
    // The voucher button only for rows the state says can open one.
    if (CashBankLedgerScreenState::canOpenVoucher(row)) {
        auto *open =
            new QPushButton(Icons::icon(QStringLiteral("receipt_long"), AppColors::color(AppColors::focus), 18),
                            tr("Open Voucher"), content);
        open->setObjectName(QStringLiteral("Open Voucher"));
        open->setAccessibleName(tr("Open Voucher"));
        ThemeRole::set(open, QStringLiteral("outlined"));
        // Each button closes the sheet with its own result code.
        connect(open, &QPushButton::clicked, sheet, [sheet] { sheet->finish(kOpenVoucher); });
        col->addWidget(open);
    }
    if (bankEntry) {
        auto *buttons = new QHBoxLayout;
        auto *edit = new QPushButton(Icons::icon(QStringLiteral("edit"), AppColors::color(AppColors::accentInk), 18),
                                     tr("Edit"), content);
        edit->setObjectName(QStringLiteral("Edit"));
        edit->setAccessibleName(tr("Edit"));
        connect(edit, &QPushButton::clicked, sheet, [sheet] { sheet->finish(kEdit); });
        auto *del = new QPushButton(Icons::icon(QStringLiteral("delete"), AppColors::color(AppColors::danger), 18),
                                    tr("Delete"), content);
        del->setObjectName(QStringLiteral("Delete"));
        del->setAccessibleName(tr("Delete"));
        ThemeRole::set(del, QStringLiteral("dangerText"));
        connect(del, &QPushButton::clicked, sheet, [sheet] { sheet->finish(kDelete); });
        buttons->addWidget(edit, 1);
        buttons->addWidget(del, 1);
        col->addLayout(buttons);
    }
    sheet->bodyLayout()->addWidget(content);

    const int result = co_await sheet->exec(this);
    // The screen may have closed while the sheet was open.
    if (!self)
        co_return;
    if (result == kOpenVoucher) {
        // The preview is pushed from this screen with voucher data built from the copied row.
        Router::pushPageFrom(this,
                             new FinanceVoucherPreviewScreen(financeVoucherDataFromCashBankRow(m_state->session(), row),
                                                             m_state->api(), m_platform));
    } else if (result == kEdit && bankEntry) {
        co_await openBankTransferEditor(row, std::nullopt);
    } else if (result == kDelete && bankEntry) {
        co_await deleteBankTransfer(row);
    }
}

QCoro::Task<> CashBankLedgerScreen::openBankTransferEditor(std::optional<CashBankBookRow> row,
                                                           std::optional<QString> type)
{
    QPointer<CashBankLedgerScreen> self(this);
    BankTransferEditorSheet::Input input;
    // Accounts come from the report's reply; without one the editor gets none.
    if (m_state->report()->reply())
        input.accounts = m_state->report()->reply()->accounts;
    input.row = row;
    input.entry = type;
    // Editing passes the row and the state's other row for it; a new entry passes only its kind.
    if (row)
        input.otherRow = m_state->otherRowOf(*row);
    const bool saved = co_await BankTransferEditorSheet::open(this, m_state->api(), m_state->session(), input);
    // Reloads only when the editor saved and the screen still exists.
    if (self && saved)
        co_await m_state->load();
}

QCoro::Task<> CashBankLedgerScreen::deleteBankTransfer(CashBankBookRow row)
{
    QPointer<CashBankLedgerScreen> self(this);
    // The confirmation names the narration, or the account when the narration is blank, and shows
    // the amount without its sign.
    const QString what = row.narration.trimmed().isEmpty() ? row.accountName : row.narration;
    const bool yes =
        co_await OverlayDialog::confirm(this, QStringLiteral("Delete ") + row.transactionType + QStringLiteral("?"),
                                        AppFormatters::currency(std::abs(row.netAmount)) + QStringLiteral("\n") + what,
                                        tr("Delete"), tr("Cancel"));
    if (!self || !yes)
        co_return;
    // The failure is kept and handled after the try, because co_await may not appear in a catch
    // handler and the screen must be checked first.
    std::exception_ptr failure;
    try {
        co_await m_state->deleteBankTransfer(row);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A delete that went out unanswered may have been done: the ledger is read again either way, so
    // that it shows whether the entry is still there.
    if (isUnanswered(failure)) {
        SnackBar::show(this, unansweredDeleteText(tr("entry"), QStringLiteral("the ") + m_state->title().toLower()),
                       SnackBar::Error);
    } else if (failure) {
        SnackBar::show(this, errorText(failure), SnackBar::Error);
        co_return;
    } else {
        // The success message stays for 4000 ms.
        SnackBar::show(this, tr("Deleted"), SnackBar::Normal, 4000);
    }
    // Reached after a success or an unanswered delete.
    co_await m_state->load();
}
