#include "core/reports/report_list_model.h"

QVariant ReportListModelBase::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return accessibleText(index.row());
    return {};
}
