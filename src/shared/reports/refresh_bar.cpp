#include "shared/reports/refresh_bar.h"

#include "core/theme/app_theme.h"
#include <QProgressBar>

QProgressBar *makeRefreshBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("refreshing"));
    bar->setAccessibleName(QProgressBar::tr("Refreshing"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: %1; }"
                                      "QProgressBar::chunk { background: %2; }")
                           .arg(AppColors::css(AppColors::accentLine), AppColors::css(AppColors::focus)));
    QSizePolicy keep = bar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    bar->setSizePolicy(keep);
    bar->hide();
    return bar;
}
