#pragma once

#include "core/reports/report_columns.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <algorithm>
#include <functional>

// Which row an index stands for, as the model's RowRole gives it: delegates read their row through
// the index (and so through any proxy in between), never by casting the model.
struct ReportRowRef
{
    const void *row = nullptr;
};
Q_DECLARE_METATYPE(ReportRowRef)

// The rows of a report list. Pages are appended as they arrive (rows inserted, never a reset,
// so the view keeps its scroll position and its cached row heights); a reload clears the rows,
// and pages read again replace them row by row where the two agree.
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
    // Puts rows in place of the rows held, changing as few as the two lists allow, so that a view
    // keeps its current row and its place: the rows both begin with stay, rows new above the old
    // ones that follow are inserted before them (or old ones no longer there removed), and only
    // what differs after those is replaced. keyOf names a row (an empty key matches nothing).
    void replace(const QList<T> &rows, const std::function<QString(const T &)> &keyOf)
    {
        QStringList held, next;
        held.reserve(m_rows.size());
        next.reserve(rows.size());
        for (const T &row : std::as_const(m_rows))
            held << keyOf(row);
        for (const T &row : rows)
            next << keyOf(row);
        const auto same = [](const QString &a, const QString &b) { return !a.isEmpty() && a == b; };
        qsizetype start = 0;
        while (start < held.size() && start < next.size() && same(held.at(start), next.at(start)))
            ++start;
        // How far the old rows after start moved down (rows inserted above them) or up (removed):
        // the smallest move under which each old row that still fits matches the new row there.
        const auto matchesAt = [&](qsizetype oldFrom, qsizetype newFrom) {
            const qsizetype overlap = std::min(held.size() - oldFrom, next.size() - newFrom);
            if (overlap <= 0)
                return false;
            for (qsizetype i = 0; i < overlap; ++i) {
                if (!same(held.at(oldFrom + i), next.at(newFrom + i)))
                    return false;
            }
            return true;
        };
        qsizetype inserted = 0, removed = 0;
        bool aligned = false;
        for (qsizetype by = 1; !aligned && (start + by < next.size() || start + by < held.size()); ++by) {
            if (matchesAt(start, start + by)) {
                inserted = by;
                aligned = true;
            } else if (matchesAt(start + by, start)) {
                removed = by;
                aligned = true;
            }
        }
        if (!aligned) {
            removeTail(start);
            append(rows.mid(start));
            return;
        }
        if (removed > 0) {
            beginRemoveRows({}, int(start), int(start + removed) - 1);
            m_rows.remove(start, removed);
            endRemoveRows();
        }
        if (inserted > 0) {
            beginInsertRows({}, int(start), int(start + inserted) - 1);
            for (qsizetype i = 0; i < inserted; ++i)
                m_rows.insert(start + i, rows.at(start + i));
            endInsertRows();
        }
        // The rows matched from here on stay; what follows them is the new list's.
        const qsizetype matched =
            start + inserted + std::min(held.size() - start - removed, next.size() - start - inserted);
        removeTail(matched);
        append(rows.mid(matched));
    }

    void clear() { removeTail(0); }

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
    // Removes the rows from row from on.
    void removeTail(qsizetype from)
    {
        if (from >= m_rows.size())
            return;
        beginRemoveRows({}, int(from), int(m_rows.size()) - 1);
        m_rows.remove(from, m_rows.size() - from);
        endRemoveRows();
    }

    QList<T> m_rows;
    TextOf m_textOf;
    QList<typename ReportColumns<T>::Column> m_columns;
};
