#include "shared/widgets/loading_view.h"

#include "shared/widgets/progress_ring.h"

#include <QVBoxLayout>

LoadingView::LoadingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingView"));
    auto *col = new QVBoxLayout(this);
    col->addStretch(1);
    col->addWidget(new ProgressRing(36, QColor(0x0E, 0xA5, 0xE9), this), 0, Qt::AlignHCenter);
    col->addStretch(1);
}
