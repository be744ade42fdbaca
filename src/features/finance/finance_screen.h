#pragma once

#include "nav/route_args.h"
#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "core/reports/paged_report.h"
#include "features/finance/finance_home_screen_state.h"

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

// The finance hub on "/finance": the day's money at a glance, warnings, the places of every
// finance screen and the latest vouchers.
class FinanceHomeScreen : public QWidget
{
    Q_OBJECT
public:
    FinanceHomeScreen(PosApi api, Session session, FinanceHomeCallbacks callbacks, Platform platform,
                      QWidget *parent = nullptr);

    FinanceHomeScreenState *state() const { return m_state; }
    QToolButton *refreshButton() const { return m_refresh; }
    QWidget *currentView() const;

    QCoro::Task<> reload();

private:
    void refresh();
    void rebuildBody();
    void openVoucher(const PaymentReportItem &item);

    FinanceHomeScreenState *m_state;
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
