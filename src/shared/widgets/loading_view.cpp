/*
 * Builds the loading screen: a 36-pixel progress ring in the focus colour, held centred by equal
 * stretches above and below it.
 */
#include "shared/widgets/loading_view.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/progress_ring.h"

#include <QVBoxLayout>

LoadingView::LoadingView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingView"));
    auto *col = new QVBoxLayout(this);
    col->addStretch(1);
    col->addWidget(new ProgressRing(36, AppColors::color(AppColors::focus), this), 0, Qt::AlignHCenter);
    col->addStretch(1);
}
