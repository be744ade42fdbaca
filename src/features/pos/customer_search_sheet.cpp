/*
 * Lists customers in a pop-up sheet and hands back the one chosen, or a request to add a new one.
 * CustomerListModel holds the shown customers plus one trailing add row, and CustomerRowDelegate
 * paints each row by the model's KindRole. Typing in the sheet's field restarts a single-shot
 * timer whose timeout asks CustomerSearchState for matches. Each change of that state refreshes
 * the model, the caption and the list height. pick() wraps a sheet in a BottomSheet and resolves
 * once picked or closeRequested ends it.
 */
#include "features/pos/customer_search_sheet.h"

#include "core/base/app_error.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/row_keys.h"
#include "core/theme/app_text_styles.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each keystroke stops and restarts the timer, so a search starts only after this many
// milliseconds without typing.
constexpr int kDebounceMs = 350;
// The delegate's sizeHint and refresh()'s height sum both use these two heights, so they stay in
// step.
constexpr int kRowHeight = 56;
constexpr int kAddRowHeight = 50;

} // namespace

// ---- CustomerListModel ----

void CustomerListModel::setRows(const QList<LookupItem> &customers, const QString &addLabel)
{
    // The whole row set is replaced at once, so a full reset is used instead of row inserts or
    // removals.
    beginResetModel();
    m_customers = customers;
    m_addLabel = addLabel;
    endResetModel();
}

int CustomerListModel::rowCount(const QModelIndex &parent) const
{
    // The add row is always present: 3 customers give 4 rows with the add row at index 3, and an
    // empty list still has 1.
    return parent.isValid() ? 0 : int(m_customers.size()) + 1;
}

// Empty fields are skipped, so a customer with only a mobile and a GST number gets "<mobile>  ·
// GST: <gst>".
QString CustomerListModel::details(const LookupItem &c)
{
    QStringList parts;
    if (!c.mobile.isEmpty())
        parts << c.mobile;
    if (!c.location.isEmpty())
        parts << c.location;
    if (!c.address.isEmpty())
        parts << c.address;
    if (!c.gst.isEmpty())
        parts << QStringLiteral("GST: ") + c.gst;
    return parts.join(QStringLiteral("  ·  "));
}

QVariant CustomerListModel::data(const QModelIndex &index, int role) const
{
    // The bound is ">" and not ">=" because row m_customers.size() is the add row.
    if (!index.isValid() || index.row() < 0 || index.row() > m_customers.size())
        return {};
    const bool addRow = index.row() == m_customers.size();
    if (role == KindRole)
        return addRow ? AddRow : CustomerRow;
    if (addRow) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_addLabel;
        return {};
    }
    const LookupItem &c = m_customers.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return c.name;
    case DetailsRole:
        return details(c);
    case AvatarRole:
        // The avatar is the name's first letter uppercased, or "?" for a nameless customer.
        return c.name.isEmpty() ? QStringLiteral("?") : c.name.left(1).toUpper();
    default:
        return {};
    }
}

// ---- CustomerRowDelegate ----

QSize CustomerRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Height depends only on the row kind; width follows the view.
    const bool addRow = index.data(CustomerListModel::KindRole).toInt() == CustomerListModel::AddRow;
    return {option.rect.width(), addRow ? kAddRowHeight : kRowHeight};
}

void CustomerRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    // Hover and selection share one fill.
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        p->fillRect(r, AppColors::color(AppColors::fieldFill));
    QFont font = option.font;
    const bool addRow = index.data(CustomerListModel::KindRole).toInt() == CustomerListModel::AddRow;
    if (addRow) {
        // The divider shows only when customer rows sit above the add row; on an empty list there
        // is none.
        if (index.row() > 0) {
            p->setPen(AppColors::color(AppColors::border));
            p->drawLine(r.left() + 16, r.top(), r.right() - 16, r.top());
        }
        const QPixmap icon = Icons::pixmap(QStringLiteral("person_add"), 22, AppColors::color(AppColors::focus),
                                           p->device()->devicePixelRatioF());
        // The 22 px icon is centred vertically by drawing it 11 px above the row's centre.
        p->drawPixmap(r.left() + 20, r.center().y() - 11, icon);
        font.setPixelSize(TextSize::body);
        font.setWeight(QFont::DemiBold);
        p->setFont(font);
        p->setPen(AppColors::color(AppColors::focus));
        // Text starts 56 px in, past the icon at 20 to 42 px, and its width leaves a 16 px right
        // margin.
        const QRect text(r.left() + 56, r.top(), r.width() - 72, r.height());
        p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        // This early return must restore the painter saved at the top, as the end of the method
        // does.
        p->restore();
        return;
    }

    // A 36 px circle, 16 px from the left edge and centred on the row.
    const QRect avatar(r.left() + 16, r.center().y() - 18, 36, 36);
    p->setPen(Qt::NoPen);
    p->setBrush(AppColors::color(AppColors::accentSoft));
    p->drawEllipse(avatar);
    QFont avatarFont = font;
    avatarFont.setPixelSize(TextSize::lead);
    avatarFont.setWeight(QFont::Bold);
    p->setFont(avatarFont);
    p->setPen(AppColors::color(AppColors::focus));
    p->drawText(avatar, Qt::AlignCenter, index.data(CustomerListModel::AvatarRole).toString());

    const int x = avatar.right() + 12;
    const int w = r.right() - 16 - x;
    const QString details = index.data(CustomerListModel::DetailsRole).toString();
    font.setPixelSize(TextSize::body);
    font.setWeight(QFont::DemiBold);
    p->setFont(font);
    p->setPen(AppColors::color(AppColors::ink));
    const QFontMetrics nameMetrics(font);
    // Without details the name is centred vertically; with them it sits 9 px from the top and the
    // details follow 2 px below it.
    const int nameTop = details.isEmpty() ? r.center().y() - nameMetrics.height() / 2 : r.top() + 9;
    p->drawText(QRect(x, nameTop, w, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                nameMetrics.elidedText(index.data().toString(), Qt::ElideRight, w));
    if (!details.isEmpty()) {
        // The details font starts from option.font, not from the bold, resized name font.
        QFont small = option.font;
        small.setPixelSize(TextSize::small);
        p->setFont(small);
        p->setPen(AppColors::color(AppColors::mutedInk));
        const QFontMetrics m(small);
        p->drawText(QRect(x, nameTop + nameMetrics.height() + 2, w, m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    m.elidedText(details, Qt::ElideRight, w));
    }
    p->restore();
}

// ---- CustomerSearchSheet ----

CustomerSearchSheet::CustomerSearchSheet(const QList<LookupItem> &recent, PosApi api, qint64 companyId, QWidget *parent)
    : QWidget(parent),
      m_recent(recent),
      m_state(new CustomerSearchState(std::move(api), companyId, this))
{
    setObjectName(QStringLiteral("customerSearchSheet"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 0, 16, 16);
    col->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *headIcon = new PlainLabel(this);
    headIcon->setPixmap(
        Icons::pixmap(QStringLiteral("person_search"), 22, AppColors::color(AppColors::focus), devicePixelRatioF()));
    head->addWidget(headIcon);
    auto *title = new PlainLabel(QStringLiteral("Select Customer"), this);
    ThemeRole::set(title, QStringLiteral("heading"));
    head->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(Icons::icon(QStringLiteral("close")));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &CustomerSearchSheet::closeRequested);
    head->addWidget(close);
    col->addLayout(head);

    auto *field = new QFrame(this);
    field->setObjectName(QStringLiteral("customerSearchBox"));
    // Drawn as the field: the magnifier, the text and the clear button sit inside it.
    ThemeRole::set(field, QStringLiteral("field"));
    auto *fieldRow = new QHBoxLayout(field);
    fieldRow->setContentsMargins(10, 2, 4, 2);
    fieldRow->setSpacing(6);
    m_magnifier = new PlainLabel(field);
    m_magnifier->setPixmap(
        Icons::pixmap(QStringLiteral("search"), 18, AppColors::color(AppColors::hint), devicePixelRatioF()));
    fieldRow->addWidget(m_magnifier);
    m_spinner = new ProgressRing(16, AppColors::color(AppColors::focus), field);
    m_spinner->hide();
    fieldRow->addWidget(m_spinner);
    m_search = new QLineEdit(field);
    m_search->setObjectName(QStringLiteral("customerSearch"));
    m_search->setAccessibleName(QStringLiteral("Search customers"));
    m_search->setPlaceholderText(QStringLiteral("Name, mobile, GST, address…"));
    m_search->setFrame(false);
    ThemeRole::set(m_search, QStringLiteral("bare"));
    m_search->setMinimumHeight(34);
    fieldRow->addWidget(m_search, 1);
    m_clear = new QToolButton(field);
    m_clear->setObjectName(QStringLiteral("Clear search"));
    m_clear->setAccessibleName(QStringLiteral("Clear search"));
    m_clear->setToolTip(QStringLiteral("Clear search"));
    m_clear->setIcon(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::hint), 18));
    m_clear->setAutoRaise(true);
    m_clear->hide();
    fieldRow->addWidget(m_clear);
    col->addWidget(field);

    m_caption = new PlainLabel(this);
    m_caption->setObjectName(QStringLiteral("customerListCaption"));
    m_caption->setAccessibleDescription(QStringLiteral("list caption"));
    ThemeRole::set(m_caption, QStringLiteral("caption"));
    col->addWidget(m_caption);

    m_model = new CustomerListModel(this);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("customerList"));
    m_list->setAccessibleName(QStringLiteral("Customers"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new CustomerRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(false);
    m_list->setMouseTracking(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    col->addWidget(m_list);

    m_debounce = new QTimer(this);
    m_debounce->setObjectName(QStringLiteral("searchPause"));
    m_debounce->setSingleShot(true);
    m_debounce->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5 % early
    m_debounce->setInterval(kDebounceMs);
    // The search reads m_query when the timer fires, so it uses the latest text and never the text
    // that started the timer.
    connect(m_debounce, &QTimer::timeout, this, [this] { m_state->search(m_query); });
    // The spinner takes the magnifier's place while a search is loading, and the rows are rebuilt
    // on every state change.
    connect(m_state, &LoadState::changed, this, [this] {
        m_spinner->setVisible(m_state->isLoading());
        m_magnifier->setVisible(!m_state->isLoading());
        refresh();
    });
    connect(m_search, &QLineEdit::textChanged, this, &CustomerSearchSheet::onChanged);
    connect(m_clear, &QToolButton::clicked, this, [this] { m_search->clear(); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { activateRow(index.row()); });
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) { activateRow(index.row()); });
    installPickKeys(m_search, m_list);

    // Before any typing this shows the recent customers and the add row.
    refresh();
}

QCoro::Task<std::optional<CustomerSheetResult>> CustomerSearchSheet::pick(QWidget *anchor, QList<LookupItem> recent,
                                                                          PosApi api, qint64 companyId)
{
    auto *content = new CustomerSearchSheet(recent, std::move(api), companyId);
    auto *sheet = new BottomSheet(anchor, content);
    // The result is shared so the connected lambda can set it and the coroutine can still read it
    // after the wait.
    auto result = std::make_shared<std::optional<CustomerSheetResult>>();
    connect(content, &CustomerSearchSheet::picked, sheet, [sheet, result](const CustomerSheetResult &r) {
        *result = r;
        // A pick ends the sheet with 1 and a close with 0; when the wait's result is falsy, pick()
        // returns none.
        sheet->done(1);
    });
    connect(content, &CustomerSearchSheet::closeRequested, sheet, [sheet] { sheet->done(0); });
    sheet->present();
    // Focus goes to the search field so typing works at once.
    content->searchField()->setFocus(Qt::PopupFocusReason);
    if (!co_await WindowOverlay::waitForResult(sheet))
        co_return std::nullopt;
    co_return *result;
}

QList<LookupItem> CustomerSearchSheet::displayed() const
{
    // The threshold counts the untrimmed text, so " a" (2 characters) shows search results even
    // though its trimmed form has one.
    return m_query.size() >= 2 ? m_state->results() : m_recent;
}

void CustomerSearchSheet::activateRow(int row)
{
    const QList<LookupItem> &rows = m_model->customers();
    // A row equal to rows.size() is allowed: it is the add row.
    if (row < 0 || row > rows.size())
        return;
    CustomerSheetResult result;
    if (row == rows.size()) {
        result.addNew = true;
        // The new customer gets the typed text trimmed, matching the add row's label.
        result.query = m_query.trimmed();
    } else {
        result.customer = rows.at(row);
    }
    // Stopping the timer keeps a pending search from starting after a row is chosen.
    m_debounce->stop();
    emit picked(result);
}

void CustomerSearchSheet::onChanged(const QString &text)
{
    m_query = text;
    m_debounce->stop();
    // This uses the same two-character threshold as displayed() and refresh(), so the list and the
    // search agree on which list shows.
    if (text.size() < 2) {
        // Drops any search still on its way: its matches belong to a text that is gone.
        m_state->clear();
    } else {
        m_debounce->start();
    }
    refresh();
}

void CustomerSearchSheet::refresh()
{
    m_clear->setVisible(!m_query.isEmpty());
    // The caption follows the same threshold that chooses which list is shown.
    if (m_query.size() < 2) {
        m_caption->setText(m_recent.isEmpty() ? QStringLiteral("Recent customers (no sales yet)")
                                              : QStringLiteral("Recent customers"));
    } else {
        m_caption->setText(QStringLiteral("Search results"));
    }
    const QString q = m_query.trimmed();
    // For "abc" the label reads Add "abc" as new customer; blank or spaces-only text gives the
    // plain label.
    const QString addLabel =
        q.isEmpty() ? QStringLiteral("Add New Customer") : QStringLiteral("Add \"%1\" as new customer").arg(q);
    const QList<LookupItem> rows = displayed();
    m_model->setRows(rows, addLabel);

    // As tall as the rows need, at most 52 % of the window.
    const QWidget *win = window();
    // A sheet that is its own window, or has none, falls back to an 800 px height.
    const int windowHeight = win && win != this ? win->height() : 800;
    // Example: 3 rows need 3*56+50+4 = 222 px; in a 600 px window the cap is max(54, 312) = 312,
    // so 222 is used. With 10 rows, 614 px is capped at 312 and the list scrolls. The cap never
    // drops below one add row plus 4 px.
    const int wanted = int(rows.size()) * kRowHeight + kAddRowHeight + 4;
    m_list->setFixedHeight(qMin(wanted, qMax(kAddRowHeight + 4, int(windowHeight * 0.52))));
}
