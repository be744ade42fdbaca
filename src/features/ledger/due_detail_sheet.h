#pragma once

#include "core/api/pos_api.h"
#include "features/ledger/ledger_load_states.h"
#include "core/models/due_models.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "shared/reports/report_list_view.h"
#include "shared/reports/report_state_stack.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>
#include <optional>

class ErrorView;
class QLabel;
class QToolButton;

namespace dues {
class MetricCard;
class VoucherRowDelegate;
} // namespace dues

using DueVoucherListModel = ReportListModel<DueVoucherItem>;

// The content of the bottom sheet the dues screen opens for one party: the vouchers behind its
// due for the screen's period (one page of at most 200), its contact header, four figures and
// "Full Statement", which opens the party's statement as a page while the sheet waits hidden.
class DueDetailSheet : public QWidget
{
    Q_OBJECT
public:
    DueDetailSheet(PosApi api, Session session, Platform platform, QString type, qint64 partyId, QDateTime from,
                   QDateTime to, QWidget *parent = nullptr);

    // Runs on opening and from "Retry".
    QCoro::Task<> load();
    // The party statement for the sheet's period, as a page over the screen.
    void openStatement();

    const std::optional<DueVoucherResponse> &response() const { return m_state->response(); }
    bool isLoading() const { return m_state->isLoading(); }
    std::optional<QString> error() const { return m_state->error(); }
    DueVouchersState *state() const { return m_state; }
    // "loading", "error" or "content".
    QString bodyView() const;
    ErrorView *errorView() const { return m_body->errorView(); }
    dues::MetricCard *metricCard(const QString &title) const;
    ReportListView *vouchers() const { return m_list; }
    DueVoucherListModel *model() const { return m_rows; }
    // "200 of 350 rows loaded", or empty when the reply has no more rows.
    QString loadedLine() const;
    QToolButton *statementButton() const { return m_statement; }
    QToolButton *closeButton() const { return m_close; }

    // The kind of a voucher row: its colour and icon.
    static QColor kindColor(const DueVoucherItem &item);
    static QString kindIcon(const DueVoucherItem &item);
    static QString accessibleText(const DueVoucherItem &item);

    // As tall as the sheet lets it be: the header and figures scroll away with the cards.
    QSize sizeHint() const override { return {640, 4000}; }
    QSize minimumSizeHint() const override { return {300, 240}; }

signals:
    void closeRequested();

private:
    void refresh();

    DueVouchersState *m_state;
    Session m_session;
    Platform m_platform;
    QString m_type;
    qint64 m_partyId;
    QDateTime m_from;
    QDateTime m_to;

    // The loading view, the error view with "Retry", and the sheet's content.
    ReportStateStack *m_body = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_details = nullptr;
    QLabel *m_address = nullptr;
    QLabel *m_period = nullptr;
    QToolButton *m_statement = nullptr;
    QToolButton *m_close = nullptr;
    QList<dues::MetricCard *> m_metrics;
    DueVoucherListModel *m_rows = nullptr;
    ReportListView *m_list = nullptr;
    dues::VoucherRowDelegate *m_delegate = nullptr;
    QLabel *m_loaded = nullptr;
};
