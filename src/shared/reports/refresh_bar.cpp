/*
 * Builds the thin, hidden, accent-toned busy bar that a report shows under its filters while it
 * reloads.
 */
#include "shared/reports/refresh_bar.h"

#include "shared/widgets/theme_role.h"
#include <QProgressBar>

QProgressBar *makeRefreshBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("refreshing"));
    bar->setAccessibleName(QProgressBar::tr("Refreshing"));
    // Range 0 to 0: Qt draws a busy bar with no known progress.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    ThemeRole::setTone(bar, ThemeRole::Tone::Accent);
    QSizePolicy keep = bar->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    bar->setSizePolicy(keep);
    bar->hide();
    return bar;
}
