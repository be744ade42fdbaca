#pragma once

#include <QAbstractListModel>
#include <QList>
#include <functional>

// The rows of a report list. Pages are appended as they arrive (rows inserted, never a reset,
// so the view keeps its scroll position and its cached row heights); a reload clears the rows.
// Each row's accessible text is what screen readers and the list's Qt::DisplayRole give.
class ReportListModelBase : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    QVariant data(const QModelIndex &index, int role) const override;

    // A reload has started: the rows that come next are a new list, read from its top.
    void announceReload() { emit reloadStarted(); }

signals:
    void reloadStarted();

protected:
    virtual QString accessibleText(int row) const = 0;
};

template <typename T>
class ReportListModel : public ReportListModelBase
{
public:
    using TextOf = std::function<QString(const T &)>;

    explicit ReportListModel(TextOf accessibleText, QObject *parent = nullptr)
        : ReportListModelBase(parent), m_textOf(std::move(accessibleText))
    {
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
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

private:
    QList<T> m_rows;
    TextOf m_textOf;
};
