#pragma once

#include "nav/route_args.h"
#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "core/reports/paged_report.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QString>
#include <QWidget>
#include <optional>

class AppBar;
class ErrorView;
class QLabel;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

// The loading view of the finance screens: a 48-pixel ring turning over a pale orange track and
// a bold grey caption under it. The ring moves only while the view is shown.
class FinanceBrandLoader : public QWidget
{
    Q_OBJECT
public:
    explicit FinanceBrandLoader(const QString &caption, QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    QSize sizeHint() const override { return {220, 120}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QString m_caption;
    QTimer *m_timer;
    qint64 m_startMs = 0;
    qreal m_angle = 0;
};

// The white card with rounded corners (radius 24) and a soft shadow that frames the sections of
// the finance hub and the payment report's body; the content sits inside the padding.
QFrame *financeCard(QWidget *content, const QMargins &padding = QMargins(16, 16, 16, 16), QWidget *parent = nullptr);

// One warning of the hub.
struct FinanceAlert
{
    QString icon;
    QString title;
    QString message;
    QColor color;
};

// The hub's figures of the day, apart from its pixels. Each load asks for today's payment report
// (and, with the "accounting" permission, the accounting overview) and applies both together;
// only the newest load's outcome is applied.
class FinanceHomeState : public QObject
{
    Q_OBJECT
public:
    FinanceHomeState(PosApi api, Session session, QObject *parent = nullptr);

    const PosApi &api() const { return m_api; }
    const Session &session() const { return m_session; }
    bool isLoading() const { return m_day->isLoading() || m_day->isRefreshing(); }
    const std::optional<QString> &error() const { return m_day->error(); }
    const std::optional<PaymentReportResponse> &report() const { return m_report; }
    const std::optional<AccountingOverviewResponse> &overview() const { return m_overview; }

    bool showAdvancedActions() const;
    double todayIn() const;
    double todayOut() const;
    double netFlow() const { return todayIn() - todayOut(); }
    double cashClosing() const;
    double bankClosing() const;
    QList<FinanceAlert> alerts() const;
    // The first six vouchers of the day, in the server's order.
    QList<PaymentReportItem> recent() const;

    // today: the day asked for (the clock's, unless a test gives one).
    QCoro::Task<> load(QDate today = QDate::currentDate());

signals:
    void changed();

private:
    PosApi m_api;
    Session m_session;
    // Today's movements and (for those who see it) today's overview, asked and applied together.
    struct Day
    {
        PaymentReportResponse report;
        std::optional<AccountingOverviewResponse> overview;
    };
    PagedReport<QDate, Day, PaymentReportItem> *m_day;
    std::optional<PaymentReportResponse> m_report;
    std::optional<AccountingOverviewResponse> m_overview;
};

// The finance hub on "/finance": the day's money at a glance, warnings, the places of every
// finance screen and the latest vouchers.
class FinanceHomeScreen : public QWidget
{
    Q_OBJECT
public:
    FinanceHomeScreen(PosApi api, Session session, FinanceHomeCallbacks callbacks, Platform platform,
                      QWidget *parent = nullptr);

    FinanceHomeState *state() const { return m_state; }
    QToolButton *refreshButton() const { return m_refresh; }
    QWidget *currentView() const;

    QCoro::Task<> reload();

private:
    void refresh();
    void rebuildBody();
    void openVoucher(const PaymentReportItem &item);

    FinanceHomeState *m_state;
    FinanceHomeCallbacks m_callbacks;
    Platform m_platform;
    AppBar *m_appBar = nullptr;
    QToolButton *m_refresh = nullptr;
    QStackedWidget *m_stack = nullptr;
    FinanceBrandLoader *m_loader = nullptr;
    ErrorView *m_error = nullptr;
    QWidget *m_bodyHost = nullptr;
    QWidget *m_body = nullptr;
};
