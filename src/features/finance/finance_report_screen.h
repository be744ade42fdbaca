/*
 * Declares the finance report screen and its row delegate. The screen owns a
 * FinanceReportScreenState and widgets that buildBody creates once. Getters expose the state,
 * list, model, search field, date buttons, a chip found by its label and the text of each total.
 * The delegate paints PaymentReportItem rows as movement cards.
 */
#pragma once

#include "core/api/pos_api.h"
#include "core/models/session.h"
#include "core/platform/platform.h"
#include "core/reports/paged_report.h"
#include "shared/reports/finance_movement_card.h"
#include "features/finance/finance_report_screen_state.h"
#include "shared/reports/report_list_view.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QWidget>
#include <optional>

class AppBar;
class ErrorView;
class FinanceBrandLoader;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class ReportScaffold;
class ReportScrollPage;

// Paints the report's vouchers as movement cards, without a widget per row.
class FinanceReportRowDelegate : public ReportRowDelegate<PaymentReportItem>
{
public:
    using ReportRowDelegate<PaymentReportItem>::ReportRowDelegate;

protected:
    // Must agree with paintRow for the same row and width, or cards get clipped or leave gaps.
    int rowHeight(const PaymentReportItem &row, int width) const override;
    void paintRow(QPainter *painter, const QRect &rect, const PaymentReportItem &row,
                  const ReportRowState &state) const override;
};

// The payment report on "/finance/report": the receipts, payments and refunds of a period with
// the server's totals, filtered by kind, party type and a search; each voucher opens its preview.
class FinanceReportScreen : public QWidget
{
    Q_OBJECT
public:
    // now sets the initial period, running from the first of its month up to its date.
    FinanceReportScreen(PosApi api, Session session, Platform platform, QDateTime now = QDateTime::currentDateTime(),
                        QWidget *parent = nullptr);

    FinanceReportScreenState *state() const { return m_state; }
    QWidget *currentView() const;
    ReportScrollPage *page() const;
    ReportListView *list() const { return m_list; }
    ReportListModel<PaymentReportItem> *model() const { return m_model; }
    QLineEdit *searchField() const { return m_search; }
    QPushButton *chip(const QString &label) const;
    QPushButton *fromButton() const { return m_fromButton; }
    QPushButton *toButton() const { return m_toButton; }
    QString summaryText(const QString &label) const;

    QCoro::Task<> reload();
    // Indices outside the model are ignored.
    void openVoucher(int row);

private:
    QCoro::Task<> pickDate(bool start);
    void refresh();
    void buildBody();

    // Created with this screen as its parent, so it is destroyed along with the screen.
    FinanceReportScreenState *m_state;
    Platform m_platform;
    AppBar *m_appBar = nullptr;
    ReportScaffold *m_scaffold = nullptr;
    FinanceBrandLoader *m_loader = nullptr;
    // These are the value labels inside the summary boxes, not the boxes themselves.
    QLabel *m_receipt = nullptr;
    QLabel *m_payment = nullptr;
    QLabel *m_refund = nullptr;
    QPushButton *m_fromButton = nullptr;
    QPushButton *m_toButton = nullptr;
    QLineEdit *m_search = nullptr;
    QList<QPushButton *> m_chips;
    QStackedWidget *m_listStack = nullptr;
    ReportListView *m_list = nullptr;
    // Taken from the state's report in buildBody rather than created here.
    ReportListModel<PaymentReportItem> *m_model = nullptr;
    FinanceReportRowDelegate *m_delegate = nullptr;
    QLabel *m_empty = nullptr;
};
