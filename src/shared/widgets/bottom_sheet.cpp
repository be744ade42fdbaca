/*
 * Builds a bottom sheet's panel as a fixed-height grip row over a scroll area holding the content,
 * with an optional footer appended below the scroll area so that it stays in sight. panelGeometry
 * sizes the panel. With a height factor set, the panel takes that share of the host's height.
 * Otherwise it takes the grip row plus the wanted heights of the content and of a visible footer,
 * capped by the maximum share. Either way the panel is centred horizontally and rests on the
 * host's bottom edge.
 */
#include "shared/widgets/bottom_sheet.h"

#include "core/theme/app_theme.h"
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Height of the grip row, which panelGeometry adds to the wanted content height when sizing the
// panel.
constexpr int kHandleArea = 22;

// The grip at the top of the sheet: a short rounded bar in the strong border colour.
class SheetHandle : public QWidget
{
public:
    explicit SheetHandle(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("sheetHandle"));
        setFixedSize(40, 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::color(AppColors::borderStrong));
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }
};
} // namespace

BottomSheet::BottomSheet(QWidget *anchor, QWidget *content)
    : WindowOverlay(anchor),
      m_content(content)
{
    setObjectName(QStringLiteral("bottomSheet"));
    panel()->setProperty("cornerRadius", 20);
    panel()->setProperty("roundTopOnly", true);
    auto *col = new QVBoxLayout(panel());
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *handleRow = new QWidget(panel());
    handleRow->setFixedHeight(kHandleArea);
    auto *handleLayout = new QHBoxLayout(handleRow);
    handleLayout->setContentsMargins(0, 10, 0, 6);
    handleLayout->addWidget(new SheetHandle(handleRow), 0, Qt::AlignHCenter);
    col->addWidget(handleRow);

    m_scroll = new QScrollArea(panel());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content is taken off any former parent before the scroll area adopts it.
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
    // The last open sheet in the host's list of direct children counts as the topmost one.
    for (auto *sheet : host->findChildren<BottomSheet *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sheet->isOpen())
            top = sheet;
    }
    return top;
}

void BottomSheet::setFooter(QWidget *footer)
{
    // The previous footer stops being filtered before the new one replaces it.
    if (m_footer)
        m_footer->removeEventFilter(this);
    m_footer = footer;
    if (!footer)
        return;
    // Added to the panel's column after the scroll area, the footer sits below it and does not
    // scroll with the content.
    footer->setParent(panel());
    footer->setAutoFillBackground(false);
    footer->installEventFilter(this);
    panel()->layout()->addWidget(footer);
    footer->show();
    // Relayout so that the panel's height now counts the footer.
    relayout();
}

namespace {
// The height a part wants at the sheet's width.
int wantedHeight(const QWidget *part, int width)
{
    // For example, a wrapping label at 400 px that reports heightForWidth 60 and a minimum size
    // hint of 20 yields 60, before the min/max bound below.
    int height = part->hasHeightForWidth() ? part->heightForWidth(width) : part->sizeHint().height();
    height = qMax(height, part->minimumSizeHint().height());
    // A part of fixed (or bounded) height keeps it, whatever its layout would wrap to.
    return qBound(part->minimumHeight(), height, part->maximumHeight());
}
} // namespace

QRect BottomSheet::panelGeometry(const QSize &host) const
{
    // Example: a 1000 px host with the default 640 px maximum gives width 640 and x = (1000 - 640)
    // / 2 = 180.
    const int width = qMin(host.width(), m_maxWidth);
    if (m_heightFactor > 0) {
        // The fixed factor is clamped to the maximum: a factor of 0.95 with a maximum of 0.9 on an
        // 800 px host gives 720 px.
        const int height = int(host.height() * qMin(m_heightFactor, m_maxHeightFactor));
        return QRect((host.width() - width) / 2, host.height() - height, width, height);
    }
    int contentHeight = wantedHeight(m_content, width);
    if (m_footer && !m_footer->isHidden())
        contentHeight += wantedHeight(m_footer, width);
    // Example on an 800 px host (cap 720): content 300 gives 22 + 300 = 322, while content 900 is
    // cut to 720 and scrolls.
    const int height = qMin(kHandleArea + contentHeight, int(host.height() * m_maxHeightFactor));
    return QRect((host.width() - width) / 2, host.height() - height, width, height);
}
