/*
 * Builds the books' export menu from the standard report exports, in ink on field fill with a
 * share icon, and makes a button from that menu.
 */
#include "features/finance/book_export_button.h"

#include "core/theme/app_theme.h"

#include <QColor>

ReportExports bookExports()
{
    return ReportExports::standard(AppColors::color(AppColors::ink), AppColors::color(AppColors::fieldFill),
                                   QStringLiteral("share"));
}

ExportMenuButton *newBookExportButton(QWidget *parent)
{
    return bookExports().button(parent);
}
