#pragma once

#include "core/api/pos_api.h"
#include "features/pos/customer_lookup_states.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QStyledItemDelegate>
#include <QWidget>
#include <optional>

class ProgressRing;
class QLabel;
class QLineEdit;
class QListView;
class QTimer;
class QToolButton;

// What the customer sheet hands back: a chosen customer, or a request to add a new one under the
// typed (trimmed) name.
struct CustomerSheetResult
{
    bool addNew = false;
    std::optional<LookupItem> customer;
    QString query;
};

// The sheet's rows: one per customer, then the add row.
class CustomerListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, DetailsRole, AvatarRole };
    enum Kind { CustomerRow, AddRow };

    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<LookupItem> &customers, const QString &addLabel);
    const QList<LookupItem> &customers() const { return m_customers; }
    QString addLabel() const { return m_addLabel; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // "<mobile>  ·  <location>  ·  <address>  ·  GST: <gst>", empty parts left out.
    static QString details(const LookupItem &customer);

private:
    QList<LookupItem> m_customers;
    QString m_addLabel;
};

// Paints a customer row (round avatar, name, small details) and the add row.
class CustomerRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The "Select Customer" sheet: the recent customers until two characters are typed, then the
// server's matches for the typed text (trimmed), searched 350 ms after the last keystroke; the
// last row adds a new customer. Only the reply to the newest search fills the list, so a slow
// reply for an older text never replaces the matches of what is typed now.
class CustomerSearchSheet : public QWidget
{
    Q_OBJECT
public:
    CustomerSearchSheet(const QList<LookupItem> &recent, PosApi api, qint64 companyId, QWidget *parent = nullptr);

    // Opens the sheet and waits: the result, or none when it was closed without a choice.
    static QCoro::Task<std::optional<CustomerSheetResult>> pick(QWidget *anchor, QList<LookupItem> recent, PosApi api,
                                                                qint64 companyId);

    QLineEdit *searchField() const { return m_search; }
    QToolButton *clearButton() const { return m_clear; }
    QLabel *caption() const { return m_caption; }
    QListView *list() const { return m_list; }
    CustomerListModel *model() const { return m_model; }
    bool isSearching() const { return m_state->isLoading(); }
    CustomerSearchState *state() const { return m_state; }
    QString query() const { return m_query; }
    // The customers listed now (the matches, or the recent customers for a short query).
    QList<LookupItem> displayed() const;

    // Chooses a listed row as a tap would.
    void activateRow(int row);

signals:
    void picked(const CustomerSheetResult &result);
    void closeRequested();

private:
    void onChanged(const QString &text);
    void refresh();

    QList<LookupItem> m_recent;
    CustomerSearchState *m_state;
    QString m_query;

    QTimer *m_debounce;
    QLineEdit *m_search;
    QLabel *m_magnifier;
    ProgressRing *m_spinner;
    QToolButton *m_clear;
    QLabel *m_caption;
    QListView *m_list;
    CustomerListModel *m_model;
};
