/*
 * Serves cells and headers: RowRole gives the row's address in any column, column 0 gives the
 * row's accessible text, and columns from 1 go to the declared-column hooks, one lower.
 */
#include "core/reports/report_list_model.h"

#include "core/utils/plain_text.h"

QVariant ReportListModelBase::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == RowRole)
        return QVariant::fromValue(ReportRowRef{rowAt(index.row())});
    if (index.column() > 0)
        return cellData(index.row(), index.column() - 1, role);
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return accessibleText(index.row());
    // The tooltip is the same accessible text, passed through plainToolTip.
    if (role == Qt::ToolTipRole)
        return plainToolTip(accessibleText(index.row()));
    return {};
}

QVariant ReportListModelBase::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Section 0 is the whole-row column, with no declared title, so it gets the base default.
    if (orientation == Qt::Horizontal && section > 0 && section < columnCount())
        return columnHeader(section - 1, role);
    return QAbstractTableModel::headerData(section, orientation, role);
}
