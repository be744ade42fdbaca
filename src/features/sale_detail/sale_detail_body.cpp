/*
 * Turns one loaded SaleDetail into a column of themed cards, and supplies the list model and
 * delegate that paint its item lines. SaleDetailBody's constructor calls the add…Card methods in a
 * fixed order. Each one builds a frame through the helpers in the anonymous namespace and appends
 * it to m_column. Which cards appear depends on the voucher: walk-in or named customer, GST lines,
 * payments. SaleItemsModel formats every line's strings once when it is built, SaleItemDelegate
 * paints them, and the shared rowHeight lets the list's fixed height match what is painted.
 * Customer links go through openLink to the UrlLauncher, and both GST buttons emit
 * openGstRequested.
 */
#include "features/sale_detail/sale_detail_body.h"

#include "core/theme/app_theme.h"
#include "core/base/money.h"
#include "core/utils/formatters.h"
#include "features/sale_detail/sale_detail_screen_state.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using State = SaleDetailScreenState;

// Also used by rowHeight, so the painted inset and the computed height agree.
const int kPadding = 10; // above and below an item row's text

// Turns a rupee double into Money, so that the sums below are added as Money and only turned back
// into rupees for formatting.
Money m(double rupees)
{
    return Money::fromRupees(rupees);
}

// Formats with exactly two decimals; the Money overload goes through its rupee value.
QString two(double value)
{
    return AppFormatters::fixed2(value);
}
QString two(Money value)
{
    return AppFormatters::fixed2(value.rupees());
}

// A white card with a light border; its column is the card's layout.
QFrame *card(const QString &name, QWidget *parent)
{
    // WA_StyledBackground lets the themed card background paint on this plain frame.
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(frame, QStringLiteral("card"));
    auto *col = new QVBoxLayout(frame);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(6);
    return frame;
}

// The static_cast holds only for frames made by card(), which always installs a QVBoxLayout; any
// other frame would give a wrong pointer.
QVBoxLayout *columnOf(QFrame *card)
{
    return static_cast<QVBoxLayout *>(card->layout());
}

QLabel *sectionTitle(const QString &title, QWidget *parent)
{
    auto *label = ThemeRole::label(title, QStringLiteral("caption"), ThemeRole::Tone::None, parent);
    // The object name is the caption plus " title", e.g. "Items title", so each caption can be
    // found by its text.
    label->setObjectName(title + QStringLiteral(" title"));
    return label;
}

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    ThemeRole::set(line, QStringLiteral("divider"));
    return line;
}

// A label-value row: the label grey at the left, the value at the right (in the tone, and as a
// heading when bold). The value's object name is the label, so that every figure can be found by
// what it is called on screen.
QLabel *addRow(QVBoxLayout *col, const QString &label, const QString &value,
               ThemeRole::Tone tone = ThemeRole::Tone::None, bool bold = false)
{
    // The row's widgets take the column's parent widget, so col must already be installed on a
    // frame (card() does this).
    QWidget *parent = col->parentWidget();
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(ThemeRole::label(label, QStringLiteral("body"), Tone::Muted, parent));
    row->addStretch(1);
    // Bold picks the "heading" style for the value. The label at the left always stays "body" and
    // Muted.
    QLabel *shown = ThemeRole::label(value, bold ? QStringLiteral("heading") : QStringLiteral("body"), tone, parent);
    shown->setObjectName(label);
    shown->setAccessibleDescription(label);
    // The figure can be selected with the mouse for copying, but cannot be edited.
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(shown);
    col->addLayout(row);
    return shown;
}

// A card's caption with an orange text button at its right.
QPushButton *titleWithAction(QVBoxLayout *col, const QString &title, const QString &action)
{
    // Same parent rule as addRow: col must already belong to a widget.
    QWidget *parent = col->parentWidget();
    auto *row = new QHBoxLayout;
    row->addWidget(sectionTitle(title, parent));
    row->addStretch(1);
    auto *button = new QPushButton(action, parent);
    button->setObjectName(action);
    button->setAccessibleName(action);
    ThemeRole::set(button, QStringLiteral("text"));
    ThemeRole::setTone(button, ThemeRole::Tone::Highlight);
    button->setCursor(Qt::PointingHandCursor);
    row->addWidget(button);
    col->addLayout(row);
    return button;
}

QLabel *badge(const QString &name, QWidget *parent)
{
    // An empty name shows "C" in the badge; otherwise the first character of the name,
    // upper-cased.
    const QString letter = name.isEmpty() ? QStringLiteral("C") : name.left(1).toUpper();
    auto *label = new PlainLabel(letter, parent);
    label->setObjectName(QStringLiteral("customerBadge"));
    label->setAccessibleDescription(QStringLiteral("initial"));
    label->setFixedSize(40, 40);
    label->setAlignment(Qt::AlignCenter);
    ThemeRole::set(label, QStringLiteral("avatar"));
    ThemeRole::setRadius(label, ThemeRole::Radius::Large);
    return label;
}

QToolButton *roundAction(const QString &iconName, const QString &purpose, const QColor &color, ThemeRole::Tone tone,
                         QWidget *parent)
{
    // Object name, accessible name and tooltip all take the purpose, so "Call" finds the button,
    // names it and explains it.
    auto *button = new QToolButton(parent);
    button->setObjectName(purpose);
    button->setAccessibleName(purpose);
    button->setToolTip(purpose);
    button->setIcon(Icons::icon(iconName, color, 20));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(38, 38);
    button->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(button, QStringLiteral("icon"));
    ThemeRole::setTone(button, tone);
    ThemeRole::setRadius(button, ThemeRole::Radius::Large);
    return button;
}

// A contact row: an icon and the text, grey; with an action, the text is a blue link button.
QWidget *detailRow(const QString &iconName, const QString &value, const QString &name, QWidget *parent,
                   std::function<void()> action = {})
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *icon = new PlainLabel(row);
    // The icon turns to the focus colour only when the row has an action, matching the link text.
    // Without one it stays muted like the label.
    icon->setPixmap(Icons::pixmap(iconName, 16,
                                  action ? AppColors::color(AppColors::focus) : AppColors::color(AppColors::mutedInk),
                                  row->devicePixelRatioF()));
    // Top alignment keeps the icon level with the first line when a long address wraps.
    line->addWidget(icon, 0, Qt::AlignTop);
    if (action) {
        auto *link = new QPushButton(value, row);
        link->setObjectName(name);
        link->setAccessibleName(value);
        link->setAccessibleDescription(name);
        link->setCursor(Qt::PointingHandCursor);
        ThemeRole::set(link, QStringLiteral("link"));
        // The row is the connection's context, so the action runs only while the row exists, and
        // the connection is dropped with it.
        QObject::connect(link, &QPushButton::clicked, row, std::move(action));
        line->addWidget(link, 1);
    } else {
        // Without an action, the text wraps and can be selected, so a long address stays readable
        // and copyable.
        QLabel *label = ThemeRole::label(value, QStringLiteral("body"), Tone::Muted, row);
        label->setObjectName(name);
        label->setAccessibleDescription(name);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(label, 1);
    }
    return row;
}

// A tinted figure box of the tax snapshot.
QWidget *miniStat(const QString &label, double value, ThemeRole::Tone tone, QWidget *parent)
{
    auto *box = new QFrame(parent);
    // The box's name is the label without spaces plus "Box", e.g. "GST Total" gives "GSTTotalBox".
    // The figure label itself keeps the spaced name.
    box->setObjectName(QString(label).remove(u' ') + QStringLiteral("Box"));
    ThemeRole::set(box, QStringLiteral("card"));
    ThemeRole::setTone(box, tone);
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(10, 8, 10, 8);
    col->setSpacing(2);
    col->addWidget(ThemeRole::label(label, QStringLiteral("caption"), tone, box));
    QLabel *shown =
        ThemeRole::label(AppFormatters::currency(value), QStringLiteral("strong"), ThemeRole::Tone::None, box);
    shown->setObjectName(label);
    shown->setAccessibleDescription(label);
    col->addWidget(shown);
    return box;
}

QLabel *infoChip(const QString &value, const QString &name, QWidget *parent)
{
    auto *chip = new PlainLabel(value, parent);
    chip->setObjectName(name);
    chip->setAccessibleDescription(name);
    ThemeRole::set(chip, QStringLiteral("badge"));
    return chip;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Items

SaleItemsModel::SaleItemsModel(QList<SaleDetailItem> items, QObject *parent)
    : QAbstractListModel(parent)
{
    // Every string is built here once, so data() only hands out stored text.
    m_rows.reserve(items.size());
    int number = 0;
    for (const SaleDetailItem &item : items) {
        // Numbering starts at 1 ("1. ", "2. "…). The amount is the line's amount plus its GST,
        // added as Money before formatting.
        m_rows.append({QString::number(++number) + QStringLiteral(". "), item.productName,
                       AppFormatters::currency((m(item.amount) + m(item.gstAmount)).rupees()),
                       State::quantityLine(item), State::hsnLine(item)});
    }
}

int SaleItemsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SaleItemsModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range or invalid indexes give an empty QVariant rather than reading past m_rows.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // Display and accessible text join the fields with ", "; the HSN part is added only when
        // the line has one.
        QString all = row.number + row.name + QStringLiteral(", ") + row.amount + QStringLiteral(", ") + row.quantity;
        if (!row.hsn.isEmpty())
            all += QStringLiteral(", ") + row.hsn;
        return all;
    }
    case TitleRole:
        return row.number + row.name;
    case AmountRole:
        return row.amount;
    case QuantityRole:
        return row.quantity;
    case HsnRole:
        return row.hsn;
    default:
        return {};
    }
}

int SaleItemDelegate::rowHeight(const QFontMetrics &metrics, bool withHsn)
{
    const int line = metrics.height() + 3;
    return 2 * kPadding + line * (withHsn ? 3 : 2);
}

QSize SaleItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The HSN test is the same one paint() uses, so a row is only as tall as the lines it draws.
    const bool withHsn = !index.data(SaleItemsModel::HsnRole).toString().isEmpty();
    return {option.rect.width(), rowHeight(option.fontMetrics, withHsn)};
}

void SaleItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The painter state is saved because font and pen are changed below and must not leak into the
    // view's other painting.
    painter->save();
    // Text is kept kPadding pixels clear of the row's top and bottom; the separating rule uses the
    // full rect.
    const QRect area = option.rect.adjusted(0, kPadding, 0, -kPadding);
    const int line = option.fontMetrics.height() + 3;
    QFont bold = option.font;
    bold.setWeight(QFont::DemiBold);

    // First line: "n. name" at the left, the value with GST at the right.
    const QString title = index.data(SaleItemsModel::TitleRole).toString();
    const QString amount = index.data(SaleItemsModel::AmountRole).toString();
    painter->setFont(bold);
    // The amount is measured in the bold font it is drawn in, so the title can be cut to fit
    // beside it.
    const int amountWidth = QFontMetrics(bold).horizontalAdvance(amount);
    QRect first(area.left(), area.top(), area.width(), line);
    painter->setPen(AppColors::color(AppColors::ink));
    painter->drawText(first, Qt::AlignRight | Qt::AlignVCenter, amount);
    // The title loses the amount's width plus a 12 px gap, then is elided with "…" at the right.
    // Example: a 300 px row with a 60 px amount leaves 228 px for the title.
    const QRect titleRect = first.adjusted(0, 0, -(amountWidth + 12), 0);
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(bold).elidedText(title, Qt::ElideRight, titleRect.width()));

    painter->setFont(option.font);
    painter->setPen(AppColors::color(AppColors::mutedInk));
    const QRect second(area.left(), area.top() + line, area.width(), line);
    painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter,
                      option.fontMetrics.elidedText(index.data(SaleItemsModel::QuantityRole).toString(), Qt::ElideRight,
                                                    second.width()));
    const QString hsn = index.data(SaleItemsModel::HsnRole).toString();
    // The third line is drawn only for lines with an HSN, which matches the taller sizeHint.
    if (!hsn.isEmpty()) {
        const QRect third(area.left(), area.top() + 2 * line, area.width(), line);
        painter->drawText(third, Qt::AlignLeft | Qt::AlignVCenter, hsn);
    }
    // A rule is drawn under every row except the last, so the card's bottom edge is not doubled.
    if (index.row() + 1 < index.model()->rowCount()) {
        painter->setPen(QPen(AppColors::color(AppColors::fieldFill), 1));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    painter->restore();
}

// ---------------------------------------------------------------------------------------------
// Body

SaleDetailBody::SaleDetailBody(const SaleDetail &detail, std::shared_ptr<UrlLauncher> launcher, QWidget *parent)
    : QWidget(parent),
      m_launcher(std::move(launcher)),
      m_column(new QVBoxLayout(this))
{
    // The object name and margins are set before any card is added; the constructor then lays out
    // all cards at once.
    setObjectName(QStringLiteral("saleDetailBody"));
    m_column->setContentsMargins(12, 12, 12, 16);
    m_column->setSpacing(10);

    addBillCard(detail);
    // A walk-in voucher gets the cash customer card, which adds nothing when no name, phone or
    // address was stored.
    if (!State::isWalkIn(detail))
        addCustomerCard(detail);
    else
        addCashCustomerCard(detail);
    addItemsCard(detail);
    addSummaryCard(detail);
    // Both GST cards depend on the same test, made once: the snapshot sits above payment and the
    // breakdown below it.
    const bool gst = State::hasGstLines(detail);
    if (gst)
        addTaxSnapshotCard(detail);
    if (!detail.payments.isEmpty())
        addPaymentCard(detail);
    if (gst)
        addGstCard(detail);
    // The final stretch keeps the cards packed at the top when the page is taller than they are.
    m_column->addStretch(1);
}

void SaleDetailBody::openLink(const std::optional<QUrl> &link) const
{
    // Nothing is reported when no application takes the link.
    if (link && m_launcher && m_launcher->canOpen(*link))
        m_launcher->open(*link);
}

void SaleDetailBody::addBillCard(const SaleDetail &detail)
{
    QFrame *frame = card(QStringLiteral("billCard"), this);
    QVBoxLayout *col = columnOf(frame);
    // The number row's caption comes from the voucher's kind, and its value is bold.
    addRow(col, State::billNoLabel(State::kindOf(detail.voucherType)), detail.billNo, ThemeRole::Tone::None, true);
    addRow(col, QStringLiteral("Date"), AppFormatters::dateTime(detail.billDate));
    m_column->addWidget(frame);
}

void SaleDetailBody::addCustomerCard(const SaleDetail &detail)
{
    QFrame *frame = card(QStringLiteral("customerCard"), this);
    QVBoxLayout *col = columnOf(frame);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(badge(detail.customerName, frame));
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    QLabel *name = ThemeRole::label(detail.customerName, QStringLiteral("heading"), ThemeRole::Tone::None, frame);
    name->setObjectName(QStringLiteral("customerName"));
    name->setAccessibleDescription(QStringLiteral("customer name"));
    names->addWidget(name);
    // Location, phone, address and GST number are trimmed, so values that are only blanks are
    // treated as absent.
    const QString location = detail.customerLocation.trimmed();
    if (!location.isEmpty()) {
        QLabel *where = ThemeRole::label(location, QStringLiteral("note"), ThemeRole::Tone::None, frame);
        where->setObjectName(QStringLiteral("customerLocation"));
        where->setAccessibleDescription(QStringLiteral("customer location"));
        names->addWidget(where);
    }
    head->addLayout(names, 1);

    const QString phone = detail.customerPhone.trimmed();
    const QString address = detail.customerAddress.trimmed();
    const QString gst = detail.customerGst.trimmed();
    // Captures the trimmed phone by value. The round call button and the phone row's link share
    // this one action.
    const auto call = [this, phone] { openLink(State::callLink(phone)); };
    // Call and chat buttons are added only when a phone number exists.
    if (!phone.isEmpty()) {
        QToolButton *callButton = roundAction(QStringLiteral("call"), QStringLiteral("Call"),
                                              AppColors::color(AppColors::focus), ThemeRole::Tone::Accent, frame);
        // The chat icon keeps the WhatsApp green of its mark; its round takes the theme's nearest wash.
        QToolButton *chat = roundAction(QStringLiteral("chat"), QStringLiteral("WhatsApp"),
                                        AppColors::color(AppColors::whatsapp), ThemeRole::Tone::Success, frame);
        connect(callButton, &QToolButton::clicked, this, call);
        connect(chat, &QToolButton::clicked, this, [this, phone] { openLink(State::whatsAppLink(phone)); });
        head->addWidget(callButton);
        head->addWidget(chat);
    }
    col->addLayout(head);

    // The divider appears only when at least one contact row follows it.
    if (!phone.isEmpty() || !address.isEmpty() || !gst.isEmpty()) {
        col->addWidget(divider(frame));
        if (!phone.isEmpty())
            col->addWidget(detailRow(QStringLiteral("phone"), phone, QStringLiteral("customerPhone"), frame, call));
        if (!address.isEmpty())
            col->addWidget(detailRow(QStringLiteral("location_on"), address, QStringLiteral("customerAddress"), frame));
        if (!gst.isEmpty())
            col->addWidget(detailRow(QStringLiteral("receipt_long"), QStringLiteral("GST: ") + gst,
                                     QStringLiteral("customerGst"), frame));
    }
    m_column->addWidget(frame);
}

void SaleDetailBody::addCashCustomerCard(const SaleDetail &detail)
{
    // Missing optional fields become empty strings, so the emptiness tests below cover both absent
    // and blank values.
    const QString name = detail.cashCustomerName.value_or(QString());
    const QString phone = detail.cashCustomerPhone.value_or(QString());
    const QString address = detail.cashCustomerAddress.value_or(QString());
    // With none of the three fields, no card is added at all.
    if (name.isEmpty() && phone.isEmpty() && address.isEmpty())
        return;
    QFrame *frame = card(QStringLiteral("cashCustomerCard"), this);
    QVBoxLayout *col = columnOf(frame);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(badge(name, frame));
    // An empty name falls back to "Walk-in Customer" in the heading, while the badge shows "C".
    QLabel *shown = ThemeRole::label(name.isEmpty() ? QStringLiteral("Walk-in Customer") : name,
                                     QStringLiteral("heading"), ThemeRole::Tone::None, frame);
    shown->setObjectName(QStringLiteral("customerName"));
    shown->setAccessibleDescription(QStringLiteral("customer name"));
    head->addWidget(shown, 1);
    col->addLayout(head);
    // Unlike the customer card, these rows get no action, so the phone shows as plain selectable
    // text, not a link.
    if (!phone.isEmpty())
        col->addWidget(detailRow(QStringLiteral("phone"), phone, QStringLiteral("customerPhone"), frame));
    if (!address.isEmpty())
        col->addWidget(detailRow(QStringLiteral("location_on"), address, QStringLiteral("customerAddress"), frame));
    m_column->addWidget(frame);
}

void SaleDetailBody::addItemsCard(const SaleDetail &detail)
{
    QFrame *frame = card(QStringLiteral("itemsCard"), this);
    QVBoxLayout *col = columnOf(frame);
    col->addWidget(sectionTitle(QStringLiteral("Items"), frame));
    col->addWidget(divider(frame));

    // One painted row per line: a voucher of hundreds of lines stays quick to show and scroll.
    m_items = new QListView(frame);
    m_items->setObjectName(QStringLiteral("saleItems"));
    m_items->setAccessibleName(QStringLiteral("Items"));
    m_items->setFrameShape(QFrame::NoFrame);
    m_items->setSelectionMode(QAbstractItemView::NoSelection);
    m_items->setFocusPolicy(Qt::TabFocus);
    m_items->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_items->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_items->setItemDelegate(new SaleItemDelegate(m_items));
    m_items->setModel(new SaleItemsModel(detail.items, m_items));
    // The page scrolls, not the list: the list is as tall as its rows.
    const QFontMetrics metrics = m_items->fontMetrics();
    int height = 0;
    for (const SaleDetailItem &item : detail.items)
        height += SaleItemDelegate::rowHeight(metrics, !State::hsnLine(item).isEmpty());
    m_items->setFixedHeight(height + 2);
    col->addWidget(m_items);
    m_column->addWidget(frame);
}

void SaleDetailBody::addSummaryCard(const SaleDetail &detail)
{
    QFrame *frame = card(QStringLiteral("summaryCard"), this);
    QVBoxLayout *col = columnOf(frame);
    col->addWidget(sectionTitle(QStringLiteral("Summary"), frame));
    // Total is product total plus GST total, added as Money.
    addRow(col, QStringLiteral("Total"),
           AppFormatters::currency((m(detail.productTotal) + m(detail.gstTotal)).rupees()));
    // Discount shows only when positive, as "- " before the amount, in the danger tone.
    if (m(detail.discount).sign() > 0)
        addRow(col, QStringLiteral("Less / Discount"), QStringLiteral("- ") + AppFormatters::currency(detail.discount),
               ThemeRole::Tone::Danger);
    // Round off shows for any non-zero value, negative included.
    if (!m(detail.roundOff).isZero())
        addRow(col, QStringLiteral("Round Off"), AppFormatters::currency(detail.roundOff));
    col->addWidget(divider(frame));
    addRow(col, QStringLiteral("Grand Total"), AppFormatters::currency(detail.grandTotal), ThemeRole::Tone::None, true);
    // Due shows only when positive.
    if (m(detail.dueAmount).sign() > 0)
        addRow(col, QStringLiteral("Due"), AppFormatters::currency(detail.dueAmount), ThemeRole::Tone::Danger);
    m_column->addWidget(frame);
}

void SaleDetailBody::addTaxSnapshotCard(const SaleDetail &detail)
{
    QFrame *frame = card(QStringLiteral("taxSnapshotCard"), this);
    QVBoxLayout *col = columnOf(frame);
    QPushButton *open = titleWithAction(col, QStringLiteral("Tax Snapshot"), QStringLiteral("Open GST"));
    connect(open, &QPushButton::clicked, this, &SaleDetailBody::openGstRequested);

    // The heads as the GST breakdown and the receipt add them up.
    const GstSummaryRow heads = GstSummaryRow::sum(State::gstRows(detail));
    // The set counts distinct trimmed HSN codes, so "3401" and " 3401 " count once, and blank
    // codes are skipped.
    QSet<QString> hsnCodes;
    for (const SaleDetailItem &item : detail.items) {
        const QString hsn = item.hsn.trimmed();
        if (!hsn.isEmpty())
            hsnCodes.insert(hsn);
    }
    // A 2×2 grid: taxable and CGST on top, then SGST or IGST and GST total.
    auto *stats = new QGridLayout;
    stats->setSpacing(8);
    stats->addWidget(miniStat(QStringLiteral("Taxable"), detail.productTotal, ThemeRole::Tone::Accent, frame), 0, 0);
    stats->addWidget(miniStat(QStringLiteral("CGST"), heads.cgst.rupees(), ThemeRole::Tone::Success, frame), 0, 1);
    // A positive IGST takes the SGST box's place; otherwise SGST is shown, even when it is zero.
    if (heads.igst > Money())
        stats->addWidget(miniStat(QStringLiteral("IGST"), heads.igst.rupees(), ThemeRole::Tone::Highlight, frame), 1,
                         0);
    else
        stats->addWidget(miniStat(QStringLiteral("SGST"), heads.sgst.rupees(), ThemeRole::Tone::Highlight, frame), 1,
                         0);
    stats->addWidget(miniStat(QStringLiteral("GST Total"), detail.gstTotal, ThemeRole::Tone::Danger, frame), 1, 1);
    col->addLayout(stats);

    // The pills wrap on a narrow window.
    auto *chipRow = new QWidget(frame);
    // The FlowLayout is given 6 px spacing both ways, so the pills wrap to new lines instead of
    // widening the card.
    auto *chips = new FlowLayout(chipRow, 6, 6);
    chips->setContentsMargins(0, 2, 0, 0);
    chips->addWidget(infoChip(QString::number(detail.items.size()) + QStringLiteral(" item line(s)"),
                              QStringLiteral("itemLineCount"), chipRow));
    chips->addWidget(
        infoChip(QString::number(hsnCodes.size()) + QStringLiteral(" HSN"), QStringLiteral("hsnCount"), chipRow));
    chips->addWidget(infoChip(State::gstBucket(detail), QStringLiteral("gstBucket"), chipRow));
    col->addWidget(chipRow);
    m_column->addWidget(frame);
}

void SaleDetailBody::addPaymentCard(const SaleDetail &detail)
{
    QFrame *frame = card(QStringLiteral("paymentCard"), this);
    QVBoxLayout *col = columnOf(frame);
    col->addWidget(sectionTitle(QStringLiteral("Payment"), frame));
    // One row per payment, labelled by the state's paymentLabel.
    for (const SalePayment &payment : detail.payments)
        addRow(col, State::paymentLabel(payment), AppFormatters::currency(payment.amount));
    // Change shows only when positive.
    const double change = State::change(detail);
    if (change > 0)
        addRow(col, QStringLiteral("Change"), AppFormatters::currency(change), ThemeRole::Tone::Accent);
    m_column->addWidget(frame);
}

void SaleDetailBody::addGstCard(const SaleDetail &detail)
{
    QFrame *frame = card(QStringLiteral("gstBreakdownCard"), this);
    QVBoxLayout *col = columnOf(frame);
    QPushButton *open = titleWithAction(col, QStringLiteral("GST Breakdown"), QStringLiteral("Bill GST View"));
    connect(open, &QPushButton::clicked, this, &SaleDetailBody::openGstRequested);

    const QList<GstSummaryRow> rows = State::gstRows(detail);
    const QStringList headers{QStringLiteral("HSN"),  QStringLiteral("GST%"), QStringLiteral("Taxable"),
                              QStringLiteral("CGST"), QStringLiteral("SGST"), QStringLiteral("IGST"),
                              QStringLiteral("Total")};
    // One table row per GST summary row and seven columns, so every cell set below already exists.
    m_gstTable = new QTableWidget(int(rows.size()), int(headers.size()), frame);
    m_gstTable->setObjectName(QStringLiteral("gstTable"));
    m_gstTable->setAccessibleName(QStringLiteral("GST Breakdown"));
    m_gstTable->setHorizontalHeaderLabels(headers);
    m_gstTable->verticalHeader()->hide();
    m_gstTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_gstTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_gstTable->setFocusPolicy(Qt::TabFocus);
    m_gstTable->setShowGrid(false);
    m_gstTable->setFrameShape(QFrame::NoFrame);
    m_gstTable->setWordWrap(false);
    m_gstTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sideways only: the page scrolls down, the table across when it is wider than the card.
    m_gstTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_gstTable->horizontalHeader()->setHighlightSections(false);
    m_gstTable->horizontalHeader()->setObjectName(QStringLiteral("gstTableHeader"));
    m_gstTable->horizontalHeader()->setAccessibleName(QStringLiteral("GST Breakdown columns"));
    // Nothing is selectable here, so the corner's select-all button has nothing to do.
    m_gstTable->setCornerButtonEnabled(false);
    // Names the first QAbstractButton child the table has, taken here as its corner button, so it
    // can be found and announced.
    if (auto *corner = m_gstTable->findChild<QAbstractButton *>()) {
        corner->setObjectName(QStringLiteral("gstTableCorner"));
        corner->setAccessibleName(QStringLiteral("Select all"));
    }
    // Every header except HSN is right-aligned, like the figures under it.
    for (int c = 1; c < headers.size(); ++c)
        m_gstTable->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto put = [this](int r, int c, const QString &value) {
        auto *item = new QTableWidgetItem(value);
        item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        m_gstTable->setItem(r, c, item);
    };
    for (int r = 0; r < rows.size(); ++r) {
        const GstSummaryRow &row = rows.at(r);
        // A blank HSN shows "-".
        put(r, 0, row.hsn.isEmpty() ? QStringLiteral("-") : row.hsn);
        // A whole rate prints without decimals, e.g. 18.0 gives "18", while 2.5 gives "2.50".
        put(r, 1, row.rate == std::floor(row.rate) ? QString::number(qint64(row.rate)) : two(row.rate));
        put(r, 2, two(row.taxable));
        put(r, 3, two(row.cgst));
        put(r, 4, two(row.sgst));
        // IGST shows "-" unless it is positive.
        put(r, 5, row.igst > Money() ? two(row.igst) : QStringLiteral("-"));
        put(r, 6, two(row.total()));
    }
    // Room around each figure; the last column takes what is left of a wide card.
    m_gstTable->resizeColumnsToContents();
    // Each content-fitted width gets 24 px more.
    for (int c = 0; c < headers.size(); ++c)
        m_gstTable->setColumnWidth(c, m_gstTable->columnWidth(c) + 24);
    m_gstTable->horizontalHeader()->setStretchLastSection(true);
    // Rows are the font height plus 12. The fixed height is header + rows × row height + scrollbar
    // + 4, so every row shows and the sideways scrollbar fits. Example: header 30, row 29, three
    // rows, scrollbar 12 give 133.
    const int rowHeight = m_gstTable->fontMetrics().height() + 12;
    m_gstTable->verticalHeader()->setDefaultSectionSize(rowHeight);
    const int headerHeight = m_gstTable->horizontalHeader()->sizeHint().height();
    const int scrollBar = m_gstTable->horizontalScrollBar()->sizeHint().height();
    m_gstTable->setFixedHeight(headerHeight + rowHeight * int(rows.size()) + scrollBar + 4);
    col->addWidget(m_gstTable);
    m_column->addWidget(frame);
}
