#pragma once

#include "core/reports/report_list_model.h"

#include <QSortFilterProxyModel>
#include <functional>

// The loaded rows of a report that a filter over them lets through (an entry type picked on the
// screen): a proxy over the rows' model, so changing the filter neither copies nor reloads rows,
// and pages appended to the source show here as they arrive.
template<typename T>
class ReportRowFilter : public QSortFilterProxyModel
{
public:
    using Accepts = std::function<bool(const T &)>;

    explicit ReportRowFilter(ReportListModel<T> *source, QObject *parent = nullptr)
        : QSortFilterProxyModel(parent),
          m_source(source)
    {
        setSourceModel(source);
        setDynamicSortFilter(false);
    }

    // No function lets every row through.
    void setAccepts(Accepts accepts)
    {
        m_accepts = std::move(accepts);
        invalidateFilter();
    }
    const T &at(int row) const { return m_source->at(mapToSource(index(row, 0)).row()); }
    QList<T> rows() const
    {
        QList<T> out;
        out.reserve(rowCount());
        for (int i = 0; i < rowCount(); ++i)
            out << at(i);
        return out;
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override
    {
        return !m_accepts || m_accepts(m_source->at(sourceRow));
    }

private:
    ReportListModel<T> *m_source;
    Accepts m_accepts;
};
