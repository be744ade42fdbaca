/*
 * Builds the home screen's widgets: a label that cuts long text to fit, the company header band,
 * the search bar, the summary, insight, quick-action and alert cards, section titles and a
 * floating bottom sheet. Each widget lays itself out entirely in its constructor and is styled
 * through ThemeRole properties rather than direct colours. Taps reach the caller either through
 * TapFrame::setOnTap or through QToolButton clicks, whose lambdas skip an empty callback. The
 * header card collects each pill's text as it builds the pill, so pillTexts() follows build order.
 * ElidedLabel's painting and its tooltip test share one line-breaking helper so they stay in step.
 */
#include "features/home/home_cards.h"

#include "core/theme/app_theme.h"
#include "core/theme/readable_colours.h"
#include "core/utils/plain_text.h"
#include "shared/reports/report_paint.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace HomeStyle;

namespace {
// The soft white of the header band's small icons.
QColor softInk()
{
    // Alpha 178 of 255 leaves the accent ink about 70% opaque.
    QColor soft = AppColors::color(AppColors::accentInk);
    soft.setAlpha(178);
    return soft;
}

// What a pill on the header band shows under its icon: the band's accent under the pill's wash.
QColor pillGround()
{
    const QColor wash = AppColors::color(AppColors::heroWash);
    return AppColors::blended(wash, wash.alphaF(), AppColors::color(AppColors::accent));
}
} // namespace

// ---- ElidedLabel ----

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    // Plain text keeps any markup in the text literal, which matters because paintEvent draws
    // text() as it is and isElided compares it as a string.
    setTextFormat(Qt::PlainText);
    setText(text);
    // An ignored horizontal policy stops a long text from widening the layout; the label takes the
    // width it is given and cuts to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// Gives the lines actually drawn. One line, ended with an ellipsis if too wide, unless wrapping is
// on with room for at least two lines and a positive width; then ReportPaint::wrapLines breaks the
// text into at most maxLines lines.
QStringList ElidedLabel::shownLines(const QString &text, const QFont &font, int width, int maxLines, bool wrap)
{
    const QFontMetrics fm(font);
    if (!wrap || maxLines <= 1 || width <= 0)
        return {fm.elidedText(text, Qt::ElideRight, qMax(0, width))};
    const QStringList lines = ReportPaint::wrapLines(text, font, width, maxLines);
    // An empty wrap result becomes one empty line, so callers always get at least one line to
    // measure and draw.
    return lines.isEmpty() ? QStringList{QString()} : lines;
}

// Counts as cut when the shown lines, joined by spaces and simplified, differ from the simplified
// full text. Joining by spaces makes a clean wrap compare equal, since the space at each break is
// lost; an added ellipsis or a dropped line makes them differ.
bool ElidedLabel::isElided() const
{
    const QRect r = contentsRect();
    // Rows that fit, never fewer than one: a 40 px tall contents rect with 18 px line spacing
    // gives 2 lines. The inner qMax keeps a zero line spacing from dividing by zero.
    const int maxLines = qMax(1, r.height() / qMax(1, fontMetrics().lineSpacing()));
    return shownLines(text(), font(), r.width(), maxLines, wordWrap()).join(QLatin1Char(' ')).simplified()
        != text().simplified();
}

void ElidedLabel::updateToolTip()
{
    // The empty string clears a tooltip left from an earlier size when the text now fits.
    setToolTip(isElided() ? plainToolTip(text()) : QString());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The width and height that decide the cut have changed, so the tooltip is rechecked.
    updateToolTip();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A new font or style changes line spacing and text widths; the style change also covers the
    // style sheet's font arriving at polish.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateToolTip();
}

// Replaces QLabel's painting entirely and draws the same lines isElided measures, so the tooltip
// appears exactly when what is drawn is cut.
void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.setFont(font());
    const QRect r = contentsRect();
    const int lineHeight = qMax(1, fontMetrics().lineSpacing());
    // The row count must use the same formula as isElided, or the tooltip and the painting would
    // disagree.
    const QStringList lines = shownLines(text(), font(), r.width(), qMax(1, r.height() / lineHeight), wordWrap());
    const int total = int(lines.size()) * lineHeight;
    int y = r.top();
    // The block of lines is placed by the label's vertical alignment: with a 50 px rect and two 18
    // px lines, centring starts 7 px down and bottom alignment 14 px down.
    if (alignment() & Qt::AlignVCenter)
        y += (r.height() - total) / 2;
    else if (alignment() & Qt::AlignBottom)
        y += r.height() - total;
    for (const QString &line : lines) {
        // Each line gets its own row rectangle, keeping the label's horizontal alignment and
        // always centred vertically within its row.
        p.drawText(QRect(r.left(), y, r.width(), lineHeight),
                   int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

// ---- CompanyHeaderCard ----

CompanyHeaderCard::CompanyHeaderCard(const Fields &fields, QWidget *parent)
    : QFrame(parent),
      m_fields(fields)
{
    setObjectName(QStringLiteral("companyHeaderCard"));
    ThemeRole::set(this, QStringLiteral("hero"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // The layout is chosen once; switching between compact and full needs a new card.
    col->addWidget(fields.compact ? compactLayout() : fullLayout());
}

// Hours 0 to 11 give morning, 12 to 16 afternoon, 17 to 23 evening: 16:59 is afternoon, 17:00
// evening. An invalid time, whose hour() is -1, gives morning.
QString CompanyHeaderCard::greetingAt(const QTime &time)
{
    const int hour = time.hour();
    if (hour < 12)
        return QStringLiteral("Good Morning");
    if (hour < 17)
        return QStringLiteral("Good Afternoon");
    return QStringLiteral("Good Evening");
}

QString CompanyHeaderCard::greeting() const
{
    // Read only when a layout is built, so the greeting does not change while the card stays
    // shown.
    return greetingAt(QTime::currentTime());
}

QStringList CompanyHeaderCard::pillTexts() const
{
    // Filled by badge and actionBadge as pills() builds them, so the order is branch, role, then
    // Online or Offline, then Switch Branch when allowed.
    return m_pillTexts;
}

// Builds a pill that only tells, never acts, and records its text, so each call adds one entry to
// pillTexts.
QWidget *CompanyHeaderCard::badge(const QString &icon, const QString &text, Tone iconTone, int iconSize)
{
    auto *pill = new QFrame(this);
    pill->setObjectName(QStringLiteral("headerPill"));
    // The accessible name carries the text because the icon has no words.
    pill->setAccessibleName(text);
    ThemeRole::set(pill, QStringLiteral("heroStat"));
    ThemeRole::setRadius(pill, ThemeRole::Radius::Small);
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(5);
    auto *i = new PlainLabel(pill);
    // Without a tone the icon is in the soft white of the band's captions; a tone shows in the light
    // shade of its hue that stands out from the band.
    i->setPixmap(Icons::pixmap(icon, iconSize,
                               iconTone == Tone::None
                                   ? softInk()
                                   : AppColors::readableOn(AppColors::of(iconTone), pillGround(), 3.0),
                               devicePixelRatioF()));
    row->addWidget(i);
    row->addWidget(ThemeRole::label(text, QStringLiteral("heroCaption"), pill));
    m_pillTexts << text;
    return pill;
}

// The one pill that acts is a TapFrame named by its visible text, as the other tap targets in this
// file are.
QWidget *CompanyHeaderCard::actionBadge(const std::function<void()> &onTap)
{
    auto *pill = new TapFrame(this);
    pill->setObjectName(QStringLiteral("Switch Branch"));
    pill->setAccessibleName(QStringLiteral("Switch Branch"));
    pill->setOnTap(onTap);
    // The one pill that acts stands out from the pills that only tell.
    ThemeRole::set(pill, QStringLiteral("heroStat"));
    ThemeRole::setTone(pill, ThemeRole::Tone::Accent);
    ThemeRole::setRadius(pill, ThemeRole::Radius::Small);
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(5);
    auto *i = new PlainLabel(pill);
    // Drawn in the accent ink because the accent tone fills this pill.
    i->setPixmap(
        Icons::pixmap(QStringLiteral("swap_horiz"), 13, AppColors::color(AppColors::accentInk), devicePixelRatioF()));
    row->addWidget(i);
    row->addWidget(ThemeRole::label(QStringLiteral("Switch Branch"), QStringLiteral("caption"), pill));
    m_pillTexts << QStringLiteral("Switch Branch");
    return pill;
}

// Exactly one of Online and Offline is added; the status dot is drawn at 8 px and tinted by badge
// to stand out against the pill's ground.
QWidget *CompanyHeaderCard::pills()
{
    // The pills wrap onto further lines in a narrow window.
    auto *w = new QWidget(this);
    auto *flow = new FlowLayout(w, 6, 6);
    flow->addWidget(badge(QStringLiteral("location_on"), m_fields.branchName, Tone::None));
    flow->addWidget(badge(QStringLiteral("person"), m_fields.role, Tone::None));
    if (m_fields.online)
        flow->addWidget(badge(QStringLiteral("circle"), QStringLiteral("Online"), Tone::Success, 8));
    else
        flow->addWidget(badge(QStringLiteral("circle"), QStringLiteral("Offline"), Tone::Danger, 8));
    // Offered only when the fields allow it, so a user with one branch sees three pills.
    if (m_fields.canSwitchBranch)
        flow->addWidget(actionBadge(m_fields.onSwitchBranch));
    return w;
}

// A file-level helper, so it takes the device pixel ratio from the parent it is built into.
static QWidget *dashboardPill(QWidget *parent, const QString &text, const std::function<void()> &onTap)
{
    auto *pill = new TapFrame(parent);
    pill->setObjectName(text);
    pill->setAccessibleName(text);
    pill->setOnTap(onTap);
    ThemeRole::set(pill, QStringLiteral("card"));
    ThemeRole::setRadius(pill, ThemeRole::Radius::Small);
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(12, 5, 12, 5);
    row->setSpacing(6);
    row->addWidget(ThemeRole::label(text, QStringLiteral("caption"), ThemeRole::Tone::Accent, pill));
    auto *i = new PlainLabel(pill);
    i->setPixmap(Icons::pixmap(QStringLiteral("open_in_new"), 14, AppColors::color(AppColors::accent),
                               parent->devicePixelRatioF()));
    row->addWidget(i);
    return pill;
}

// Stacks the greeting, the company name, the pills and a row with the sync time on the left and
// the dashboard pill on the right.
QWidget *CompanyHeaderCard::fullLayout()
{
    auto *w = new QWidget(this);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(18, 16, 18, 16);
    col->setSpacing(8);
    // At 09:30 this reads "Good Morning, " followed by the user name and a waving hand.
    col->addWidget(ThemeRole::label(greeting() + QStringLiteral(", ") + m_fields.userName + QStringLiteral(" 👋"),
                                    QStringLiteral("heroCaption"), w));
    auto *company = ThemeRole::label(m_fields.companyName, QStringLiteral("heading"), w);
    company->setObjectName(QStringLiteral("companyName"));
    // The full layout wraps the company name over as many lines as it needs, where the compact one
    // cuts it to one line.
    company->setWordWrap(true);
    col->addWidget(company);
    col->addWidget(pills());
    auto *sync = new QHBoxLayout;
    sync->setSpacing(6);
    auto *icon = new PlainLabel(w);
    icon->setPixmap(Icons::pixmap(QStringLiteral("sync"), 14, softInk(), devicePixelRatioF()));
    sync->addWidget(icon);
    auto *syncText =
        ThemeRole::label(QStringLiteral("Last Sync: ") + m_fields.lastSync, QStringLiteral("heroCaption"), w);
    syncText->setObjectName(QStringLiteral("lastSync"));
    sync->addWidget(syncText);
    // The stretch pushes the dashboard pill to the row's right end.
    sync->addStretch(1);
    sync->addWidget(dashboardPill(w, QStringLiteral("Go to Dashboard"), m_fields.onDashboard));
    col->addLayout(sync);
    return w;
}

// Two columns: the left one, with stretch factor 1, takes the spare width; the right one keeps its
// size hint for the sync time and the dashboard pill.
QWidget *CompanyHeaderCard::compactLayout()
{
    auto *w = new QWidget(this);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(12);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    left->addWidget(ThemeRole::label(greeting() + QStringLiteral(", ") + m_fields.userName + QStringLiteral(" 👋"),
                                     QStringLiteral("heroCaption"), w));
    // An ElidedLabel rather than a ThemeRole label so a long name is cut with a tooltip; its role
    // is set on it directly for the heading style.
    auto *company = new ElidedLabel(m_fields.companyName, w);
    ThemeRole::set(company, QStringLiteral("heading"));
    company->setObjectName(QStringLiteral("companyName"));
    left->addWidget(company);
    left->addWidget(pills());
    row->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    auto *sync = new QHBoxLayout;
    sync->setSpacing(4);
    sync->addStretch(1);
    auto *icon = new PlainLabel(w);
    icon->setPixmap(Icons::pixmap(QStringLiteral("sync"), 14, softInk(), devicePixelRatioF()));
    sync->addWidget(icon);
    // The "Last Sync: " prefix is dropped here to save width, as is "Go to" on the pill below.
    auto *syncText = ThemeRole::label(m_fields.lastSync, QStringLiteral("heroCaption"), w);
    syncText->setObjectName(QStringLiteral("lastSync"));
    sync->addWidget(syncText);
    right->addLayout(sync);
    // Right aligned to line up with the right end of the sync row above.
    right->addWidget(dashboardPill(w, QStringLiteral("Dashboard"), m_fields.onDashboard), 0, Qt::AlignRight);
    row->addLayout(right);
    return w;
}

// ---- SmartSearchBar ----

SmartSearchBar::SmartSearchBar(std::function<void()> onSearch, std::function<void()> onVoice,
                               std::function<void()> onScan, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("smartSearchBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    // The box is not an editable field: a tap on it anywhere outside the scan button runs
    // onSearch, and the hint is a plain label.
    m_box = new TapFrame(this);
    m_box->setObjectName(QStringLiteral("Search"));
    m_box->setAccessibleName(QStringLiteral("Search"));
    m_box->setOnTap(std::move(onSearch));
    m_box->setFixedHeight(46);
    ThemeRole::set(m_box, QStringLiteral("card"));
    auto *inner = new QHBoxLayout(m_box);
    inner->setContentsMargins(14, 0, 6, 0);
    inner->setSpacing(10);
    auto *icon = new PlainLabel(m_box);
    icon->setPixmap(
        Icons::pixmap(QStringLiteral("search"), 20, AppColors::color(AppColors::mutedInk), devicePixelRatioF()));
    inner->addWidget(icon);
    auto *hint = ThemeRole::label(QStringLiteral("Search anything... (customer, product, bill, report...)"),
                                  QStringLiteral("note"), m_box);
    // An ignored width lets the long hint be clipped instead of forcing the bar wider.
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    inner->addWidget(hint, 1);
    m_scan = new QToolButton(m_box);
    m_scan->setObjectName(QStringLiteral("Scan barcode"));
    m_scan->setAccessibleName(QStringLiteral("Scan barcode"));
    m_scan->setToolTip(QStringLiteral("Scan barcode"));
    // primaryStrong is an ARGB value, hence QColor::fromRgba.
    m_scan->setIcon(Icons::icon(QStringLiteral("qr_code_scanner"), QColor::fromRgba(AppColors::primaryStrong), 22));
    m_scan->setIconSize(QSize(22, 22));
    m_scan->setAutoRaise(true);
    m_scan->setCursor(Qt::PointingHandCursor);
    // Like the voice button below, the lambda skips an empty callback, so a missing handler leaves
    // the button inert.
    connect(m_scan, &QToolButton::clicked, this, [onScan] {
        if (onScan)
            onScan();
    });
    inner->addWidget(m_scan);
    row->addWidget(m_box, 1);

    m_voice = new QToolButton(this);
    m_voice->setObjectName(QStringLiteral("Voice search"));
    m_voice->setAccessibleName(QStringLiteral("Voice search"));
    m_voice->setToolTip(QStringLiteral("Voice search"));
    // 46 by 46 matches the box's fixed height so the row stays even.
    m_voice->setFixedSize(46, 46);
    m_voice->setIcon(Icons::icon(QStringLiteral("mic"), AppColors::color(AppColors::accentInk), 22));
    m_voice->setIconSize(QSize(22, 22));
    m_voice->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_voice, QStringLiteral("filled"));
    ThemeRole::setRadius(m_voice, ThemeRole::Radius::Large);
    connect(m_voice, &QToolButton::clicked, this, [onVoice] {
        if (onVoice)
            onVoice();
    });
    row->addWidget(m_voice);
}

// ---- SummaryCard ----

SummaryCard::SummaryCard(const QString &icon, const QString &title, const QString &value, Tone tone,
                         std::function<void()> onTap, bool compact, QWidget *parent)
    : TapFrame(parent)
{
    // The title names the card for lookup and accessibility, and the value is read out as its
    // description.
    setObjectName(title);
    setAccessibleName(title);
    setAccessibleDescription(value);
    setOnTap(std::move(onTap));
    ThemeRole::set(this, QStringLiteral("card"));
    // Compact mode tightens margins (10 instead of 14) and spacing, takes the small icon tile and
    // shows the value in the strong style instead of the figure style.
    const int margin = compact ? 10 : 14;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(margin, margin, margin, margin);
    col->setSpacing(compact ? 6 : 8);
    col->addWidget(
        iconTile(icon, AppColors::of(tone), compact ? Icons::TileSize::Small : Icons::TileSize::Medium, 0.10, this));
    auto *v = ThemeRole::label(value, compact ? QStringLiteral("strong") : QStringLiteral("figure"), this);
    v->setObjectName(QStringLiteral("summaryValue"));
    // Ignored widths let value and title be narrower than their text in a tight grid.
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(v);
    auto *t = ThemeRole::label(title, QStringLiteral("note"), this);
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(t);
}

// ---- SmartInsightCard ----

SmartInsightCard::SmartInsightCard(const QString &insight, const QString &hint, const QString &actionLabel,
                                   std::function<void()> onAction, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("smartInsightCard"));
    setProperty("homeRole", QStringLiteral("insightCard"));
    ThemeRole::set(this, QStringLiteral("tile"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(14);
    row->addWidget(iconTile(QStringLiteral("smart_toy"), AppColors::color(AppColors::accent), Icons::TileSize::Large,
                            0.12, this),
                   0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(ThemeRole::label(QStringLiteral("Smart Insight"), QStringLiteral("strong"), this));
    auto *sparkle = new PlainLabel(this);
    sparkle->setPixmap(
        Icons::pixmap(QStringLiteral("auto_awesome"), 14, AppColors::color(AppColors::warning), devicePixelRatioF()));
    heading->addWidget(sparkle);
    heading->addStretch(1);
    texts->addLayout(heading);
    auto *line = ThemeRole::label(QStringLiteral("📌 ") + insight, QStringLiteral("body"), this);
    line->setObjectName(QStringLiteral("insightText"));
    line->setWordWrap(true);
    texts->addWidget(line);
    auto *hintLabel = ThemeRole::label(hint, QStringLiteral("note"), this);
    hintLabel->setObjectName(QStringLiteral("insightHint"));
    hintLabel->setWordWrap(true);
    texts->addWidget(hintLabel);
    row->addLayout(texts, 1);
    auto *button = new QToolButton(this);
    button->setObjectName(actionLabel);
    button->setAccessibleName(actionLabel);
    // The button's shown text goes through Accessibility::literal, while its object and accessible
    // names keep the raw label.
    button->setText(Accessibility::literal(actionLabel));
    button->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(button, QStringLiteral("filled"));
    ThemeRole::setRadius(button, ThemeRole::Radius::Medium);
    connect(button, &QToolButton::clicked, this, [onAction] {
        if (onAction)
            onAction();
    });
    row->addWidget(button, 0, Qt::AlignVCenter);
}

// ---- QuickActionCard ----

QuickActionCard::QuickActionCard(const HomeMenuItem &item, bool compact, QWidget *parent)
    : TapFrame(parent)
{
    setObjectName(item.title);
    setAccessibleName(item.title);
    setOnTap(item.onTap);
    ThemeRole::set(this, QStringLiteral("card"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(6, 8, 6, 8);
    col->setSpacing(6);
    // The stretches above and below centre the icon and title vertically within the card's height.
    col->addStretch(1);
    col->addWidget(iconTile(item.icon, AppColors::of(item.tone),
                            compact ? Icons::TileSize::Small : Icons::TileSize::Large, 0.10, this),
                   0, Qt::AlignHCenter);
    // Two lines at most; a title that does not fit ends in "…" and shows whole as its tooltip.
    auto *title = new ElidedLabel(item.title, this);
    ThemeRole::set(title, QStringLiteral("caption"));
    // The two lines are measured in the caption's font, which the sheet gives on polishing.
    title->ensurePolished();
    title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    title->setWordWrap(true);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Two line spacings plus 2 px, so with 16 px spacing the title is capped at 34 px, and
    // ElidedLabel then computes 34 / 16 = 2 rows.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 2 + 2);
    col->addWidget(title);
    col->addStretch(1);
}

// ---- AlertCard ----

AlertCard::AlertCard(qint64 count, const QString &title, const QString &subtitle, Tone tone, const QString &icon,
                     std::function<void()> onTap, QWidget *parent)
    : TapFrame(parent)
{
    setObjectName(title);
    // Read as the count then the title, such as "3 " followed by the title.
    setAccessibleName(QString::number(count) + QLatin1Char(' ') + title);
    setOnTap(std::move(onTap));
    ThemeRole::set(this, QStringLiteral("card"));
    // The tone is set on the card, the headline and the subtitle, and also colours the icon and
    // chevron.
    ThemeRole::setTone(this, tone);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 10, 10);
    row->setSpacing(10);
    auto *i = new PlainLabel(this);
    i->setPixmap(Icons::pixmap(icon, 22, AppColors::of(tone), devicePixelRatioF()));
    row->addWidget(i);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The count is bold and the title semibold; the title is HTML escaped so a "&" or "<" in it
    // shows literally instead of being taken as markup.
    auto *head =
        ThemeRole::label(QStringLiteral(
                             "<span style=\"font-weight:700\">%1 </span><span style=\"font-weight:600\">%2</span>")
                             .arg(count)
                             .arg(title.toHtmlEscaped()),
                         QStringLiteral("body"), this);
    ThemeRole::setTone(head, tone);
    head->setObjectName(QStringLiteral("alertHeadline"));
    // Rich text is set explicitly so the span markup renders instead of showing as tags.
    head->setTextFormat(Qt::RichText);
    texts->addWidget(head);
    texts->addWidget(ThemeRole::label(subtitle, QStringLiteral("note"), tone, this));
    row->addLayout(texts, 1);
    auto *chevron = new PlainLabel(this);
    chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron_right"), 18, AppColors::of(tone), devicePixelRatioF()));
    row->addWidget(chevron);
}

// ---- SectionTitle ----

SectionTitle::SectionTitle(const QString &title, const QString &actionLabel, std::function<void()> onAction,
                           QWidget *parent)
    : QWidget(parent)
{
    setObjectName(title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 4, 2, 0);
    row->addWidget(ThemeRole::label(title, QStringLiteral("heading"), this));
    row->addStretch(1);
    // The action is a TapFrame holding an accent caption, so the whole small area around the words
    // takes the tap.
    m_action = new TapFrame(this);
    m_action->setObjectName(actionLabel);
    m_action->setAccessibleName(actionLabel);
    m_action->setOnTap(std::move(onAction));
    auto *al = new QHBoxLayout(m_action);
    al->setContentsMargins(4, 2, 4, 2);
    al->addWidget(ThemeRole::label(actionLabel, QStringLiteral("caption"), ThemeRole::Tone::Accent, m_action));
    row->addWidget(m_action);
}

// ---- InsetSheet ----

InsetSheet::InsetSheet(QWidget *anchor, QWidget *content, int inset, double maxHeightShare)
    : BottomSheet(anchor, content),
      m_inset(inset),
      m_maxHeightShare(maxHeightShare)
{
    // The sheet floats clear of the window's edges, so every corner is rounded.
    ThemeRole::setRadius(panel(), ThemeRole::Radius::Large);
}

QRect InsetSheet::panelGeometry(const QSize &host) const
{
    constexpr int handleArea = 22;
    const int width = qMin(host.width() - 2 * m_inset, 640);
    QWidget *c = content();
    // Height-for-width gives wrapped content its height at the panel's actual width; the minimum
    // size hint then sets a floor.
    int contentHeight = c->hasHeightForWidth() ? c->heightForWidth(width) : c->sizeHint().height();
    contentHeight = qMax(contentHeight, c->minimumSizeHint().height());
    const int height = qMin(handleArea + contentHeight, int(host.height() * m_maxHeightShare) - m_inset);
    return QRect((host.width() - width) / 2, host.height() - m_inset - height, width, height);
}
