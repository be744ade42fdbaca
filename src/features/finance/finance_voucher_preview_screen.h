#pragma once

#include "core/api/pos_api.h"
#include "core/api/receipt_printer.h"
#include "core/platform/platform.h"
#include "core/models/finance_voucher_data.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>

class AppBar;
class QAction;
class QPushButton;
class QToolButton;
class QVBoxLayout;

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
    // Sends the edited copy; on success it becomes the voucher shown. True when saved.
    QCoro::Task<bool> update(FinanceVoucherData edited);
    // Deletes the voucher on the server; true when deleted.
    QCoro::Task<bool> remove();

    // The voucher after the edit sheet: "Cash" drops the bank and its account name.
    static FinanceVoucherData editedCopy(const FinanceVoucherData &data, const DateTime &date, const QString &mode,
                                         double amount, const QString &narration);
    // "RV-2026-000123.pdf": the voucher number made safe as a file name.
    QString fileName(const QString &extension) const;

signals:
    void busyChanged(bool busy);
    void dataChanged();
    void failed(const QString &message);   // "Print failed: ...", "Share failed: ", "Edit failed: ", "Delete failed: "

private:
    QCoro::Task<> printPdf();
    QCoro::Task<> shareImageWith(QString subject);
    void begin();
    void end();

    FinanceVoucherData m_data;
    PosApi m_api;
    Platform m_platform;
    std::function<void()> m_onChanged;
    ReceiptPrinter m_printer;
    std::optional<QByteArray> m_pdfBytes;
    int m_running = 0;
};

// The page of one stored money voucher: its details, Print, PDF, Image and WhatsApp shares, an
// on-screen PDF preview and, where allowed, Edit and Delete. Pushed as a page (it has no
// location) by the finance screens; onChanged runs after a successful edit or delete.
class FinanceVoucherPreviewScreen : public QWidget
{
    Q_OBJECT
public:
    FinanceVoucherPreviewScreen(FinanceVoucherData data, PosApi api, Platform platform,
                                std::function<void()> onChanged = {}, QWidget *parent = nullptr);

    FinanceVoucherPreviewScreenState *state() const { return m_state; }
    AppBar *appBar() const { return m_appBar; }
    // The title bar's buttons and menu entries, the bottom bar's buttons in order.
    QToolButton *titlePrintButton() const { return m_titlePrint; }
    QToolButton *titleShareButton() const { return m_titleShare; }
    QAction *menuEditAction() const { return m_menuEdit; }
    QAction *menuDeleteAction() const { return m_menuDelete; }
    QList<QPushButton *> barButtons() const { return m_barButtons; }
    QPushButton *barButton(const QString &label) const;
    QPushButton *previewPdfButton() const { return m_previewPdf; }
    // The detail card's value for a label ("Party", "Mode" ...), empty when the line is not shown;
    // the labels of the lines shown, in order.
    QString detailValue(const QString &label) const;
    QStringList detailLabels() const;

    // The edit sheet, then the update; nothing when the voucher may not be modified.
    QCoro::Task<> edit();
    // The confirmation, then the delete; nothing when the voucher may not be modified.
    QCoro::Task<> confirmDelete();
    // The PDF in a bottom sheet.
    QCoro::Task<> previewPdf();

private:
    void buildDetailCard();
    void buildActionBar();
    void updateBusy();
    void closePage();
    QCoro::Task<std::optional<FinanceVoucherData>> runEditSheet();

    FinanceVoucherPreviewScreenState *m_state;
    AppBar *m_appBar = nullptr;
    QToolButton *m_titlePrint = nullptr;
    QToolButton *m_titlePdf = nullptr;
    QToolButton *m_titleShare = nullptr;
    QAction *m_menuEdit = nullptr;
    QAction *m_menuDelete = nullptr;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_cardHolder = nullptr;
    QWidget *m_actionBar = nullptr;
    QList<QPushButton *> m_barButtons;
    QPushButton *m_previewPdf = nullptr;
    bool m_editing = false;
};
