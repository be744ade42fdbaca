/*
 * Draws a report table's column titles in a styled strip lined up with the list rows beneath. The
 * frame holds a HeaderStrip, which paints fill and outline, and inside it a TitleView, a
 * QHeaderView over the report's model that paints only bold, elided title text. The Widths
 * function turns the view's width into column widths on each view resize and model reset; section
 * 0 is hidden, so width i goes to section i + 1. ReportTableCells::paint uses the same widths and
 * padding, putting each cell under its title.
 */
#include "shared/reports/report_table_header.h"

#include "shared/reports/report_list_view.h"
#include "shared/widgets/home_style.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

namespace {

// The strip behind the titles, in the fill and outline the report's look gives (the screen's own
// tokens, which differ per report).
class HeaderStrip : public QFrame
{
public:
    HeaderStrip(const ReportTableHeader::Look &look, QWidget *parent)
        : QFrame(parent),
          m_fill(look.fill),
          m_border(look.border),
          m_radius(look.radius)
    {
        // The outline takes its pixel inside the strip, as a frame's border does.
        const int edge = m_border.isValid() ? 1 : 0;
        // With a border the contents move in by one pixel on every side; without one, not at all.
        setContentsMargins(edge, edge, edge, edge);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        HomeStyle::drawBox(&p, rect(), m_fill, m_border, m_radius);
    }

private:
    QColor m_fill;
    QColor m_border;
    int m_radius;
};

// The titles, drawn on the strip in the look's ink and size, bold, each inside its column's
// padding and cut with an ellipsis when the column is too narrow.
class TitleView : public QHeaderView
{
public:
    TitleView(const ReportTableHeader::Look &look, QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent),
          m_ink(look.ink),
          m_fontPixels(look.fontPixels),
          m_padding(look.padding)
    {
        // No background of its own, so the strip painted behind shows through.
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(viewport());
        // Walks the sections in visual order, skipping hidden ones such as section 0, and paints
        // only those crossing the area to repaint.
        for (int visual = 0; visual < count(); ++visual) {
            const int logical = logicalIndex(visual);
            if (isSectionHidden(logical))
                continue;
            const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), viewport()->height());
            if (section.intersects(event->rect()))
                paintSection(&p, section, logical);
        }
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!model())
            return;
        QFont f = font();
        f.setPixelSize(m_fontPixels);
        f.setBold(true);
        painter->save();
        painter->setFont(f);
        painter->setPen(m_ink);
        const QVariant align = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
        // No alignment in the model gives left and vertically centred; a stored Qt::Alignment is
        // read as it is, any other value as an int.
        const Qt::Alignment alignment = !align.isValid()               ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
            : align.metaType() == QMetaType::fromType<Qt::Alignment>() ? align.value<Qt::Alignment>()
                                                                       : Qt::Alignment(align.toInt());
        // The title keeps the padding on both sides: a 100-pixel section with padding 6 leaves an
        // 88-pixel box, and longer titles end in an ellipsis.
        const QRect box = rect.adjusted(m_padding, 0, -m_padding, 0);
        const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        painter->drawText(box, int(alignment), QFontMetrics(f).elidedText(title, Qt::ElideRight, box.width()));
        painter->restore();
    }

private:
    QColor m_ink;
    int m_fontPixels;
    int m_padding;
};

} // namespace

ReportTableHeader::ReportTableHeader(QAbstractItemModel *model, Widths widths, const Look &look, QWidget *parent)
    : QFrame(parent),
      m_view(new TitleView(look, this)),
      m_widths(std::move(widths)),
      m_margins(look.margins)
{
    setObjectName(QStringLiteral("reportTableHeader"));
    setFixedHeight(look.height);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(look.margins);
    row->setSpacing(0);
    auto *strip = new HeaderStrip(look, this);
    strip->setObjectName(QStringLiteral("reportTableHeaderStrip"));
    auto *inner = new QHBoxLayout(strip);
    // The strip's border is drawn inside it and moves its contents in: the titles still start
    // where the rows' cells do.
    const int edge = look.border.isValid() ? 1 : 0;
    // With a border and an inset of 12, the layout adds 11 on each side and the strip's 1-pixel
    // edge makes up the 12; without a border it adds the full 12.
    inner->setContentsMargins(qMax(0, look.inset - edge), 0, qMax(0, look.inset - edge), 0);
    inner->setSpacing(0);
    m_view->setParent(strip);
    m_view->setModel(model);
    m_view->setSectionsClickable(false);
    m_view->setHighlightSections(false);
    m_view->setFocusPolicy(Qt::NoFocus);
    // Sections neither resize by user drag nor stretch, and may be as narrow as 0, so only
    // layoutSections sets their widths.
    m_view->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setMinimumSectionSize(0);
    m_view->setStretchLastSection(false);
    m_view->setSectionHidden(0, true);
    inner->addWidget(m_view);
    row->addWidget(strip);
    m_view->installEventFilter(this);
    // The titles are read from the model; a reset (columns declared) shows them again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // After a reset section 0 is hidden again, and the name and widths follow the new columns.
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
    // Resizes of the list's viewport reach eventFilter, and followList runs once now for the
    // current geometry.
    list->viewport()->installEventFilter(this);
    followList();
}

void ReportTableHeader::followList()
{
    if (!m_list)
        return;
    const QWidget *viewport = m_list->viewport();
    const int left = viewport->x();
    // The space between the viewport's right edge and the list's: a 400-pixel list with a 388-wide
    // viewport at x 0 has right() at 387, so right is 12 and the strip gives up 12 pixels on its
    // right.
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
    // Stops at the shorter of the widths and the sections after 0: three widths over five sections
    // resize sections 1 to 3 only.
    for (int i = 0; i < widths.size() && i + 1 < m_view->count(); ++i)
        m_view->resizeSection(i + 1, widths[i]);
}

void ReportTableCells::paint(QPainter *painter, const QRect &rect, const QModelIndex &index, const QList<int> &widths,
                             const QFont &font, const QColor &ink, int padding)
{
    int x = rect.left();
    for (int i = 0; i < widths.size(); ++i) {
        // Width i belongs to model column i + 1, skipping the whole-row column 0; each box keeps
        // the padding inside its width, and x moves on by the full width.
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
