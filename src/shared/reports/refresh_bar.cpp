#include "shared/reports/refresh_bar.h"

#include <QProgressBar>

QProgressBar *makeRefreshBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("refreshing"));
    bar->setAccessibleName(QProgressBar::tr("Refreshing"));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: #D9E8F5; }"
                                      "QProgressBar::chunk { background: #19A7FF; }"));
    QSizePolicy keep = bar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    bar->setSizePolicy(keep);
    bar->hide();
    return bar;
}
