/*
 * Shows a bill preview screen that waits behind a loading view until the state has loaded the
 * printer preferences, then builds its page and starts the preview. The page has an app bar, a
 * preview area with its own loading ring, and print, PDF and image buttons that call into the
 * state. The preview shows either the thermal text rendering or a multipage PDF viewer that reads
 * the bill from an in-memory buffer. Button enablement follows the state's busy signal, and focus
 * goes back to the pressed button when work ends.
 */
#include "features/bill_preview/bill_preview_screen.h"

#include "core/base/app_error.h"
#include "core/printing/pdf_receipt_builder.h"
#include "core/printing/saved_printer_print.h"
#include "core/theme/app_theme.h"
#include "core/utils/formatters.h"
#include "shared/widgets/accessibility.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/focus_return.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/loading_view.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/theme_role.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

// ---- screen ----

BillPreviewScreen::BillPreviewScreen(BillPreviewArgs args, Platform platform, QWidget *parent)
    : QWidget(parent),
      m_state(new BillPreviewScreenState(std::move(args), std::move(platform), this))
{
    setObjectName(QStringLiteral("billPreviewScreen"));
    // Lets the stylesheet paint the themed background on a plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    m_stack = new QStackedLayout(this);
    m_loading = new LoadingView(this);
    m_stack->addWidget(m_loading);

    // The page depends on the loaded preferences (thermal or PDF), so it is built only when they
    // arrive.
    connect(m_state, &BillPreviewScreenState::printerLoaded, this, [this] {
        buildPage();
        showPreview();
    });
    connect(m_state, &BillPreviewScreenState::busyChanged, this, &BillPreviewScreen::updateButtons);
    connect(m_state, &BillPreviewScreenState::printFailed, this,
            [this](const QString &message) { SnackBar::show(this, message, SnackBar::Error); });
    // Called after the connections are made, so printerLoaded cannot fire before anyone listens.
    m_state->loadPrinterPrefs();
}

// The buffer was created before the document. Left to QObject's child deletion, which runs in
// creation order, it would go first, so the document is deleted here while the buffer still
// exists.
BillPreviewScreen::~BillPreviewScreen()
{
    // The viewer lets go of the document, and the document goes before the buffer it reads.
    if (m_pdfView)
        m_pdfView->setDocument(nullptr);
    delete m_pdfDocument;
}

void BillPreviewScreen::buildPage()
{
    auto *page = new QWidget(this);
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_appBar = new AppBar(m_state->title(), true, page);
    // The kind's tone is applied only when the app bar actually has a title label with that name.
    if (auto *title = m_appBar->findChild<QLabel *>(QStringLiteral("appBarTitle")))
        ThemeRole::setTone(title, m_state->kindTone());
    col->addWidget(m_appBar);

    m_previewArea = new QWidget(page);
    m_previewArea->setObjectName(QStringLiteral("previewArea"));
    auto *previewStack = new QStackedLayout(m_previewArea);
    // The preview area shows its own ring until showPreview adds the real view.
    previewStack->addWidget(new LoadingView(m_previewArea));
    col->addWidget(m_previewArea, 1);

    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("previewActions"));
    bar->setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(bar, QStringLiteral("footer"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 10, 12, 12);
    row->setSpacing(10);
    // Each action button stretches equally and is at least 44 pixels tall.
    auto button = [bar, row](const QString &label, const QString &icon) {
        auto *b = new QPushButton(Icons::icon(icon, AppColors::color(AppColors::accent), 20),
                                  Accessibility::literal(label), bar);
        b->setObjectName(label);
        b->setAccessibleName(label);
        b->setProperty("themeRole", QStringLiteral("outlined"));
        b->setMinimumHeight(44);
        b->setCursor(Qt::PointingHandCursor);
        row->addWidget(b, 1);
        return b;
    };
    m_printButton = button(m_state->printLabel(), QStringLiteral("print"));
    m_pdfButton = button(m_state->pdfLabel(), QStringLiteral("picture_as_pdf"));
    m_imageButton = button(m_state->imageLabel(), QStringLiteral("image"));
    connect(m_printButton, &QPushButton::clicked, this, [this] { m_state->print(); });
    connect(m_pdfButton, &QPushButton::clicked, this, [this] { m_state->downloadPdf(); });
    connect(m_imageButton, &QPushButton::clicked, this, [this] { m_state->downloadImage(); });
    col->addWidget(bar);

    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    // Sets the first enabled state from the state's current busy flag.
    updateButtons();
}

QCoro::Task<> BillPreviewScreen::showPreview()
{
    // Watches for the screen being destroyed during an await; after either build finishes, nothing
    // is touched if it is gone.
    QPointer<BillPreviewScreen> self(this);
    auto *stack = qobject_cast<QStackedLayout *>(m_previewArea->layout());
    if (m_state->usesThermalPreview()) {
        ThermalPreviewData data;
        try {
            data = co_await m_state->buildThermalPreview();
        } catch (...) {
            // The ring stays; the actions still work.
            co_return;
        }
        if (!self)
            co_return;
        m_thermal = new ThermalTextPreview(std::move(data), m_previewArea);
        stack->addWidget(m_thermal);
        stack->setCurrentWidget(m_thermal);
        co_return;
    }
    QByteArray pdf;
    try {
        pdf = co_await m_state->buildPdf();
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    m_pdfBuffer = new QBuffer(this);
    m_pdfBuffer->setData(pdf);
    m_pdfBuffer->open(QIODevice::ReadOnly);
    m_pdfDocument = new QPdfDocument(this);
    m_pdfDocument->load(m_pdfBuffer);
    m_pdfView = new QPdfView(m_previewArea);
    m_pdfView->setObjectName(QStringLiteral("pdfPreview"));
    m_pdfView->setAccessibleName(QStringLiteral("Bill preview"));
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->setDocument(m_pdfDocument);
    // The pages are pictures to a screen reader: the view describes the bill they show.
    const auto describe = [this] {
        if (!m_pdfView || !m_pdfDocument)
            return;
        const ReceiptBill &bill = m_state->bill();
        QStringList parts{QStringLiteral("Bill ") + bill.billNo};
        if (bill.customerName && !bill.customerName->isEmpty())
            parts << *bill.customerName;
        parts << QStringLiteral("Grand Total ") + AppFormatters::currency(bill.grandTotal);
        const int pages = m_pdfDocument->pageCount();
        parts << (pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages));
        m_pdfView->setAccessibleDescription(parts.join(QStringLiteral(", ")));
    };
    describe();
    // The description is rebuilt when the page count changes. The view is the context, so the
    // connection ends with it.
    connect(m_pdfDocument, &QPdfDocument::pageCountChanged, m_pdfView, describe);
    stack->addWidget(m_pdfView);
    stack->setCurrentWidget(m_pdfView);
}

void BillPreviewScreen::updateButtons()
{
    const bool enabled = !m_state->isBusy();
    if (!enabled) {
        // When going busy, the button that holds focus is remembered, because disabling it will
        // pass focus away.
        QWidget *focused = QApplication::focusWidget();
        for (QPushButton *b : {m_printButton, m_pdfButton, m_imageButton}) {
            if (b && b == focused)
                m_focusBeforeBusy = b;
        }
    }
    for (QPushButton *b : {m_printButton, m_pdfButton, m_imageButton}) {
        if (b)
            b->setEnabled(enabled);
    }
    // A disabled button gives its focus away (to the next control, or to no one); after a
    // cancelled print dialog the user is back where the key was pressed.
    if (enabled && m_focusBeforeBusy)
        FocusReturn::restore(std::exchange(m_focusBeforeBusy, nullptr), this);
}
