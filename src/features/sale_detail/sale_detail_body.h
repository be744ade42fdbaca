#pragma once

#include "core/models/sale_models.h"
#include "core/platform/url_launcher.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QStyledItemDelegate>
#include <memory>

class QListView;
class QTableWidget;
class QVBoxLayout;

// The lines of a stored voucher, one row each: number and name with the line's value with GST,
// the quantity as counted at the stored rate, and the HSN code with the GST rate.
class SaleItemsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // "1. Soap Bar"
        AmountRole, // "₹240.01"
        QuantityRole, // "6 Pcs  ×  33.90"
        HsnRole, // "HSN: 3401   GST: 18%" or ""
    };

    explicit SaleItemsModel(QList<SaleDetailItem> items, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    struct Row
    {
        QString number;
        QString name;
        QString amount;
        QString quantity;
        QString hsn;
    };
    QList<Row> m_rows;
};

// Draws one line of SaleItemsModel: two or three lines of text over a thin rule.
class SaleItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The height of a row with or without its HSN line, in the view's font.
    static int rowHeight(const QFontMetrics &metrics, bool withHsn);
};

// The cards of a loaded voucher, top to bottom: bill, customer, items, summary, tax snapshot,
// payment and GST breakdown.
class SaleDetailBody : public QWidget
{
    Q_OBJECT
public:
    SaleDetailBody(const SaleDetail &detail, std::shared_ptr<UrlLauncher> launcher, QWidget *parent = nullptr);

    QListView *itemsView() const { return m_items; }
    QTableWidget *gstTable() const { return m_gstTable; }

signals:
    // "Open GST" and "Bill GST View".
    void openGstRequested();

private:
    void addBillCard(const SaleDetail &detail);
    void addCustomerCard(const SaleDetail &detail);
    void addCashCustomerCard(const SaleDetail &detail);
    void addItemsCard(const SaleDetail &detail);
    void addSummaryCard(const SaleDetail &detail);
    void addTaxSnapshotCard(const SaleDetail &detail);
    void addPaymentCard(const SaleDetail &detail);
    void addGstCard(const SaleDetail &detail);
    void openLink(const std::optional<QUrl> &link) const;

    std::shared_ptr<UrlLauncher> m_launcher;
    QVBoxLayout *m_column;
    QListView *m_items = nullptr;
    QTableWidget *m_gstTable = nullptr;
};
