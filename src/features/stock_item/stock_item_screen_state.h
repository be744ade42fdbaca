#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "features/stock_item/stock_item_texts.h"
#include "core/reports/paged_report.h"
#include "core/reports/report_list_model.h"
#include "core/theme/tone.h"

#include <QAbstractTableModel>
#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <optional>

// The product list's table (one column per field) over the rows the paged report holds for the
// cards: it keeps no rows of its own and passes the rows' inserts and removals on, so views keep
// their scroll position.
class StockItemListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        ItemColumn,
        GroupColumn,
        UnitColumn,
        BarcodeColumn,
        GstColumn,
        SaleRateColumn,
        StockColumn,
        PrintQtyColumn,
        ActionColumn,
        ColumnCount
    };
    enum Role { CopiesRole = Qt::UserRole + 1, ImageUrlRole };

    // rows: the list's rows; copies: the label selection the "Print Qty" cells show; baseUrl: for
    // the image addresses.
    StockItemListModel(const ReportListModel<StockItem> *rows, const LabelCopies *copies, QString baseUrl,
                       QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<StockItem> &items() const { return m_rows->rows(); }
    const StockItem &at(int row) const { return m_rows->at(row); }
    QUrl imageUrlAt(int row) const;
    int rowOfId(qint64 id) const;

    // The "Print Qty" cell of the product repaints.
    void copiesChanged(qint64 productId);

    static QStringList columnTitles();

private:
    const ReportListModel<StockItem> *m_rows;
    const LabelCopies *m_copies;
    QString m_baseUrl;
};

// The filters a page of the product list is asked with.
struct StockItemQuery
{
    QString search;
    qint64 groupId = 0;
    qint64 unitId = 0;
    bool activeOnly = true;
    QString status = QStringLiteral("all");
};

// The data and the requests of the product list: the filters, the label selection and the paged
// report of the rows loaded so far. Only the newest page-1 load is applied; a next page belongs to
// the load it was asked for and is dropped when a newer load has started.
class StockItemScreenState : public QObject
{
    Q_OBJECT
public:
    using Report = PagedReport<StockItemQuery, StockItemListResponse, StockItem>;

    struct StatusOption
    {
        QString value;
        QString label;
        Tone tone = Tone::None; // a checked chip's wash: the warning statuses stand out
    };
    static const QList<StatusOption> &statusOptions();

    static constexpr int searchDelayMs = 600;

    StockItemScreenState(PosApi api, Session session, QObject *parent = nullptr);

    // Reloads page 1, and the lookups when asked or when none are held.
    QCoro::Task<> load(bool includeLookups = false);
    // The search text changed: reloads once typing pauses.
    void onSearch(const QString &text);
    // The search was submitted: reloads at once.
    void submitSearch();
    void setGroupId(qint64 id);
    void setUnitId(qint64 id);
    void setActiveOnly(bool on);
    // A chip other than the selected one; the selected one does nothing.
    void setStatus(const QString &value);
    // Deletes the product and reloads; a refusal is reported through toast, and so is a delete whose
    // outcome is open (no reply came), which reloads as a done one does.
    QCoro::Task<> deleteItem(StockItem item);

    void setPrintCopies(qint64 productId, qint64 copies);
    qint64 selectedPrintCount() const { return m_copies.total(); }
    const LabelCopies &printCopies() const { return m_copies; }
    // The server's label page for the selection.
    QUrl labelPageUrl() const;

    const PosApi &api() const { return m_api; }
    const Session &session() const { return m_session; }
    StockItemListModel *model() const { return m_model; }
    // The paging of the products: loading flags, rows, the card list's model (the same rows for
    // narrow windows), reply, error, page and the next page. A refresh hides the button for more
    // until its page 1 says again: the screen reads hasMoreToShow().
    Report *report() const { return m_report; }
    const std::optional<StockItemLookups> &lookups() const { return m_lookups; }
    QString searchText() const { return m_searchText; }
    qint64 groupId() const { return m_groupId; }
    qint64 unitId() const { return m_unitId; }
    QString status() const { return m_status; }
    bool activeOnly() const { return m_activeOnly; }
    qint64 totalCount() const { return m_totalCount; }
    bool searchPending() const { return m_debounce.isActive(); }

signals:
    // Something on screen changed: flags, rows, filters or the error.
    void changed();
    // New lookups arrived: the filter drop-downs list them.
    void lookupsChanged();
    // The label selection changed.
    void copiesChanged();
    // An error snack bar.
    void toast(const QString &text);

private:
    StockItemQuery currentQuery() const;

    PosApi m_api;
    Session m_session;
    QTimer m_debounce;
    std::optional<StockItemLookups> m_lookups;
    LabelCopies m_copies;
    Report *m_report;
    StockItemListModel *m_model;
    QString m_searchText;
    qint64 m_groupId = 0;
    qint64 m_unitId = 0;
    qint64 m_totalCount = 0;
    QString m_status = QStringLiteral("all");
    bool m_activeOnly = true;
};
