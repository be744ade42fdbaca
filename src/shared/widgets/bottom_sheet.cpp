#include "shared/widgets/bottom_sheet.h"

#include "core/theme/app_theme.h"
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kHandleArea = 22;
}

BottomSheet::BottomSheet(QWidget *anchor, QWidget *content)
    : WindowOverlay(anchor),
      m_content(content)
{
    setObjectName(QStringLiteral("bottomSheet"));
    panel()->setStyleSheet(
        QStringLiteral(
            "QFrame#overlayPanel { background: %1; border-top-left-radius: 20px; border-top-right-radius: 20px; }")
            .arg(AppColors::css(AppColors::surface)));
    auto *col = new QVBoxLayout(panel());
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *handleRow = new QWidget(panel());
    handleRow->setFixedHeight(kHandleArea);
    auto *handleLayout = new QHBoxLayout(handleRow);
    handleLayout->setContentsMargins(0, 10, 0, 6);
    auto *handle = new QFrame(handleRow);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 2px;").arg(AppColors::css(AppColors::borderStrong)));
    handleLayout->addWidget(handle, 0, Qt::AlignHCenter);
    col->addWidget(handleRow);

    m_scroll = new QScrollArea(panel());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    content->setParent(nullptr);
    m_scroll->setWidget(content);
    m_scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    col->addWidget(m_scroll);
}

BottomSheet *BottomSheet::current(QWidget *anchor)
{
    QWidget *host = hostOf(anchor);
    if (!host)
        return nullptr;
    BottomSheet *top = nullptr;
    for (auto *sheet : host->findChildren<BottomSheet *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sheet->isOpen())
            top = sheet;
    }
    return top;
}

void BottomSheet::setFooter(QWidget *footer)
{
    if (m_footer)
        m_footer->removeEventFilter(this);
    m_footer = footer;
    if (!footer)
        return;
    footer->setParent(panel());
    footer->setAutoFillBackground(false);
    footer->installEventFilter(this);
    panel()->layout()->addWidget(footer);
    footer->show();
    relayout();
}

namespace {
// The height a part wants at the sheet's width.
int wantedHeight(const QWidget *part, int width)
{
    int height = part->hasHeightForWidth() ? part->heightForWidth(width) : part->sizeHint().height();
    height = qMax(height, part->minimumSizeHint().height());
    // A part of fixed (or bounded) height keeps it, whatever its layout would wrap to.
    return qBound(part->minimumHeight(), height, part->maximumHeight());
}
} // namespace

QRect BottomSheet::panelGeometry(const QSize &host) const
{
    const int width = qMin(host.width(), m_maxWidth);
    int contentHeight = wantedHeight(m_content, width);
    if (m_footer && !m_footer->isHidden())
        contentHeight += wantedHeight(m_footer, width);
    const int height = qMin(kHandleArea + contentHeight, int(host.height() * m_maxHeightFactor));
    return QRect((host.width() - width) / 2, host.height() - height, width, height);
}
