#include "features/pos/cart_pane.h"

#include "core/theme/app_theme.h"

#include "core/utils/number_input.h"
#include "core/utils/formatters.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_text_styles.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QComboBox>
#include <QCoroSignal>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const int kSwipeThreshold = 90;

QString rateText(double rate)
{
    return rate == 0.0 ? QString() : AppFormatters::fixed2(rate);
}

// A rate (money, to the paisa, a pasted rupee sign allowed) or a quantity (to the gram) as typed
// on a line: grouping allowed, no sign.
NumberReading readRate(const QString &text)
{
    return readNumberInput(text, NumberFields::money);
}

NumberReading readQty(const QString &text)
{
    return readNumberInput(text, NumberFields::quantity);
}

QToolButton *stepperButton(const QString &icon, const QString &name, bool primary, QWidget *parent)
{
    const QColor color = primary ? AppColors::color(AppColors::accentPressed) : AppColors::color(AppColors::mutedInk);
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setIcon(Icons::icon(icon, color, 16));
    b->setFixedSize(30, 30);
    b->setCursor(Qt::PointingHandCursor);
    // Reached with Tab; a click leaves the focus where it was (in the quantity being typed).
    b->setFocusPolicy(Qt::TabFocus);
    // A faint disc in the icon's hue shows the button on the card.
    ThemeRole::set(b, QStringLiteral("icon"));
    ThemeRole::setTone(b, primary ? ThemeRole::Tone::Accent : ThemeRole::Tone::Muted);
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ScanBurst

// A scanner's Enter that comes a little late, or a key held back within a run, still finds the
// keys open.
static_assert(ScanBurst::kPauseMs > ScanBurst::kEndMs && ScanBurst::kPauseMs > ScanBurst::kLateMs);
static_assert(ScanBurst::kLateMs > ScanBurst::kGapMs);

ScanBurst::ScanBurst(QObject *parent)
    : QObject(parent),
      m_pause(new QTimer(this))
{
    m_pause->setObjectName(QStringLiteral("scanPause"));
    m_pause->setSingleShot(true);
    m_pause->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    m_pause->setInterval(kPauseMs);
    connect(m_pause, &QTimer::timeout, this, &ScanBurst::pauseEnded);
}

ScanBurst::Step ScanBurst::feed(const QObject *field, const QKeyEvent &key)
{
    m_pause->stop();
    std::optional<qint64> at;
    if (m_clock)
        at = m_clock(key);
    else if (key.timestamp() != 0)
        at = qint64(key.timestamp());
    const qint64 gap = at && !m_keys.isEmpty() ? *at - m_keys.constLast().at : -1;
    const bool sameField = field == m_field && !m_keys.isEmpty() && gap >= 0;
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    const bool ending = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Tab;
    if (ending && !(key.modifiers() & commands)) {
        // A scanner's own Enter or Tab, however late it comes while the pause has not yet ended
        // the keys (a run that long is no one's typing).
        const bool scan = sameField && takeCode();
        if (!scan)
            m_code.clear();
        reset();
        return scan ? Step::Scan : Step::Other;
    }
    const QString text = key.text();
    const bool character = !(key.modifiers() & commands) && !key.isAutoRepeat() && text.size() == 1
        && text.at(0).isPrint() && !text.at(0).isSpace();
    if (!at || !character) {
        reset();
        return Step::Other;
    }
    ++m_serial;
    m_pause->start();
    if (sameField && gap <= kLateMs) {
        m_keys.append({*at, text});
        return Step::Continues;
    }
    m_field = field;
    m_keys = {{*at, text}};
    return Step::Starts;
}

std::optional<qint64> ScanBurst::lateAllowed(qsizetype from) const
{
    QList<qint64> quick;
    QList<qint64> late;
    for (qsizetype i = from + 1; i < m_keys.size(); ++i) {
        const qint64 gap = m_keys.at(i).at - m_keys.at(i - 1).at;
        (gap <= kGapMs ? quick : late).append(gap);
    }
    if (late.size() > kLateKeys || quick.size() < late.size())
        return std::nullopt;
    qint64 pace = kLeastPaceMs;
    if (!quick.isEmpty()) {
        std::sort(quick.begin(), quick.end());
        const qsizetype middle = quick.size() / 2;
        pace = std::max(pace, quick.size() % 2 ? quick.at(middle) : (quick.at(middle - 1) + quick.at(middle)) / 2);
    }
    const qint64 allowed = std::min(kLateTimes * pace, kLateMs);
    if (!std::ranges::all_of(late, [allowed](qint64 gap) { return gap <= allowed; }))
        return std::nullopt;
    return allowed;
}

qsizetype ScanBurst::runFrom() const
{
    // The longest run that ends with the last key: its keys come each within kGapMs, but for a
    // few late ones that are late by no more than a few times the pace of the rest.
    const qsizetype last = m_keys.size() - 1;
    for (qsizetype from = 0; from < last; ++from) {
        if (lateAllowed(from))
            return from;
    }
    return std::max<qsizetype>(last, 0);
}

qsizetype ScanBurst::codeFrom() const
{
    const qsizetype run = runFrom();
    if (run <= 0)
        return 0;
    const qint64 allowed = lateAllowed(run).value_or(kLateTimes * kLeastPaceMs);
    const auto gapBefore = [this](qsizetype i) { return m_keys.at(i).at - m_keys.at(i - 1).at; };
    // A scanner that holds back more keys than a run may hold has sent the keys before the run
    // too, at the run's own pace: none later than a late key of the run may be.
    qsizetype from = run;
    while (from > 0 && gapBefore(from) <= allowed)
        --from;
    // A key typed at a person's pace before them stays typed, and so does a key that follows it
    // and comes late to the quick keys of the code: the code starts where the scanner's quick
    // keys start.
    if (from > 0) {
        while (from + 1 < m_keys.size() && gapBefore(from + 1) > kGapMs)
            ++from;
    }
    return from;
}

qint64 ScanBurst::runStart() const
{
    return m_serial - (m_keys.size() - 1 - codeFrom());
}

bool ScanBurst::takeCode()
{
    if (m_keys.isEmpty())
        return false;
    if (m_keys.size() - runFrom() < kMinLength)
        return false;
    // The run tells a scan; the code is the run with the keys before it that keep its pace.
    // Left behind, a scanner's first keys would stand in the line as a figure nobody typed; taken
    // with it, a figure typed just before the scan would be lost and the code spoiled.
    const qsizetype from = codeFrom();
    if (m_keys.size() - from < kMinLength)
        return false;
    m_code.clear();
    for (qsizetype i = from; i < m_keys.size(); ++i)
        m_code += m_keys.at(i).text;
    m_codeStart = m_serial - (m_keys.size() - 1 - from);
    return true;
}

void ScanBurst::pauseEnded()
{
    const QObject *field = m_field;
    const bool scan = takeCode();
    if (!scan)
        m_code.clear();
    reset();
    if (scan)
        emit scannedBeforePause(field);
}

void ScanBurst::reset()
{
    m_pause->stop();
    m_field = nullptr;
    m_keys.clear();
}

// ---------------------------------------------------------------------------------------------
// CartLineCard

CartLineCard::CartLineCard(PosScreenState *state, const CartItem &item, CartLineKey key, CartPane *pane,
                           QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_pane(pane),
      m_item(item),
      m_key(key)
{
    setObjectName(QStringLiteral("cartLine"));
    // Behind the card: the red panel that a swipe to the left uncovers.
    m_swipeIcon = new PlainLabel(this);
    m_swipeIcon->setPixmap(Icons::pixmap(QStringLiteral("delete"), 22, AppColors::color(AppColors::accentInk)));
    m_swipeIcon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_swipeIcon->setContentsMargins(0, 0, 18, 0);
    ThemeRole::set(m_swipeIcon, QStringLiteral("hero"));
    ThemeRole::setTone(m_swipeIcon, ThemeRole::Tone::Danger);
    ThemeRole::setRadius(m_swipeIcon, ThemeRole::Radius::Medium);
    m_swipeIcon->hide();

    m_content = new QFrame(this);
    m_content->setObjectName(QStringLiteral("cartLineContent"));
    // The orange edge marks a line of the cart among the other cards of the screen.
    ThemeRole::set(m_content, QStringLiteral("card"));
    m_content->setProperty("edge", QStringLiteral("highlight"));
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(12, 8, 8, 8);
    col->setSpacing(6);

    auto *top = new QHBoxLayout;
    m_name = new PlainLabel(m_content);
    m_name->setObjectName(QStringLiteral("lineName"));
    m_name->setWordWrap(true);
    m_name->setMaximumHeight(40); // two lines at most: every card has the same height
    ThemeRole::set(m_name, QStringLiteral("strong"));
    ThemeRole::setTone(m_name, ThemeRole::Tone::Warning);
    top->addWidget(m_name, 1);
    m_amount = new PlainLabel(m_content);
    m_amount->setObjectName(QStringLiteral("lineAmount"));
    ThemeRole::set(m_amount, QStringLiteral("strong"));
    top->addWidget(m_amount, 0, Qt::AlignTop);
    m_delete = new QToolButton(m_content);
    m_delete->setObjectName(QStringLiteral("Remove line"));
    m_delete->setAccessibleName(QStringLiteral("Remove line"));
    m_delete->setToolTip(QStringLiteral("Remove line"));
    m_delete->setIcon(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::mutedInk), 16));
    m_delete->setAutoRaise(true);
    m_delete->setFocusPolicy(Qt::TabFocus);
    m_delete->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_delete, QStringLiteral("icon"));
    top->addWidget(m_delete, 0, Qt::AlignTop);
    col->addLayout(top);

    auto *mid = new QHBoxLayout;
    mid->setSpacing(6);
    auto *rateBox = new QFrame(m_content);
    rateBox->setObjectName(QStringLiteral("rateBox"));
    rateBox->setFixedWidth(140);
    ThemeRole::set(rateBox, QStringLiteral("band"));
    ThemeRole::setRadius(rateBox, ThemeRole::Radius::Small);
    auto *rateRow = new QHBoxLayout(rateBox);
    rateRow->setContentsMargins(8, 0, 8, 0);
    rateRow->setSpacing(2);
    auto *rupee = new PlainLabel(QStringLiteral("₹"), rateBox);
    ThemeRole::set(rupee, QStringLiteral("body"));
    ThemeRole::setTone(rupee, Tone::Muted);
    rateRow->addWidget(rupee);
    m_rate = new QLineEdit(rateBox);
    m_rate->setObjectName(QStringLiteral("Rate"));
    m_rate->setAccessibleName(QStringLiteral("Rate"));
    m_rate->setPlaceholderText(QStringLiteral("0.00"));
    m_rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The box around it is the field's outline.
    ThemeRole::set(m_rate, QStringLiteral("bare"));
    m_rate->setMinimumHeight(32);
    rateRow->addWidget(m_rate, 1);
    m_unit = new PlainLabel(rateBox);
    m_unit->setObjectName(QStringLiteral("lineUnit"));
    ThemeRole::set(m_unit, QStringLiteral("note"));
    rateRow->addWidget(m_unit);
    mid->addWidget(rateBox);
    auto *times = new PlainLabel(QStringLiteral("X"), m_content);
    ThemeRole::set(times, QStringLiteral("caption"));
    mid->addWidget(times);
    m_minus = stepperButton(QStringLiteral("remove"), QStringLiteral("Decrease quantity"), false, m_content);
    mid->addWidget(m_minus);
    m_qty = new QLineEdit(m_content);
    m_qty->setObjectName(QStringLiteral("Quantity"));
    m_qty->setAccessibleName(QStringLiteral("Quantity"));
    m_qty->setPlaceholderText(QStringLiteral("0"));
    m_qty->setAlignment(Qt::AlignCenter);
    m_qty->setFixedWidth(56);
    m_qty->setMinimumHeight(32);
    m_qty->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    ThemeRole::set(m_qty, QStringLiteral("count"));
    mid->addWidget(m_qty);
    m_plus = stepperButton(QStringLiteral("add"), QStringLiteral("Increase quantity"), true, m_content);
    mid->addWidget(m_plus);
    mid->addStretch(1);
    col->addLayout(mid);

    m_balance = new QLabel(m_content);
    m_balance->setObjectName(QStringLiteral("lineBalance"));
    m_balance->setTextFormat(Qt::RichText);
    QFont balanceFont = m_balance->font();
    balanceFont.setPixelSize(TextSize::caption);
    m_balance->setFont(balanceFont);
    col->addWidget(m_balance);
    // A rate or quantity the field cannot take is pointed out where the balance line stands, so
    // the card keeps its height.
    m_fieldError = ThemeRole::label(QString(), QStringLiteral("fieldError"), m_content);
    m_fieldError->setObjectName(QStringLiteral("lineFieldError"));
    m_fieldError->hide();
    col->addWidget(m_fieldError);

    m_rate->setText(rateText(item.rate()));
    m_qty->setText(PosScreenState::fmtQty(item.quantity()));
    refreshTexts(false, false);
    // Tab goes through the line as it reads: rate, quantity stepper, then removing the line.
    QWidget::setTabOrder(m_rate, m_minus);
    QWidget::setTabOrder(m_minus, m_qty);
    QWidget::setTabOrder(m_qty, m_plus);
    QWidget::setTabOrder(m_plus, m_delete);

    m_rate->installEventFilter(this);
    m_qty->installEventFilter(this);
    connect(m_rate, &QLineEdit::textEdited, this, &CartLineCard::updateRate);
    connect(m_qty, &QLineEdit::textEdited, this, &CartLineCard::updateQty);
    connect(m_rate, &QLineEdit::returnPressed, this, [this] { m_qty->setFocus(Qt::TabFocusReason); });
    connect(m_qty, &QLineEdit::returnPressed, this, [this] {
        // Leaving the field commits it; the next line's rate takes over after this frame. After
        // the last line the screen hands the focus on (to the product search, where the next
        // scan is to land): left on no control, keys and scans would go nowhere.
        QPointer<CartPane> pane = m_pane;
        QPointer<CartLineCard> next = pane ? pane->cardAfter(this) : nullptr;
        m_qty->clearFocus();
        commitQty();
        if (next) {
            QTimer::singleShot(0, next, [next] {
                if (next)
                    next->rateField()->setFocus(Qt::TabFocusReason);
            });
        } else if (pane) {
            emit pane->lastQuantityEntered();
        }
    });
    connect(m_minus, &QToolButton::clicked, this, [this] { changeQty(-1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { changeQty(+1); });
    connect(m_delete, &QToolButton::clicked, this, [this] { m_state->removeLine(index()); });
    // A scan that ended with no key after it (a scanner set to send no Enter).
    if (pane)
        connect(&pane->scanBurst(), &ScanBurst::scannedBeforePause, this, [this](const QObject *field) {
            if (field == m_rate || field == m_qty)
                takeBackScan(field == m_rate ? m_rate : m_qty, m_pane->scanBurst().code());
        });
}

QSize CartLineCard::sizeHint() const
{
    return m_content->sizeHint();
}

void CartLineCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_swipeIcon->setGeometry(rect());
    placeContent();
}

void CartLineCard::setLineNumber(int number)
{
    if (number == m_lineNumber)
        return;
    m_lineNumber = number;
    const QString line = QStringLiteral("line %1 ").arg(number);
    m_name->setAccessibleDescription(line + QStringLiteral("product"));
    m_amount->setAccessibleDescription(line + QStringLiteral("amount"));
    m_balance->setAccessibleDescription(line + QStringLiteral("balance quantity"));
}

void CartLineCard::placeContent()
{
    m_content->setGeometry(-m_dragOffset, 0, width(), height());
}

int CartLineCard::index() const
{
    return m_state->indexOf(m_key);
}

void CartLineCard::setItem(const CartItem &item)
{
    // Most cart changes touch one line; the other cards keep their texts untouched.
    const PosProduct &a = item.product();
    const PosProduct &b = m_item.product();
    if (item.quantity() == m_item.quantity() && item.rate() == m_item.rate()
        && item.discountPercent() == m_item.discountPercent() && a.name == b.name && a.stock == b.stock
        && a.unit == b.unit && a.subUnit == b.subUnit && a.qtyPerUnit == b.qtyPerUnit)
        return;
    const bool rateChanged = item.rate() != m_item.rate();
    const bool qtyChanged = item.quantity() != m_item.quantity();
    m_item = item;
    refreshTexts(rateChanged, qtyChanged);
}

void CartLineCard::refreshTexts(bool rateChanged, bool qtyChanged)
{
    const PosProduct &p = m_item.product();
    m_name->setText(p.name);
    m_amount->setText(AppFormatters::currency(m_item.amount().rupees()));
    m_unit->setText(u'/' + (m_item.useSubUnit() ? p.subUnit : p.unit));
    // A field being typed in keeps the user's text while it already means the line's value
    // ("2." for 2); a value changed from elsewhere (a step, a scan) shows at once.
    const auto shows = [this](const QLineEdit *field, double value) {
        return (field == m_rate ? readRate(field->text()) : readQty(field->text())).value == value;
    };
    if (rateChanged && m_keepText != m_rate && (!m_rate->hasFocus() || !shows(m_rate, m_item.rate()))) {
        m_rate->setText(rateText(m_item.rate()));
        setRefusal(m_rate, {});
    }
    if (qtyChanged && m_keepText != m_qty && (!m_qty->hasFocus() || !shows(m_qty, m_item.quantity()))) {
        m_qty->setText(PosScreenState::fmtQty(m_item.quantity()));
        setRefusal(m_qty, {});
    }
    const QString stock = m_item.useSubUnit() ? PosScreenState::fmtQty(p.stock * p.qtyPerUnit) + u' ' + p.subUnit
                                              : PosScreenState::fmtQty(p.stock) + u' ' + p.unit;
    const QString color = p.stock > 0 ? AppColors::css(AppColors::accent) : AppColors::css(AppColors::danger);
    m_balance->setText(
        QStringLiteral("<span style='color:%3'>Balance Qty : </span><span style='color:%1; font-weight:600'>%2</span>")
            .arg(color, stock.toHtmlEscaped())
            .arg(AppColors::css(AppColors::mutedInk)));
    m_balance->setAccessibleName(QStringLiteral("Balance Qty : ") + stock);
}

void CartLineCard::updateRate(const QString &text)
{
    // An empty field keeps the line's last rate while it is typed over.
    const NumberReading reading = readRate(text);
    if (!reading.ok()) {
        refuseText(m_rate, numberRefusalText(QStringLiteral("Rate"), reading));
        return;
    }
    setRefusal(m_rate, {});
    if (reading.empty)
        return;
    const QString refusal = m_state->replaceLine(index(), m_item.copyWith(std::nullopt, *reading.value));
    if (!refusal.isEmpty())
        refuseText(m_rate, refusal);
}

void CartLineCard::updateQty(const QString &text)
{
    const NumberReading reading = readQty(text);
    if (!reading.ok()) {
        refuseText(m_qty, numberRefusalText(QStringLiteral("Quantity"), reading));
        return;
    }
    setRefusal(m_qty, {});
    if (!(*reading.value > 0))
        return;
    const QString refusal = m_state->replaceLine(index(), m_item.copyWith(*reading.value));
    if (!refusal.isEmpty())
        refuseText(m_qty, refusal);
}

void CartLineCard::refuseText(QLineEdit *field, const QString &message)
{
    setRefusal(field, message);
    // Each key of a fast run went into the line as it came; the refused text takes them all back.
    if (!m_beforeScan || m_beforeScan->field != field || !m_pane || !m_pane->scanBurst().runsIn(field))
        return;
    const CartItem before = withValueOf(field, m_beforeScan->item);
    if (before.rate() == m_item.rate() && before.quantity() == m_item.quantity())
        return;
    const QLineEdit *kept = std::exchange(m_keepText, field);
    m_state->replaceLine(index(), before);
    m_keepText = kept;
}

CartItem CartLineCard::withValueOf(const QLineEdit *field, const CartItem &before) const
{
    // Only the field's own value: the rest of the line (the stock on hand) stays as it is now.
    return field == m_rate ? m_item.copyWith(std::nullopt, before.rate()) : m_item.copyWith(before.quantity());
}

void CartLineCard::setRefusal(QLineEdit *field, const QString &message)
{
    (field == m_rate ? m_rateRefusal : m_qtyRefusal) = message;
    const QString shown = m_rateRefusal.isEmpty() ? m_qtyRefusal : m_rateRefusal;
    m_fieldError->setText(shown);
    m_fieldError->setAccessibleName(shown);
    m_fieldError->setVisible(!shown.isEmpty());
    m_balance->setVisible(shown.isEmpty());
    field->setAccessibleDescription(message);
}

QLineEdit *CartLineCard::refusedField() const
{
    // A refused step (a + past what a return may take back) leaves the field showing what the
    // line holds: its words stay under the line, and nothing in the field is to be put right.
    const auto holdsLine = [](const QString &text, const QString &shown, const NumberReading &reading, double value) {
        return text == shown || (reading.ok() && *reading.value == value);
    };
    const QString rate = m_rate->text();
    if (!m_rateRefusal.isEmpty() && !holdsLine(rate, rateText(m_item.rate()), readRate(rate), m_item.rate()))
        return m_rate;
    const QString qty = m_qty->text();
    if (!m_qtyRefusal.isEmpty()
        && !holdsLine(qty, PosScreenState::fmtQty(m_item.quantity()), readQty(qty), m_item.quantity()))
        return m_qty;
    return nullptr;
}

void CartLineCard::changeQty(int delta)
{
    // The step wins over anything typed: the field shows the stepped value even while it has the
    // focus, so leaving it afterwards does not write the old number back.
    const double q = std::max(1.0, m_item.quantity() + delta);
    const QString refusal = m_state->replaceLine(index(), m_item.copyWith(q));
    if (!refusal.isEmpty()) {
        setRefusal(m_qty, refusal);
        return;
    }
    m_qty->setText(PosScreenState::fmtQty(q));
    setRefusal(m_qty, {});
}

void CartLineCard::commitQty()
{
    // Left as it showed the line's quantity (2.345 as "2.35"), the field changes nothing: the line
    // keeps its own quantity, and nothing of the bill (the cash filled from its total) is worked
    // out again.
    if (m_qty->text() == PosScreenState::fmtQty(m_item.quantity())) {
        setRefusal(m_qty, {});
        return;
    }
    // What the field cannot read stays on show with its message; empty or 0 counts as 1.
    const NumberReading reading = readQty(m_qty->text());
    if (!reading.ok())
        return;
    const double q = *reading.value > 0 ? *reading.value : 1.0;
    if (!m_state->replaceLine(index(), m_item.copyWith(q)).isEmpty())
        return;
    setRefusal(m_qty, {});
    m_qty->setText(PosScreenState::fmtQty(q));
}

bool CartLineCard::routeScan(QLineEdit *field, const QKeyEvent &key)
{
    if (!m_pane)
        return false;
    ScanBurst &burst = m_pane->scanBurst();
    const BeforeScan now{field, field->text(), field == m_rate ? m_rateRefusal : m_qtyRefusal, m_item};
    switch (burst.feed(field, key)) {
    case ScanBurst::Step::Starts:
        m_beforeKeys.clear();
        [[fallthrough]];
    case ScanBurst::Step::Continues:
        m_beforeKeys.append({burst.lastKey(), now});
        m_beforeScan = beforeKey(burst.runStart());
        return false;
    case ScanBurst::Step::Other:
        m_beforeKeys.clear();
        m_beforeScan.reset();
        return false;
    case ScanBurst::Step::Scan:
        break;
    }
    // The Enter or Tab that ended the scan moves nothing on.
    takeBackScan(field, burst.code());
    return true;
}

std::optional<CartLineCard::BeforeScan> CartLineCard::beforeKey(qint64 key) const
{
    for (const auto &[number, before] : m_beforeKeys) {
        if (number == key)
            return before;
    }
    return std::nullopt;
}

void CartLineCard::takeBackScan(QLineEdit *field, const QString &code)
{
    // The characters went into the field as they came (no one can tell a scan from typing until
    // its end); the line takes back the value they replaced, the one before the code's first key.
    const std::optional<BeforeScan> first = m_pane ? beforeKey(m_pane->scanBurst().codeStart()) : std::nullopt;
    m_beforeKeys.clear();
    m_beforeScan.reset();
    if (first && first->field == field) {
        const BeforeScan before = *first;
        const int at = index();
        if (at >= 0) {
            const QLineEdit *kept = std::exchange(m_keepText, field);
            m_state->replaceLine(at, withValueOf(field, before.item));
            m_keepText = kept;
        }
        field->setText(before.text);
        setRefusal(field, before.refusal);
    }
    if (m_pane)
        emit m_pane->scanned(code);
}

bool CartLineCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == m_rate || watched == m_qty)) {
        if (routeScan(static_cast<QLineEdit *>(watched), *static_cast<QKeyEvent *>(event)))
            return true;
    } else if (event->type() == QEvent::FocusIn) {
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (field) {
            // Selected after the click that focused it has placed its cursor.
            QPointer<QLineEdit> f(field);
            QTimer::singleShot(0, field, [f] {
                if (f && f->hasFocus())
                    f->selectAll();
            });
            if (field == m_rate && m_pane)
                m_pane->scrollToCard(this);
        }
    } else if (event->type() == QEvent::FocusOut && watched == m_qty) {
        commitQty();
    }
    return QWidget::eventFilter(watched, event);
}

void CartLineCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStartX = int(event->position().x());
    QWidget::mousePressEvent(event);
}

void CartLineCard::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragStartX < 0)
        return;
    // Only a swipe from the end towards the start.
    m_dragOffset = std::clamp(m_dragStartX - int(event->position().x()), 0, width());
    m_swipeIcon->setVisible(m_dragOffset > 0);
    placeContent();
}

void CartLineCard::mouseReleaseEvent(QMouseEvent *event)
{
    const bool remove = m_dragStartX >= 0 && m_dragOffset >= std::min(kSwipeThreshold, width() / 3);
    m_dragStartX = -1;
    m_dragOffset = 0;
    m_swipeIcon->hide();
    placeContent();
    if (remove)
        m_state->removeLine(index());
    else
        QWidget::mouseReleaseEvent(event);
}

// ---------------------------------------------------------------------------------------------
// CartPane

CartPane::CartPane(PosScreenState *state, QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_scanBurst(new ScanBurst(this))
{
    setObjectName(QStringLiteral("cartPane"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 6);
    col->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    m_customerSlot = new QHBoxLayout;
    m_customerSlot->setContentsMargins(0, 0, 0, 0);
    head->addLayout(m_customerSlot, 1);
    m_priceList = new QComboBox(this);
    m_priceList->setObjectName(QStringLiteral("Price List"));
    m_priceList->setAccessibleName(QStringLiteral("Price List"));
    m_priceList->setPlaceholderText(QStringLiteral("Price List"));
    m_priceList->setFont(AppTextStyles::bodyMd().font);
    m_priceList->setFixedWidth(130);
    m_priceList->setMinimumHeight(38);
    head->addWidget(m_priceList, 0, Qt::AlignTop);
    col->addLayout(head);

    m_secondRow = new QWidget(this);
    auto *second = new QHBoxLayout(m_secondRow);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(8);
    m_dateChip = new QToolButton(m_secondRow);
    m_dateChip->setObjectName(QStringLiteral("billDate"));
    m_dateChip->setAccessibleDescription(QStringLiteral("bill date"));
    m_dateChip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_dateChip->setIcon(Icons::icon(QStringLiteral("calendar_today"), AppColors::color(AppColors::mutedInk), 16));
    m_dateChip->setCursor(Qt::PointingHandCursor);
    m_dateChip->setMinimumHeight(32);
    ThemeRole::set(m_dateChip, QStringLiteral("chip"));
    ThemeRole::setRadius(m_dateChip, ThemeRole::Radius::Small);
    second->addWidget(m_dateChip);
    m_narration = new QLineEdit(m_secondRow);
    m_narration->setObjectName(QStringLiteral("Ref / Narration"));
    m_narration->setAccessibleName(QStringLiteral("Ref / Narration"));
    m_narration->setPlaceholderText(QStringLiteral("Ref / Narration"));
    m_narration->addAction(Icons::icon(QStringLiteral("notes"), AppColors::color(AppColors::hint), 16),
                           QLineEdit::LeadingPosition);
    // The rest of the row is the narration's: a return's "Return against S-90" shows whole.
    m_narration->setMinimumWidth(160);
    m_narration->setFixedHeight(32);
    ThemeRole::set(m_narration, QStringLiteral("compact"));
    second->addWidget(m_narration, 1);
    col->addWidget(m_secondRow);

    m_listHeader = new QWidget(this);
    auto *lh = new QHBoxLayout(m_listHeader);
    lh->setContentsMargins(0, 4, 0, 0);
    m_count = new PlainLabel(m_listHeader);
    m_count->setObjectName(QStringLiteral("cartCount"));
    m_count->setAccessibleDescription(QStringLiteral("line count"));
    ThemeRole::set(m_count, QStringLiteral("caption"));
    lh->addWidget(m_count);
    lh->addStretch(1);
    m_clear = new QPushButton(QStringLiteral("Clear"), m_listHeader);
    m_clear->setObjectName(QStringLiteral("Clear"));
    m_clear->setAccessibleName(QStringLiteral("Clear"));
    // A deeper red than the theme's error colour: it sits on the header's grey.
    m_clear->setIcon(Icons::icon(QStringLiteral("delete_outline"), AppColors::color(AppColors::danger), 16));
    m_clear->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_clear, QStringLiteral("text"));
    ThemeRole::setTone(m_clear, ThemeRole::Tone::Danger);
    lh->addWidget(m_clear);
    col->addWidget(m_listHeader);

    m_empty = new PlainLabel(QStringLiteral("Cart is empty"), this);
    m_empty->setObjectName(QStringLiteral("cartEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    ThemeRole::set(m_empty, QStringLiteral("body"));
    ThemeRole::setTone(m_empty, Tone::Muted);
    col->addWidget(m_empty, 1);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("cartLines"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThemeRole::set(m_scroll, QStringLiteral("bare"));
    m_linesHost = new QWidget;
    m_linesHost->setObjectName(QStringLiteral("cartLinesHost"));
    // Growing by a line repaints only what the new line uncovers, not the whole list.
    m_linesHost->setAttribute(Qt::WA_StaticContents);
    m_linesHost->installEventFilter(this);
    m_scroll->setWidget(m_linesHost);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &CartPane::placeCards);
    col->addWidget(m_scroll, 1);

    connect(m_clear, &QPushButton::clicked, state, &PosScreenState::clearCart);
    connect(m_priceList, &QComboBox::activated, this, [this](int i) {
        if (i >= 0 && i < m_state->priceLists().size())
            m_state->setPriceList(m_state->priceLists().at(i));
    });
    connect(m_narration, &QLineEdit::textEdited, state, &PosScreenState::setNarration);
    connect(m_dateChip, &QToolButton::clicked, this, [this] { pickDate(); });
    connect(state, &PosScreenState::cartChanged, this, &CartPane::syncCards);
    connect(state, &PosScreenState::lookupsChanged, this, &CartPane::refreshPriceLists);
    connect(state, &PosScreenState::priceListChanged, this, &CartPane::refreshPriceLists);
    connect(state, &PosScreenState::settingsChanged, this, &CartPane::refreshHeader);
    connect(state, &PosScreenState::formChanged, this, &CartPane::refreshHeader);
    refreshHeader();
    syncCards();
}

void CartPane::refreshHeader()
{
    refreshPriceLists();
    const bool date = m_state->fieldOn(QStringLiteral("date"));
    const bool reference = m_state->fieldOn(QStringLiteral("reference"));
    m_secondRow->setVisible(date || reference);
    m_dateChip->setVisible(date);
    m_narration->setVisible(reference);
    if (m_narration->text() != m_state->narration()) {
        m_narration->setText(m_state->narration());
        // Filled from the stored bill, it is read from its start ("Return against S-90"), not
        // scrolled to its end as setText leaves it.
        m_narration->setCursorPosition(0);
    }
    refreshDateChip();
}

void CartPane::refreshPriceLists()
{
    const QList<LookupItem> &lists = m_state->priceLists();
    m_priceList->setVisible(m_state->fieldOn(QStringLiteral("pricelist")) && !lists.isEmpty());
    QSignalBlocker block(m_priceList);
    if (m_priceList->count() != lists.size()) {
        m_priceList->clear();
        for (const LookupItem &item : lists)
            m_priceList->addItem(item.name);
    } else {
        for (int i = 0; i < lists.size(); ++i)
            m_priceList->setItemText(i, lists.at(i).name);
    }
    const std::optional<LookupItem> &chosen = m_state->priceList();
    m_priceList->setCurrentIndex(chosen ? int(lists.indexOf(*chosen)) : -1);
}

void CartPane::refreshDateChip()
{
    const std::optional<DateTime> &d = m_state->billDate();
    // A date picked by hand stands out from today's, which the bill takes unasked.
    ThemeRole::setSelected(m_dateChip, d.has_value());
    if (!d) {
        m_dateChip->setText(QStringLiteral("Today"));
    } else {
        const QDate day = d->value().date();
        m_dateChip->setText(QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year()));
    }
}

QCoro::Task<> CartPane::pickDate()
{
    QPointer<CartPane> self(this);
    auto *dialog = new OverlayDialog(this, QStringLiteral("Bill Date"), QStringLiteral("calendar_today"));
    auto *calendar = new QCalendarWidget(dialog->panel());
    calendar->setObjectName(QStringLiteral("billDateCalendar"));
    const QDateTime now = QDateTime::currentDateTime();
    calendar->setDateRange(QDate(2020, 1, 1), now.addSecs(24 * 3600).date());
    calendar->setSelectedDate(m_state->billDate() ? m_state->billDate()->value().date() : now.date());
    calendar->setGridVisible(false);
    QTextCharFormat weekend = calendar->weekdayTextFormat(Qt::Saturday);
    weekend.setForeground(QColor::fromRgba(AppColors::danger));
    calendar->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar->setWeekdayTextFormat(Qt::Sunday, weekend);
    dialog->bodyLayout()->addWidget(calendar);
    dialog->addCloseButton(QStringLiteral("Cancel"), 0);
    dialog->addCloseButton(QStringLiteral("OK"), 1, OverlayDialog::Filled);
    connect(calendar, &QCalendarWidget::activated, dialog, [dialog] { dialog->done(1); });
    QPointer<QCalendarWidget> cal(calendar);
    QDate picked;
    connect(dialog, &WindowOverlay::finished, this, [&picked, cal](int result) {
        if (result == 1 && cal)
            picked = cal->selectedDate();
    });
    dialog->present();
    const std::optional<int> ended = co_await WindowOverlay::waitForResult(dialog);
    if (!ended || !self || !picked.isValid())
        co_return;
    m_state->setBillDate(DateTime(QDateTime(picked, QTime(0, 0))));
}

void CartPane::syncCards()
{
    const QList<CartItem> &cart = m_state->cart();
    const bool empty = cart.isEmpty();
    m_empty->setVisible(empty);
    m_scroll->setVisible(!empty);
    m_listHeader->setVisible(!empty);
    m_count->setText(QString::number(cart.size())
                     + (cart.size() == 1 ? QStringLiteral(" item") : QStringLiteral(" items")));
    m_linesHost->setMinimumHeight(int(cart.size()) * (kCardHeight + kCardGap));
    placeCards();
}

void CartPane::placeCards()
{
    const QList<CartItem> &cart = m_state->cart();
    const int stride = kCardHeight + kCardGap;
    const int top = m_scroll->verticalScrollBar()->value();
    const int height = std::max(m_scroll->viewport()->height(), stride);
    const int first = std::max(0, top / stride - 2);
    const int last = std::min(int(cart.size()) - 1, (top + height) / stride + 2);
    const int width = std::max(0, m_linesHost->width() - 4);

    QHash<CartLineKey, CartLineCard *> kept;
    kept.reserve(last - first + 2);
    for (int i = first; i <= last; ++i) {
        const CartItem &line = cart.at(i);
        const CartLineKey key = m_state->lineKeyAt(i);
        CartLineCard *card = m_cards.take(key);
        if (card)
            card->setItem(line);
        else
            card = new CartLineCard(m_state, line, key, this, m_linesHost);
        card->setGeometry(0, i * stride, width, kCardHeight);
        card->setLineNumber(i + 1);
        card->show();
        kept.insert(key, card);
    }
    // Cards out of reach go, except one being typed in: it stays at its line's place.
    for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it) {
        CartLineCard *card = it.value();
        QWidget *focus = QApplication::focusWidget();
        const int index = m_state->indexOf(it.key());
        if (index >= 0 && focus && card->isAncestorOf(focus)) {
            card->setItem(cart.at(index));
            card->setGeometry(0, index * stride, width, kCardHeight);
            card->setLineNumber(index + 1);
            kept.insert(it.key(), card);
            continue;
        }
        card->hide();
        card->deleteLater();
    }
    m_cards = std::move(kept);
}

QList<CartLineCard *> CartPane::cards() const
{
    QList<CartLineCard *> out;
    for (int i = 0; i < m_state->cart().size(); ++i) {
        if (CartLineCard *card = m_cards.value(m_state->lineKeyAt(i)))
            out.append(card);
    }
    return out;
}

QLineEdit *CartPane::refusedField() const
{
    for (CartLineCard *card : cards()) {
        if (QLineEdit *field = card->refusedField())
            return field;
    }
    return nullptr;
}

CartLineCard *CartPane::cardAt(int index) const
{
    const QList<CartItem> &cart = m_state->cart();
    return index >= 0 && index < cart.size() ? m_cards.value(m_state->lineKeyAt(index)) : nullptr;
}

CartLineCard *CartPane::revealCard(int index)
{
    const QList<CartItem> &cart = m_state->cart();
    if (index < 0 || index >= cart.size())
        return nullptr;
    const int stride = kCardHeight + kCardGap;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    const int y = index * stride;
    if (y < bar->value() || y + kCardHeight > bar->value() + m_scroll->viewport()->height())
        bar->setValue(std::max(0, y - std::max(0, m_scroll->viewport()->height() - kCardHeight) / 10));
    placeCards();
    return cardAt(index);
}

CartLineCard *CartPane::cardAfter(const CartLineCard *card)
{
    const int index = m_state->indexOf(card->key());
    return index >= 0 ? revealCard(index + 1) : nullptr;
}

bool CartPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_linesHost && event->type() == QEvent::Resize)
        placeCards();
    return QWidget::eventFilter(watched, event);
}

void CartPane::scrollToCard(CartLineCard *card)
{
    QPointer<CartLineCard> c(card);
    QPointer<CartPane> self(this);
    // After the frame, so that a card placed just now has its place; a tenth of the free space
    // stays above it.
    QTimer::singleShot(0, this, [c, self] {
        if (!c || !self || !c->isVisible())
            return;
        const int index = self->m_state->indexOf(c->key());
        if (index >= 0)
            self->revealCard(index);
    });
}
