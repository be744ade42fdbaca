#pragma once

#include "core/api/pos_api.h"
#include "core/printing/receipt_printer.h"
#include "core/platform/platform.h"
#include "core/models/finance_voucher_data.h"
#include "features/finance/finance_voucher_preview_screen_state.h"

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

// The page of one stored money voucher: its details, Print, PDF, Image and WhatsApp shares, an
// on-screen PDF preview and, where allowed, Edit and Delete. Pushed as a page (it has no
// location) by the finance screens; onChanged runs after an edit or delete that was done or whose
// outcome is open (no reply came).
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

    // The edit sheet and its update; nothing when the voucher may not be modified.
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
    // The edit sheet, which sends its update itself and closes once it is stored.
    QCoro::Task<> runEditSheet();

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
