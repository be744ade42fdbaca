#include "features/pos/payment_sheet.h"

#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "core/utils/number_input.h"
#include "features/pos/pos_screen_state.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/key_hint.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Cash and online amounts: money to the paisa, never below 0.
constexpr NumberInputRules kPaidRules = NumberFields::money;

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    ThemeRole::set(line, QStringLiteral("divider"));
    return line;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new PlainLabel(text, parent);
    ThemeRole::set(l, QStringLiteral("body"));
    ThemeRole::setTone(l, Tone::Muted);
    return l;
}

QLabel *amountLabel(const QString &name, QWidget *parent)
{
    auto *l = new PlainLabel(parent);
    l->setObjectName(name);
    l->setAccessibleDescription(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ThemeRole::set(l, QStringLiteral("strong"));
    return l;
}

// Why a field refuses what is typed in it; hidden while it takes it.
QLabel *fieldError(const QString &name, const QString &description, QWidget *parent)
{
    auto *l = new PlainLabel(parent);
    l->setObjectName(name);
    l->setAccessibleDescription(description);
    l->setWordWrap(true);
    l->setProperty("themeRole", QStringLiteral("fieldError"));
    l->hide();
    return l;
}

QLineEdit *inputField(const QString &name, const QString &hint, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAccessibleName(name);
    e->setPlaceholderText(hint);
    e->setMinimumHeight(40);
    return e;
}

void keepPlaceWhenHidden(QWidget *w)
{
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

// A short list opens whole, a long one with at least six rows, wherever the box sits.
void showWholeList(QComboBox *box)
{
    constexpr int kRows = 6;
    box->setMaxVisibleItems(qMax(kRows, box->count()));
    const int rows = qMin(kRows, box->count());
    if (rows > 0) {
        const int rowHeight = qMax(box->view()->sizeHintForRow(0), box->fontMetrics().height() + 8);
        box->view()->setMinimumHeight(rows * rowHeight + 2 * box->view()->frameWidth());
    }
}

} // namespace

PaymentSheet::PaymentSheet(PosScreenState *state, SaveAction onSave, std::function<void()> onSelectPrinter,
                           QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_onSave(std::move(onSave)),
      m_onSelectPrinter(std::move(onSelectPrinter))
{
    setObjectName(QStringLiteral("paymentSheet"));
    m_isPercent = state->discountIsPercent();
    m_onlineEntered = Money::fromRupees(state->onlineAmount()) > Money();

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 4, 20, 16);
    col->setSpacing(10);
    // The total, change or due, a refused save's message and the save itself: the part the sheet
    // keeps in sight while the fields above it scroll (see footer()).
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("paymentFooter"));
    auto *fcol = new QVBoxLayout(m_footer);
    fcol->setContentsMargins(20, 8, 20, 16);
    fcol->setSpacing(10);

    buildHeader(col);
    buildDiscount(col);
    buildTotalBox(fcol);
    buildPayment(col);
    buildBalance(fcol);
    buildPrinterAndError(col, fcol);
    buildSave(fcol);
    // Standing alone the sheet shows its footer last; a bottom sheet takes it over.
    col->addWidget(m_footer);
    wire();

    setPercent(m_isPercent);
    if (state->discountValue() > 0) {
        m_discount->setText(m_isPercent ? percentDiscountText(state->discountValue())
                                        : flatDiscountText(state->discountValue()));
    }
    // From here on the discount typed moves the amounts the client filled in; the one the sheet
    // opened with is the screen's own and moves nothing.
    connect(m_discount, &QLineEdit::textChanged, this, [this] {
        m_state->setSheetDiscount(std::pair{m_isPercent, discountInput()});
    });
    m_state->setSheetDiscount(std::pair{m_isPercent, discountInput()});
    refreshPrinter();
    rebuild();
}

PaymentSheet::~PaymentSheet()
{
    // A discount typed here goes with the sheet: the amounts filled in follow the screen's total
    // again. The screen's signals reach no part of the sheet from here on.
    if (m_state) {
        m_state->disconnect(this);
        m_state->setSheetDiscount(std::nullopt);
    }
}

void PaymentSheet::buildHeader(QVBoxLayout *col)
{
    // Header.
    auto *head = new QHBoxLayout;
    auto *icon = new PlainLabel(this);
    head->addWidget(icon);
    m_title = new PlainLabel(this);
    m_title->setObjectName(QStringLiteral("summaryTitle"));
    head->addWidget(m_title, 1);
    m_itemCount = new PlainLabel(this);
    m_itemCount->setObjectName(QStringLiteral("itemCount"));
    ThemeRole::set(m_itemCount, QStringLiteral("body"));
    ThemeRole::setTone(m_itemCount, Tone::Muted);
    head->addWidget(m_itemCount);
    col->addLayout(head);
    {
        const QString vt = m_state->voucherType();
        QString title = QStringLiteral("Order Summary");
        QRgb iconColor = AppColors::hint;
        ThemeRole::Tone titleTone = ThemeRole::Tone::Muted;
        if (vt == u"purchase") {
            title = QStringLiteral("Purchase Summary");
            iconColor = AppColors::success;
            titleTone = ThemeRole::Tone::Success;
        } else if (vt == u"purchasereturn") {
            title = QStringLiteral("Purchase Return Summary");
            iconColor = AppColors::danger;
            titleTone = ThemeRole::Tone::Danger;
        } else if (m_state->isReturnMode()) {
            title = QStringLiteral("Return Summary");
            iconColor = AppColors::highlight;
            titleTone = ThemeRole::Tone::Warning; // orange text needs the deeper shade
        }
        icon->setPixmap(
            Icons::pixmap(QStringLiteral("receipt_long"), 22, AppColors::color(iconColor), devicePixelRatioF()));
        m_title->setText(title);
        ThemeRole::set(m_title, QStringLiteral("heading"));
        ThemeRole::setTone(m_title, titleTone);
    }
}

void PaymentSheet::buildDiscount(QVBoxLayout *col)
{
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(6);
    grid->addWidget(caption(QStringLiteral("Subtotal"), this), 0, 0);
    m_subTotal = amountLabel(QStringLiteral("subtotal"), this);
    grid->addWidget(m_subTotal, 0, 1);
    grid->addWidget(caption(QStringLiteral("GST"), this), 1, 0);
    m_gst = amountLabel(QStringLiteral("gst"), this);
    grid->addWidget(m_gst, 1, 1);
    col->addLayout(grid);

    // Discount.
    m_discountBox = new QWidget(this);
    auto *dcol = new QVBoxLayout(m_discountBox);
    dcol->setContentsMargins(0, 0, 0, 0);
    dcol->setSpacing(8);
    dcol->addWidget(divider(m_discountBox));
    auto *drow = new QHBoxLayout;
    drow->addWidget(caption(QStringLiteral("Discount"), m_discountBox), 1);
    m_percentChip = new QPushButton(QStringLiteral("%"), m_discountBox);
    m_percentChip->setObjectName(QStringLiteral("percentChip"));
    m_percentChip->setAccessibleName(QStringLiteral("Percent discount"));
    m_flatChip = new QPushButton(QStringLiteral("₹ flat"), m_discountBox);
    m_flatChip->setObjectName(QStringLiteral("flatChip"));
    m_flatChip->setAccessibleName(QStringLiteral("Flat discount"));
    for (QPushButton *chip : {m_percentChip, m_flatChip}) {
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::TabFocus);
        chip->setCheckable(true);
        chip->setMinimumHeight(28);
        ThemeRole::set(chip, QStringLiteral("chip"));
        drow->addWidget(chip);
    }
    dcol->addLayout(drow);
    auto *drow2 = new QHBoxLayout;
    m_discount = inputField(QStringLiteral("Discount"), QString(), m_discountBox);
    m_discount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    drow2->addWidget(m_discount, 1);
    m_discountAmount = new PlainLabel(m_discountBox);
    m_discountAmount->setObjectName(QStringLiteral("discountAmount"));
    ThemeRole::set(m_discountAmount, QStringLiteral("strong"));
    ThemeRole::setTone(m_discountAmount, ThemeRole::Tone::Danger);
    drow2->addWidget(m_discountAmount);
    dcol->addLayout(drow2);
    m_discountError = fieldError(QStringLiteral("discountError"), QStringLiteral("discount error"), m_discountBox);
    dcol->addWidget(m_discountError);
    dcol->addWidget(divider(m_discountBox));
    col->addWidget(m_discountBox);

    // With the field off a stored bill still carries its discount: read here, as the total has it.
    m_carriedDiscountRow = new QWidget(this);
    auto *crow = new QHBoxLayout(m_carriedDiscountRow);
    crow->setContentsMargins(0, 0, 0, 0);
    crow->addWidget(caption(QStringLiteral("Discount"), m_carriedDiscountRow), 1);
    m_carriedDiscount = amountLabel(QStringLiteral("carried discount"), m_carriedDiscountRow);
    ThemeRole::setTone(m_carriedDiscount, ThemeRole::Tone::Danger);
    crow->addWidget(m_carriedDiscount);
    col->addWidget(m_carriedDiscountRow);

    m_roundOffRow = new QWidget(this);
    auto *rrow = new QHBoxLayout(m_roundOffRow);
    rrow->setContentsMargins(0, 0, 0, 0);
    rrow->addWidget(caption(QStringLiteral("Round off"), m_roundOffRow), 1);
    m_roundOff = amountLabel(QStringLiteral("round off"), m_roundOffRow);
    rrow->addWidget(m_roundOff);
    col->addWidget(m_roundOffRow);
}

void PaymentSheet::buildTotalBox(QVBoxLayout *fcol)
{
    // Total box.
    // Washed in the mode's hue: orange for a return, blue for a sale.
    m_totalBox = new QFrame(this);
    m_totalBox->setObjectName(QStringLiteral("totalBox"));
    ThemeRole::set(m_totalBox, QStringLiteral("card"));
    ThemeRole::setTone(m_totalBox, m_state->isReturnMode() ? ThemeRole::Tone::Highlight : ThemeRole::Tone::Accent);
    auto *trow = new QHBoxLayout(m_totalBox);
    trow->setContentsMargins(14, 10, 14, 10);
    auto *tcol = new QVBoxLayout;
    m_totalCaption =
        new PlainLabel(m_state->isReturnMode() ? QStringLiteral("Return Total") : QStringLiteral("Grand Total"),
                       m_totalBox);
    ThemeRole::set(m_totalCaption, QStringLiteral("title"));
    tcol->addWidget(m_totalCaption);
    m_discountNote = new PlainLabel(m_totalBox);
    m_discountNote->setObjectName(QStringLiteral("discountNote"));
    ThemeRole::set(m_discountNote, QStringLiteral("note"));
    ThemeRole::setTone(m_discountNote, ThemeRole::Tone::Danger);
    tcol->addWidget(m_discountNote);
    trow->addLayout(tcol, 1);
    m_grandTotal = new PlainLabel(m_totalBox);
    m_grandTotal->setObjectName(QStringLiteral("grandTotal"));
    // The billing screen's bar shows a grand total too: this one names the sheet's.
    m_grandTotal->setAccessibleDescription(QStringLiteral("payment total"));
    // The figure in the deeper shade of the band's hue, which reads on the tint.
    ThemeRole::set(m_grandTotal, QStringLiteral("display"));
    ThemeRole::setTone(m_grandTotal, m_state->isReturnMode() ? ThemeRole::Tone::Warning : ThemeRole::Tone::Accent);
    trow->addWidget(m_grandTotal);
    fcol->addWidget(m_totalBox);
}

void PaymentSheet::buildPayment(QVBoxLayout *col)
{
    // Amounts.
    col->addWidget(divider(this));
    auto *arow = new QHBoxLayout;
    arow->setSpacing(10);
    m_cash = inputField(QStringLiteral("Cash"), QStringLiteral("0.00"), this);
    m_cash->addAction(Icons::icon(QStringLiteral("payments"), AppColors::color(AppColors::success), 18),
                      QLineEdit::LeadingPosition);
    m_online = inputField(QStringLiteral("UPI / Card"), QStringLiteral("0.00"), this);
    m_online->addAction(Icons::icon(QStringLiteral("credit_card"), AppColors::color(AppColors::focus), 18),
                        QLineEdit::LeadingPosition);
    for (auto [field, label] :
         {std::pair{m_cash, QStringLiteral("Cash")}, std::pair{m_online, QStringLiteral("UPI / Card")}}) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        auto *l = new PlainLabel(label + QStringLiteral("  (₹)"), this);
        ThemeRole::set(l, QStringLiteral("caption"));
        box->addWidget(l);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        box->addWidget(field);
        arow->addLayout(box, 1);
    }
    col->addLayout(arow);
    m_paidError = fieldError(QStringLiteral("paidError"), QStringLiteral("payment amount error"), this);
    col->addWidget(m_paidError);
    m_cash->setText(m_state->cashText());
    m_online->setText(m_state->onlineText());

    // Walk-in customer.
    m_cashCustomerBox = new QWidget(this);
    auto *ccol = new QVBoxLayout(m_cashCustomerBox);
    ccol->setContentsMargins(0, 0, 0, 0);
    ccol->setSpacing(6);
    ccol->addWidget(divider(m_cashCustomerBox));
    auto *cc = new PlainLabel(QStringLiteral("Customer Details (Optional)"), m_cashCustomerBox);
    ThemeRole::set(cc, QStringLiteral("caption"));
    ccol->addWidget(cc);
    m_cashName = inputField(QStringLiteral("Name"), QStringLiteral("Name"), m_cashCustomerBox);
    m_cashPhone = inputField(QStringLiteral("Phone"), QStringLiteral("Phone"), m_cashCustomerBox);
    m_cashPhone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_cashAddress = inputField(QStringLiteral("Address"), QStringLiteral("Address"), m_cashCustomerBox);
    ccol->addWidget(m_cashName);
    ccol->addWidget(m_cashPhone);
    ccol->addWidget(m_cashAddress);
    m_cashName->setText(m_state->cashName());
    m_cashPhone->setText(m_state->cashPhone());
    m_cashAddress->setText(m_state->cashAddress());
    col->addWidget(m_cashCustomerBox);

    // Bank of the online payment.
    m_bank = new QComboBox(this);
    m_bank->setObjectName(QStringLiteral("Bank / UPI account"));
    m_bank->setAccessibleName(QStringLiteral("Bank / UPI account"));
    m_bank->setPlaceholderText(QStringLiteral("Bank / UPI account"));
    m_bank->setMinimumHeight(40);
    for (const LookupItem &bank : m_state->banks())
        m_bank->addItem(bank.name);
    m_bank->setCurrentIndex(m_state->selectedBank() ? int(m_state->banks().indexOf(*m_state->selectedBank())) : -1);
    showWholeList(m_bank);
    if (!m_state->banks().isEmpty())
        keepPlaceWhenHidden(m_bank);
    col->addWidget(m_bank);
}

void PaymentSheet::buildBalance(QVBoxLayout *fcol)
{
    // Change / due.
    auto makeBox = [this](const QString &name, const QString &text, ThemeRole::Tone tone, QLabel *&value) {
        auto *box = new QFrame(this);
        box->setObjectName(name);
        ThemeRole::set(box, QStringLiteral("hero"));
        ThemeRole::setTone(box, tone);
        ThemeRole::setRadius(box, ThemeRole::Radius::Medium);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(14, 8, 14, 8);
        auto *l = new PlainLabel(text, box);
        ThemeRole::set(l, QStringLiteral("heroInk"));
        row->addWidget(l, 1);
        value = new PlainLabel(box);
        value->setObjectName(name + QStringLiteral("Amount"));
        value->setAccessibleDescription(text.toLower() + QStringLiteral(" amount"));
        ThemeRole::set(value, QStringLiteral("figure"));
        row->addWidget(value);
        return box;
    };
    // White text reads on the accent, not on the lighter focus blue.
    m_changeBox = makeBox(QStringLiteral("changeBox"), QStringLiteral("Change"), ThemeRole::Tone::None, m_change);
    m_dueBox = makeBox(QStringLiteral("dueBox"), QStringLiteral("Due"), ThemeRole::Tone::Danger, m_due);
    // Change and due share one row that is there even when neither shows: the sheet grows from
    // the bottom of the window, so a row appearing while the user types would move every field
    // above it under the pointer.
    auto *balanceSlot = new QWidget(this);
    balanceSlot->setObjectName(QStringLiteral("balanceSlot"));
    auto *slotLayout = new QVBoxLayout(balanceSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    slotLayout->setSpacing(0);
    m_changeBox->setParent(balanceSlot);
    m_dueBox->setParent(balanceSlot);
    slotLayout->addWidget(m_changeBox);
    slotLayout->addWidget(m_dueBox);
    balanceSlot->setFixedHeight(qMax(m_changeBox->sizeHint().height(), m_dueBox->sizeHint().height()));
    fcol->addWidget(balanceSlot);
    keepPlaceWhenHidden(m_roundOffRow);
    keepPlaceWhenHidden(m_discountNote);
}

void PaymentSheet::buildPrinterAndError(QVBoxLayout *col, QVBoxLayout *fcol)
{
    // Printer (above the footer, so Tab reaches it before the save).
    m_printer = new QPushButton(this);
    m_printer->setObjectName(QStringLiteral("printerButton"));
    m_printer->setProperty("themeRole", QStringLiteral("outlined"));
    m_printer->setMinimumHeight(40);
    m_printer->setCursor(Qt::PointingHandCursor);
    col->addWidget(m_printer);

    // Error.
    m_errorBox = new QFrame(this);
    m_errorBox->setObjectName(QStringLiteral("errorBox"));
    ThemeRole::setTone(m_errorBox, ThemeRole::Tone::Danger);
    ThemeRole::setRadius(m_errorBox, ThemeRole::Radius::Medium);
    auto *erow = new QHBoxLayout(m_errorBox);
    erow->setContentsMargins(10, 8, 6, 8);
    auto *eicon = new PlainLabel(m_errorBox);
    eicon->setPixmap(
        Icons::pixmap(QStringLiteral("error_outline"), 18, AppColors::color(AppColors::danger), devicePixelRatioF()));
    erow->addWidget(eicon, 0, Qt::AlignTop);
    m_error = new PlainLabel(m_errorBox);
    m_error->setObjectName(QStringLiteral("errorText"));
    m_error->setAccessibleDescription(QStringLiteral("payment error"));
    m_error->setWordWrap(true);
    ThemeRole::set(m_error, QStringLiteral("body"));
    ThemeRole::setTone(m_error, Tone::Danger);
    erow->addWidget(m_error, 1);
    auto *eclose = new QPushButton(m_errorBox);
    eclose->setObjectName(QStringLiteral("Dismiss error"));
    eclose->setAccessibleName(QStringLiteral("Dismiss error"));
    eclose->setIcon(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::danger), 16));
    eclose->setFlat(true);
    ThemeRole::set(eclose, QStringLiteral("icon"));
    erow->addWidget(eclose, 0, Qt::AlignTop);
    fcol->addWidget(m_errorBox);
    m_errorBox->hide();
    connect(eclose, &QPushButton::clicked, this, [this] { showError(std::nullopt); });
}

void PaymentSheet::buildSave(QVBoxLayout *fcol)
{
    // Save.

    QString saveText = QStringLiteral("Save & Print");
    if (m_state->voucherType() == u"purchase")
        saveText = QStringLiteral("Save Purchase");
    else if (m_state->voucherType() == u"purchasereturn")
        saveText = QStringLiteral("Save Purchase Return");
    else if (m_state->isReturnMode())
        saveText = QStringLiteral("Save Return");
    m_save = new BusyButton(saveText, QStringLiteral("check"), this);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_save->setIconName(QStringLiteral("check"), AppColors::color(AppColors::accentInk));
    m_save->setMinimumHeight(48);
    m_save->setRingColor(AppColors::color(AppColors::accentInk));
    m_save->setToolTip(saveText + QStringLiteral(" (F12)"));
    m_save->setAccessibleDescription(QStringLiteral("Key: F12 or Ctrl+Enter"));
    fcol->addWidget(KeyHint::withKeys(m_save, QString::fromLatin1(KeyHint::kCtrlEnter)));
}

void PaymentSheet::wire()
{
    // On toggled, not clicked: a screen reader's check action toggles a chip without a click. A
    // chip acted on while already chosen stays chosen, as a tap on it does.
    connect(m_percentChip, &QPushButton::toggled, this, [this] { setPercent(true); });
    connect(m_flatChip, &QPushButton::toggled, this, [this] { setPercent(false); });
    connect(m_discount, &QLineEdit::textChanged, this, &PaymentSheet::rebuild);
    connect(m_cash, &QLineEdit::textEdited, this, [this](const QString &t) { m_state->setCashText(t); });
    connect(m_online, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_state->setOnlineText(t);
        m_onlineEntered = Money::fromRupees(readNumberInput(t, kPaidRules).value.value_or(0.0)) > Money();
        rebuild();
    });
    connect(m_cashName, &QLineEdit::textEdited, m_state, &PosScreenState::setCashName);
    connect(m_cashPhone, &QLineEdit::textEdited, m_state, &PosScreenState::setCashPhone);
    connect(m_cashAddress, &QLineEdit::textEdited, m_state, &PosScreenState::setCashAddress);
    connect(m_bank, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < m_state->banks().size())
            m_state->setSelectedBank(m_state->banks().at(i));
    });
    connect(m_printer, &QPushButton::clicked, this, [this] {
        if (m_onSelectPrinter)
            m_onSelectPrinter();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // The save from the keyboard wherever the focus is in the sheet: F12, the key that opened
    // it, and Ctrl+Enter.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_F12), QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // On the footer too, for while a bottom sheet holds it apart from the fields; only then,
        // or the two would be one key twice over.
        for (QWidget *part : {static_cast<QWidget *>(this), m_footer}) {
            auto *shortcut = new QShortcut(keys, part);
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            if (part == m_footer) {
                m_footerKeys << shortcut;
                shortcut->setEnabled(false);
            }
            connect(shortcut, &QShortcut::activated, this, [this] {
                if (m_save->isEnabled())
                    save();
            });
        }
    }
    m_footer->installEventFilter(this);
    connect(m_state, &PosScreenState::paymentChanged, this, [this] {
        // An amount filled in by the screen lands here, wherever the focus is: what the field
        // shows is what is saved and printed. What is typed is the screen's already.
        if (m_cash->text() != m_state->cashText())
            m_cash->setText(m_state->cashText());
        if (m_online->text() != m_state->onlineText())
            m_online->setText(m_state->onlineText());
        rebuild();
    });
    connect(m_state, &PosScreenState::cartChanged, this, &PaymentSheet::rebuild);
    for (QLineEdit *field : {m_discount, m_cash, m_online, m_cashName, m_cashPhone, m_cashAddress})
        connect(field, &QLineEdit::textEdited, this, [this] { m_typed = true; });
    connect(m_state->checkout(), &PosCheckout::printerChoiceChanged, this, &PaymentSheet::refreshPrinter);
}

bool PaymentSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_footer && event->type() == QEvent::ParentChange) {
        const bool apart = !isAncestorOf(m_footer);
        for (QShortcut *keys : std::as_const(m_footerKeys))
            keys->setEnabled(apart);
    }
    return QWidget::eventFilter(watched, event);
}

void PaymentSheet::startKeyboard(bool preferSave)
{
    QScrollArea *scroll = nullptr;
    for (QWidget *p = parentWidget(); p && !scroll; p = p->parentWidget())
        scroll = qobject_cast<QScrollArea *>(p);
    if (layout())
        layout()->activate();
    const int shown = scroll ? scroll->viewport()->height() : height();
    // A footer held apart from the fields is always in sight.
    const bool saveInView = !isAncestorOf(m_save) || m_save->mapTo(this, QPoint(0, m_save->height())).y() <= shown;
    if (preferSave && saveInView) {
        m_save->setFocus(Qt::OtherFocusReason);
    } else {
        m_cash->setFocus(Qt::OtherFocusReason);
        m_cash->selectAll();
    }
    if (scroll)
        scroll->verticalScrollBar()->setValue(0);
}

QString PaymentSheet::flatDiscountText(double amount)
{
    const Money money = Money::fromRupees(amount);
    if (money.paise() % 100 == 0)
        return QString::number(money.paise() / 100);
    return QString::number(money.rupees(), 'f', 2);
}

QString PaymentSheet::percentDiscountText(double percent)
{
    // One decimal, or the second one the field took: 10.0, 12.5, 12.35.
    QString text = QString::number(percent, 'f', 2);
    if (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

NumberReading PaymentSheet::discountReading() const
{
    // A percentage to the hundredth, a flat amount to the paisa up to the largest amount the books
    // carry. A sign is read here, and a percentage above 100, so that each gets its own message
    // (SaleTotals::discountError).
    NumberInputRules rules = m_isPercent ? NumberFields::percent : NumberFields::money;
    rules.negative = true;
    if (m_isPercent)
        rules.largest = std::numeric_limits<double>::infinity();
    return readNumberInput(m_discount->text(), rules);
}

double PaymentSheet::discountInput() const
{
    return discountReading().value.value_or(0.0);
}

std::optional<QString> PaymentSheet::discountError() const
{
    if (!m_state->showDiscount())
        return std::nullopt;
    NumberReading reading = discountReading();
    // The sign is read only to be refused in words of its own: the ceiling is the only end to name.
    reading.rules.negative = false;
    if (!reading.ok())
        return numberRefusalText(QStringLiteral("Discount"), reading);
    return SaleTotals::discountError(m_isPercent, *reading.value);
}

std::optional<std::pair<QLineEdit *, QString>> PaymentSheet::paidRefusal() const
{
    for (const auto &[field, name] :
         {std::pair{m_cash, QStringLiteral("Cash")}, std::pair{m_online, QStringLiteral("UPI / Card")}}) {
        const NumberReading reading = readNumberInput(field->text(), kPaidRules);
        if (!reading.ok())
            return std::pair{field, numberRefusalText(name, reading)};
    }
    return std::nullopt;
}

SaleTotals PaymentSheet::totals() const
{
    // With the field off the input is hidden and holds the discount of a stored bill, or nothing.
    const double v = m_state->carriesDiscount() ? discountInput() : 0.0;
    return SaleTotals::fromValues(m_isPercent, v, m_state->subTotal(), m_state->gstTotal());
}

void PaymentSheet::setPercent(bool percent)
{
    m_isPercent = percent;
    const QSignalBlocker percentQuiet(m_percentChip);
    const QSignalBlocker flatQuiet(m_flatChip);
    m_percentChip->setChecked(percent);
    m_flatChip->setChecked(!percent);
    m_discount->setPlaceholderText(percent ? QStringLiteral("0.0  %") : QStringLiteral("0  ₹"));
    m_discount->clear();
    rebuild();
}

void PaymentSheet::refreshPrinter()
{
    const std::optional<BluetoothPrinterDevice> &device = m_state->checkout()->device();
    if (device) {
        const QString name = device->name.isEmpty() ? device->address : device->name;
        m_printer->setText(name);
        m_printer->setAccessibleName(name);
        m_printer->setIcon(Icons::icon(QStringLiteral("bluetooth"), AppColors::color(AppColors::accent), 18));
    } else {
        m_printer->setText(QStringLiteral("Connect Printer"));
        m_printer->setAccessibleName(QStringLiteral("Connect Printer"));
        m_printer->setIcon(Icons::icon(QStringLiteral("bluetooth"), AppColors::color(AppColors::accent), 18));
    }
}

void PaymentSheet::rebuild()
{
    m_itemCount->setText(QString::number(m_state->cart().size()) + QStringLiteral(" items"));
    const std::optional<QString> refused = discountError();
    m_discountError->setVisible(refused.has_value());
    m_discountError->setText(refused.value_or(QString()));
    const std::optional<std::pair<QLineEdit *, QString>> paidRefused = paidRefusal();
    m_paidError->setVisible(paidRefused.has_value());
    m_paidError->setText(paidRefused ? paidRefused->second : QString());
    m_discountBox->setVisible(m_state->showDiscount());
    m_cashCustomerBox->setVisible(m_state->showCashCustomerDetails());
    m_bank->setVisible(m_onlineEntered && !m_state->banks().isEmpty());
    try {
        showFigures();
        if (m_figuresOutOfRange) {
            m_figuresOutOfRange = false;
            showError(std::nullopt);
        }
    } catch (const AmountRangeError &) {
        // Figures each within their fields may still add up beyond what the client counts to the
        // paisa: the sheet says so and shows none of them, and stores nothing until they fit.
        m_figuresOutOfRange = true;
        for (QLabel *figure :
             {m_subTotal, m_gst, m_discountAmount, m_carriedDiscount, m_roundOff, m_grandTotal, m_change, m_due})
            figure->clear();
        m_discountNote->hide();
        m_changeBox->hide();
        m_dueBox->hide();
        showError(errorText(std::current_exception()));
    }
}

void PaymentSheet::showFigures()
{
    // The taxable value and the GST as the bill shows them: a stored voucher's lines, as loaded,
    // with the figures the server stored for them, as its receipt and the sale detail show them;
    // the others as the receipt and the PDF bill add them up.
    const CartTax shown = m_state->shownTax();
    const Money subTotal = shown.taxable;
    const Money gst = shown.gst;
    m_subTotal->setText(AppFormatters::currency(subTotal.rupees()));
    m_gst->setText(AppFormatters::currency(gst.rupees()));

    const SaleTotals t = totals();
    const Money discount = Money::fromRupees(t.discountAmount);
    m_discountAmount->setVisible(discount > Money());
    m_discountAmount->setText(QStringLiteral("– ") + AppFormatters::currency(discount.rupees()));
    m_carriedDiscountRow->setVisible(!m_state->showDiscount() && m_state->carriesDiscount() && discount > Money());
    m_carriedDiscount->setText(m_discountAmount->text());
    // The total is rounded from the lines' figures as printed, less the discount; the round-off
    // shown is what takes the figures as shown to it, so that they add up to the paisa (a stored
    // taxable value and GST short of the lines' own, or over them, show it here).
    const Money total = Money::fromRupees(t.grandTotal);
    const Money roundOff = total - (subTotal + gst - discount);
    m_roundOffRow->setVisible(!roundOff.isZero());
    m_roundOff->setText(AppFormatters::currency(roundOff.rupees()));
    const bool note = m_state->carriesDiscount() && discount > Money();
    m_discountNote->setVisible(note);
    if (note) {
        // The percentage the figures are made from (a refused one above 100 counts as 100), or
        // the amount taken off, never more than the bill.
        const QString label = m_isPercent
            ? percentDiscountText(std::clamp(discountInput(), 0.0, 100.0)) + u'%'
            : QStringLiteral("₹") + flatDiscountText(discount.rupees()) + QStringLiteral(" flat");
        m_discountNote->setText(QStringLiteral("Discount (") + label + u')');
    }
    m_grandTotal->setText(AppFormatters::currency(total.rupees()));

    // In paise: 0.1 paid in cash and 0.2 online settle a bill of 0.30 exactly, with no change
    // of a fraction of a paisa shown. An amount its field refuses counts for nothing meanwhile.
    const Money paid = Money::fromRupees(readNumberInput(m_cash->text(), kPaidRules).value.value_or(0.0))
        + Money::fromRupees(readNumberInput(m_online->text(), kPaidRules).value.value_or(0.0));
    const Money change = paid > total && paid > Money() ? paid - total : Money();
    const Money due = paid < total ? total - paid : Money();
    m_changeBox->setVisible(change > Money());
    m_dueBox->setVisible(change.isZero() && due > Money());
    m_change->setText(AppFormatters::currency(change.rupees()));
    m_due->setText(AppFormatters::currency(due.rupees()));
}

void PaymentSheet::showError(const std::optional<QString> &text)
{
    m_errorBox->setVisible(text.has_value());
    m_error->setText(text.value_or(QString()));
}

QCoro::Task<> PaymentSheet::save()
{
    if (m_saving)
        co_return;
    // Figures the sheet cannot add up are never stored: their message stands until they can be.
    if (m_figuresOutOfRange)
        co_return;
    // A refused discount is never stored: its message stands at the field until it is corrected.
    if (discountError()) {
        m_discount->setFocus(Qt::OtherFocusReason);
        co_return;
    }
    // A paid amount that does not read is never saved as 0: the message names the field.
    if (const std::optional<std::pair<QLineEdit *, QString>> refused = paidRefusal()) {
        showError(refused->second);
        SnackBar::markField(refused->first);
        refused->first->selectAll();
        co_return;
    }
    QPointer<PaymentSheet> self(this);
    // The last save of this new bill got no answer: the server may hold it already, and sending
    // it again would store a second copy, so nothing goes unless the user says so.
    if (m_state->saveUnanswered()) {
        if (m_asking)
            co_return;
        m_asking = true;
        const bool again = co_await askSaveAgain();
        if (!self)
            co_return;
        m_asking = false;
        if (!again || m_saving)
            co_return;
    }
    m_saving = true;
    showError(std::nullopt);
    m_save->setBusy(true, QStringLiteral("Processing…"));
    emit savingChanged(true);
    // The discount reaches the screen only with a save.
    m_state->setDiscount(m_isPercent, discountInput());
    SaveAction action = m_onSave;
    bool failed = false;
    try {
        co_await action();
    } catch (...) {
        failed = true;
        if (self)
            showError(errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    m_saving = false;
    m_save->setBusy(false);
    emit savingChanged(false);
    if (failed && m_state->checkout()->bankMissing())
        revealBank();
}

QCoro::Task<bool> PaymentSheet::askSaveAgain()
{
    const QString report = m_state->isPurchase() || m_state->isPurchaseReturn() ? QStringLiteral("purchase report")
                                                                                : QStringLiteral("sale report");
    const QString text = QStringLiteral("The last save of this bill got no answer: the server may already have "
                                        "stored it. Check the %1 first: saving again may store a second copy.")
                             .arg(report);
    // "Check First" comes first and takes the focus: the focused answer, like Escape, sends nothing.
    QCoro::Task<bool> asked = OverlayDialog::confirm(this, QStringLiteral("Save this bill again?"), text,
                                                     QStringLiteral("Save Again"), QStringLiteral("Check First"));
    if (OverlayDialog *question = OverlayDialog::current(this))
        question->setObjectName(QStringLiteral("saveAgainQuestion"));
    co_return co_await std::move(asked);
}

void PaymentSheet::revealBank()
{
    // The bank is asked for last, under the walk-in details, often below the fold while its
    // message shows at the save: the field comes into view with the focus, marked until chosen.
    SnackBar::markField(m_bank);
    Accessibility::scrollIntoView(m_bank);
    // Once more after the sheet has made room for the message, which takes height from the fields.
    QPointer<QComboBox> bank(m_bank);
    QTimer::singleShot(0, m_bank, [bank] {
        if (bank && bank->hasFocus())
            Accessibility::scrollIntoView(bank);
    });
}
