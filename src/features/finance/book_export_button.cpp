#include "features/finance/book_export_button.h"

#include <QColor>

ReportExports bookExports()
{
    return ReportExports::standard(QColor(0x0F, 0x17, 0x2A), QColor(0xF1, 0xF5, 0xF9), QStringLiteral("share"));
}

ExportMenuButton *newBookExportButton(QWidget *parent)
{
    return bookExports().button(parent);
}
