/*
 * Shows the chosen customer as a clickable card with a name, a clear button or a drop-down arrow,
 * and a flowing row of detail chips, and opens the customer search sheet on a click, Space, Enter
 * or an accessibility press. update() stores the screen's values and decides whether the
 * CustomerBalanceState must fetch the balance again, drop it or keep it. Each update() and each
 * change signal of that balance state ends in refresh(), which rebuilds the icon, name and chips
 * from scratch. The name is elided to the label's width on every resize through an event filter,
 * with the untruncated text kept in a property.
 */
#include "features/pos/customer_typeahead.h"

#include "core/base/money.h"
#include "core/base/app_error.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "core/utils/plain_text.h"
#include "features/pos/customer_search_sheet.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A small fact about the customer on the wash of its tone; the icon takes the given colour.
QWidget *chip(const QString &iconName, const QString &text, QRgb iconColor, ThemeRole::Tone tone, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("customerChip"));
    // chipTexts() reads this property back and skips widgets without it, so the loading spinner,
    // which never sets it, is not reported as a chip.
    box->setProperty("chipText", text);
    ThemeRole::setTone(box, tone);
    ThemeRole::setRadius(box, ThemeRole::Radius::Medium);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 8, 2);
    row->setSpacing(4);
    auto *icon = new PlainLabel(box);
    icon->setPixmap(Icons::pixmap(iconName, 12, AppColors::color(iconColor), box->devicePixelRatioF()));
    row->addWidget(icon);
    auto *label = ThemeRole::label(text, QStringLiteral("caption"), tone, box);
    row->addWidget(label);
    return box;
}

bool isPurchaseKind(const QString &voucherType)
{
    // Exact lower-case match. Any other kind, such as "sale", reads a positive balance as "Due"
    // rather than "Payable".
    return voucherType == u"purchase" || voucherType == u"purchasereturn";
}

} // namespace

CustomerTypeahead::CustomerTypeahead(PosApi api, qint64 companyId, QWidget *parent)
    : QFrame(parent),
      m_balanceState(new CustomerBalanceState(std::move(api), companyId, this))
{
    setObjectName(QStringLiteral("customerField"));
    ThemeRole::set(this, QStringLiteral("card"));
    setAccessibleName(QStringLiteral("Customer"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The accessibility press action takes the same path as a click or key, so assistive tools
    // open the sheet the same way.
    Accessibility::makeControl(this, {.press = [this] { openSheet(); }});
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(10, 6, 6, 6);
    col->setSpacing(4);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_icon = new PlainLabel(this);
    row->addWidget(m_icon);
    m_name = new PlainLabel(this);
    m_name->setObjectName(QStringLiteral("customerName"));
    m_name->setAccessibleDescription(QStringLiteral("customer"));
    m_name->setMinimumWidth(40);
    // An ignored horizontal policy lets the layout shrink the label below its text width;
    // elideName() then cuts the text to whatever width it is given.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Lets eventFilter() see the label's resizes and re-elide the name.
    m_name->installEventFilter(this);
    row->addWidget(m_name, 1);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("Clear customer"));
    m_clear->setAccessibleName(QStringLiteral("Clear customer"));
    m_clear->setToolTip(QStringLiteral("Clear customer"));
    m_clear->setIcon(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::mutedInk), 16));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    // Clearing only reports the request: m_selected stays as it is until the screen calls update()
    // with no customer.
    connect(m_clear, &QToolButton::clicked, this, [this] { emit customerSelected(std::nullopt); });
    row->addWidget(m_clear);
    m_arrow = new PlainLabel(this);
    m_arrow->setPixmap(
        Icons::pixmap(QStringLiteral("arrow_drop_down"), 20, AppColors::color(AppColors::hint), devicePixelRatioF()));
    row->addWidget(m_arrow);
    col->addLayout(row);

    m_chips = new QWidget(this);
    m_chipLayout = new FlowLayout(m_chips, 6, 4);
    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_chips);

    connect(m_balanceState, &LoadState::changed, this, &CustomerTypeahead::refresh);
    // Shows the empty "Select customer…" state before the first update() arrives.
    refresh();
}

void CustomerTypeahead::update(const QList<LookupItem> &customers, const std::optional<LookupItem> &selected,
                               const QString &voucherType, int refreshKey)
{
    const bool first = !m_updated;
    // Either change means a bill may have been stored, so the balance is read again even for the
    // same customer. For example, the same customer with refreshKey going from 3 to 4 fetches
    // again.
    const bool keyChanged = refreshKey != m_refreshKey || voucherType != m_voucherType;
    m_updated = true;
    m_customers = customers;
    m_selected = selected;
    m_voucherType = voucherType;
    m_refreshKey = refreshKey;

    if (m_selected) {
        // Several reads may overlap (a new bill stored while the last read runs); the newest wins.
        if (first || m_selected->id != m_balanceState->customerId() || keyChanged)
            m_balanceState->fetch(m_selected->id, m_voucherType);
    } else if (m_balanceState->customerId() || m_balanceState->isLoading()) {
        // Cleared only when the state holds a customer or a read is running, so an idle state is
        // left untouched.
        m_balanceState->clear();
    }
    // Runs even when nothing was fetched, because the customer's name and details may have
    // changed.
    refresh();
}

QString CustomerTypeahead::balanceTextFor(double n, const QString &voucherType)
{
    const int sign = Money::signOf(n);
    // Positive means owed to the shop: 120 with "purchase" gives "Payable " and the formatted 120,
    // and with "sale" gives "Due " and the same amount.
    if (sign > 0)
        return (isPurchaseKind(voucherType) ? QStringLiteral("Payable ") : QStringLiteral("Due "))
            + AppFormatters::currency(n);
    if (sign == 0)
        return QStringLiteral("Clear");
    // Negative amounts are shown without a sign: -250 gives "Advance " followed by the formatted
    // 250.
    return QStringLiteral("Advance ") + AppFormatters::currency(-n);
}

QString CustomerTypeahead::balanceText() const
{
    const std::optional<double> balance = m_balanceState->balance();
    // Empty while a read runs even if an older balance is still held, matching refresh(), which
    // shows a spinner then.
    if (m_balanceState->isLoading() || !balance)
        return {};
    return balanceTextFor(*balance, m_voucherType);
}

QStringList CustomerTypeahead::chipTexts() const
{
    QStringList out;
    // Layout order is mobile, location, GST, then balance, so the list keeps that order and omits
    // any chip that is absent.
    for (int i = 0; i < m_chipLayout->count(); ++i) {
        const QWidget *w = m_chipLayout->itemAt(i)->widget();
        if (w && !w->property("chipText").toString().isEmpty())
            out << w->property("chipText").toString();
    }
    return out;
}

void CustomerTypeahead::refresh()
{
    const bool chosen = m_selected.has_value();
    m_icon->setPixmap(Icons::pixmap(chosen ? QStringLiteral("person") : QStringLiteral("person_outline"), 20,
                                    chosen ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::hint),
                                    devicePixelRatioF()));
    if (chosen) {
        // The full name is stored apart from the label's text so that every later resize elides
        // from the whole name, not from an already shortened one.
        m_name->setProperty("fullText", m_selected->name);
        m_name->setToolTip(plainToolTip(m_selected->name));
        ThemeRole::set(m_name, QStringLiteral("strong"));
        elideName();
    } else {
        m_name->setText(QStringLiteral("Select customer…"));
        m_name->setToolTip(QString());
        // An empty fullText makes elideName() return at once, so a later resize cannot overwrite
        // the hint text.
        m_name->setProperty("fullText", QString());
        ThemeRole::set(m_name, QStringLiteral("body"));
        ThemeRole::setTone(m_name, Tone::Muted);
    }
    m_clear->setVisible(chosen);
    m_arrow->setVisible(!chosen);
    ThemeRole::setSelected(this, chosen);

    // Every refresh starts from an empty chip row, so no chip from an earlier customer or balance
    // survives; the widgets go through deleteLater while each layout item is freed here.
    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (chosen) {
        const LookupItem &c = *m_selected;
        if (!c.mobile.isEmpty())
            m_chipLayout->addWidget(
                chip(QStringLiteral("phone"), c.mobile, AppColors::mutedInk, ThemeRole::Tone::Muted, m_chips));
        if (!c.location.isEmpty())
            m_chipLayout->addWidget(
                chip(QStringLiteral("place"), c.location, AppColors::mutedInk, ThemeRole::Tone::Muted, m_chips));
        if (!c.gst.isEmpty())
            m_chipLayout->addWidget(chip(QStringLiteral("description"), QStringLiteral("GST ") + c.gst,
                                         AppColors::mutedInk, ThemeRole::Tone::Muted, m_chips));
        // While the balance loads, a spinner takes the balance chip's place.
        if (m_balanceState->isLoading()) {
            auto *spin = new QFrame(m_chips);
            spin->setObjectName(QStringLiteral("customerChip"));
            auto *l = new QHBoxLayout(spin);
            l->setContentsMargins(6, 2, 6, 2);
            l->addWidget(new ProgressRing(12, AppColors::color(AppColors::focus), spin));
            m_chipLayout->addWidget(spin);
        } else if (const std::optional<double> balance = m_balanceState->balance()) {
            const double n = *balance;
            const QString text = balanceTextFor(n, m_voucherType);
            QWidget *c2 = nullptr;
            const int sign = Money::signOf(n);
            // The sign picks the look: owed to the shop is a danger up arrow, zero a muted check,
            // and an advance an accent down arrow.
            if (sign > 0)
                c2 = chip(QStringLiteral("arrow_upward"), text, AppColors::danger, ThemeRole::Tone::Danger, m_chips);
            else if (sign == 0)
                c2 = chip(QStringLiteral("check_circle"), text, AppColors::hint, ThemeRole::Tone::Muted, m_chips);
            else
                c2 = chip(QStringLiteral("arrow_downward"), text, AppColors::focus, ThemeRole::Tone::Accent, m_chips);
            c2->setAccessibleDescription(QStringLiteral("balance"));
            m_chipLayout->addWidget(c2);
        }
    }
    // Hidden when empty, for example with no customer chosen, or a customer with no mobile,
    // location or GST and no balance yet.
    m_chips->setVisible(m_chipLayout->count() > 0);
}

QCoro::Task<> CustomerTypeahead::openSheet()
{
    // The sheet may stay open while this widget is destroyed; after the await, self is null in
    // that case and nothing is emitted.
    QPointer<CustomerTypeahead> self(this);
    auto pick = CustomerSearchSheet::pick(this, m_customers, m_balanceState->api(), m_balanceState->companyId());
    const std::optional<CustomerSheetResult> result = co_await std::move(pick);
    // A null result means the sheet closed without a choice.
    if (!self || !result)
        co_return;
    // Adding new takes precedence over a picked customer, and passes the sheet's query on as the
    // initial name.
    if (result->addNew)
        emit self->addNewRequested(result->query);
    else if (result->customer)
        emit self->customerSelected(result->customer);
}

void CustomerTypeahead::elideName()
{
    const QString full = m_name->property("fullText").toString();
    if (full.isEmpty())
        return;
    // Before the first layout the label has no width yet; it is elided again once it has one.
    const int width = m_name->width() > 10 ? m_name->width() : 100000;
    m_name->setText(m_name->fontMetrics().elidedText(full, Qt::ElideRight, width));
}

bool CustomerTypeahead::eventFilter(QObject *watched, QEvent *event)
{
    // The event still goes to the base class, so the label handles its resize as usual.
    if (watched == m_name && event->type() == QEvent::Resize)
        elideName();
    return QFrame::eventFilter(watched, event);
}

void CustomerTypeahead::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts only on a left-button release inside the card, so pressing and dragging off it opens
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openSheet();
}

void CustomerTypeahead::keyPressEvent(QKeyEvent *event)
{
    // Any other key goes to the base class, so focus navigation and other keys keep working.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        openSheet();
    else
        QFrame::keyPressEvent(event);
}
