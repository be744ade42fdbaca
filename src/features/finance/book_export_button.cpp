#include "features/finance/book_export_button.h"

#include "shared/reports/export_menu_button.h"
#include "core/theme/app_theme.h"

#include <QColor>
#include <QObject>

ExportMenuButton *newBookExportButton(QWidget *parent)
{
    const QColor ink(0x0F, 0x17, 0x2A);
    auto *button = new ExportMenuButton(QObject::tr("Export"), ink, AppColors::color(AppColors::fieldFill), parent);
    button->setToolTip(QObject::tr("Export"));
    button->setIconName(QStringLiteral("share"), ink);
    button->addEntry(QObject::tr("Print"), QStringLiteral("print"), QStringLiteral("print"));
    button->addEntry(QObject::tr("PDF / Share"), QStringLiteral("pdf"), QStringLiteral("picture_as_pdf"));
    button->addEntry(QObject::tr("Excel CSV"), QStringLiteral("csv"), QStringLiteral("table_chart"));
    return button;
}
