/*
 * Holds the product list's filters, its label selection and a paged report of the rows loaded so
 * far, and shows those rows as a nine-column table. Each filter setter, a submitted search and the
 * search debounce call load(). load() takes a reload ticket, sends the page-1 request and, when
 * needed, the lookups request, and applies the replies only if that ticket is still current. The
 * fetch function given to the Report asks for any page with a query's filters. StockItemListModel
 * reads the report's rows and the shared LabelCopies directly, so setPrintCopies has to tell it
 * which row to repaint.
 */
#include "features/stock_item/stock_item_screen_state.h"

#include "core/theme/app_theme.h"
#include "core/api/unanswered_save.h"
#include "core/base/app_error.h"
#include "core/utils/formatters.h"
#include "core/utils/plain_text.h"

#include <QPointer>

using namespace stockitem;

// ---- StockItemListModel ----

StockItemListModel::StockItemListModel(const ReportListModel<StockItem> *rows, const LabelCopies *copies,
                                       QString baseUrl, QObject *parent)
    : QAbstractTableModel(parent),
      m_rows(rows),
      m_copies(copies),
      m_baseUrl(std::move(baseUrl))
{
    // The rows change only by pages appended and a reload removing them all: both pass on as they
    // are, so the table keeps its scroll position as the cards do.
    connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); });
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); });
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); });
    // A reload that resets the report's model resets this table too, so both views drop their rows
    // together.
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { endResetModel(); });
}

int StockItemListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : m_rows->rowCount();
}

int StockItemListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QStringList StockItemListModel::columnTitles()
{
    return {QStringLiteral("Item"),    QStringLiteral("Group"),     QStringLiteral("Unit"),
            QStringLiteral("Barcode"), QStringLiteral("GST"),       QStringLiteral("Sale Rate"),
            QStringLiteral("Stock"),   QStringLiteral("Print Qty"), QStringLiteral("Action")};
}

QVariant StockItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal titles are given here; vertical headers and other roles go to the base
    // class.
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) && section >= 0
        && section < ColumnCount)
        return columnTitles().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QUrl StockItemListModel::imageUrlAt(int row) const
{
    // A product with no image path gives an empty QUrl, which the delegates can check for.
    return imageUrl(m_baseUrl, m_rows->at(row).imagePath);
}

int StockItemListModel::rowOfId(qint64 id) const
{
    const QList<StockItem> &rows = m_rows->rows();
    // A linear scan over the loaded rows that returns the first match; it gives -1 for a product
    // not on a loaded page.
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).id == id)
            return i;
    }
    return -1;
}

QVariant StockItemListModel::data(const QModelIndex &index, int role) const
{
    // An index past the report's rows gets an empty value rather than an out-of-range read.
    if (!index.isValid() || index.row() >= m_rows->rowCount())
        return {};
    const StockItem &item = m_rows->at(index.row());
    // Copies and the image address are answered for any column, so a card delegate painting column
    // 0 can read them.
    if (role == CopiesRole)
        return m_copies ? m_copies->copies(item.id) : 0;
    if (role == ImageUrlRole)
        return imageUrlAt(index.row());
    if (role == Qt::ToolTipRole) {
        // The tooltip is the cell's own display text as plain text; cells with no display text get
        // no tooltip.
        const QVariant shown = data(index, Qt::DisplayRole);
        return shown.isValid() ? QVariant(plainToolTip(shown.toString())) : shown;
    }
    // Other roles, such as decoration or alignment, are left to the views.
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
        // For example, a GST rate of 18 shows as "18%".
        return qty(item.gstRate) + u'%';
    case SaleRateColumn:
        return AppFormatters::currency(item.saleRate);
    case StockColumn:
        // For example, status "Low Stock" with 2.5 in stock shows as "Low Stock 2.50"; no status
        // shows "In Stock".
        return stockStatusLabel(item) + u' ' + qty(item.currentStock);
    case PrintQtyColumn:
        // Without a label selection every row shows 0.
        return QString::number(m_copies ? m_copies->copies(item.id) : 0);
    case ActionColumn:
        return QStringLiteral("Edit, Delete");
    default:
        return {};
    }
}

void StockItemListModel::copiesChanged(qint64 productId)
{
    const int row = rowOfId(productId);
    // A product not among the loaded rows has no cell to repaint.
    if (row < 0)
        return;
    // The card list shows the whole card in column 0, so both cells repaint.
    emit dataChanged(index(row, ItemColumn), index(row, PrintQtyColumn));
}

// ---- StockItemScreenState ----

const QList<StockItemScreenState::StatusOption> &StockItemScreenState::statusOptions()
{
    // Built once, on the first call. Its "all" value is the default status of both the query and
    // the state.
    static const QList<StatusOption> options{
        {QStringLiteral("all"), QStringLiteral("All")},
        {QStringLiteral("instock"), QStringLiteral("In Stock")},
        {QStringLiteral("low"), QStringLiteral("Low Stock"), Tone::Highlight},
        {QStringLiteral("out"), QStringLiteral("Out of Stock"), Tone::Highlight},
        {QStringLiteral("negative"), QStringLiteral("Negative"), Tone::Highlight},
    };
    return options;
}

StockItemScreenState::StockItemScreenState(PosApi api, Session session, QObject *parent)
    : QObject(parent),
      m_api(std::move(api)),
      m_session(std::move(session))
{
    const PosApi *pages = &m_api;
    const Session *where = &m_session;
    // The fetch reads the company and branch through pointers to this state's own members and asks
    // for the given page with the query's filters.
    m_report = new Report(
        [pages, where](const StockItemQuery &q, qint64 page) {
            return pages->stockItems(where->companyId, where->branchId, q.search, q.groupId, q.unitId, q.activeOnly,
                                     q.status, page);
        },
        &StockItemListResponse::items, PagedRules::replyFlag<StockItemListResponse>(),
        // What a screen reader says for a card: the row's texts in the order the card shows them.
        [this](const StockItem &i) {
            // Empty fields are dropped so a screen reader skips them. The print count is always
            // appended, e.g. "Print Qty 0" for an unselected product.
            QStringList parts{i.name,
                              i.group,
                              i.unit,
                              i.barcode,
                              stockStatusLabel(i) + u' ' + qty(i.currentStock),
                              AppFormatters::currency(i.saleRate)};
            parts.removeAll(QString());
            parts.append(QStringLiteral("Print Qty %1").arg(m_copies.copies(i.id)));
            return parts.join(QStringLiteral(", "));
        },
        this);
    // The rows on screen stay while a reload runs (the list refreshes in place).
    m_report->setReloadMode(PagedReportBase::Reload::KeepRows);
    m_report->onPageApplied([this](const StockItemListResponse &reply, qint64 page) {
        // Every applied page updates the total. Only a page 1 trims the selection, since later
        // pages add to the list already shown.
        m_totalCount = reply.totalCount;
        if (page != 1)
            return;
        // A new list keeps the label copies only of the products it still shows.
        QSet<qint64> ids;
        for (const StockItem &item : reply.items)
            ids.insert(item.id);
        // copiesChanged fires only when retainOnly actually dropped an entry.
        const qint64 copiesBefore = m_copies.total();
        const qsizetype entriesBefore = m_copies.size();
        m_copies.retainOnly(ids);
        if (m_copies.total() != copiesBefore || m_copies.size() != entriesBefore)
            emit copiesChanged();
    });
    connect(m_report, &PagedReportBase::changed, this, &StockItemScreenState::changed);
    // The page and the more-rows flag stay, so the next try asks for the same page.
    connect(m_report, &PagedReportBase::moreFailed, this, [this](const QString &text) { emit toast(text); });
    // The table model shares the report's rows and m_copies through pointers, so it has to be
    // built after both exist.
    m_model = new StockItemListModel(m_report->model(), &m_copies, m_api.baseUrl(), this);
    // Single-shot and restarted on each keystroke, so load runs 600 ms after the last one.
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(searchDelayMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] { load(); });
}

StockItemQuery StockItemScreenState::currentQuery() const
{
    // Only the search is trimmed: "  soap " is sent as "soap".
    return StockItemQuery{m_searchText.trimmed(), m_groupId, m_unitId, m_activeOnly, m_status};
}

QCoro::Task<> StockItemScreenState::load(bool includeLookups)
{
    QPointer<StockItemScreenState> self(this);
    const StockItemQuery query = currentQuery();
    // The ticket marks this reload. A later load makes it stale, and every result of this one is
    // then dropped.
    const auto ticket = m_report->beginReload(query);

    // Both requests leave before either is awaited.
    const qint64 companyId = m_session.companyId;
    std::optional<QCoro::Task<StockItemLookups>> lookupsTask;
    // Lookups are fetched when asked for or when none are held yet, e.g. after an earlier lookups
    // request failed.
    if (includeLookups || !m_lookups)
        lookupsTask.emplace(m_api.stockItemLookups(companyId));
    QCoro::Task<StockItemListResponse> pageTask =
        m_api.stockItems(companyId, m_session.branchId, query.search, query.groupId, query.unitId, query.activeOnly,
                         query.status, 1);

    // The first failure is kept: a lookups error is reported over a page error.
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
    // If the state was destroyed while waiting, or a newer load has started, nothing is applied,
    // not even fresh lookups.
    if (!self || !m_report->isCurrent(ticket))
        co_return;
    if (failure) {
        m_report->failReload(ticket, errorText(failure));
        co_return;
    }
    // The lookups are stored before the page is applied, so anything reading lookups() while the
    // page is applied already sees the new ones.
    const bool newLookups = lookups.has_value();
    if (newLookups)
        m_lookups = std::move(*lookups);
    // With no failure the page await returned, so page holds a value here.
    m_report->applyFirstPage(ticket, std::move(*page));
    if (newLookups)
        emit lookupsChanged();
}

void StockItemScreenState::onSearch(const QString &text)
{
    // Kept untrimmed, as typed; currentQuery trims it.
    m_searchText = text;
    m_debounce.start();
}

void StockItemScreenState::submitSearch()
{
    // Stops a pending debounce so the submitted text is not loaded twice.
    m_debounce.stop();
    load();
}

void StockItemScreenState::setGroupId(qint64 id)
{
    // Picking the value already set does not reload. The same holds for the unit, the active
    // switch and the status.
    if (id == m_groupId)
        return;
    m_groupId = id;
    // The task is started and not awaited; its outcome reaches the screen through the report's
    // signals.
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
    std::exception_ptr failure;
    try {
        co_await m_api.deleteStockItem(m_session.companyId, item.id);
    } catch (...) {
        failure = std::current_exception();
    }
    // Once the state is gone there is no one to report to.
    if (!self)
        co_return;
    if (failure) {
        // A delete that went out unanswered may have been done: the list is read again, so that it
        // shows whether the product is still there.
        const bool unanswered = isUnanswered(failure);
        emit toast(unanswered ? unansweredDeleteText(tr("product"), tr("the stock items list")) : errorText(failure));
        // A refused delete leaves the list as it is. self is checked again because a toast handler
        // may have destroyed the state.
        if (!unanswered || !self)
            co_return;
    }
    // Reached after a delete that succeeded, or one that went unanswered.
    co_await load();
}

void StockItemScreenState::setPrintCopies(qint64 productId, qint64 copies)
{
    // set clamps the count, so 1500 is stored as 999, and 0 removes the product from the
    // selection.
    m_copies.set(productId, copies);
    m_model->copiesChanged(productId);
    emit copiesChanged();
}

QUrl StockItemScreenState::labelPageUrl() const
{
    // The entries go to the label page in the order the products were first picked.
    return m_api.stockItemBarcodePrintUri(m_session.companyId, m_copies.entries());
}
