#pragma once

#include "nav/route_args.h"
#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/models/settings_models.h"
#include "core/platform/platform.h"
#include "features/sale_detail/sale_detail_screen_state.h"
#include "shared/reports/report_state_stack.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AppBar;
class ErrorView;
class ProgressRing;
class QAction;
class QMenu;
class QScrollArea;
class QToolButton;
class SaleDetailBody;

// One stored voucher (sale, sale return, purchase or purchase return) as the server keeps it,
// with its reprint, share, preview, edit, return and GST report actions. Its data lives in state().
class SaleDetailScreen : public QWidget
{
    Q_OBJECT
public:
    using BranchSettingsSaved = std::function<void(const BranchSettings &)>;

    SaleDetailScreen(PosApi api, Session session, qint64 saleId, BranchSettingsSaved onBranchSettingsSaved,
                     OpenGstReport onOpenGst, Platform platform, QWidget *parent = nullptr);
    ~SaleDetailScreen() override;

    SaleDetailScreenState *state() const { return m_state; }

    // ---- the actions ----
    void openGstReport();
    void openEdit();
    void openReturn();
    QCoro::Task<> openBillPreview();
    // Asks for the file kind in the "Share Bill" sheet, then shares; dismissing it shares nothing.
    QCoro::Task<> share();
    // The POS settings hub as a page; the saved printer is read again once it is closed.
    QCoro::Task<> openFullPrinterSettings();

    // ---- what the screen shows (for tests) ----
    AppBar *appBar() const { return m_appBar; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *returnButton() const { return m_return; }
    QToolButton *gstReportButton() const { return m_gstReport; }
    QToolButton *previewButton() const { return m_preview; }
    ProgressRing *printRing() const { return m_printRing; }
    QToolButton *moreButton() const { return m_more; }
    QAction *previewAction() const { return m_previewAction; }
    QAction *printAction() const { return m_printAction; }
    QAction *shareAction() const { return m_shareAction; }
    QAction *printerSettingsAction() const { return m_printerSettingsAction; }
    ErrorView *errorView() const { return m_states->errorView(); }
    SaleDetailBody *body() const { return m_body; }

signals:
    // A page was laid over this screen (the preview, the settings hub); tests wait on it.
    void pageOpened(QWidget *page);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    void refresh();
    void refreshPrinting();
    void refreshSharing();
    void pushLocation(const QString &location);
    QCoro::Task<> pushAndWait(QWidget *page);

    SaleDetailScreenState *m_state;
    BranchSettingsSaved m_onBranchSettingsSaved;
    OpenGstReport m_onOpenGst;

    AppBar *m_appBar = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_return = nullptr;
    QToolButton *m_gstReport = nullptr;
    QToolButton *m_preview = nullptr;
    ProgressRing *m_printRing = nullptr;
    QToolButton *m_more = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_previewAction = nullptr;
    QAction *m_printAction = nullptr;
    QAction *m_shareAction = nullptr;
    QAction *m_printerSettingsAction = nullptr;
    // The loading view, the error view with "Retry", and the voucher's scrolling page.
    ReportStateStack *m_states = nullptr;
    QScrollArea *m_scroll = nullptr;
    SaleDetailBody *m_body = nullptr;
    // The voucher was read again since the cards were made.
    bool m_bodyStale = false;
    // The books changed while this screen was out of view: it reads the voucher when shown.
    bool m_booksStale = false;
};
