/*
 * Shows one stored voucher: an app bar with edit, return, GST report, preview, printing and a More
 * menu over a state stack that holds loading, error or the scrolled SaleDetailBody.
 * SaleDetailScreenState owns the data and work. The constructor connects its signals to refresh,
 * refreshPrinting, refreshSharing and snack bars, then starts loading on the next event-loop turn.
 * refresh rebuilds the body only when detailChanged has marked it stale. Pages are pushed through
 * the Router; coroutine actions guard with QPointer, because the screen can be gone when an await
 * resumes. Changes to the books reload the detail now when visible, or on the next showEvent.
 */
#include "features/sale_detail/sale_detail_screen.h"

#include "core/api/books_changed.h"
#include "core/theme/app_theme.h"
#include "nav/router.h"
#include "nav/screen_factories.h"
#include "features/sale_detail/sale_detail_body.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/error_view.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/progress_ring.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"
#include "shared/widgets/accessibility.h"

#include <QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A still progress ring for a menu entry, which cannot hold a spinning widget.
QIcon ringIcon(const QColor &color)
{
    // A 40×40 transparent pixmap holding a fixed arc, since a QAction icon cannot animate.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree: the arc starts at the top (90°) and sweeps 270°
    // clockwise, leaving a quarter gap.
    painter.drawArc(QRectF(6, 6, 28, 28), 90 * 16, -270 * 16);
    return QIcon(pixmap);
}

// One choice of the "Share Bill" sheet: icon, title over subtitle.
QPushButton *shareOption(const QString &iconName, const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(title);
    button->setAccessibleName(title);
    button->setAccessibleDescription(subtitle);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(64);
    ThemeRole::set(button, QStringLiteral("tile"));
    ThemeRole::setRadius(button, ThemeRole::Radius::Medium);
    auto *row = new QHBoxLayout(button);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    auto *icon = new PlainLabel(button);
    icon->setPixmap(Icons::pixmap(iconName, 26, AppColors::color(AppColors::focus), button->devicePixelRatioF()));
    // The icon and both labels pass mouse events through, so a click anywhere on the tile reaches
    // the button.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *head = new PlainLabel(title, button);
    ThemeRole::set(head, QStringLiteral("strong"));
    head->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *sub = new PlainLabel(subtitle, button);
    ThemeRole::set(sub, QStringLiteral("note"));
    sub->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(head);
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    return button;
}

// The "Share Bill" sheet: "pdf", "image", or none when it was dismissed.
QCoro::Task<std::optional<QString>> askShareType(QWidget *anchor, QString billNo)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("shareTypeSheet"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(20, 4, 20, 20);
    col->setSpacing(8);
    auto *title = new PlainLabel(QStringLiteral("Share Bill"), content);
    title->setObjectName(QStringLiteral("shareTitle"));
    ThemeRole::set(title, QStringLiteral("heading"));
    col->addWidget(title);
    auto *bill = new PlainLabel(QStringLiteral("Bill ") + billNo, content);
    bill->setObjectName(QStringLiteral("shareBillNo"));
    bill->setAccessibleDescription(QStringLiteral("bill number"));
    ThemeRole::set(bill, QStringLiteral("body"));
    ThemeRole::setTone(bill, Tone::Muted);
    col->addWidget(bill);
    col->addSpacing(4);
    QPushButton *pdf = shareOption(QStringLiteral("picture_as_pdf"), QStringLiteral("Share as PDF"),
                                   QStringLiteral("Full bill in PDF format"), content);
    QPushButton *image = shareOption(QStringLiteral("image"), QStringLiteral("Share as Image"),
                                     QStringLiteral("Bill as PNG image"), content);
    col->addWidget(pdf);
    col->addWidget(image);

    // The sheet is anchored on the screen and capped at 480 px wide.
    auto *sheet = new BottomSheet(anchor, content);
    sheet->setMaxWidth(480);
    // A shared answer outlives whichever of the sheet, the lambdas and this coroutine finishes
    // last. Each choice writes it before done(1) closes the sheet.
    auto answer = std::make_shared<std::optional<QString>>();
    QObject::connect(pdf, &QPushButton::clicked, sheet, [sheet, answer] {
        *answer = QStringLiteral("pdf");
        sheet->done(1);
    });
    QObject::connect(image, &QPushButton::clicked, sheet, [sheet, answer] {
        *answer = QStringLiteral("image");
        sheet->done(1);
    });
    sheet->present();
    // A false result means the sheet was dismissed without a choice, which gives nullopt.
    if (!co_await WindowOverlay::waitForResult(sheet))
        co_return std::nullopt;
    co_return *answer;
}

} // namespace

SaleDetailScreen::SaleDetailScreen(PosApi api, Session session, qint64 saleId,
                                   BranchSettingsSaved onBranchSettingsSaved, OpenGstReport onOpenGst,
                                   Platform platform, QWidget *parent)
    : QWidget(parent),
      m_state(new SaleDetailScreenState(std::move(api), std::move(session), saleId, std::move(platform), this)),
      m_onBranchSettingsSaved(std::move(onBranchSettingsSaved)),
      m_onOpenGst(std::move(onOpenGst))
{
    setObjectName(QStringLiteral("saleDetailScreen"));
    buildUi();

    // detailChanged marks the body stale, so the following refresh builds new cards.
    connect(m_state, &SaleDetailScreenState::detailChanged, this, [this] {
        m_bodyStale = true;
        refresh();
    });
    connect(m_state, &SaleDetailScreenState::printingChanged, this, &SaleDetailScreen::refreshPrinting);
    connect(m_state, &SaleDetailScreenState::sharingChanged, this, &SaleDetailScreen::refreshSharing);
    connect(m_state, &SaleDetailScreenState::printed, this,
            [this] { SnackBar::show(this, QStringLiteral("Printed successfully"), SnackBar::Info); });
    connect(m_state, &SaleDetailScreenState::printFailed, this,
            [this](const QString &message) { SnackBar::show(this, message, SnackBar::Error); });
    connect(m_state, &SaleDetailScreenState::shareFailed, this,
            [this](const QString &message) { SnackBar::show(this, message, SnackBar::Error); });
    // An initial refresh sets up the app bar and stack before any data arrives.
    refresh();

    // A return, an edit or a payment saved against the bill changes its due: the bill is read
    // again, at once when in view, else when this screen is next shown. F5 reads it again too.
    connect(BooksChanged::instance(), &BooksChanged::changed, this, [this] {
        // The check for visibility avoids reloading a screen the user cannot see; the flag defers
        // that reload to showEvent.
        if (isVisible())
            m_state->loadDetail();
        else
            m_booksStale = true;
    });
    auto *reload = new QShortcut(QKeySequence::Refresh, this);
    // The shortcut fires only while focus is inside this screen.
    reload->setContext(Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [this] { m_state->loadDetail(); });

    // Both reads start together once the event loop turns, so that an opener can connect first;
    // neither waits for the other.
    QTimer::singleShot(0, this, [this] {
        m_state->loadDetail();
        m_state->loadSavedPrinter();
    });
}

SaleDetailScreen::~SaleDetailScreen() = default;

void SaleDetailScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag is cleared before loading, so a second show does not reload again.
    if (m_booksStale) {
        m_booksStale = false;
        m_state->loadDetail();
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

void SaleDetailScreen::buildUi()
{
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The back button is requested via the second argument; the title is set again on every
    // refresh.
    m_appBar = new AppBar(m_state->title(), true, this);
    m_edit = m_appBar->addAction(QStringLiteral("edit"), QStringLiteral("Edit Invoice"));
    m_return = m_appBar->addAction(QStringLiteral("assignment_return"), QStringLiteral("Sale Return"));
    m_gstReport = m_appBar->addAction(QStringLiteral("receipt_long"), QStringLiteral("Open GST Report"));
    m_gstReport->setIcon(Icons::icon(QStringLiteral("receipt_long"), AppColors::color(AppColors::highlight), 24));
    m_preview = m_appBar->addAction(QStringLiteral("print"), QStringLiteral("Open Preview"));
    // The ring is added to the app bar's layout right after the preview action and is shown in its
    // place while printing.
    m_printRing = new ProgressRing(18, AppColors::color(AppColors::focus), m_appBar);
    m_printRing->setObjectName(QStringLiteral("printRing"));
    m_printRing->setAccessibleName(QStringLiteral("Printing"));
    m_printRing->hide();
    m_appBar->layout()->addWidget(m_printRing);
    m_more = m_appBar->addAction(QStringLiteral("more_vert"), QStringLiteral("More"));
    // The menu is parented to the More button, and InstantPopup opens it on the first click.
    m_menu = new QMenu(m_more);
    m_menu->setObjectName(QStringLiteral("moreMenu"));
    m_menu->setAccessibleName(QStringLiteral("More"));
    auto entry = [this](const QString &iconName, const QString &label) {
        QAction *action = m_menu->addAction(Icons::icon(iconName, AppColors::color(AppColors::mutedInk), 20), label);
        action->setObjectName(label);
        return action;
    };
    m_previewAction = entry(QStringLiteral("visibility"), QStringLiteral("Preview"));
    m_printAction = entry(QStringLiteral("print"), QStringLiteral("Print"));
    m_shareAction = entry(QStringLiteral("share"), QStringLiteral("Share"));
    m_printerSettingsAction = entry(QStringLiteral("settings"), QStringLiteral("Printer Settings"));
    m_more->setMenu(m_menu);
    m_more->setPopupMode(QToolButton::InstantPopup);
    col->addWidget(m_appBar);

    connect(m_edit, &QToolButton::clicked, this, &SaleDetailScreen::openEdit);
    connect(m_return, &QToolButton::clicked, this, &SaleDetailScreen::openReturn);
    connect(m_gstReport, &QToolButton::clicked, this, &SaleDetailScreen::openGstReport);
    // The coroutine slots are wrapped in lambdas that discard the returned task.
    connect(m_preview, &QToolButton::clicked, this, [this] { openBillPreview(); });
    connect(m_previewAction, &QAction::triggered, this, [this] { openBillPreview(); });
    connect(m_printAction, &QAction::triggered, this, [this] { m_state->print(); });
    connect(m_shareAction, &QAction::triggered, this, [this] { share(); });
    connect(m_printerSettingsAction, &QAction::triggered, this, [this] { openFullPrinterSettings(); });

    // The loading view is the stack's loading state; the scroll area becomes its content.
    m_states = new ReportStateStack(new LoadingView, tr("Retry"), this);
    m_scroll = new QScrollArea(m_states);
    m_scroll->setObjectName(QStringLiteral("saleDetailScroll"));
    m_scroll->setAccessibleName(QStringLiteral("Bill Detail"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page does not scroll sideways; only the GST table does.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThemeRole::set(m_scroll, QStringLiteral("canvas"));
    m_states->setContent(m_scroll);
    col->addWidget(m_states, 1);

    // Retry keeps the error in view until the answer, without the loading ring.
    connect(m_states, &ReportStateStack::retry, this, [this] {
        // The retry button stays disabled until refresh shows the error again and re-enables it.
        m_states->errorView()->retryButton()->setEnabled(false);
        m_state->loadDetail();
    });
}

void SaleDetailScreen::refresh()
{
    const std::optional<SaleDetail> &detail = m_state->detail();
    const SaleDetailScreenState::Kind kind = m_state->kind();

    m_appBar->setTitle(m_state->title());
    // The title label is looked up by object name and toned by the voucher kind; nothing happens
    // if it is not found.
    if (auto *title = m_appBar->findChild<QLabel *>(QStringLiteral("appBarTitle")))
        ThemeRole::setTone(title, SaleDetailScreenState::kindTone(kind));
    const bool loaded = detail.has_value();
    // Edit and return share one test. The return button is relabelled and recoloured only while
    // shown: danger for a purchase, muted otherwise.
    const bool editable = m_state->canEditOrReturn();
    m_edit->setVisible(editable);
    m_return->setVisible(editable);
    if (editable) {
        const QString label = m_state->returnLabel();
        const bool purchase = kind == SaleDetailScreenState::Kind::Purchase;
        m_return->setObjectName(label);
        m_return->setAccessibleName(label);
        m_return->setToolTip(label);
        m_return->setIcon(
            Icons::icon(QStringLiteral("assignment_return"),
                        purchase ? AppColors::color(AppColors::danger) : AppColors::color(AppColors::mutedInk), 24));
        // iconColor records the colour name alongside the icon.
        m_return->setProperty("iconColor",
                              (purchase ? AppColors::color(AppColors::danger) : AppColors::color(AppColors::mutedInk))
                                  .name());
    }
    // The GST report button needs a loaded voucher with a positive GST total.
    m_gstReport->setVisible(loaded && detail->gstTotal > 0);
    // The print icon in the kind's hue, a sale's (no hue: its title stays in ink) in sky blue.
    const Tone kindTone = SaleDetailScreenState::kindTone(kind);
    // Kinds with a tone use that tone's colour for the print icon; a kind with no tone uses the
    // focus colour.
    const QColor print = kindTone == Tone::None ? AppColors::color(AppColors::focus) : AppColors::of(kindTone);
    m_preview->setIcon(Icons::icon(QStringLiteral("print"), print, 24));
    m_preview->setProperty("iconColor", print.name());
    m_more->setVisible(loaded);
    refreshPrinting();
    refreshSharing();

    // Loading is checked before error, so an error view is replaced while a retry loads.
    if (m_state->isLoading()) {
        m_states->showLoading();
        return;
    }
    if (m_state->error()) {
        m_states->errorView()->retryButton()->setEnabled(true);
        m_states->showError(*m_state->error());
        return;
    }
    // The body is built only when a voucher is loaded and there is no body yet or it is stale.
    // Otherwise the existing page stays.
    if (loaded && (!m_body || m_bodyStale)) {
        // A voucher read again replaces the cards of the one read before.
        m_bodyStale = false;
        // The body starts with no parent; setWidget below hands the page, and the body with it, to
        // the scroll area.
        m_body = new SaleDetailBody(*detail, m_state->platform().urlLauncher);
        connect(m_body, &SaleDetailBody::openGstRequested, this, &SaleDetailScreen::openGstReport);
        // The cards keep a readable width on a wide window.
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("saleDetailPage"));
        ThemeRole::set(page, QStringLiteral("canvas"));
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 0, 0);
        m_body->setMaximumWidth(760);
        row->addWidget(m_body, 1, Qt::AlignTop);
        // The previous page is taken out of the scroll area and passed to Accessibility::retire
        // before the new page is set.
        Accessibility::retire(m_scroll->takeWidget());
        m_scroll->setWidget(page);
    }
    m_states->showContent();
}

void SaleDetailScreen::refreshPrinting()
{
    const bool loaded = m_state->detail().has_value();
    const bool printing = m_state->isPrinting();
    // Preview and the ring never show together, and neither shows before the detail is loaded.
    m_preview->setVisible(loaded && !printing);
    m_printRing->setVisible(loaded && printing);
}

void SaleDetailScreen::refreshSharing()
{
    const bool sharing = m_state->isSharing();
    // Share is disabled while a share runs, and its icon swaps to the still ring.
    m_shareAction->setEnabled(!sharing);
    m_shareAction->setIcon(sharing ? ringIcon(AppColors::color(AppColors::focus))
                                   : Icons::icon(QStringLiteral("share"), AppColors::color(AppColors::mutedInk), 20));
}

// ---------------------------------------------------------------------------------------------
// Actions

void SaleDetailScreen::pushLocation(const QString &location)
{
    // Not awaited: this screen stays below; a voucher saved up there reads the bill again here.
    if (Router *router = Router::of(this))
        router->push(location);
}

QCoro::Task<> SaleDetailScreen::pushAndWait(QWidget *page)
{
    // pageOpened is emitted before the push, and even when there is no router to push to.
    emit pageOpened(page);
    Router *router = Router::of(this);
    // Without a router the page is deleted here, so it is not left without an owner.
    if (!router) {
        delete page;
        co_return;
    }
    co_await router->pushPageForResult(page);
}

void SaleDetailScreen::openGstReport()
{
    const std::optional<GstReportRequest> request = m_state->gstReportRequest();
    // Nothing opens unless the state yields a request and a callback was given.
    if (request && m_onOpenGst)
        m_onOpenGst(*request);
}

void SaleDetailScreen::openEdit()
{
    // The state is checked again because the button can be clicked before a refresh hides it.
    if (m_state->canEditOrReturn())
        pushLocation(m_state->editLocation());
}

void SaleDetailScreen::openReturn()
{
    if (m_state->canEditOrReturn())
        pushLocation(m_state->returnLocation());
}

QCoro::Task<> SaleDetailScreen::openBillPreview()
{
    if (!m_state->detail())
        co_return;
    QWidget *page = ScreenFactories::current().billPreview(m_state->previewArgs(), m_state->platform());
    co_await pushAndWait(page);
}

QCoro::Task<> SaleDetailScreen::share()
{
    // A second share does nothing while one is running.
    if (!m_state->detail() || m_state->isSharing())
        co_return;
    // The QPointer detects whether the screen was destroyed while the sheet was awaited.
    QPointer<SaleDetailScreen> self(this);
    const std::optional<QString> kind = co_await askShareType(this, m_state->detail()->billNo);
    // A dismissed sheet or a destroyed screen ends the share.
    if (!self || !kind)
        co_return;
    co_await m_state->share(*kind);
}

QCoro::Task<> SaleDetailScreen::openFullPrinterSettings()
{
    if (!m_state->detail())
        co_return;
    QPointer<SaleDetailScreen> self(this);
    // The session is copied once and used for both the company id and the session argument.
    const Session session = m_state->session();
    QWidget *page = ScreenFactories::current().posSettings(m_state->api(), session.companyId, session,
                                                           m_onBranchSettingsSaved, m_state->platform());
    co_await pushAndWait(page);
    // Once the settings page closes, the saved printer is read again, but only if the screen still
    // exists.
    if (!self)
        co_return;
    co_await m_state->loadSavedPrinter();
}
