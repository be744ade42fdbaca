#include "features/stock_item/stock_item_screen_state.h"

#include "core/base/app_error.h"
#include "core/utils/formatters.h"
#include "core/utils/plain_text.h"

#include <QPointer>

using namespace stockitem;

// ---- StockItemListModel ----

StockItemListModel::StockItemListModel(const LabelCopies *copies, QString baseUrl, QObject *parent)
    : QAbstractTableModel(parent), m_copies(copies), m_baseUrl(std::move(baseUrl))
{
}

int StockItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int StockItemListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QStringList StockItemListModel::columnTitles()
{
    return {QStringLiteral("Item"), QStringLiteral("Group"), QStringLiteral("Unit"), QStringLiteral("Barcode"),
            QStringLiteral("GST"), QStringLiteral("Sale Rate"), QStringLiteral("Stock"), QStringLiteral("Print Qty"),
            QStringLiteral("Action")};
}

QVariant StockItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        && section >= 0 && section < ColumnCount)
        return columnTitles().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QUrl StockItemListModel::imageUrlAt(int row) const
{
    return imageUrl(m_baseUrl, m_items.at(row).imagePath);
}

int StockItemListModel::rowOfId(qint64 id) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id == id)
            return i;
    }
    return -1;
}

QVariant StockItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const StockItem &item = m_items.at(index.row());
    if (role == CopiesRole)
        return m_copies ? m_copies->copies(item.id) : 0;
    if (role == ImageUrlRole)
        return imageUrlAt(index.row());
    if (role == Qt::ToolTipRole) {
        const QVariant shown = data(index, Qt::DisplayRole);
        return shown.isValid() ? QVariant(plainToolTip(shown.toString())) : shown;
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (index.column()) {
    case ItemColumn:
        return item.name;
    case GroupColumn:
        return item.group;
    case UnitColumn:
        return item.unit;
    case BarcodeColumn:
        return item.barcode;
    case GstColumn:
        return qty(item.gstRate) + u'%';
    case SaleRateColumn:
        return AppFormatters::currency(item.saleRate);
    case StockColumn:
        return stockStatusLabel(item) + u' ' + qty(item.currentStock);
    case PrintQtyColumn:
        return QString::number(m_copies ? m_copies->copies(item.id) : 0);
    case ActionColumn:
        return QStringLiteral("Edit, Delete");
    default:
        return {};
    }
}

void StockItemListModel::setItems(QList<StockItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void StockItemListModel::append(const QList<StockItem> &items)
{
    if (items.isEmpty())
        return;
    beginInsertRows({}, int(m_items.size()), int(m_items.size() + items.size()) - 1);
    m_items.append(items);
    endInsertRows();
}

void StockItemListModel::copiesChanged(qint64 productId)
{
    const int row = rowOfId(productId);
    if (row < 0)
        return;
    // The card list shows the whole card in column 0, so both cells repaint.
    emit dataChanged(index(row, ItemColumn), index(row, PrintQtyColumn));
}

// ---- StockItemScreenState ----

const QList<StockItemScreenState::StatusOption> &StockItemScreenState::statusOptions()
{
    static const QList<StatusOption> options{
        {QStringLiteral("all"), QStringLiteral("All"), kBlue},
        {QStringLiteral("instock"), QStringLiteral("In Stock"), kBlue},
        {QStringLiteral("low"), QStringLiteral("Low Stock"), kOrange},
        {QStringLiteral("out"), QStringLiteral("Out of Stock"), kOrange},
        {QStringLiteral("negative"), QStringLiteral("Negative"), kOrange},
    };
    return options;
}

StockItemScreenState::StockItemScreenState(PosApi api, Session session, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_session(std::move(session))
{
    m_model = new StockItemListModel(&m_copies, m_api.baseUrl(), this);
    // What a screen reader says for a card: the row's texts in the order the card shows them.
    m_cardRows = new ReportListModel<StockItem>(
        [this](const StockItem &i) {
            QStringList parts{i.name, i.group, i.unit, i.barcode, stockStatusLabel(i) + u' ' + qty(i.currentStock),
                              AppFormatters::currency(i.saleRate)};
            parts.removeAll(QString());
            parts.append(QStringLiteral("Print Qty %1").arg(m_copies.copies(i.id)));
            return parts.join(QStringLiteral(", "));
        },
        this);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(searchDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { load(); });
}

QCoro::Task<> StockItemScreenState::load(bool includeLookups)
{
    QPointer<StockItemScreenState> self(this);
    const int requestId = ++m_requestId;
    const bool firstLoad = !m_lookups && m_model->items().isEmpty();
    m_loading = firstLoad;
    m_refreshing = !firstLoad;
    m_loadingMore = false;
    m_hasMore = false;
    m_page = 1;
    m_error.reset();
    emit changed();

    // Both requests leave before either is awaited.
    const qint64 companyId = m_session.companyId;
    std::optional<QCoro::Task<StockItemLookups>> lookupsTask;
    if (includeLookups || !m_lookups)
        lookupsTask.emplace(m_api.stockItemLookups(companyId));
    QCoro::Task<StockItemListResponse> pageTask =
        m_api.stockItems(companyId, m_session.branchId, m_searchText.trimmed(), m_groupId, m_unitId, m_activeOnly,
                         m_status, 1);

    std::exception_ptr failure;
    std::optional<StockItemLookups> lookups;
    std::optional<StockItemListResponse> page;
    try {
        if (lookupsTask)
            lookups = co_await std::move(*lookupsTask);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page is awaited even after a failed lookup, so its reply is read before the frame goes.
    try {
        page = co_await std::move(pageTask);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (!self || requestId != self->m_requestId)
        co_return;
    if (failure) {
        m_error = errorText(failure);
        m_loading = false;
        m_refreshing = false;
        m_loadingMore = false;
        emit changed();
        co_return;
    }
    const bool newLookups = lookups.has_value();
    if (newLookups)
        m_lookups = std::move(*lookups);
    QSet<qint64> ids;
    for (const StockItem &item : page->items)
        ids.insert(item.id);
    const qint64 copiesBefore = m_copies.total();
    const qsizetype entriesBefore = m_copies.size();
    m_copies.retainOnly(ids);
    m_cardRows->clear();
    m_cardRows->append(page->items);
    m_model->setItems(std::move(page->items));
    m_totalCount = page->totalCount;
    m_hasMore = page->hasMore;
    m_loading = false;
    m_refreshing = false;
    if (newLookups)
        emit lookupsChanged();
    if (m_copies.total() != copiesBefore || m_copies.size() != entriesBefore)
        emit copiesChanged();
    emit changed();
}

QCoro::Task<> StockItemScreenState::loadMore()
{
    if (!canLoadMore())
        co_return;
    QPointer<StockItemScreenState> self(this);
    const int requestId = m_requestId;
    const qint64 wanted = m_page + 1;
    m_loadingMore = true;
    emit changed();
    try {
        StockItemListResponse next = co_await m_api.stockItems(m_session.companyId, m_session.branchId,
                                                               m_searchText.trimmed(), m_groupId, m_unitId,
                                                               m_activeOnly, m_status, wanted);
        if (!self || requestId != self->m_requestId)
            co_return;
        m_model->append(next.items);
        m_cardRows->append(next.items);
        m_totalCount = next.totalCount;
        m_hasMore = next.hasMore;
        m_page = wanted;
        m_loadingMore = false;
        emit changed();
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (!self || requestId != self->m_requestId)
            co_return;
        // The page and the more-rows flag stay, so the next try asks for the same page.
        m_loadingMore = false;
        emit changed();
        emit toast(stripExceptionPrefix(text));
    }
}

void StockItemScreenState::onSearch(const QString &text)
{
    m_searchText = text;
    m_debounce.start();
}

void StockItemScreenState::submitSearch()
{
    m_debounce.stop();
    load();
}

void StockItemScreenState::setGroupId(qint64 id)
{
    if (id == m_groupId)
        return;
    m_groupId = id;
    load();
}

void StockItemScreenState::setUnitId(qint64 id)
{
    if (id == m_unitId)
        return;
    m_unitId = id;
    load();
}

void StockItemScreenState::setActiveOnly(bool on)
{
    if (on == m_activeOnly)
        return;
    m_activeOnly = on;
    load();
}

void StockItemScreenState::setStatus(const QString &value)
{
    if (value == m_status)
        return;
    m_status = value;
    load();
}

QCoro::Task<> StockItemScreenState::deleteItem(StockItem item)
{
    QPointer<StockItemScreenState> self(this);
    try {
        co_await m_api.deleteStockItem(m_session.companyId, item.id);
    } catch (...) {
        const QString text = errorText(std::current_exception());
        if (self)
            emit self->toast(stripExceptionPrefix(text));
        co_return;
    }
    if (self)
        co_await self->load();
}

void StockItemScreenState::setPrintCopies(qint64 productId, qint64 copies)
{
    m_copies.set(productId, copies);
    m_model->copiesChanged(productId);
    emit copiesChanged();
}

QUrl StockItemScreenState::labelPageUrl() const
{
    return m_api.stockItemBarcodePrintUri(m_session.companyId, m_copies.entries());
}
