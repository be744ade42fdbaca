#include "features/bill_preview/bill_preview_screen.h"

#include "core/base/app_error.h"
#include "core/api/pdf_receipt_builder.h"
#include "core/api/saved_printer_print.h"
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

// ---- state ----

BillPreviewScreenState::BillPreviewScreenState(BillPreviewArgs args, Platform platform, QObject *parent)
    : QObject(parent), m_args(std::move(args)), m_platform(std::move(platform)),
      m_printer(m_platform.bluetoothPrinter, m_platform.pdfPrint, m_platform.share)
{
}

BillPreviewScreenState::Kind BillPreviewScreenState::kind() const
{
    switch (m_args.bill.kind) {
    case BillKind::purchase:
        return Kind::Purchase;
    case BillKind::purchaseReturn:
        return Kind::PurchaseReturn;
    case BillKind::saleReturn:
        return Kind::SaleReturn;
    case BillKind::sale:
        break;
    }
    return Kind::Sale;
}

QString BillPreviewScreenState::documentTag() const
{
    // The tag is the kind's heading on paper.
    return m_args.bill.kindHeading();
}

QString BillPreviewScreenState::titlePrefix() const
{
    switch (kind()) {
    case Kind::Purchase:
        return QStringLiteral("Purchase: ");
    case Kind::PurchaseReturn:
        return QStringLiteral("Purchase Return: ");
    case Kind::SaleReturn:
        return QStringLiteral("Sale Return: ");
    case Kind::Sale:
        break;
    }
    return QStringLiteral("Bill: ");
}

QColor BillPreviewScreenState::kindColor() const
{
    switch (kind()) {
    case Kind::Purchase:
        return AppColors::color(AppColors::success);
    case Kind::PurchaseReturn:
        return AppColors::color(AppColors::danger);
    case Kind::SaleReturn:
        return AppColors::color(AppColors::highlight);
    case Kind::Sale:
        break;
    }
    return AppColors::color(AppColors::ink);
}

QString BillPreviewScreenState::printLabel() const
{
    switch (kind()) {
    case Kind::Purchase:
        return QStringLiteral("Print Purchase");
    case Kind::PurchaseReturn:
        return QStringLiteral("Print Purchase Return");
    case Kind::SaleReturn:
        return QStringLiteral("Print Return");
    case Kind::Sale:
        break;
    }
    return QStringLiteral("Print");
}

QString BillPreviewScreenState::pdfLabel() const
{
    return m_args.bill.isReturn() ? QStringLiteral("Return PDF") : QStringLiteral("PDF");
}

QString BillPreviewScreenState::imageLabel() const
{
    return m_args.bill.isReturn() ? QStringLiteral("Return Image") : QStringLiteral("Image");
}

PaperSize BillPreviewScreenState::previewPaper() const
{
    if (m_args.paperSize)
        return *m_args.paperSize;
    return m_savedPrinter ? m_savedPrinter->paperSize : PaperSize::a5;
}

bool BillPreviewScreenState::shouldUseThermalPreview(const std::optional<SavedPrinter> &printer, PaperSize paper)
{
    return (printer && printer->mode == PrintMode::bluetooth) || isRollPaper(paper);
}

ReceiptBill BillPreviewScreenState::receiptBill(const std::optional<SavedPrinter> &printer) const
{
    return withSavedPrinterOptions(m_args.bill, printer);
}

QCoro::Task<std::optional<SavedPrinter>> BillPreviewScreenState::readPrinter()
{
    // This machine's copy only: the preview never asks the server.
    co_return co_await PrinterPrefs::load();
}

QCoro::Task<> BillPreviewScreenState::loadPrinterPrefs()
{
    QPointer<BillPreviewScreenState> self(this);
    std::optional<SavedPrinter> printer;
    try {
        printer = co_await readPrinter();
    } catch (...) {
        // An unreadable copy counts as no saved printer.
    }
    if (!self)
        co_return;
    m_savedPrinter = printer;
    emit printerLoaded();
}

QCoro::Task<ThermalPreviewData> BillPreviewScreenState::buildThermalPreview() const
{
    QPointer<const BillPreviewScreenState> self(this);
    const std::optional<SavedPrinter> printer = co_await readPrinter();
    if (!self)
        throw AppError(QStringLiteral("The preview was closed."));
    const PaperSize paper = m_args.paperSize ? *m_args.paperSize : printer ? printer->paperSize : PaperSize::mm80;
    const PrinterConfig config{paper};
    const ThermalBytes bytes = ReceiptBuilder(config, receiptBill(printer)).build();
    const int columns = config.thermalLineWidth();
    co_return ThermalPreviewData{thermalpreview::escPosBytesToPreviewLines(bytes, columns), paper, columns};
}

QCoro::Task<QByteArray> BillPreviewScreenState::buildPdf()
{
    QPointer<BillPreviewScreenState> self(this);
    const std::optional<SavedPrinter> printer = co_await readPrinter();
    if (!self)
        throw AppError(QStringLiteral("The preview was closed."));
    // Returned through copies: the task's promise may move from what co_return names.
    if (m_pdfBytes) {
        const QByteArray cached = *m_pdfBytes;
        co_return cached;
    }
    const PaperSize paper = m_args.paperSize ? *m_args.paperSize : printer ? printer->paperSize : PaperSize::a5;
    QByteArray bytes;
    if (shouldUseThermalPreview(printer, paper)) {
        const ThermalPreviewData data = co_await buildThermalPreview();
        bytes = thermalpreview::buildThermalPreviewPdf(data);
    } else {
        const PdfReceiptBuilder builder(receiptBill(printer), paper);
        bytes = co_await builder.build();
    }
    if (!self)
        throw AppError(QStringLiteral("The preview was closed."));
    if (!m_pdfBytes)
        m_pdfBytes = bytes;
    const QByteArray kept = *m_pdfBytes;
    co_return kept;
}

void BillPreviewScreenState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

QCoro::Task<> BillPreviewScreenState::print()
{
    if (m_busy)
        co_return;
    QPointer<BillPreviewScreenState> self(this);
    setBusy(true);
    std::exception_ptr failure;
    try {
        const std::optional<SavedPrinter> printer = co_await readPrinter();
        if (!self)
            co_return;
        const ReceiptBill bill = receiptBill(printer);
        const ReceiptPrinter dispatcher = m_printer;
        const PaperSize paper = printer ? printer->paperSize : PaperSize::a5;
        SavedPrinterJob job;
        job.thermal = [bill, paper](const SavedPrinter &) { return ReceiptBuilder(PrinterConfig{paper}, bill).build(); };
        job.pdf = [dispatcher, bill, paper] { return dispatcher.printPdf(bill, paper); };
        co_await printToSavedPrinter(printer, m_platform.bluetoothPrinter, std::move(job));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    setBusy(false);
    if (failure)
        emit printFailed(QStringLiteral("Print failed: ") + errorText(failure));
}

QCoro::Task<> BillPreviewScreenState::downloadPdf()
{
    if (m_busy)
        co_return;
    QPointer<BillPreviewScreenState> self(this);
    setBusy(true);
    try {
        const std::optional<SavedPrinter> printer = co_await readPrinter();
        if (self) {
            const ReceiptPrinter dispatcher = m_printer;
            const ReceiptBill bill = receiptBill(printer);
            PaperSize paper = PaperSize::a5;
            if (printer)
                paper = printer->paperSize;
            co_await dispatcher.sharePdf(bill, paper);
        }
    } catch (...) {
        // The share ends quietly; the busy state ends below.
    }
    if (self)
        setBusy(false);
}

QCoro::Task<> BillPreviewScreenState::downloadImage()
{
    if (m_busy)
        co_return;
    QPointer<BillPreviewScreenState> self(this);
    setBusy(true);
    try {
        const QByteArray pdf = co_await buildPdf();
        if (self) {
            auto share = m_platform.share;
            if (!share)
                throw AppError(QStringLiteral("No share service is available."));
            const QByteArray png = pdfFirstPageToPng(pdf, m_platform.pdfPrint.get());
            const QString name = QStringLiteral("Bill-") + m_args.bill.billNo + QStringLiteral(".png");
            const QString subject =
                QStringLiteral("Bill ") + m_args.bill.billNo + QStringLiteral(" — ") + m_args.bill.session.companyName;
            const SharedFile file{png, QStringLiteral("image/png"), name};
            co_await share->share(file, subject);
        }
    } catch (...) {
        // As the PDF action: nothing is shown.
    }
    if (self)
        setBusy(false);
}

// ---- screen ----

BillPreviewScreen::BillPreviewScreen(BillPreviewArgs args, Platform platform, QWidget *parent)
    : QWidget(parent), m_state(new BillPreviewScreenState(std::move(args), std::move(platform), this))
{
    setObjectName(QStringLiteral("billPreviewScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("canvas"));
    m_stack = new QStackedLayout(this);
    m_loading = new LoadingView(this);
    m_stack->addWidget(m_loading);

    connect(m_state, &BillPreviewScreenState::printerLoaded, this, [this] {
        buildPage();
        showPreview();
    });
    connect(m_state, &BillPreviewScreenState::busyChanged, this, &BillPreviewScreen::updateButtons);
    connect(m_state, &BillPreviewScreenState::printFailed, this,
            [this](const QString &message) { SnackBar::show(this, message, SnackBar::Error); });
    m_state->loadPrinterPrefs();
}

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
    if (auto *title = m_appBar->findChild<QLabel *>(QStringLiteral("appBarTitle"))) {
        title->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(m_state->kindColor().name()));
    }
    col->addWidget(m_appBar);

    m_previewArea = new QWidget(page);
    m_previewArea->setObjectName(QStringLiteral("previewArea"));
    auto *previewStack = new QStackedLayout(m_previewArea);
    previewStack->addWidget(new LoadingView(m_previewArea));
    col->addWidget(m_previewArea, 1);

    auto *bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("previewActions"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#previewActions { background: %1; border-top: 1px solid %2; }").arg(AppColors::css(AppColors::surface), AppColors::css(AppColors::border)));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 10, 12, 12);
    row->setSpacing(10);
    auto button = [bar, row](const QString &label, const QString &icon) {
        auto *b = new QPushButton(Icons::icon(icon, AppColors::color(AppColors::accent), 20), Accessibility::literal(label), bar);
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
    updateButtons();
}

QCoro::Task<> BillPreviewScreen::showPreview()
{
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
    connect(m_pdfDocument, &QPdfDocument::pageCountChanged, m_pdfView, describe);
    stack->addWidget(m_pdfView);
    stack->setCurrentWidget(m_pdfView);
}

void BillPreviewScreen::updateButtons()
{
    const bool enabled = !m_state->isBusy();
    if (!enabled) {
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
