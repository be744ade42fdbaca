#include "shared/widgets/module_section_card.h"

#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "shared/widgets/home_style.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

// ---- ModuleChip ----

namespace {

// A tile or pill washed in the item's own hue (a menu entry's, a section's), which no theme role
// names: it paints its rounded fill and outline itself, the hue at an opacity over the card.
class TintedTapFrame : public TapFrame
{
public:
    TintedTapFrame(const QColor &fill, const QColor &outline, int radius, QWidget *parent)
        : TapFrame(parent),
          m_fill(fill),
          m_outline(outline),
          m_radius(radius)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        HomeStyle::drawBox(&p, rect(), m_fill, m_outline, m_radius);
    }

private:
    QColor m_fill;
    QColor m_outline;
    int m_radius;
};

QColor faded(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

// A wash of the colour at the opacity over the tile's surface, as it shows.
QColor washed(const QColor &color, double opacity)
{
    return AppColors::blended(color, opacity, AppColors::color(AppColors::surface));
}

// Text in the section's own colour (the caller's, not a theme tone) keeps that colour over its role.
void inkOf(QLabel *label, const QColor &color)
{
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
}

QString twoLines(const QString &text, const QFont &font, int width)
{
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList lines;
    for (int i = 0; i < 2; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString rest = text.mid(line.textStart());
        lines << (i == 1 ? fm.elidedText(rest.trimmed(), Qt::ElideRight, width)
                         : text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ModuleChip::ModuleChip(const HomeMenuItem &item, const QColor &color, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(item.title);
    setFixedWidth(64 + 8);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 8, 0); // room for the badge over the corner
    col->setSpacing(6);

    const bool badged = item.badge.has_value();
    m_tile = new TintedTapFrame(faded(color, badged ? 0.16 : 0.10), faded(color, badged ? 0.42 : 0.20), 14, this);
    m_tile->setObjectName(item.title);
    m_tile->setAccessibleName(item.title);
    m_tile->setFixedSize(54, 54);
    m_tile->setOnTap(item.onTap);
    auto *tl = new QVBoxLayout(m_tile);
    tl->setContentsMargins(0, 0, 0, 0);
    auto *icon = new PlainLabel(m_tile);
    icon->setAlignment(Qt::AlignCenter);
    // The hue may be too light to show on its own wash: its shade that does draws the icon.
    icon->setPixmap(Icons::pixmap(item.icon, 24, AppColors::readableOn(color, washed(color, badged ? 0.16 : 0.10), 3.0),
                                  devicePixelRatioF()));
    tl->addWidget(icon);
    col->addWidget(m_tile, 0, Qt::AlignHCenter);

    auto *title = ThemeRole::label(item.title, QStringLiteral("small"), this);
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setFixedWidth(64);
    // At most two lines, the second cut with an ellipsis; the whole title is the tooltip then.
    title->ensurePolished();
    const QString shown = twoLines(item.title, title->font(), title->width());
    title->setText(shown);
    if (shown.contains(QChar(0x2026)))
        title->setToolTip(item.title);
    col->addWidget(title, 0, Qt::AlignHCenter);

    if (badged) {
        m_badge = ThemeRole::label(*item.badge, QStringLiteral("flag"), this);
        m_badge->setObjectName(QStringLiteral("chipBadge"));
        m_badge->adjustSize();
        // Its top edge 7 px above the tile, its right edge 7 px beyond the tile's right side.
        const int tileLeft = (64 + 8 - 8 - 54) / 2;
        m_badge->move(tileLeft + 54 + 7 - m_badge->width(), 8 - 7);
        m_badge->raise();
    }
}

// ---- ModuleSectionCard ----

ModuleSectionCard::ModuleSectionCard(const ModuleSection &section, QWidget *parent)
    : QFrame(parent),
      m_section(section)
{
    ThemeRole::set(this, QStringLiteral("tile"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(14, 14, 14, 12);
    col->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(HomeStyle::iconTile(section.icon, section.color, Icons::TileSize::Large, 0.12, this));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = ThemeRole::label(section.title, QStringLiteral("heading"), this);
    // The section's hue may be too light to read as text: its readable shade on the tile writes the name.
    inkOf(title, AppColors::readableOn(section.color, AppColors::color(AppColors::surface)));
    texts->addWidget(title);
    texts->addWidget(ThemeRole::label(section.subtitle, QStringLiteral("note"), this));
    header->addLayout(texts, 1);
    if (section.items.size() > 5) {
        m_toggle = new TintedTapFrame(faded(section.color, 0.12), QColor(), 12, this);
        m_toggle->setObjectName(QStringLiteral("moreLessToggle"));
        auto *tl = new QHBoxLayout(m_toggle);
        tl->setContentsMargins(10, 4, 8, 4);
        tl->setSpacing(2);
        m_toggleText = ThemeRole::label(QString(), QStringLiteral("caption"), m_toggle);
        inkOf(m_toggleText, AppColors::readableOn(section.color, washed(section.color, 0.12)));
        m_toggleIcon = new PlainLabel(m_toggle);
        tl->addWidget(m_toggleText);
        tl->addWidget(m_toggleIcon);
        m_toggle->setOnTap([this] {
            m_expanded = !m_expanded;
            rebuildTiles();
        });
        header->addWidget(m_toggle, 0, Qt::AlignVCenter);
    }
    col->addLayout(header);
    col->addWidget(HomeStyle::divider(this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(8);
    scroll->setWidget(m_row);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFixedHeight(112);
    col->addWidget(scroll);
    rebuildTiles();
}

int ModuleSectionCard::visibleTileCount() const
{
    return int(m_row->findChildren<ModuleChip *>(QString(), Qt::FindDirectChildrenOnly).size());
}

void ModuleSectionCard::rebuildTiles()
{
    while (QLayoutItem *item = m_rowLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const qsizetype count = m_expanded ? m_section.items.size() : qMin<qsizetype>(5, m_section.items.size());
    for (qsizetype i = 0; i < count; ++i)
        m_rowLayout->addWidget(new ModuleChip(m_section.items.at(i), m_section.color, m_row));
    m_rowLayout->addStretch(1);
    if (m_toggle) {
        m_toggleText->setText(m_expanded ? QStringLiteral("Less") : QStringLiteral("More"));
        m_toggle->setAccessibleName(m_toggleText->text());
        m_toggleIcon->setPixmap(
            Icons::pixmap(m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 16,
                          AppColors::readableOn(m_section.color, washed(m_section.color, 0.12)), devicePixelRatioF()));
    }
}
