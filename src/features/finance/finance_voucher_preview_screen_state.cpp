/*
 * The state behind one voucher's preview page: who may edit it, the copy an edit produces, a
 * cached PDF, and the print, share, edit and delete actions. Each action is a coroutine that keeps
 * a QPointer to itself, raises the busy count through begin and end, and catches any failure into
 * an exception_ptr. After resuming, it reports the failure through failed() only if the object
 * still exists. The PDF is built once by buildPdf and kept in m_pdfBytes; storeEdit clears it so
 * the next print or share renders the new values. Edits and deletes run tellChanged so the opener
 * reloads, and VoucherEditSaveState sends its update through storeEdit to see the raw failure.
 */
#include "features/finance/finance_voucher_preview_screen_state.h"

#include "core/base/app_error.h"
#include "core/base/money.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/saved_printer_print.h"
#include "core/api/unanswered_save.h"
#include "core/reports/report_text.h"
#include "core/services/role_permissions.h"
#include "features/finance/finance_voucher_pdf_builder.h"
#include "features/finance/finance_voucher_thermal_builder.h"

#include <QPointer>

namespace {

const QString kNoPrinterFooter = QStringLiteral("Thank You");

// Example: a saved A4 or A5 size gives mm80, while a saved mm58 or mm112 stays as it is.
PaperSize thermalPaper(PaperSize saved)
{
    // A thermal printer prints on its roll: the page sizes stand for the common 80 mm roll.
    return saved == PaperSize::mm58 || saved == PaperSize::mm112 ? saved : PaperSize::mm80;
}

// Turns a missing service into an AppError that names it, such as "No share service is
// available.". The callers' catch blocks then show it as "Share failed: No share service is
// available.".
template<class T>
T &required(const std::shared_ptr<T> &service, const char *what)
{
    if (!service)
        throw AppError(QStringLiteral("No %1 is available.").arg(QLatin1String(what)));
    return *service;
}

} // namespace

// ---- state ----

FinanceVoucherPreviewScreenState::FinanceVoucherPreviewScreenState(FinanceVoucherData data, PosApi api,
                                                                   Platform platform, std::function<void()> onChanged,
                                                                   QObject *parent)
    : QObject(parent),
      m_data(std::move(data)),
      m_api(std::move(api)),
      m_platform(std::move(platform)),
      m_onChanged(std::move(onChanged)),
      m_printer(m_platform.bluetoothPrinter, m_platform.pdfPrint, m_platform.share)
{}

// Three cases refuse outright: no party id, a blank party type, or a mode containing "adjust" in
// any case, such as "Due Adjustment". Receipts and other kinds that pass these checks need no
// role.
bool FinanceVoucherPreviewScreenState::canModify(const FinanceVoucherData &d)
{
    if (!d.partyId || d.partyType.trimmed().isEmpty() || d.mode.toLower().contains(u"adjust"))
        return false;
    // A payment may be changed only by those who may make one (the payment entry's guard);
    // the server still checks every write.
    if (d.kind == u"payment")
        return RolePermissions::fromSession(d.session).hasAnyAdminFlag();
    return true;
}

// Checks the current m_data, so after a stored edit the answer follows the new values.
bool FinanceVoucherPreviewScreenState::canModify() const
{
    return canModify(m_data);
}

FinanceVoucherData FinanceVoucherPreviewScreenState::editedCopy(const FinanceVoucherData &data, const DateTime &date,
                                                                const QString &mode, double amount,
                                                                const QString &narration)
{
    FinanceVoucherData copy = data;
    // The balances were read around the voucher as it stood; another amount, account or day moves
    // them, and only the server can say where to, so the copy shows none. The sheet offers only
    // "Cash" and "Online", so a UPI or bank voucher comes back "Online" through the same account:
    // only a move between cash and an account counts.
    const auto isCash = [](const QString &m) { return m.compare(u"cash", Qt::CaseInsensitive) == 0; };
    // Amounts are compared as Money rather than as raw doubles. Example: 500 edited to 500 in
    // "Online" from "UPI" keeps the balances; 500 from "Cash" to "Online", or a different day,
    // drops all three.
    if (Money::fromRupees(amount) != Money::fromRupees(data.amount) || isCash(mode) != isCash(data.mode)
        || date.date() != data.date.date()) {
        copy.balanceBefore.reset();
        copy.balanceAfter.reset();
        copy.outstandingAfter.reset();
    }
    copy.date = date;
    copy.mode = mode;
    copy.amount = amount;
    // Only the exact "Cash" the sheet offers clears the bank and account name; any other mode
    // keeps the voucher's own.
    if (mode == u"Cash") {
        copy.bankId.reset();
        copy.accountName.clear();
    }
    copy.narration = narration.trimmed();
    return copy;
}

QString FinanceVoucherPreviewScreenState::fileName(const QString &extension) const
{
    return ReportText::safeFileName(m_data.voucherNo, true) + extension;
}

// begin and end nest: busyChanged fires only on the step from 0 to 1 and from 1 back to 0. An
// extra end at zero changes nothing.
void FinanceVoucherPreviewScreenState::begin()
{
    if (m_running++ == 0)
        emit busyChanged(true);
}

void FinanceVoucherPreviewScreenState::end()
{
    if (m_running > 0 && --m_running == 0)
        emit busyChanged(false);
}

// The printer preferences are loaded before the cache is checked, so even a cached call awaits
// PrinterPrefs::load. After every await the object may have been destroyed, which raises instead
// of touching members.
QCoro::Task<QByteArray> FinanceVoucherPreviewScreenState::buildPdf()
{
    QPointer<FinanceVoucherPreviewScreenState> self(this);
    const std::optional<SavedPrinter> printer = co_await PrinterPrefs::load();
    if (!self)
        throw AppError(QStringLiteral("The voucher was closed."));
    // Returned through copies: the task's promise may move from what co_return names.
    if (m_pdfBytes) {
        const QByteArray cached = *m_pdfBytes;
        co_return cached;
    }
    const FinanceVoucherPdfBuilder builder(m_data, printer ? printer->paperSize : PaperSize::a5,
                                           printer ? printer->footerText : kNoPrinterFooter,
                                           printer ? printer->showShopDetails : true);
    const QByteArray bytes = co_await builder.build();
    if (!self)
        throw AppError(QStringLiteral("The voucher was closed."));
    // If another call filled the cache while this build was suspended, the first result is kept,
    // so every caller gets the same bytes.
    if (!m_pdfBytes)
        m_pdfBytes = bytes;
    const QByteArray kept = *m_pdfBytes;
    co_return kept;
}

QCoro::Task<> FinanceVoucherPreviewScreenState::printPdf()
{
    // The service pointer and job name are copied before the await, so the print call afterwards
    // does not read this object's members.
    auto service = m_platform.pdfPrint;
    const QString job = m_data.voucherNo;
    const QByteArray pdf = co_await buildPdf();
    PdfPrintService &print = required(service, "print service");
    co_await print.printPdf(pdf, job);
}

QCoro::Task<> FinanceVoucherPreviewScreenState::print()
{
    // A press while any action runs, including an edit or delete, is ignored rather than queued.
    if (isBusy())
        co_return;
    QPointer<FinanceVoucherPreviewScreenState> self(this);
    begin();
    std::exception_ptr failure;
    try {
        const std::optional<SavedPrinter> printer = co_await PrinterPrefs::load();
        if (!self)
            co_return;
        // The thermal builder gets its own copy of the data, so it never reads this object. The
        // PDF fallback checks its guard and, when the page has closed, returns true without
        // printing.
        const FinanceVoucherData data = m_data;
        QPointer<FinanceVoucherPreviewScreenState> guard = self;
        SavedPrinterJob job;
        job.thermal = [data](const SavedPrinter &saved) {
            const PrinterConfig config{thermalPaper(saved.paperSize)};
            return FinanceVoucherThermalBuilder(data, config, saved.footerText, saved.showShopDetails).build();
        };
        // A printer that is not paired here is no failure: the voucher goes to the dialog.
        job.pdf = [guard]() -> QCoro::Task<bool> {
            if (guard)
                co_await guard->printPdf();
            co_return true;
        };
        co_await printToSavedPrinter(printer, m_platform.bluetoothPrinter, std::move(job));
    } catch (...) {
        failure = std::current_exception();
    }
    // Once the object is gone, neither end nor failed() runs, because both would touch freed
    // members.
    if (!self)
        co_return;
    end();
    if (failure)
        emit failed(QStringLiteral("Print failed: ") + errorText(failure));
}

QCoro::Task<> FinanceVoucherPreviewScreenState::sharePdf()
{
    if (isBusy())
        co_return;
    QPointer<FinanceVoucherPreviewScreenState> self(this);
    begin();
    std::exception_ptr failure;
    try {
        auto share = m_platform.share;
        const QString name = fileName(QStringLiteral(".pdf"));
        const QByteArray pdf = co_await buildPdf();
        ShareService &target = required(share, "share service");
        SharedFile file{pdf, QStringLiteral("application/pdf"), name};
        co_await target.share(std::move(file));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    end();
    if (failure)
        emit failed(QStringLiteral("Share failed: ") + errorText(failure));
}

QCoro::Task<> FinanceVoucherPreviewScreenState::shareImageWith(QString subject)
{
    if (isBusy())
        co_return;
    QPointer<FinanceVoucherPreviewScreenState> self(this);
    begin();
    std::exception_ptr failure;
    try {
        auto share = m_platform.share;
        auto service = m_platform.pdfPrint;
        const QString name = fileName(QStringLiteral(".png"));
        const QByteArray pdf = co_await buildPdf();
        // Only the PDF's first page becomes the PNG; the print service is passed as a raw pointer,
        // which may be null.
        const QByteArray png = pdfFirstPageToPng(pdf, service.get());
        ShareService &target = required(share, "share service");
        SharedFile file{png, QStringLiteral("image/png"), name};
        co_await target.share(std::move(file), subject);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    end();
    if (failure)
        emit failed(QStringLiteral("Share failed: ") + errorText(failure));
}

QCoro::Task<> FinanceVoucherPreviewScreenState::shareImage()
{
    co_await shareImageWith(QString());
}

QCoro::Task<> FinanceVoucherPreviewScreenState::share()
{
    // Example: title "Receipt" and voucher number "RV-7" give the subject "Receipt RV-7".
    const QString subject = m_data.title + u' ' + m_data.voucherNo;
    co_await shareImageWith(subject);
}

QCoro::Task<bool> FinanceVoucherPreviewScreenState::update(FinanceVoucherData edited)
{
    // This repeats storeEdit's check, so a refused edit returns false quietly instead of raising.
    if (!canModify() || !edited.partyId)
        co_return false;
    QPointer<FinanceVoucherPreviewScreenState> self(this);
    std::exception_ptr failure;
    try {
        co_await storeEdit(std::move(edited));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (!failure)
        co_return true;
    // A lost reply gets the text saying the voucher may have been saved; any other failure is
    // prefixed "Edit failed: ".
    if (isUnanswered(failure))
        emit failed(unansweredSaveText(QStringLiteral("voucher"), QStringLiteral("the payment report")));
    else
        emit failed(QStringLiteral("Edit failed: ") + errorText(failure));
    co_return false;
}

QCoro::Task<> FinanceVoucherPreviewScreenState::storeEdit(FinanceVoucherData edited)
{
    if (!canModify() || !edited.partyId)
        throw AppError(QStringLiteral("This voucher cannot be edited."));
    QPointer<FinanceVoucherPreviewScreenState> self(this);
    begin();
    std::exception_ptr failure;
    try {
        const PosApi api = m_api;
        const QString kind = edited.kind;
        // A cash voucher is sent with no bank even if the copy still holds one.
        const std::optional<qint64> bankId = edited.mode == u"Cash" ? std::nullopt : edited.bankId;
        co_await api.updatePayment(edited.id, edited.session, *edited.partyId, edited.partyType, kind, edited.mode,
                                   bankId, edited.amount, edited.date, edited.narration);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page was destroyed, the failure is still rethrown so the edit sheet can show it, but
    // no signal is emitted.
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    end();
    if (failure) {
        // An edit that may be stored: the preview keeps the voucher as it knows it, and the list
        // behind it reads the books again as after an edit.
        if (isUnanswered(failure))
            tellChanged();
        std::rethrow_exception(failure);
    }
    // m_data and the cache change before tellChanged, because the opener's reload may destroy this
    // object.
    m_data = std::move(edited);
    m_pdfBytes.reset();
    emit dataChanged();
    tellChanged();
}

QCoro::Task<bool> FinanceVoucherPreviewScreenState::remove()
{
    if (!canModify())
        co_return false;
    QPointer<FinanceVoucherPreviewScreenState> self(this);
    begin();
    std::exception_ptr failure;
    try {
        const PosApi api = m_api;
        const FinanceVoucherData data = m_data;
        co_await api.deletePayment(data.id, data.session);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    end();
    // A lost reply is tested first, because the voucher may already be deleted; the page stays
    // open and the opener still reloads.
    if (isUnanswered(failure)) {
        // The voucher may be gone: the preview stays to say so, and the list behind it reads the
        // books again as after a delete.
        emit failed(unansweredDeleteText(QStringLiteral("voucher"), QStringLiteral("the payment report")));
        tellChanged();
        co_return false;
    }
    if (failure) {
        emit failed(QStringLiteral("Delete failed: ") + errorText(failure));
        co_return false;
    }
    // Success only tells the opener; closing the page is left to the caller that reads the true
    // result.
    tellChanged();
    co_return true;
}

void FinanceVoucherPreviewScreenState::tellChanged()
{
    // A copy: the opener's reload may end this page, and the callback with it.
    if (m_onChanged) {
        const auto changed = m_onChanged;
        changed();
    }
}

// The preview is held through a QPointer, so a sheet that outlives it fails with "The voucher is
// closed." instead of using a freed object.
VoucherEditSaveState::VoucherEditSaveState(FinanceVoucherPreviewScreenState *preview, QObject *parent)
    : FormSaveState(parent),
      m_preview(preview)
{}

QCoro::Task<> VoucherEditSaveState::save(FinanceVoucherData edited)
{
    // The lambda owns the preview pointer and the edited values, so it does not depend on this
    // call's frame. saved() is emitted only when run returns true.
    auto send = [preview = m_preview, edited = std::move(edited)]() -> QCoro::Task<> {
        if (!preview)
            throw AppError(QStringLiteral("The voucher is closed."));
        co_await preview->storeEdit(edited);
    };
    if (co_await run(std::move(send),
                     unansweredSaveText(QStringLiteral("voucher"), QStringLiteral("the payment report"))))
        emit saved();
}
