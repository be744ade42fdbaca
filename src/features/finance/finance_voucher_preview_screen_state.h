#pragma once

#include "core/api/pos_api.h"
#include "core/printing/receipt_printer.h"
#include "core/platform/platform.h"
#include "core/models/finance_voucher_data.h"
#include "core/state/form_save_state.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

// The preview's voucher and actions, apart from its pixels. It reads the saved printer from this
// machine only, builds the voucher PDF once (until an edit) and sends edits and deletes.
// No operation raises: failures come out through failed() with the text the page shows.
class FinanceVoucherPreviewScreenState : public QObject
{
    Q_OBJECT
public:
    FinanceVoucherPreviewScreenState(FinanceVoucherData data, PosApi api, Platform platform,
                                     std::function<void()> onChanged = {}, QObject *parent = nullptr);

    const FinanceVoucherData &data() const { return m_data; }
    bool isBusy() const { return m_running > 0; }
    bool hasPdf() const { return m_pdfBytes.has_value(); }

    // Edit and delete are offered for a voucher with a party, not a due adjustment, and, for a
    // payment, only to a user who may make payments.
    bool canModify() const;
    static bool canModify(const FinanceVoucherData &data);

    // The voucher PDF on the saved paper (A5, footer "Thank You" and the shop block without a
    // saved printer); built once, then reused until an edit. Raises on failure.
    QCoro::Task<QByteArray> buildPdf();

    QCoro::Task<> print();
    QCoro::Task<> sharePdf();
    QCoro::Task<> shareImage();
    // The picture with the subject "<title> <voucher number>".
    QCoro::Task<> share();
    // Sends the edited copy; on success it becomes the voucher shown. True when saved. An edit or a
    // delete whose reply was lost fails with the text that it may have been done, and runs
    // onChanged as a done one does.
    QCoro::Task<bool> update(FinanceVoucherData edited);
    // The same edit, raising its failure instead of telling it through failed().
    QCoro::Task<> storeEdit(FinanceVoucherData edited);
    // Deletes the voucher on the server; true when deleted.
    QCoro::Task<bool> remove();

    // The voucher after the edit sheet: "Cash" drops the bank and its account name; a changed
    // amount, mode or day drops the balances read before it.
    static FinanceVoucherData editedCopy(const FinanceVoucherData &data, const DateTime &date, const QString &mode,
                                         double amount, const QString &narration);
    // "RV-2026-000123.pdf": the voucher number made safe as a file name.
    QString fileName(const QString &extension) const;

signals:
    void busyChanged(bool busy);
    void dataChanged();
    // "Print failed: ...", "Share failed: ", "Edit failed: ", "Delete failed: ", or that an edit or
    // delete may have been done
    void failed(const QString &message);

private:
    QCoro::Task<> printPdf();
    QCoro::Task<> shareImageWith(QString subject);
    void begin();
    void end();
    // Runs onChanged: after an edit or delete that was done or whose outcome is open.
    void tellChanged();

    FinanceVoucherData m_data;
    PosApi m_api;
    Platform m_platform;
    std::function<void()> m_onChanged;
    ReceiptPrinter m_printer;
    std::optional<QByteArray> m_pdfBytes;
    int m_running = 0;
};

// The edit sheet's save: one update at a time, sent through the preview (storeEdit). The sheet
// holds while it runs and stays with what was typed when the server refuses it or its reply is
// lost; saved() once the server took it, when the sheet closes. An update names the voucher, so a
// second press after a lost reply stores the same values again and nothing more.
class VoucherEditSaveState : public FormSaveState
{
    Q_OBJECT
public:
    explicit VoucherEditSaveState(FinanceVoucherPreviewScreenState *preview, QObject *parent = nullptr);
    QCoro::Task<> save(FinanceVoucherData edited);

signals:
    void saved();

private:
    QPointer<FinanceVoucherPreviewScreenState> m_preview;
};
