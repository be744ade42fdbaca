#pragma once

#include "core/state/screen_args.h"
#include "core/api/pos_api.h"
#include "core/printing/printer_config.h"
#include "core/printing/printer_prefs.h"
#include "core/printing/receipt_bill.h"
#include "core/printing/receipt_printer.h"
#include "core/models/sale_models.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "core/theme/tone.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// What the sale detail screen shows of one stored voucher and what it does with it: the load,
// the saved printer, reprinting and sharing. It computes nothing of the books; it only adds up
// stored figures (GST breakdown, tax snapshot, change).
class SaleDetailScreenState : public QObject
{
    Q_OBJECT
public:
    // Told apart by the exact kind text: "SALERETURN" is a sale here.
    enum class Kind { Sale, SaleReturn, Purchase, PurchaseReturn };
    // The application's session as it stands now (its branch headings change when a branch is
    // saved while this screen is open); none when signed out.
    using CurrentSession = std::function<std::optional<Session>()>;

    SaleDetailScreenState(PosApi api, Session session, qint64 saleId, Platform platform, QObject *parent = nullptr);

    const PosApi &api() const { return m_api; }
    const Session &session() const { return m_session; }
    qint64 saleId() const { return m_saleId; }
    const Platform &platform() const { return m_platform; }
    void setCurrentSession(CurrentSession current) { m_currentSession = std::move(current); }
    // What the bill is headed with when it prints, shares or previews: the current session while
    // it is the same company and branch as this screen's, else the session it was opened with.
    Session printSession() const;

    const std::optional<SaleDetail> &detail() const { return m_detail; }
    const std::optional<QString> &error() const { return m_error; }
    bool isLoading() const { return m_loading; }
    bool isPrinting() const { return m_printing; }
    bool isSharing() const { return m_sharing; }
    const std::optional<BluetoothPrinterDevice> &device() const { return m_device; }
    PaperSize paperSize() const { return m_paperSize; }
    PrintMode printMode() const { return m_printMode; }
    const std::optional<SavedPrinter> &savedPrinter() const { return m_savedPrinter; }

    // ---- the voucher's kind and where it leads ----
    static Kind kindOf(const QString &voucherType);
    static QString kindName(Kind kind); // "Sale", "Sale Return", "Purchase", "Purchase Return"
    // The hue of a kind's title and print icon: a return orange, a purchase green, a purchase
    // return red; a sale has none.
    static Tone kindTone(Kind kind);
    static QString billNoLabel(Kind kind); // "Bill No", "Return No", "Purchase No", "Debit Note No"
    // "purchase" for purchases and purchase returns in any letter case, else "sale".
    static QString gstScopeForVoucher(const QString &voucherType);
    // No customer name, or the name "cash" in any letter case.
    static bool isWalkIn(const SaleDetail &detail);

    // "Bill Detail" before the voucher is loaded, then "<kind>: <bill no>".
    QString title() const;
    Kind kind() const;
    // Returns have neither; the locations carry this screen's id, not the record's.
    bool canEditOrReturn() const;
    QString editLocation() const; // "/pos?editSaleId=<id>"
    QString returnLocation() const; // "/pos?voucherType=<return kind>&returnSaleId=<id>"
    QString returnLabel() const; // "Purchase Return" for a purchase, else "Sale Return"
    // The GST report of the voucher's day, searched by its bill number; none before it is loaded.
    std::optional<GstReportRequest> gstReportRequest() const;

    // ---- stored figures as the screen writes them ----
    static QList<GstSummaryRow> gstRows(const SaleDetail &detail);
    static QString gstBucket(const SaleDetail &detail);
    static bool hasGstLines(const SaleDetail &detail);
    // Makes every sum the screen and its reprint show of the stored figures (a line with its GST,
    // the total, the GST rows and heads, the payments, the change), each read to the paisa; throws
    // AmountRangeError when one lies beyond what Money counts, so that the load fails in words
    // before anything is shown.
    static void checkSums(const SaleDetail &detail);
    // What the payments exceed the grand total by, when that is more than half a paisa; else 0.
    static double change(const SaleDetail &detail);
    static QString paymentLabel(const SalePayment &payment); // "Cash" (exactly), else "Online (<bank>)"
    // The line as it was counted: "6 Pcs  ×  33.90   Disc: 5%".
    static QString quantityLine(const SaleDetailItem &item);
    static QString hsnLine(const SaleDetailItem &item); // "" when it has no GST or no HSN
    static QString pct(double rate); // "18%", "2.5%"

    // The links of the customer's phone; none when nothing usable is left of it.
    static std::optional<QUrl> callLink(const QString &phone);
    static std::optional<QUrl> whatsAppLink(const QString &phone);

    // ---- the bill as it was stored, for the printers and the preview ----
    // Each line counted as it was sold (a sub-unit line in its sub-units) at its GST-inclusive rate.
    static QList<CartItem> buildCartItems(const SaleDetail &detail);
    ReceiptBill receiptBill() const;
    BillOnPaper previewArgs() const;

    // ---- operations ----
    // Loads the voucher; the newest load's answer wins. Raises nothing.
    QCoro::Task<> loadDetail();
    // The saved printer (server copy first) and its paired device. Raises nothing.
    QCoro::Task<> loadSavedPrinter();
    // Reprints the voucher once on the saved printer. A second call while one runs does nothing.
    // Reports through printed() or printFailed().
    QCoro::Task<> print();
    // Shares the bill as "pdf" (A5) or anything else as the PNG picture. Reports failures through
    // shareFailed(); a share dismissed by the user reports nothing.
    QCoro::Task<> share(QString fileKind);

signals:
    void detailChanged(); // the voucher, the error or the loading flag
    void printingChanged(bool printing);
    void sharingChanged(bool sharing);
    void printerChanged();
    void printed();
    void printFailed(const QString &message); // "Print failed: <text>"
    void shareFailed(const QString &message); // "Share failed: <text>"

private:
    void setPrinting(bool printing);
    void setSharing(bool sharing);
    void takeSavedPrinter(const SavedPrinter &printer);

    PosApi m_api;
    Session m_session;
    CurrentSession m_currentSession;
    qint64 m_saleId;
    Platform m_platform;
    ReceiptPrinter m_printer;
    std::optional<SaleDetail> m_detail;
    // A return: the bill it returns, read with it when the voucher names one.
    QString m_againstBillNo;
    std::optional<DateTime> m_againstBillDate;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_printing = false;
    bool m_sharing = false;
    std::optional<BluetoothPrinterDevice> m_device;
    PaperSize m_paperSize = PaperSize::mm80;
    PrintMode m_printMode = PrintMode::bluetooth;
    std::optional<SavedPrinter> m_savedPrinter;
    int m_loadCount = 0;
};
