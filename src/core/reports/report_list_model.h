#pragma once

#include "core/reports/report_columns.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMetaType>
#include <functional>

// Which row an index stands for, as the model's RowRole gives it: delegates read their row through
// the index (and so through any proxy in between), never by casting the model.
struct ReportRowRef
{
    const void *row = nullptr;
};
Q_DECLARE_METATYPE(ReportRowRef)

// The rows of a report list. Pages are appended as they arrive (rows inserted, never a reset,
// so the view keeps its scroll position and its cached row heights); a reload clears the rows.
// Column 0 is the whole row, as the list shows it: its accessible text is what screen readers and
// Qt::DisplayRole give. A report with a wide table declares its columns; they follow as columns
// 1..n with their titles in headerData, so a QHeaderView shows them and a delegate paints the
// cells from index.data(role).
class ReportListModelBase : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        RowRole = Qt::UserRole + 1, // ReportRowRef
        EmphasisRole, // bool: the cell is set in bold
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Column 0 unless asked otherwise, as a list's index(row) always was.
    QModelIndex index(int row, int column = 0, const QModelIndex &parent = {}) const override
    {
        return QAbstractTableModel::index(row, column, parent);
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : 1 + tableColumnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A reload has started: the rows that come next are a new list, read from its top.
    void announceReload() { emit reloadStarted(); }

signals:
    void reloadStarted();

protected:
    virtual QString accessibleText(int row) const = 0;
    virtual const void *rowAt(int row) const = 0;
    virtual int tableColumnCount() const { return 0; }
    // The cell of a declared column (0-based among the table's columns).
    virtual QVariant cellData(int, int, int) const { return {}; }
    virtual QVariant columnHeader(int, int) const { return {}; }
};

template<typename T>
class ReportListModel : public ReportListModelBase
{
public:
    using TextOf = std::function<QString(const T &)>;

    explicit ReportListModel(TextOf accessibleText, QObject *parent = nullptr)
        : ReportListModelBase(parent),
          m_textOf(std::move(accessibleText))
    {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    // The wide table's columns (set once, before rows arrive).
    void setColumns(const ReportColumns<T> &columns)
    {
        beginResetModel();
        m_columns = columns.in(ReportTarget::Table);
        endResetModel();
    }
    const QList<T> &rows() const { return m_rows; }
    const T &at(int row) const { return m_rows.at(row); }

    void append(const QList<T> &rows)
    {
        if (rows.isEmpty())
            return;
        beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size()) - 1);
        m_rows.append(rows);
        endInsertRows();
    }
    void clear()
    {
        if (m_rows.isEmpty())
            return;
        beginRemoveRows({}, 0, int(m_rows.size()) - 1);
        m_rows.clear();
        endRemoveRows();
    }

protected:
    QString accessibleText(int row) const override { return m_textOf ? m_textOf(m_rows.at(row)) : QString(); }
    const void *rowAt(int row) const override { return &m_rows.at(row); }
    int tableColumnCount() const override { return int(m_columns.size()); }
    QVariant cellData(int row, int column, int role) const override
    {
        const auto &c = m_columns.at(column);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return c.text(m_rows.at(row));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(c.align | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            return c.color ? QVariant(c.color(m_rows.at(row))) : QVariant();
        case EmphasisRole:
            return c.emphasised;
        default:
            return {};
        }
    }
    QVariant columnHeader(int column, int role) const override
    {
        const auto &c = m_columns.at(column);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return c.title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(c.align | Qt::AlignVCenter);
        return {};
    }

private:
    QList<T> m_rows;
    TextOf m_textOf;
    QList<typename ReportColumns<T>::Column> m_columns;
};
