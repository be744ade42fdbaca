/*
 * Builds the finance report screen. A header card holds the receipt, payment and refund totals,
 * the from and to date buttons, a search field and the party and type filter chips; below it is a
 * list of vouchers painted by FinanceReportRowDelegate from the state's report model. Each input
 * writes its value into FinanceReportScreenState and calls reload(), which copies the search text
 * and then starts the state's load. The state's changed signal drives refresh(), which syncs the
 * buttons and chips to the state and, once the scaffold shows content, sets the totals and picks
 * between the list and the empty label. Activating a row pushes a voucher preview that reloads
 * this screen after a change.
 */
#include "features/finance/finance_report_screen.h"

#include "nav/router.h"
#include "core/base/app_error.h"
#include "core/utils/formatters.h"
#include "features/finance/finance_screen.h"
#include "core/models/finance_voucher_data.h"
#include "features/finance/finance_voucher_preview_screen.h"
#include "shared/reports/books_refresh.h"
#include "shared/reports/date_pickers.h"
#include "shared/reports/report_band.h"
#include "shared/reports/report_scaffold.h"
#include "shared/reports/report_state_stack.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/choice_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// ---- rows ----

int FinanceReportRowDelegate::rowHeight(const PaymentReportItem &row, int width) const
{
    // The height comes from the same movement that paintRow draws, with the same default font, so
    // the measured and painted card agree for a given width.
    return FinanceMovementCardPainter::heightFor(financeReportMovement(row), width, QFont());
}

void FinanceReportRowDelegate::paintRow(QPainter *painter, const QRect &rect, const PaymentReportItem &row,
                                        const ReportRowState &state) const
{
    // The chevron is always drawn; hover and focus follow the row's state, with selection shown as
    // focus.
    FinanceMovementCardPainter::paint(*painter, rect, financeReportMovement(row), QFont(),
                                      {.chevron = true, .hovered = state.hovered, .focused = state.selected});
}

// ---- the screen ----

namespace {

// Returns the value label rather than the frame, so refresh() can set its text later; it starts at
// a formatted zero until the first reply arrives.
QLabel *summaryBox(const QString &label, ThemeRole::Tone tone, QWidget *parent, QLayout *into)
{
    auto *box = new QFrame(parent);
    const QString name = label + QStringLiteral("Total");
    box->setObjectName(name);
    ThemeRole::setTone(box, tone);
    ThemeRole::setRadius(box, ThemeRole::Radius::Medium);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(12, 8, 12, 8);
    col->setSpacing(2);
    auto *title = new PlainLabel(label, box);
    ThemeRole::set(title, QStringLiteral("strong"));
    ThemeRole::setTone(title, tone);
    col->addWidget(title);
    auto *value = new PlainLabel(AppFormatters::currency(0), box);
    value->setObjectName(label + QStringLiteral(" total"));
    value->setAccessibleDescription(label + QStringLiteral(" total"));
    ThemeRole::set(value, QStringLiteral("heading"));
    ThemeRole::setTone(value, tone);
    col->addWidget(value);
    into->addWidget(box);
    return value;
}

// Only an icon here; refresh() puts the formatted date on the button as its text.
QPushButton *dateButton(const QString &icon, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(Icons::icon(icon, AppColors::color(AppColors::accent), 18), QString(), parent);
    b->setObjectName(name);
    ThemeRole::set(b, QStringLiteral("chip"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

FinanceReportScreen::FinanceReportScreen(PosApi api, Session session, Platform platform, QDateTime now, QWidget *parent)
    : QWidget(parent),
      m_state(new FinanceReportScreenState(std::move(api), std::move(session), now, this)),
      m_platform(std::move(platform))
{
    setObjectName(QStringLiteral("financeReportScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // The scaffold shows this loader in place of the body while the state is loading.
    m_loader = new FinanceBrandLoader(QStringLiteral("Loading report..."));
    m_scaffold = new ReportScaffold(m_loader, QString(), this);
    col->addWidget(m_scaffold, 1);
    m_appBar = new AppBar(QStringLiteral("Finance Report"), true, this);
    m_scaffold->setAppBar(m_appBar);
    m_scaffold->stateStack()->content()->setObjectName(QStringLiteral("financeReportBody"));
    buildBody();

    // A retry from the scaffold goes through reload(), so it uses the search field's current text.
    connect(m_scaffold, &ReportScaffold::reloadRequested, this, [this] { reload(); });
    connect(m_state, &FinanceReportScreenState::changed, this, &FinanceReportScreen::refresh);
    refreshWhenBooksChanged(this, m_state->report(), [this] { reload(); });
    // Run once before any load, so the date buttons and chips show the state's initial period and
    // filters right away.
    refresh();
    // The first load is deferred to the event loop, so it starts only after construction has
    // finished.
    QTimer::singleShot(0, this, [this] { reload(); });
}

void FinanceReportScreen::buildBody()
{
    // The totals, dates, search and chips scroll away in their card; the vouchers' card then has
    // the whole page.
    auto *header = new QWidget(this);
    auto *outer = new QVBoxLayout(header);
    outer->setContentsMargins(16, 16, 16, 12);

    auto *content = new QWidget;
    // The search beside the chips on a desktop window.
    auto *col = new ReportBandLayout(content, 1, 12);

    auto *top = new QWidget(content);
    auto *topFlow = new FlowLayout(top, 10, 10);
    topFlow->setContentsMargins(0, 0, 0, 0);
    m_receipt = summaryBox(QStringLiteral("Receipt"), ThemeRole::Tone::Accent, top, topFlow);
    m_payment = summaryBox(QStringLiteral("Payment"), ThemeRole::Tone::Warning, top, topFlow);
    m_refund = summaryBox(QStringLiteral("Refund"), ThemeRole::Tone::Danger, top, topFlow);
    m_fromButton = dateButton(QStringLiteral("calendar_today"), QStringLiteral("From date"), top);
    m_toButton = dateButton(QStringLiteral("event"), QStringLiteral("To date"), top);
    topFlow->addWidget(m_fromButton);
    topFlow->addWidget(m_toButton);
    col->addWidget(top, 1, 0);

    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("Search party, bill, narration"));
    m_search->setAccessibleName(QStringLiteral("Search party, bill, narration"));
    m_search->setPlaceholderText(QStringLiteral("Search party, bill, narration"));
    m_search->addAction(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::mutedInk), 20),
                        QLineEdit::LeadingPosition);
    m_search->setClearButtonEnabled(true);
    col->addWidget(m_search, 2, 1);

    auto *chips = new QWidget(content);
    chips->setObjectName(QStringLiteral("filterChips"));
    auto *chipFlow = new FlowLayout(chips, 8, 8);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    struct Chip
    {
        QString label;
        bool party;
        QString value;
    };
    // Party chips and type chips drive separate state fields, and each group has its own "all"
    // value.
    const QList<Chip> chipList{
        {QStringLiteral("All Party"), true, QStringLiteral("all")},
        {QStringLiteral("Customer"), true, QStringLiteral("customer")},
        {QStringLiteral("Creditor"), true, QStringLiteral("creditor")},
        {QStringLiteral("All Type"), false, QStringLiteral("all")},
        {QStringLiteral("Receipt"), false, QStringLiteral("receipt")},
        {QStringLiteral("Payment"), false, QStringLiteral("payment")},
        {QStringLiteral("Refund"), false, QStringLiteral("refund")},
    };
    for (const Chip &c : chipList) {
        auto *chip = new QPushButton(c.label, chips);
        chip->setObjectName(c.label);
        chip->setAccessibleName(c.label);
        chip->setCheckable(true);
        chip->setProperty("party", c.party);
        chip->setProperty("value", c.value);
        chip->setCursor(Qt::PointingHandCursor);
        ThemeRole::set(chip, QStringLiteral("chip"));
        // Selecting a chip, also the one already selected, sets its filter and loads again.
        connect(chip, &QPushButton::toggled, this, [this, c] {
            if (c.party)
                m_state->setPartyType(c.value);
            else
                m_state->setTxnType(c.value);
            reload();
        });
        chipFlow->addWidget(chip);
        m_chips.append(chip);
    }
    col->addWidget(chips, 5, 1);

    outer->addWidget(financeCard(content, QMargins(16, 16, 16, 16), header));
    m_scaffold->setHeader(header);

    auto *rows = new QWidget;
    auto *rowsColumn = new QVBoxLayout(rows);
    rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_listStack = new QStackedWidget(rows);
    // The model belongs to the state's paged report; the list only shows it and the delegate
    // paints its rows.
    m_model = m_state->report()->model();
    m_delegate = new FinanceReportRowDelegate(this);
    m_delegate->setRowMargins(QMargins(0, 0, 0, 0));
    m_list = new ReportListView(m_listStack);
    m_list->setObjectName(QStringLiteral("Vouchers"));
    m_list->setAccessibleName(QStringLiteral("Vouchers"));
    m_list->setRowModel(m_model, m_delegate);
    m_list->setBottomSpace(8);
    m_empty = new PlainLabel(QStringLiteral("No transaction found"), m_listStack);
    m_empty->setObjectName(QStringLiteral("noTransactionFound"));
    m_empty->setAlignment(Qt::AlignCenter);
    ThemeRole::set(m_empty, QStringLiteral("body"));
    ThemeRole::setTone(m_empty, Tone::Muted);
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(m_empty);
    rowsColumn->addWidget(m_listStack, 1);
    // Thin top and bottom edges: with the header gone, six vouchers fit a 768-pixel screen.
    m_scaffold->setBody(financeCard(rows, QMargins(16, 4, 16, 4)), m_list);
    m_scaffold->setBodyMargins(QMargins(16, 0, 16, 8));

    // The search applies only on Return, not on each keystroke.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { reload(); });
    connect(m_fromButton, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(m_toButton, &QPushButton::clicked, this, [this] { pickDate(false); });
    // The activated row's index goes to openVoucher; the string argument is ignored.
    connect(m_list, &ReportListView::rowActivated, this, [this](int row, const QString &) { openVoucher(row); });
}

ReportScrollPage *FinanceReportScreen::page() const
{
    return m_scaffold->page();
}

QWidget *FinanceReportScreen::currentView() const
{
    return m_scaffold->stateStack()->current();
}

// Matches on the chip's visible text and returns nullptr when no chip has that label.
QPushButton *FinanceReportScreen::chip(const QString &label) const
{
    for (QPushButton *c : m_chips) {
        if (c->text() == label)
            return c;
    }
    return nullptr;
}

// Any label other than the three totals gives an empty string.
QString FinanceReportScreen::summaryText(const QString &label) const
{
    if (label == u"Receipt")
        return m_receipt->text();
    if (label == u"Payment")
        return m_payment->text();
    if (label == u"Refund")
        return m_refund->text();
    return {};
}

QCoro::Task<> FinanceReportScreen::reload()
{
    // The search text is read at each reload, so a chip, date, retry or books change uses whatever
    // the field holds at that moment.
    m_state->setSearch(m_search->text());
    return m_state->load();
}

void FinanceReportScreen::refresh()
{
    const FinanceReportScreenState &s = *m_state;
    const QString fromText = AppFormatters::date(s.fromDate());
    const QString toText = AppFormatters::date(s.toDate());
    m_fromButton->setText(fromText);
    m_fromButton->setAccessibleName(QStringLiteral("From date ") + fromText);
    m_toButton->setText(toText);
    m_toButton->setAccessibleName(QStringLiteral("To date ") + toText);
    // In each group, a chip is checked exactly when its value equals the state's party type or
    // transaction type.
    for (QPushButton *c : m_chips)
        ChoiceButtons::setCheckedQuietly(c,
                                         c->property("value").toString()
                                             == (c->property("party").toBool() ? s.partyType() : s.txnType()));
    // The loader hides the filters too, so no second load can start from them meanwhile.
    if (!m_scaffold->showState(s.isLoading(), s.report()->error()))
        return;
    // Without a reply, a default response is used, so the totals fall back to its defaults and the
    // empty label is shown.
    const PaymentReportResponse report = s.report()->reply().value_or(PaymentReportResponse{});
    m_receipt->setText(AppFormatters::currency(report.totalReceipt));
    m_payment->setText(AppFormatters::currency(report.totalPayment));
    m_refund->setText(AppFormatters::currency(report.totalRefund));
    m_listStack->setCurrentWidget(report.items.isEmpty() ? static_cast<QWidget *>(m_empty) : m_list);
}

void FinanceReportScreen::openVoucher(int row)
{
    // Rows outside the model are ignored, so a stale index does nothing.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The preview can outlive this screen, so its callback reloads only while the screen still
    // exists.
    QPointer<FinanceReportScreen> self(this);
    // An edit or delete in the preview loads the report again, so the list behind it is current.
    auto onChanged = [self] {
        if (self)
            self->reload();
    };
    auto *preview =
        new FinanceVoucherPreviewScreen(financeVoucherDataFromPaymentReportItem(m_state->session(), m_model->at(row)),
                                        m_state->api(), m_platform, onChanged);
    Router::pushPageFrom(this, preview);
}

QCoro::Task<> FinanceReportScreen::pickDate(bool start)
{
    // The dialog is awaited and this screen may be destroyed meanwhile, so the pointer is checked
    // after it returns.
    QPointer<FinanceReportScreen> self(this);
    const QDate initial = start ? m_state->fromDate() : m_state->toDate();
    const std::optional<QDate> picked =
        co_await DatePickerDialog::pick(this, QDate(2020, 1, 1), QDate(2100, 1, 1), initial);
    // A cancelled picker returns no date and leaves the period unchanged.
    if (!self || !picked)
        co_return;
    // A start after the end is sent as it is: the server answers an empty period.
    if (start)
        m_state->setFrom(*picked);
    else
        m_state->setTo(*picked);
    // Awaited, so this task ends only once the new period's load has finished.
    co_await reload();
}
