/*
 * Builds the parts of a report's bottom sheet: a round mark that paints itself or into a
 * delegate's painter, an option row that shows the mark but leaves selection to its owner, a
 * scroll area that asks for its content's size, and the sheet content with a title row, a body
 * layout and an optional action row. present creates the BottomSheet and copies the height factor
 * and the checks into it; exec awaits that sheet's result, while finish and the close button act
 * through the kept sheet pointer.
 */
#include "shared/widgets/theme_role.h"
#include "shared/reports/report_sheet.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/choice_buttons.h"
#include "core/theme/app_text_styles.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame *divider(QWidget *parent)
{
    // A one-pixel rule coloured through the theme role "divider"; the sheet puts one under the
    // title row and one above the action row.
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    ThemeRole::set(line, QStringLiteral("divider"));
    return line;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// RadioMark

RadioMark::RadioMark(Style style, QWidget *parent)
    : QWidget(parent),
      m_style(style)
{
    // Fixed at 20 x 20, matching sizeHint; mouse events pass through to whatever lies beneath, so
    // a row holding the mark gets the press.
    setFixedSize(20, 20);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RadioMark::setSelected(bool selected)
{
    if (m_selected != selected) {
        m_selected = selected;
        update();
    }
}

void RadioMark::paint(QPainter *p, const QRectF &rect, bool selected, Style style, const QColor &color)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    if (style == Ring) {
        // The stroke is inset by half its width so it stays inside rect: selected on 20 x 20, the
        // 5-pixel pen runs on a 15 x 15 ellipse at (2.5, 2.5) and reaches the rect's edges.
        const qreal border = selected ? 5.0 : 1.5;
        p->setPen(QPen(selected ? color : AppColors::color(AppColors::border), border));
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(rect.adjusted(border / 2, border / 2, -border / 2, -border / 2));
    } else if (selected) {
        p->setPen(Qt::NoPen);
        p->setBrush(color);
        p->drawEllipse(rect);
        // The tick's points are shares of the width, used for both axes, so rect is taken as
        // square: on 20 x 20 they fall at (5.6, 10.4), (8.8, 13.6) and (14.6, 7.2).
        QPainterPath tick;
        const qreal w = rect.width();
        tick.moveTo(rect.left() + w * 0.28, rect.top() + w * 0.52);
        tick.lineTo(rect.left() + w * 0.44, rect.top() + w * 0.68);
        tick.lineTo(rect.left() + w * 0.73, rect.top() + w * 0.36);
        p->setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        p->drawPath(tick);
    } else {
        p->setPen(QPen(AppColors::color(AppColors::borderStrong), 1.5));
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(rect.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    p->restore();
}

void RadioMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(&p, QRectF(rect()), m_selected, m_style);
}

// ---------------------------------------------------------------------------------------------
// OptionRow

OptionRow::OptionRow(const QString &label, const QString &iconName, RadioMark::Style mark, QWidget *parent)
    : QAbstractButton(parent),
      m_icon(iconName),
      m_mark(mark)
{
    setText(label);
    setObjectName(label);
    setAccessibleName(label);
    setCheckable(true);
    // Not auto-exclusive: which rows are checked together is up to the owner, through setSelected.
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A tap leaves the mark to the owner (nextCheckState does nothing); a screen reader's check
    // action toggles the row instead, which is answered as the tap it stands for.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        // Puts the check back to what it was before the toggle, then reports that earlier state
        // through clicked, as a tap on the row would.
        ChoiceButtons::setCheckedQuietly(this, !checked);
        emit clicked(!checked);
    });
}

void OptionRow::setSelected(bool selected)
{
    ChoiceButtons::setCheckedQuietly(this, selected);
}

QSize OptionRow::sizeHint() const
{
    // 46 pixels tall without an icon, 50 with the 34-pixel icon square; the width is only a
    // starting point, as the row expands horizontally.
    return {240, m_icon.isEmpty() ? 46 : 50};
}

void OptionRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    if (hasFocus() || underMouse())
        p.fillRect(rect(), AppColors::color(AppColors::surfaceMuted));
    int x = 16;
    if (!m_icon.isEmpty()) {
        // The square is centred vertically: in a 50-pixel row it spans 8 to 42, and the 20-pixel
        // icon sits 7 in from its corner, centred in it.
        const QRect square(x, (height() - 34) / 2, 34, 34);
        QColor tint = AppColors::color(AppColors::fieldFill);
        if (selected)
            tint = AppColors::color(AppColors::accentSoft);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(square, 9, 9);
        const QColor iconColor = AppColors::color(AppColors::mutedInk);
        // A chosen entry shows its icon in the accent, on the soft accent.
        const QColor chosenIcon = AppColors::color(AppColors::accent);
        p.drawPixmap(square.x() + 7, square.y() + 7,
                     Icons::pixmap(m_icon, 20, selected ? chosenIcon : iconColor, devicePixelRatioF()));
        // The text starts 13 pixels after the square: square.right() is 49, so x becomes 62;
        // without an icon it stays at 16.
        x = square.right() + 13;
    }
    QFont f = font();
    f.setPixelSize(TextSize::body);
    f.setBold(selected);
    p.setFont(f);
    p.setPen(AppColors::color(AppColors::ink));
    const QRect mark(width() - 16 - 20, (height() - 20) / 2, 20, 20);
    // The text ends 12 pixels before the mark, which sits 16 from the right: at width 240 the mark
    // starts at 204 and the text spans 62 to 192, elided past that.
    const QRect text(x, 0, mark.left() - 12 - x, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(this->text(), Qt::ElideRight, text.width()));
    RadioMark::paint(&p, QRectF(mark), selected, m_mark);
}

// ---------------------------------------------------------------------------------------------
// FitScrollArea

FitScrollArea::FitScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The body follows the area's width, and with no horizontal scroll bar a wide body is narrowed
    // rather than scrolled sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The sheet's white shows through: the area and its viewport draw no background of their own.
    viewport()->setAutoFillBackground(false);
}

void FitScrollArea::setBody(QWidget *body)
{
    setWidget(body);
    body->setAutoFillBackground(false);
}

QSize FitScrollArea::sizeHint() const
{
    // Asks for the body's own size, so the sheet is as tall as its content; the small minimum lets
    // the parent give less, and the area then scrolls.
    return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
}

// ---------------------------------------------------------------------------------------------
// ReportSheet

ReportSheet::ReportSheet(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("reportSheet"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(20, 4, 12, 10);
    auto *titleLabel = new PlainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    ThemeRole::set(titleLabel, QStringLiteral("heading"));
    titleRow->addWidget(titleLabel, 1);
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Close"));
    m_close->setAccessibleName(tr("Close"));
    m_close->setToolTip(tr("Close"));
    m_close->setIcon(Icons::icon(QStringLiteral("close"), AppColors::color(AppColors::mutedInk), 22));
    m_close->setFlat(true);
    m_close->setFixedSize(36, 36);
    ThemeRole::set(m_close, QStringLiteral("icon"));
    m_close->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(m_close);
    m_column->addLayout(titleRow);
    m_column->addWidget(divider(this));

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    // The body gets the stretch, so spare height goes to it and an action row added later stays at
    // the bottom.
    m_column->addLayout(m_body, 1);

    // The close button is one more way out: with typed input a dismissal asks first, as Esc does,
    // and while a save is on its way the sheet holds, and says so, as it does on Esc.
    connect(m_close, &QPushButton::clicked, this, [this] {
        // While a save runs, the close only asks the sheet to dismiss and does nothing else,
        // leaving the sheet to hold.
        if (m_sheet && m_sheet->isSaveRunning()) {
            m_sheet->dismiss();
            return;
        }
        // With unsaved input the dismissal goes through the sheet, and when dismiss answers true
        // the close is handled there; otherwise the sheet ends with -1, a close without a choice.
        if (m_sheet && m_discardCheck && m_discardCheck() && m_sheet->dismiss())
            return;
        finish(-1);
    });
}

void ReportSheet::addActions(const QString &resetText, const QString &applyText, ThemeRole::Tone applyTone)
{
    // Runs once: a second call keeps the first row and its texts.
    if (m_apply)
        return;
    m_column->addWidget(divider(this));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 12, 16, 16);
    row->setSpacing(12);
    m_reset = new QPushButton(resetText, this);
    m_reset->setObjectName(resetText);
    m_reset->setAccessibleName(resetText);
    ThemeRole::set(m_reset, QStringLiteral("outlined"));
    ThemeRole::setTone(m_reset, ThemeRole::Tone::Muted);
    m_reset->setMinimumHeight(44);
    m_apply = new QPushButton(applyText, this);
    m_apply->setObjectName(applyText);
    m_apply->setAccessibleName(applyText);
    ThemeRole::setTone(m_apply, applyTone);
    m_apply->setMinimumHeight(44);
    row->addWidget(m_reset, 1);
    row->addWidget(m_apply, 1);
    m_column->addLayout(row);
}

BottomSheet *ReportSheet::present(QWidget *anchor)
{
    // Each call makes a new BottomSheet and keeps only the latest; the height factor and the three
    // checks are copied into it now, so setting them afterwards does not reach this sheet.
    m_sheet = new BottomSheet(anchor, this);
    m_sheet->setMaxHeightFactor(m_maxHeight);
    m_sheet->setDiscardCheck(m_discardCheck);
    m_sheet->setSaveRunningCheck(m_saveRunning);
    m_sheet->setUnansweredSaveText(m_unanswered);
    m_sheet->present();
    return m_sheet;
}

QCoro::Task<int> ReportSheet::exec(QWidget *anchor)
{
    QPointer<BottomSheet> sheet = present(anchor);
    // An empty result becomes -1.
    const int result = (co_await WindowOverlay::waitForResult(sheet.data())).value_or(-1);
    co_return result;
}

void ReportSheet::finish(int result)
{
    // Before present there is no sheet and the call does nothing.
    if (m_sheet)
        m_sheet->done(result);
}
