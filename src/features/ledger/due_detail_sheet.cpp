/*
 * Builds the sheet that shows one party's due vouchers. A DueVouchersState loads the reply, and
 * its changed signal refills the row model and calls refresh(), which fills the header labels, the
 * four metric cards and the loaded-rows note. VoucherRowDelegate paints each voucher as a card. It
 * measures and paints through the same measureVoucher, so a row's height and its drawing agree:
 * cards at least 620 px wide put the pills in a right-hand column, and narrower cards stack the
 * pills and the narration under the text. ReportStateStack switches between loading, error and
 * content, and openStatement hides the enclosing BottomSheet while the statement page is up.
 */
#include "features/ledger/due_detail_sheet.h"
#include "core/theme/app_theme.h"

#include "nav/router.h"
#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/reports/report_text.h"
#include "core/utils/formatters.h"
#include "features/ledger/due_widgets.h"
#include "features/ledger/party_statement_screen.h"
#include "shared/reports/report_paint.h"
#include "shared/reports/report_scroll_page.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace dues {

namespace {

// Card metrics in pixels: the inner padding, the icon circle's diameter, the width from which a
// card uses the wide layout, and the width kept for the pill column in that layout.
constexpr int kPad = 12;
constexpr int kCircle = 36;
constexpr int kWideCard = 620;
constexpr int kPillArea = 330;

QFont titleFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(TextSize::body);
    f.setBold(true);
    return f;
}

QFont smallFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(TextSize::caption);
    return f;
}

// The label falls back to the row type when blank, then come the date, the payment mode and the
// bank name, joined with a bar; blank parts are left out.
QString subtitleOf(const DueVoucherItem &item)
{
    return ReportText::joinNonBlank({item.label.isEmpty() ? item.rowType : item.label,
                                     ReportText::displayDate(item.date), item.mode, item.bankName},
                                    QStringLiteral("  |  "));
}

// The balance pill shows the absolute value, so the sign is not shown here. The days pill appears
// only for a positive dueDays, so a row with dueDays 0 gets three pills.
QStringList pillsOf(const DueVoucherItem &item)
{
    QStringList pills{QStringLiteral("Debit: ") + AppFormatters::currency(item.debit),
                      QStringLiteral("Credit: ") + AppFormatters::currency(item.credit),
                      QStringLiteral("Balance: ") + AppFormatters::currency(std::abs(item.balance))};
    if (item.dueDays > 0)
        pills << QStringLiteral("Days: ") + QString::number(item.dueDays);
    return pills;
}

// One card's layout, computed by measureVoucher and used both for the row height and for painting,
// so the two cannot disagree.
struct VoucherGeometry
{
    bool wide;
    int textX;
    int textWidth;
    QStringList subtitle;
    QStringList narration;
    int pillsHeight;
    int height;
};

// textX is always 12 + 36 + 10 = 58. Wide, at width 800: textWidth = 800 - 58 - 12 - 330 - 10 =
// 390, and height = 12 + max(36, text, pills) + 12. Narrow, at width 400: textWidth = 400 - 58 -
// 12 = 330, and height = 12 + max(36, text) + 8 + pills, plus 6 and the narration lines when there
// are any, plus 12. Narration is measured only in the narrow layout.
VoucherGeometry measureVoucher(const DueVoucherItem &item, int width, const QFont &base)
{
    VoucherGeometry g;
    g.wide = width >= kWideCard;
    g.textX = kPad + kCircle + 10;
    const int titleH = QFontMetrics(titleFont(base)).height();
    const int smallH = QFontMetrics(smallFont(base)).height();
    if (g.wide) {
        // At the smallest wide width, 620, this gives 620 - 58 - 12 - 330 - 10 = 210. The floor of
        // 40 matters only in the narrow branch, where a width of 100 gives 30 and is raised to 40.
        g.textWidth = qMax(40, width - g.textX - kPad - kPillArea - 10);
        g.subtitle = ReportPaint::wrapLines(subtitleOf(item), smallFont(base), g.textWidth, 2);
        g.pillsHeight = PillLayout::height(pillsOf(item), base, kPillArea);
        const int text = titleH + 2 + int(g.subtitle.size()) * smallH;
        // The text column, the circle and the pill column sit side by side, so the tallest of the
        // three sets the height.
        g.height = kPad + std::max({kCircle, text, g.pillsHeight}) + kPad;
    } else {
        g.textWidth = qMax(40, width - g.textX - kPad);
        g.subtitle = ReportPaint::wrapLines(subtitleOf(item), smallFont(base), g.textWidth, 2);
        g.narration = ReportPaint::wrapLines(item.narration.trimmed(), smallFont(base), g.textWidth, 2);
        g.pillsHeight = PillLayout::height(pillsOf(item), base, g.textWidth);
        const int text = titleH + 2 + int(g.subtitle.size()) * smallH;
        // The 8 px gap separates the taller of the circle and the text from the pills below.
        // paintRow adds the same 8 at the same point.
        g.height = kPad + qMax(kCircle, text) + 8 + g.pillsHeight;
        if (!g.narration.isEmpty())
            g.height += 6 + int(g.narration.size()) * smallH;
        g.height += kPad;
    }
    return g;
}

} // namespace

// Paints one voucher card a row, without a widget per row.
class VoucherRowDelegate : public ReportRowDelegate<DueVoucherItem>
{
public:
    using ReportRowDelegate<DueVoucherItem>::ReportRowDelegate;
    // The row height depends on this font through measureVoucher, so the heights are cleared
    // whenever the font changes.
    void setFont(const QFont &font)
    {
        m_font = font;
        clearHeights();
    }

protected:
    int rowHeight(const DueVoucherItem &item, int width) const override
    {
        return measureVoucher(item, width, m_font).height;
    }

    // The geometry is measured again at paint time with the rect's width and the same font, so the
    // drawing follows the height rowHeight gave.
    void paintRow(QPainter *p, const QRect &rect, const DueVoucherItem &item, const ReportRowState &) const override
    {
        const VoucherGeometry g = measureVoucher(item, rect.width(), m_font);
        const QColor color = DueDetailSheet::kindColor(item);
        p->save();
        p->setPen(QPen(AppColors::color(AppColors::accentLine), 1));
        p->setBrush(Qt::white);
        // The half-pixel inset keeps the 1 px border inside the row rect.
        p->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

        QColor tint = color;
        // The circle is filled with the kind colour at 12% opacity, while the icon uses the full
        // colour.
        tint.setAlphaF(0.12f);
        const QRect circle(rect.x() + kPad, rect.y() + kPad, kCircle, kCircle);
        p->setPen(Qt::NoPen);
        p->setBrush(tint);
        p->drawEllipse(circle);
        const QPixmap icon = Icons::pixmap(DueDetailSheet::kindIcon(item), 20, color, p->device()->devicePixelRatioF());
        p->drawPixmap(circle.center().x() - 9, circle.center().y() - 9, icon);

        const QFont title = titleFont(m_font);
        const QFont small = smallFont(m_font);
        const int titleH = QFontMetrics(title).height();
        const int smallH = QFontMetrics(small).height();
        const int x = rect.x() + g.textX;
        int y = rect.y() + kPad;
        p->setFont(title);
        p->setPen(AppColors::color(AppColors::ink));
        // The voucher number stays on one line and is elided at the text width. Subtitle lines are
        // already wrapped by measureVoucher.
        p->drawText(QRect(x, y, g.textWidth, titleH), Qt::AlignLeft | Qt::AlignVCenter,
                    p->fontMetrics().elidedText(item.voucherNo, Qt::ElideRight, g.textWidth));
        y += titleH + 2;
        p->setFont(small);
        p->setPen(AppColors::color(AppColors::mutedInk));
        for (const QString &line : g.subtitle) {
            p->drawText(QRect(x, y, g.textWidth, smallH), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += smallH;
        }
        // Wide cards put the pills in the right-hand 330 px column, level with the top of the
        // text.
        if (g.wide) {
            PillLayout::paint(*p, QRect(rect.right() - kPad - kPillArea, rect.y() + kPad, kPillArea, g.pillsHeight),
                              pillsOf(item), m_font);
        } else {
            // Narrow cards start the pills below whichever ends lower, the text or the circle.
            // This matches qMax(kCircle, text) + 8 in measureVoucher.
            y = qMax(y, rect.y() + kPad + kCircle) + 8;
            PillLayout::paint(*p, QRect(x, y, g.textWidth, g.pillsHeight), pillsOf(item), m_font);
            y += g.pillsHeight;
            if (!g.narration.isEmpty()) {
                y += 6;
                p->setFont(small);
                p->setPen(AppColors::color(AppColors::mutedInk));
                for (const QString &line : g.narration) {
                    p->drawText(QRect(x, y, g.textWidth, smallH), Qt::AlignLeft | Qt::AlignVCenter, line);
                    y += smallH;
                }
            }
        }
        p->restore();
    }

private:
    QFont m_font;
};

} // namespace dues

using namespace dues;

namespace {

// A 38x38 icon button. The purpose string serves as its object name, accessible name and tooltip.
QToolButton *headerButton(const QString &icon, const QString &purpose, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(purpose);
    b->setAccessibleName(purpose);
    b->setToolTip(purpose);
    b->setIcon(Icons::icon(icon, AppColors::color(AppColors::accentInk), 22));
    b->setIconSize(QSize(22, 22));
    b->setFixedSize(38, 38);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    ThemeRole::set(b, QStringLiteral("icon"));
    return b;
}
} // namespace

// m_state is declared first, so it is built from the session parameter before m_session moves that
// parameter. Reordering the members would hand the state a moved-from session.
DueDetailSheet::DueDetailSheet(PosApi api, Session session, Platform platform, QString type, qint64 partyId,
                               QDateTime from, QDateTime to, QWidget *parent)
    : QWidget(parent),
      m_state(new DueVouchersState(std::move(api), session, partyId, type, from, to, this)),
      m_session(std::move(session)),
      m_platform(std::move(platform)),
      m_type(std::move(type)),
      m_partyId(partyId),
      m_from(std::move(from)),
      m_to(std::move(to))
{
    setObjectName(QStringLiteral("dueDetailSheet"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    // The stack shows the loading view while loading, the error view with "Retry" on failure, and
    // the content set below.
    m_body = new ReportStateStack(new LoadingView, tr("Retry"), this);
    auto *sheetColumn = new QVBoxLayout(this);
    sheetColumn->setContentsMargins(0, 0, 0, 0);
    sheetColumn->setSpacing(0);
    sheetColumn->addWidget(m_body);
    // One scroll for the whole sheet: the header and the figures scroll away with the cards, and
    // the cards then have the sheet to themselves.
    auto *content = new ReportScrollPage(m_body);
    auto *heading = new QWidget(content);
    auto *col = new QVBoxLayout(heading);
    col->setContentsMargins(12, 0, 12, 0);
    col->setSpacing(10);

    auto *header = new QFrame(heading);
    header->setObjectName(QStringLiteral("dueDetailHeader"));
    ThemeRole::set(header, QStringLiteral("hero"));
    ThemeRole::setTone(header, ThemeRole::Tone::Deep);
    auto *headerCol = new QVBoxLayout(header);
    headerCol->setContentsMargins(14, 12, 10, 12);
    headerCol->setSpacing(4);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    m_name = new PlainLabel(header);
    m_name->setObjectName(QStringLiteral("partyName"));
    m_name->setAccessibleDescription(QStringLiteral("due party"));
    m_name->setWordWrap(true);
    ThemeRole::set(m_name, QStringLiteral("figure"));
    m_details = new PlainLabel(header);
    m_details->setObjectName(QStringLiteral("partyDetails"));
    m_details->setAccessibleDescription(QStringLiteral("due party details"));
    ThemeRole::set(m_details, QStringLiteral("heroCaption"));
    names->addWidget(m_name);
    names->addWidget(m_details);
    top->addLayout(names, 1);
    m_statement = headerButton(QStringLiteral("open_in_new"), tr("Full Statement"), header);
    m_close = headerButton(QStringLiteral("close"), tr("Close"), header);
    top->addWidget(m_statement, 0, Qt::AlignTop);
    top->addWidget(m_close, 0, Qt::AlignTop);
    headerCol->addLayout(top);
    m_address = new PlainLabel(header);
    m_address->setObjectName(QStringLiteral("partyAddress"));
    m_address->setAccessibleDescription(QStringLiteral("due party address"));
    m_address->setWordWrap(true);
    ThemeRole::set(m_address, QStringLiteral("heroCaption"));
    m_period = new PlainLabel(header);
    m_period->setObjectName(QStringLiteral("period"));
    m_period->setAccessibleDescription(QStringLiteral("due period"));
    ThemeRole::set(m_period, QStringLiteral("caption"));
    headerCol->addWidget(m_address);
    headerCol->addWidget(m_period);
    col->addWidget(header);

    // refresh() fills these by index, so the order Opening, Debit, Credit, Closing must stay as
    // written.
    m_metrics = {new MetricCard(tr("Opening"), QStringLiteral("history"), ThemeRole::Tone::Deep,
                                QStringLiteral("due opening")),
                 new MetricCard(tr("Debit"), QStringLiteral("north_east"), ThemeRole::Tone::Warning,
                                QStringLiteral("due debit")),
                 new MetricCard(tr("Credit"), QStringLiteral("south_west"), ThemeRole::Tone::Accent,
                                QStringLiteral("due credit")),
                 new MetricCard(tr("Closing"), QStringLiteral("account_balance_wallet"), ThemeRole::Tone::Warning,
                                QStringLiteral("due closing"))};
    QList<QWidget *> cards(m_metrics.begin(), m_metrics.end());
    // Four cards per row when the grid is wider than 700 px, otherwise two; a width of exactly 700
    // gives two.
    col->addWidget(new MetricGrid(
        cards, [](int width) { return width > 700 ? 4 : 2; }, heading));
    content->setHeader(heading);

    auto *cardsPart = new QWidget(content);
    auto *cardsCol = new QVBoxLayout(cardsPart);
    cardsCol->setContentsMargins(12, 10, 12, 8);
    cardsCol->setSpacing(10);

    // Each row's accessible text comes from accessibleText, which also includes the narration that
    // wide cards do not paint.
    m_rows = new DueVoucherListModel(accessibleText, this);
    m_list = new ReportListView(cardsPart);
    m_list->setObjectName(QStringLiteral("Vouchers"));
    m_list->setAccessibleName(tr("Vouchers"));
    m_list->viewport()->setAutoFillBackground(false);
    m_list->viewport()->setCursor(Qt::ArrowCursor);
    m_delegate = new VoucherRowDelegate(m_list);
    // The delegate measures and paints with the list's font, so its heights match the text drawn
    // in the list.
    m_delegate->setFont(m_list->font());
    m_delegate->setRowMargins(QMargins(0, 4, 0, 4));
    m_list->setRowModel(m_rows, m_delegate);
    m_list->setBottomSpace(8);
    cardsCol->addWidget(m_list, 1);
    m_loaded = new PlainLabel(cardsPart);
    m_loaded->setObjectName(QStringLiteral("rowsLoaded"));
    m_loaded->setAccessibleDescription(QStringLiteral("rows loaded"));
    m_loaded->setAlignment(Qt::AlignCenter);
    ThemeRole::set(m_loaded, QStringLiteral("note"));
    cardsCol->addWidget(m_loaded);
    content->setBody(cardsPart, m_list);

    m_body->setContent(content);

    connect(m_body, &ReportStateStack::retry, this, [this] { load(); });
    connect(m_statement, &QToolButton::clicked, this, &DueDetailSheet::openStatement);
    connect(m_close, &QToolButton::clicked, this, &DueDetailSheet::closeRequested);
    // Every change calls refresh(), including loading and error. Rows are replaced only once a
    // reply arrives without error, and the model is cleared first so a reload does not append the
    // same vouchers twice.
    connect(m_state, &LoadState::changed, this, [this] {
        if (!m_state->isLoading() && !m_state->error() && m_state->response()) {
            m_rows->clear();
            m_rows->append(m_state->response()->items);
        }
        refresh();
    });

    // Loading starts as soon as the sheet is built, so it first appears in the loading state.
    load();
}

// Only awaits the state's load; the results reach the screen through the changed signal connected
// above.
QCoro::Task<> DueDetailSheet::load()
{
    co_await m_state->load();
}

void DueDetailSheet::refresh()
{
    // Nothing is filled unless showState returns true and a reply exists. This keeps the loading
    // and error views free of stale figures.
    if (!m_body->showState(m_state->isLoading(), m_state->error()) || !m_state->response())
        return;
    const DueVoucherResponse &r = *m_state->response();
    m_name->setText(r.partyName);
    // The group name always comes first; mobile and GST are added when present. The line is hidden
    // when the joined text is empty.
    QStringList details{r.groupName};
    if (!r.mobile.isEmpty())
        details << r.mobile;
    if (!r.gst.isEmpty())
        details << r.gst;
    m_details->setText(ReportText::joinNonBlank(details, QStringLiteral("  |  ")));
    m_details->setVisible(!m_details->text().isEmpty());
    m_address->setText(r.address);
    m_address->setVisible(!r.address.isEmpty());
    m_period->setText(ReportText::displayDate(r.from) + QStringLiteral(" - ") + ReportText::displayDate(r.to));

    m_metrics[0]->setValue(AppFormatters::currency(r.openingBalance));
    m_metrics[1]->setValue(AppFormatters::currency(r.totalDebit));
    m_metrics[2]->setValue(AppFormatters::currency(r.totalCredit));
    // A negative closing balance is an advance, shown as its absolute value with "Advance" in the
    // accent tone. Zero and positive balances read "Due" in the warning tone; for example, -1500
    // shows 1500 and "Advance".
    const bool advance = Money::signOf(r.closingBalance) < 0;
    m_metrics[3]->setValue(AppFormatters::currency(std::abs(r.closingBalance)));
    m_metrics[3]->setSecondLine(advance ? tr("Advance") : tr("Due"));
    m_metrics[3]->setTone(advance ? ThemeRole::Tone::Accent : ThemeRole::Tone::Warning);

    // The note is shown only while the reply says more rows exist beyond the ones loaded.
    m_loaded->setText(loadedLine());
    m_loaded->setVisible(r.hasMore);
}

// Counts the items in this reply against the reply's totalCount. It is empty before any reply
// arrives.
QString DueDetailSheet::loadedLine() const
{
    const std::optional<DueVoucherResponse> &response = m_state->response();
    if (!response || !response->hasMore)
        return {};
    return QStringLiteral("%1 of %2 rows loaded").arg(response->items.size()).arg(response->totalCount);
}

// Compares the stack's current widget with its two fixed views; anything else counts as content.
QString DueDetailSheet::bodyView() const
{
    const QWidget *current = m_body->current();
    if (current == m_body->loadingView())
        return QStringLiteral("loading");
    if (current == m_body->errorView())
        return QStringLiteral("error");
    return QStringLiteral("content");
}

// Searches the four cards by their translated title and returns the first match, or nullptr when
// no title matches.
MetricCard *DueDetailSheet::metricCard(const QString &title) const
{
    for (MetricCard *m : m_metrics) {
        if (m->title() == title)
            return m;
    }
    return nullptr;
}

// The party name comes from the reply and is empty if no reply has loaded yet. The page uses the
// sheet's own type and period.
void DueDetailSheet::openStatement()
{
    auto *page = new PartyStatementScreen(m_state->api(), m_session, m_platform, m_partyId, m_type,
                                          response() ? response()->partyName : QString(), m_from, m_to);
    // The statement covers the window; the sheet waits hidden under it and comes back, as it
    // was, when the page goes.
    BottomSheet *sheet = nullptr;
    // Walks up the parent chain to the nearest BottomSheet that holds this sheet. Without one, the
    // page is just pushed.
    for (QWidget *w = parentWidget(); w && !sheet; w = w->parentWidget())
        sheet = qobject_cast<BottomSheet *>(w);
    if (sheet) {
        // The guarded pointer and the sheet as the connection's context keep the lambda from using
        // a deleted sheet. The sheet comes back only if it is still open when the page is
        // destroyed.
        QPointer<BottomSheet> guard(sheet);
        sheet->hide();
        connect(page, &QObject::destroyed, sheet, [guard] {
            if (guard && guard->isOpen()) {
                guard->show();
                guard->raise();
            }
        });
    }
    Router::pushPageFrom(this, page);
}

// Opening is tested first, so a row that is both opening and payment takes the opening colour. Any
// row that is neither gets the warning colour.
QColor DueDetailSheet::kindColor(const DueVoucherItem &item)
{
    if (item.isOpening())
        return AppColors::color(AppColors::accentDeep);
    if (item.isPayment())
        return AppColors::color(AppColors::accent);
    return AppColors::color(AppColors::warning);
}

QString DueDetailSheet::kindIcon(const DueVoucherItem &item)
{
    if (item.isOpening())
        return QStringLiteral("history");
    if (item.isPayment())
        return QStringLiteral("payments");
    return QStringLiteral("receipt");
}

// Voucher number, subtitle, every pill and, when it is not blank, the trimmed narration, joined by
// commas.
QString DueDetailSheet::accessibleText(const DueVoucherItem &item)
{
    QStringList parts{item.voucherNo, subtitleOf(item)};
    parts << pillsOf(item);
    if (!item.narration.trimmed().isEmpty())
        parts << item.narration.trimmed();
    return parts.join(QStringLiteral(", "));
}
