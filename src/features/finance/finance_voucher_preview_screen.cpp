/*
 * Shows one finance voucher as a detail card, with print, PDF, image, share, edit and delete
 * actions and an on-screen PDF preview. A FinanceVoucherPreviewScreenState created with this
 * screen as parent holds the data and does the printing, sharing, saving and removal. The screen
 * calls into it from the app bar, the overflow menu and the bottom bar, and reacts to its signals:
 * busyChanged toggles the action buttons, dataChanged rebuilds the card, and failed shows an error
 * snack bar. Preview, edit and delete are coroutines that await a sheet, a dialog or the state.
 * Across each await they check a QPointer to the screen before touching it again.
 */
#include "features/finance/finance_voucher_preview_screen.h"

#include "nav/router.h"
#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/saved_printer_print.h"
#include "core/printing/thermal_network_io.h"
#include "core/api/unanswered_save.h"
#include "core/reports/report_text.h"
#include "core/services/role_permissions.h"
#include "core/utils/formatters.h"
#include "core/utils/number_input.h"
#include "features/finance/menu_tool_button.h"
#include "features/finance/finance_voucher_pdf_builder.h"
#include "features/finance/finance_voucher_thermal_builder.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/flow_layout.h"
#include "shared/widgets/home_style.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/item_focus.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/save_hold.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/text_field.h"
#include "shared/widgets/theme_role.h"
#include "core/theme/app_theme.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPdfDocument>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The on-screen PDF of the preview sheet: each page drawn on the sheet's well, fitted to the room
// (a page of a page size whole in view; a roll, as long as it runs, to the width and never above
// its printed size), in a scroll area that is one stop of Tab and rings the page in view, as a
// list rings its row, never the whole view across the sheet's corners. The document goes before
// the buffer it reads.
class PdfPreviewPane : public QWidget
{
public:
    PdfPreviewPane(const QByteArray &pdf, int height, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("voucherPdfPreview"));
        setFixedHeight(height);
        // Buffer and document are created without a QObject parent, so only the destructor frees
        // them. The document reads from the buffer, which must stay open for as long as the
        // document exists.
        m_buffer = new QBuffer;
        m_buffer->setData(pdf);
        m_buffer->open(QIODevice::ReadOnly);
        m_document = new QPdfDocument;
        m_document->load(m_buffer);
        m_area = new QScrollArea(this);
        m_area->setObjectName(QStringLiteral("pdfView"));
        m_area->setAccessibleName(QStringLiteral("Voucher PDF"));
        m_area->setFrameShape(QFrame::NoFrame);
        m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_area->setWidgetResizable(true);
        ThemeRole::set(m_area, QStringLiteral("well"));
        auto *content = new QWidget;
        auto *pages = new QVBoxLayout(content);
        pages->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        pages->setSpacing(kMargin);
        // One empty label per page is made up front; drawPages fills them once the pane has a
        // size. A PDF that loads with no pages leaves the well empty.
        const int count = m_document->pageCount();
        for (int i = 0; i < count; ++i) {
            auto *page = new QLabel(content);
            page->setObjectName(QStringLiteral("pdfPage%1").arg(i + 1));
            page->setAccessibleName(QStringLiteral("Page %1 of %2").arg(i + 1).arg(count));
            pages->addWidget(page, 0, Qt::AlignHCenter);
            m_pages << page;
        }
        // The trailing stretch keeps the pages at the top of the scroll area when they are shorter
        // than the room.
        pages->addStretch(1);
        m_area->setWidget(content);
        // Neither the content nor the viewport paints its own background, so the area's "well"
        // theme shows around the pages.
        content->setAutoFillBackground(false);
        m_area->viewport()->setAutoFillBackground(false);
        // The focus ring moves among the page labels as items, in page order.
        ItemFocus::install(m_area, [this] {
            QList<QWidget *> out;
            for (QLabel *page : std::as_const(m_pages))
                out << page;
            return out;
        });
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_area);
    }
    ~PdfPreviewPane() override
    {
        delete m_document;
        delete m_buffer;
    }
    QPdfDocument *document() const { return m_document; }

protected:
    // The scale of each page depends on the pane's size, so every resize redraws.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        drawPages();
    }

private:
    static constexpr int kMargin = 16;

    // Each page at the size that fits the pane's room, drawn for the screen's pixel ratio.
    void drawPages()
    {
        const qreal ratio = devicePixelRatioF();
        // At 96 logical dots per inch, for example, one point is 1.333 pixels.
        const qreal printed = logicalDpiX() / 72.0; // pixels a point at the printed size
        for (int i = 0; i < m_pages.size(); ++i) {
            const QSizeF points = m_document->pagePointSize(i);
            // A page with no reported size is left undrawn.
            if (points.isEmpty())
                continue;
            // A page more than twice as tall as it is wide is treated as a roll. A4 at 595 by 842
            // points is not one.
            const bool roll = points.height() > 2 * points.width();
            // A roll scrolls: the room beside the scroll bar it will show.
            const qreal roomWidth = width() - 2 * kMargin
                - (roll ? m_area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area) : 0);
            const qreal roomHeight = height() - 2 * kMargin;
            // A roll is fitted to the width but never drawn larger than its printed size. A page
            // must fit both ways: A4 in a 700 by 600 room takes min(700/595, 600/842) = 0.71.
            const qreal scale = roll ? qMin(roomWidth / points.width(), printed)
                                     : qMin(roomWidth / points.width(), roomHeight / points.height());
            // The 0.05 floor keeps the label from collapsing to zero size in a very small pane.
            const QSize size = (points * qMax<qreal>(scale, 0.05)).toSize();
            // A page already drawn at this size is not rendered again.
            if (m_pages[i]->size() == size && !m_pages[i]->pixmap().isNull())
                continue;
            // Rendering at device pixels, then tagging the image with the ratio, keeps the page
            // sharp on high-density screens while the label stays at its logical size.
            QImage image = m_document->render(i, (QSizeF(size) * ratio).toSize());
            image.setDevicePixelRatio(ratio);
            m_pages[i]->setPixmap(QPixmap::fromImage(image));
            m_pages[i]->setFixedSize(size);
        }
    }

    QBuffer *m_buffer;
    QPdfDocument *m_document;
    QScrollArea *m_area;
    QList<QLabel *> m_pages;
};

QLabel *label(const QString &text, const QString &role, QWidget *parent, ThemeRole::Tone tone = ThemeRole::Tone::None)
{
    // PlainLabel with a theme role and optional tone; all labels of the card and edit sheet come
    // from here.
    auto *l = new PlainLabel(text, parent);
    ThemeRole::set(l, role);
    ThemeRole::setTone(l, tone);
    return l;
}

} // namespace

FinanceVoucherPreviewScreen::FinanceVoucherPreviewScreen(FinanceVoucherData data, PosApi api, Platform platform,
                                                         std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent),
      m_state(new FinanceVoucherPreviewScreenState(std::move(data), std::move(api), std::move(platform),
                                                   std::move(onChanged), this))
{
    // The object names and accessible names set throughout are what detailValue, detailLabels and
    // barButton look widgets up by.
    setObjectName(QStringLiteral("financeVoucherPreviewScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    const FinanceVoucherData &d = m_state->data();

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_appBar = new AppBar(d.title + QStringLiteral(": ") + d.voucherNo, true, this);
    m_titlePrint = m_appBar->addAction(QStringLiteral("print"), QStringLiteral("Print"));
    m_titlePdf = m_appBar->addAction(QStringLiteral("picture_as_pdf"), QStringLiteral("PDF"));
    m_titleShare = m_appBar->addAction(QStringLiteral("share"), QStringLiteral("Share"));
    // The menu always offers Edit and Delete; edit and confirmDelete themselves return early when
    // the state disallows changes.
    QToolButton *more = m_appBar->addAction(QStringLiteral("more_vert"), QStringLiteral("More actions"));
    auto *menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("voucherMenu"));
    m_menuEdit = menu->addAction(QStringLiteral("Edit"));
    m_menuEdit->setObjectName(QStringLiteral("Edit"));
    m_menuDelete = menu->addAction(QStringLiteral("Delete"));
    m_menuDelete->setObjectName(QStringLiteral("Delete"));
    setUpMenuToolButton(more, menu);
    // The app bar's Print, PDF and Share call the same state methods as the bottom bar buttons of
    // those names.
    connect(m_titlePrint, &QToolButton::clicked, this, [this] { m_state->print(); });
    connect(m_titlePdf, &QToolButton::clicked, this, [this] { m_state->sharePdf(); });
    connect(m_titleShare, &QToolButton::clicked, this, [this] { m_state->share(); });
    connect(m_menuEdit, &QAction::triggered, this, [this] { edit(); });
    connect(m_menuDelete, &QAction::triggered, this, [this] { confirmDelete(); });
    col->addWidget(m_appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("voucherBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("voucherBodyContent"));
    auto *bodyCol = new QVBoxLayout(body);
    bodyCol->setContentsMargins(16, 16, 16, 16);
    bodyCol->setSpacing(14);
    // The card is rebuilt into this holder on every data change, so it stays above the Preview PDF
    // button.
    m_cardHolder = new QVBoxLayout;
    m_cardHolder->setContentsMargins(0, 0, 0, 0);
    bodyCol->addLayout(m_cardHolder);
    m_previewPdf = new QPushButton(Icons::icon(QStringLiteral("preview"), AppColors::color(AppColors::accent), 20),
                                   QStringLiteral("Preview PDF"), body);
    m_previewPdf->setObjectName(QStringLiteral("Preview PDF"));
    m_previewPdf->setAccessibleName(QStringLiteral("Preview PDF"));
    ThemeRole::set(m_previewPdf, QStringLiteral("outlined"));
    m_previewPdf->setMinimumHeight(44);
    connect(m_previewPdf, &QPushButton::clicked, this, [this] { previewPdf(); });
    bodyCol->addWidget(m_previewPdf);
    bodyCol->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    m_actionBar = new QWidget(this);
    m_actionBar->setObjectName(QStringLiteral("voucherActions"));
    m_actionBar->setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(m_actionBar, QStringLiteral("bottombar"));
    col->addWidget(m_actionBar);

    // The card and bar are built only after their containers are in the layout.
    buildDetailCard();
    buildActionBar();

    connect(m_state, &FinanceVoucherPreviewScreenState::busyChanged, this, &FinanceVoucherPreviewScreen::updateBusy);
    connect(m_state, &FinanceVoucherPreviewScreenState::dataChanged, this,
            &FinanceVoucherPreviewScreen::buildDetailCard);
    connect(m_state, &FinanceVoucherPreviewScreenState::failed, this,
            [this](const QString &message) { SnackBar::show(this, message, SnackBar::Error); });
}

void FinanceVoucherPreviewScreen::buildDetailCard()
{
    // Deleting the old card also removes it from the holder layout. On the first call m_card holds
    // no card, so nothing is deleted.
    delete m_card;
    const FinanceVoucherData &d = m_state->data();
    // Created without a parent; the holder layout adopts it when it is added at the end.
    m_card = new QFrame;
    m_card->setObjectName(QStringLiteral("voucherDetailCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(m_card, QStringLiteral("card"));
    auto *col = new QVBoxLayout(m_card);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    QLabel *badge = HomeStyle::iconTile(QStringLiteral("receipt_long"), AppColors::color(AppColors::focus),
                                        Icons::TileSize::Large, 0.13, m_card);
    badge->setObjectName(QStringLiteral("voucherBadge"));
    header->addWidget(badge);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel *heading = label(d.heading(), QStringLiteral("heading"), m_card);
    heading->setObjectName(QStringLiteral("voucherHeading"));
    heading->setAccessibleDescription(QStringLiteral("voucher kind"));
    QLabel *number = label(d.voucherNo, QStringLiteral("note"), m_card);
    number->setObjectName(QStringLiteral("voucherNumber"));
    number->setAccessibleDescription(QStringLiteral("voucher number"));
    number->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titles->addWidget(heading);
    titles->addWidget(number);
    header->addLayout(titles, 1);
    QLabel *amount =
        label(AppFormatters::currency(d.amount), QStringLiteral("figure"), m_card, ThemeRole::Tone::Accent);
    amount->setObjectName(QStringLiteral("voucherAmount"));
    amount->setAccessibleDescription(QStringLiteral("amount"));
    header->addWidget(amount);
    col->addLayout(header);

    auto *line = new QFrame(m_card);
    line->setFixedHeight(1);
    ThemeRole::set(line, QStringLiteral("divider"));
    col->addWidget(line);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, 120);
    grid->setColumnStretch(1, 1);
    int row = 0;
    // Each row pairs a label with a selectable value. Their object names, "label:" and "value:"
    // plus the row name, are what detailValue searches for. An empty value shows as "-".
    auto add = [&](const QString &name, const QString &value) {
        QLabel *l = label(name, QStringLiteral("fieldLabel"), m_card);
        l->setObjectName(QStringLiteral("label:") + name);
        QLabel *v = label(value.isEmpty() ? QStringLiteral("-") : value, QStringLiteral("strong"), m_card);
        v->setObjectName(QStringLiteral("value:") + name);
        v->setAccessibleDescription(name);
        v->setWordWrap(true);
        // A long unbroken word (a UPI reference) must not widen the page past the window.
        v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        v->setMinimumWidth(0);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The buddy links each label to its value for accessibility.
        l->setBuddy(v);
        grid->addWidget(l, row, 0, Qt::AlignTop);
        grid->addWidget(v, row, 1);
        ++row;
    };
    add(QStringLiteral("Date"), AppFormatters::date(d.date));
    add(QStringLiteral("Created Time"), financeVoucherTime(d.createdAt));
    add(QStringLiteral("Party"), d.partyName);
    if (!d.mobile.isEmpty())
        add(QStringLiteral("Mobile"), d.mobile);
    if (!d.address.isEmpty())
        add(QStringLiteral("Address"), d.address);
    add(QStringLiteral("Mode"), d.mode);
    if (!d.accountName.isEmpty())
        add(QStringLiteral("Account"), d.accountName);
    if (!d.billNo.isEmpty())
        add(QStringLiteral("Bill No"), d.billNo);
    // Bill amount always shows, while the bill number row appears only when set.
    add(QStringLiteral("Bill Amount"), AppFormatters::currency(d.shownBillAmount()));
    if (d.balanceBefore)
        add(QStringLiteral("Balance Before"), AppFormatters::currency(*d.balanceBefore));
    if (d.balanceAfter)
        add(QStringLiteral("Balance After"), AppFormatters::currency(*d.balanceAfter));
    // Unlike both PDF layouts, the card hides an outstanding amount of exactly zero as well as a
    // missing one.
    if (d.outstandingAfter && *d.outstandingAfter != 0)
        add(QStringLiteral("Outstanding"), AppFormatters::currency(*d.outstandingAfter));
    if (!d.narration.isEmpty())
        add(QStringLiteral("Narration"), d.narration);
    col->addLayout(grid);
    m_cardHolder->addWidget(m_card);
}

QString FinanceVoucherPreviewScreen::detailValue(const QString &name) const
{
    // Returns an empty string when no card exists or when the named row was left out because its
    // field was empty.
    if (!m_card)
        return {};
    const auto *v = m_card->findChild<QLabel *>(QStringLiteral("value:") + name);
    return v ? v->text() : QString();
}

QStringList FinanceVoucherPreviewScreen::detailLabels() const
{
    QStringList out;
    if (!m_card)
        return out;
    // The card holds one grid, so the first match is the detail grid; labels come back in row
    // order from column 0.
    auto *grid = m_card->findChild<QGridLayout *>();
    for (int r = 0; grid && r < grid->rowCount(); ++r) {
        if (QLayoutItem *item = grid->itemAtPosition(r, 0); item && item->widget())
            out << qobject_cast<QLabel *>(item->widget())->text();
    }
    return out;
}

void FinanceVoucherPreviewScreen::buildActionBar()
{
    // The flow layout wraps the buttons onto more lines when the bar is narrow.
    auto *flow = new FlowLayout(m_actionBar, 10, 10);
    flow->setContentsMargins(12, 10, 12, 12);
    auto button = [this, flow](const QString &text, const QString &icon, QRgb token, ThemeRole::Tone tone) {
        auto *b = new QPushButton(Icons::icon(icon, AppColors::color(token), 20), text, m_actionBar);
        // The button's text doubles as its object and accessible name, and barButton finds it by
        // that same text.
        b->setObjectName(text);
        b->setAccessibleName(text);
        // An outline in the colour of what the button does (share, change, delete).
        ThemeRole::set(b, QStringLiteral("outlined"));
        ThemeRole::setTone(b, tone);
        b->setMinimumHeight(44);
        b->setMinimumWidth(110);
        b->setCursor(Qt::PointingHandCursor);
        flow->addWidget(b);
        m_barButtons << b;
        return b;
    };
    const QRgb sky = AppColors::accent;
    connect(button(QStringLiteral("Print"), QStringLiteral("print"), sky, ThemeRole::Tone::None), &QPushButton::clicked,
            this, [this] { m_state->print(); });
    connect(button(QStringLiteral("PDF"), QStringLiteral("picture_as_pdf"), sky, ThemeRole::Tone::None),
            &QPushButton::clicked, this, [this] { m_state->sharePdf(); });
    connect(button(QStringLiteral("Image"), QStringLiteral("image"), sky, ThemeRole::Tone::None), &QPushButton::clicked,
            this, [this] { m_state->shareImage(); });
    connect(button(QStringLiteral("WhatsApp"), QStringLiteral("share"), AppColors::success, ThemeRole::Tone::Success),
            &QPushButton::clicked, this, [this] { m_state->share(); });
    // Edit and Delete are added only when the state allows changes, so barButton returns null for
    // them otherwise.
    if (m_state->canModify()) {
        connect(button(QStringLiteral("Edit"), QStringLiteral("edit"), AppColors::warning, ThemeRole::Tone::Warning),
                &QPushButton::clicked, this, [this] { edit(); });
        connect(button(QStringLiteral("Delete"), QStringLiteral("delete"), AppColors::danger, ThemeRole::Tone::Danger),
                &QPushButton::clicked, this, [this] { confirmDelete(); });
    }
}

QPushButton *FinanceVoucherPreviewScreen::barButton(const QString &text) const
{
    // Matches on visible text; null when no bar button carries it.
    for (QPushButton *b : m_barButtons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void FinanceVoucherPreviewScreen::updateBusy()
{
    // Only the three app bar actions and the bottom bar buttons are disabled while busy; the
    // overflow menu and Preview PDF stay usable.
    const bool enabled = !m_state->isBusy();
    for (QWidget *w : {static_cast<QWidget *>(m_titlePrint), static_cast<QWidget *>(m_titlePdf),
                       static_cast<QWidget *>(m_titleShare)})
        w->setEnabled(enabled);
    for (QPushButton *b : std::as_const(m_barButtons))
        b->setEnabled(enabled);
}

void FinanceVoucherPreviewScreen::closePage()
{
    // Pops through the router only when this screen is its current page; otherwise the widget
    // deletes itself later.
    if (Router *router = Router::of(this); router && router->currentPage() == this)
        router->pop();
    else
        deleteLater();
}

QCoro::Task<> FinanceVoucherPreviewScreen::previewPdf()
{
    QPointer<FinanceVoucherPreviewScreen> self(this);
    // The sheet height is taken before awaiting, at 86% of the window, e.g. 688 pixels in an
    // 800-pixel window.
    const int height = int(window()->height() * 0.86);
    QByteArray pdf;
    try {
        pdf = co_await m_state->buildPdf();
    } catch (...) {
        if (self)
            SnackBar::show(this, QStringLiteral("Preview failed: ") + errorText(std::current_exception()),
                           SnackBar::Error);
        co_return;
    }
    if (!self)
        co_return;
    // The pane has no parent until the bottom sheet takes it as content.
    auto *pane = new PdfPreviewPane(pdf, height);
    auto *sheet = new BottomSheet(this, pane);
    sheet->setObjectName(QStringLiteral("voucherPdfSheet"));
    sheet->setMaxWidth(900);
    sheet->present();
}

QCoro::Task<> FinanceVoucherPreviewScreen::runEditSheet()
{
    // A copy, not a reference: the discard check and editedCopy compare against the values at
    // opening even if dataChanged arrives meanwhile.
    const FinanceVoucherData data = m_state->data();
    // Shared by the date button's handler, the dialog's finished handler, the discard check and
    // the save handler, which capture it by value and may outlive this call.
    auto chosenDate = std::make_shared<DateTime>(data.date);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("editVoucherSheet"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 4, 20, 20);
    col->setSpacing(12);
    QLabel *heading = label(QStringLiteral("Edit Voucher"), QStringLiteral("heading"), content);
    heading->setObjectName(QStringLiteral("editVoucherHeading"));
    col->addWidget(heading);

    auto *dateButton =
        new QPushButton(Icons::icon(QStringLiteral("calendar_today"), AppColors::color(AppColors::accent), 20),
                        AppFormatters::date(data.date), content);
    dateButton->setObjectName(QStringLiteral("Voucher Date"));
    dateButton->setAccessibleName(QStringLiteral("Voucher Date"));
    dateButton->setAccessibleDescription(QStringLiteral("chosen date"));
    ThemeRole::set(dateButton, QStringLiteral("outlined"));
    dateButton->setMinimumHeight(44);
    col->addWidget(dateButton);

    auto *modes = new QWidget(content);
    auto *modeRow = new QHBoxLayout(modes);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(8);
    auto *group = new QButtonGroup(modes);
    group->setExclusive(true);
    for (const QString &m : {QStringLiteral("Cash"), QStringLiteral("Online")}) {
        auto *b = new QPushButton(m, modes);
        b->setObjectName(m);
        b->setAccessibleName(m);
        b->setCheckable(true);
        b->setMinimumHeight(40);
        ThemeRole::set(b, QStringLiteral("chip"));
        group->addButton(b);
        modeRow->addWidget(b, 1);
    }
    // The stored mode is matched case-insensitively to "cash"; every other mode opens with Online
    // selected.
    const QString startMode = data.mode.toLower() == u"cash" ? QStringLiteral("Cash") : QStringLiteral("Online");
    // Found by the object name given to each chip above.
    modes->findChild<QPushButton *>(startMode)->setChecked(true);
    col->addWidget(modes);

    auto *amount = new TextField(QStringLiteral("Amount"), QStringLiteral("currency_rupee"), content);
    // The field starts with the amount as ReceiptBuilder formats it, so an untouched field equals
    // startAmount.
    amount->setText(ReceiptBuilder::amount(data.amount));
    amount->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    col->addWidget(amount);

    QLabel *narrationLabel = label(QStringLiteral("Narration"), QStringLiteral("fieldLabel"), content);
    col->addWidget(narrationLabel);
    auto *narration = new QPlainTextEdit(content);
    narration->setObjectName(QStringLiteral("Narration"));
    narration->setAccessibleName(QStringLiteral("Narration"));
    narration->setPlainText(data.narration);
    narration->setTabChangesFocus(true);
    // Three text lines plus 22 pixels of frame and padding.
    narration->setFixedHeight(narration->fontMetrics().lineSpacing() * 3 + 22);
    narrationLabel->setBuddy(narration);
    col->addWidget(narration);

    auto *save = new BusyButton(QStringLiteral("Save Changes"), QString(), content);
    save->setObjectName(QStringLiteral("Save Changes"));
    save->setAccessibleName(QStringLiteral("Save Changes"));
    save->setMinimumHeight(46);
    col->addWidget(save);
    col->addSpacing(20);

    auto *sheet = new BottomSheet(this, content);
    sheet->setObjectName(QStringLiteral("editVoucherBottomSheet"));
    // The update runs while the sheet stays: it holds until the server answers, closes once the
    // edit is stored, and keeps what was typed on a refusal or a lost reply, with the words why.
    auto *saving = new VoucherEditSaveState(m_state, content);
    SaveHold::bind(sheet, saving);
    connect(saving, &FormSaveState::changed, save,
            [save, saving] { save->setBusy(saving->isSaving(), QStringLiteral("Saving...")); });
    connect(saving, &FormSaveState::failed, sheet, [sheet, saving](const QString &text) {
        // The reply-lost text is shown as it stands; every other failure gets the "Edit failed: "
        // prefix.
        const bool unanswered = saving->mayBeStored() && text == saving->unansweredText();
        SnackBar::show(sheet, unanswered ? text : QStringLiteral("Edit failed: ") + text, SnackBar::Error);
    });
    // Only a stored edit closes the sheet, with result 1.
    connect(saving, &VoucherEditSaveState::saved, sheet, [sheet] { sheet->done(1); });
    // Esc and a click beside the sheet ask before a changed day, mode, amount or narration is
    // thrown away.
    const QString startAmount = amount->text();
    sheet->setDiscardCheck([=] {
        const QString mode = group->checkedButton() ? group->checkedButton()->text() : startMode;
        // The date is compared by day only, because the picker changes the day and keeps the time.
        return amount->text() != startAmount || narration->toPlainText() != data.narration || mode != startMode
            || chosenDate->value().date() != data.date.value().date();
    });

    connect(dateButton, &QPushButton::clicked, sheet, [sheet, dateButton, chosenDate] {
        auto *dialog = new OverlayDialog(sheet, QStringLiteral("Voucher Date"), QStringLiteral("calendar_today"));
        auto *calendar = new QCalendarWidget(dialog->panel());
        calendar->setObjectName(QStringLiteral("voucherDateCalendar"));
        // The calendar only offers days from 1 January 2020 to 1 January 2100.
        calendar->setDateRange(QDate(2020, 1, 1), QDate(2100, 1, 1));
        calendar->setSelectedDate(chosenDate->date());
        calendar->setGridVisible(false);
        dialog->bodyLayout()->addWidget(calendar);
        dialog->addCloseButton(QStringLiteral("Cancel"), 0);
        dialog->addCloseButton(QStringLiteral("OK"), 1, OverlayDialog::Filled);
        // Activating a day, by double-click or Enter, acts as OK.
        QObject::connect(calendar, &QCalendarWidget::activated, dialog, [dialog] { dialog->done(1); });
        // Guarded pointers, since the dialog's finished signal may come after the calendar or the
        // button is gone.
        QPointer<QCalendarWidget> cal(calendar);
        QPointer<QPushButton> button(dateButton);
        QObject::connect(dialog, &WindowOverlay::finished, dialog, [cal, button, chosenDate](int r) {
            // Only OK, result 1, applies the picked day; Cancel or closing otherwise keeps the
            // earlier date.
            if (r != 1 || !cal)
                return;
            // The day changes; the voucher keeps its time of day.
            const QTime time = chosenDate->value().time();
            *chosenDate = DateTime(QDateTime(cal->selectedDate(), time));
            if (button)
                button->setText(AppFormatters::date(*chosenDate));
        });
        dialog->present();
    });
    connect(save, &QPushButton::clicked, sheet, [=] {
        // A second click while a save is in flight is ignored.
        if (saving->isSaving())
            return;
        const NumberReading typed = readNumberInput(amount->text(), NumberFields::money);
        // The error is set on every attempt, so a corrected entry's earlier refusal is replaced.
        amount->setError(numberRefusalText(QStringLiteral("Amount"), typed));
        if (!typed.ok()) {
            amount->input()->setFocus(Qt::OtherFocusReason);
            return;
        }
        const double value = *typed.value;
        // An amount that parses but is zero or negative, such as "0", is refused here.
        if (Money::fromRupees(value) <= Money()) {
            amount->setError(QStringLiteral("Enter amount"));
            amount->input()->setFocus(Qt::OtherFocusReason);
            return;
        }
        const QString mode = group->checkedButton() ? group->checkedButton()->text() : startMode;
        // The edited copy starts from the data as it was when the sheet opened, with the new day,
        // mode, amount and narration.
        saving->save(
            FinanceVoucherPreviewScreenState::editedCopy(data, *chosenDate, mode, value, narration->toPlainText()));
    });

    sheet->present();
    // The sheet and its editors delete themselves once closed.
    co_await WindowOverlay::waitForResult(sheet);
}

QCoro::Task<> FinanceVoucherPreviewScreen::edit()
{
    // One sheet at a time: the menu stays usable while the sheet is open.
    if (!m_state->canModify() || m_editing)
        co_return;
    QPointer<FinanceVoucherPreviewScreen> self(this);
    m_editing = true;
    co_await runEditSheet();
    // The flag is cleared only if the screen still exists after the sheet closes.
    if (self)
        m_editing = false;
}

QCoro::Task<> FinanceVoucherPreviewScreen::confirmDelete()
{
    if (!m_state->canModify())
        co_return;
    QPointer<FinanceVoucherPreviewScreen> self(this);
    // The reference is read only before the first await.
    const FinanceVoucherData &d = m_state->data();
    auto *dialog = new OverlayDialog(this, QStringLiteral("Delete ") + d.title + u'?');
    dialog->setObjectName(QStringLiteral("deleteVoucherDialog"));
    dialog->addText(QStringLiteral("Voucher ") + d.voucherNo + QStringLiteral(" will be deleted."));
    dialog->addCloseButton(QStringLiteral("Cancel"), 0);
    auto *yes = dialog->addCloseButton(QStringLiteral("Delete"), 1, OverlayDialog::Filled);
    yes->setObjectName(QStringLiteral("Delete"));
    ThemeRole::set(yes, QStringLiteral("body"));
    ThemeRole::setTone(yes, Tone::Danger);
    dialog->present();
    // A dialog that ends without a result counts as -1, the same as Cancel.
    const int answer = (co_await WindowOverlay::waitForResult(dialog)).value_or(-1);
    if (!self || answer != 1)
        co_return;
    // The page closes only when the state reports the voucher removed and the screen still exists.
    const bool deleted = co_await m_state->remove();
    if (self && deleted)
        closePage();
}
