#include "shared/reports/report_table_header.h"

#include "shared/reports/report_list_view.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>

ReportTableHeader::ReportTableHeader(QAbstractItemModel *model, Widths widths, const Look &look, QWidget *parent)
    : QFrame(parent),
      m_view(new QHeaderView(Qt::Horizontal, this)),
      m_widths(std::move(widths)),
      m_margins(look.margins)
{
    setObjectName(QStringLiteral("reportTableHeader"));
    setFixedHeight(look.height);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(look.margins);
    row->setSpacing(0);
    auto *strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("reportTableHeaderStrip"));
    const QString border =
        look.border.isValid() ? QStringLiteral("1px solid ") + look.border.name() : QStringLiteral("none");
    strip->setStyleSheet(
        QStringLiteral("QFrame#reportTableHeaderStrip { background: %1; border: %2; border-radius: %3px; }"
                       " QHeaderView { background: transparent; border: none; }"
                       " QHeaderView::section { background: transparent; color: %4; border: none;"
                       " font-size: %5px; font-weight: bold; padding: 0px %6px; }")
            .arg(look.fill.name(), border)
            .arg(look.radius)
            .arg(look.ink.name())
            .arg(look.fontPixels)
            .arg(look.padding));
    auto *inner = new QHBoxLayout(strip);
    // The strip's border is drawn inside it and moves its contents in: the titles still start
    // where the rows' cells do.
    const int edge = look.border.isValid() ? 1 : 0;
    inner->setContentsMargins(qMax(0, look.inset - edge), 0, qMax(0, look.inset - edge), 0);
    inner->setSpacing(0);
    m_view->setParent(strip);
    m_view->setModel(model);
    m_view->setSectionsClickable(false);
    m_view->setHighlightSections(false);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setMinimumSectionSize(0);
    m_view->setStretchLastSection(false);
    m_view->setSectionHidden(0, true);
    inner->addWidget(m_view);
    row->addWidget(strip);
    m_view->installEventFilter(this);
    // The titles are read from the model; a reset (columns declared) shows them again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_view->setSectionHidden(0, true);
        nameAfterTitles();
        layoutSections();
    });
    nameAfterTitles();
}

void ReportTableHeader::nameAfterTitles()
{
    QStringList titles;
    for (int i = 1; i < m_view->count(); ++i)
        titles << m_view->model()->headerData(i, Qt::Horizontal).toString();
    setAccessibleName(titles.join(QStringLiteral(", ")));
}

void ReportTableHeader::alignWith(QAbstractScrollArea *list)
{
    m_list = list;
    list->viewport()->installEventFilter(this);
    followList();
}

void ReportTableHeader::followList()
{
    if (!m_list)
        return;
    const QWidget *viewport = m_list->viewport();
    const int left = viewport->x();
    const int right = m_list->width() - viewport->geometry().right() - 1;
    layout()->setContentsMargins(m_margins + QMargins(qMax(0, left), 0, qMax(0, right), 0));
}

bool ReportTableHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::Resize)
        followList();
    // The view gets its width from the layout after this frame's own resize: size the sections then.
    if (watched == m_view && event->type() == QEvent::Resize)
        layoutSections();
    return QFrame::eventFilter(watched, event);
}

void ReportTableHeader::layoutSections()
{
    if (!m_view->model())
        return;
    const QList<int> widths = m_widths(m_view->width());
    for (int i = 0; i < widths.size() && i + 1 < m_view->count(); ++i)
        m_view->resizeSection(i + 1, widths[i]);
}

void ReportTableCells::paint(QPainter *painter, const QRect &rect, const QModelIndex &index, const QList<int> &widths,
                             const QFont &font, const QColor &ink, int padding)
{
    int x = rect.left();
    for (int i = 0; i < widths.size(); ++i) {
        const QModelIndex cell = index.siblingAtColumn(i + 1);
        QFont f = font;
        f.setBold(cell.data(ReportListModelBase::EmphasisRole).toBool());
        painter->setFont(f);
        const QVariant color = cell.data(Qt::ForegroundRole);
        painter->setPen(color.isValid() ? color.value<QColor>() : ink);
        const QRect box(x + padding, rect.top(), widths[i] - 2 * padding, rect.height());
        const auto align = Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt());
        painter->drawText(box, align, QFontMetrics(f).elidedText(cell.data().toString(), Qt::ElideRight, box.width()));
        x += widths[i];
    }
}
