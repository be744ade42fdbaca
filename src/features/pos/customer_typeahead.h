#pragma once

#include "core/api/pos_api.h"
#include "features/pos/customer_lookup_states.h"

#include <QCoroTask>
#include <QFrame>
#include <optional>

class FlowLayout;
class ProgressRing;
class QLabel;
class QToolButton;

// The customer field at the head of the cart: the chosen customer with contact chips and the
// balance the server works out for the voucher kind, or a hint when none is chosen. A click opens
// the customer search sheet. It reports only through customerSelected and addNewRequested; the
// billing screen hands it the current values through update() whenever they change.
class CustomerTypeahead : public QFrame
{
    Q_OBJECT
public:
    CustomerTypeahead(PosApi api, qint64 companyId, QWidget *parent = nullptr);

    // The screen's customers (the sheet's recent list), the chosen customer, the voucher kind in
    // lower case and the screen's reset count. The balance is read again when the chosen customer
    // changes, when the reset count or the voucher kind changes (a new bill was stored), and is
    // dropped when no customer is chosen.
    void update(const QList<LookupItem> &customers, const std::optional<LookupItem> &selected,
                const QString &voucherType, int refreshKey);

    const std::optional<LookupItem> &selected() const { return m_selected; }
    // "Due ₹120.00", "Payable ₹120.00", "Clear", "Advance ₹250.00"; empty while loading or without
    // a balance.
    QString balanceText() const;
    bool isLoadingBalance() const { return m_balanceState->isLoading(); }
    std::optional<double> balance() const { return m_balanceState->balance(); }
    QLabel *nameLabel() const { return m_name; }
    QToolButton *clearButton() const { return m_clear; }
    // The texts of the detail chips shown now (mobile, location, GST, balance).
    QStringList chipTexts() const;

    // The chip text for a net balance (positive: owed to the shop).
    static QString balanceTextFor(double netBalance, const QString &voucherType);

    // Opens the search sheet and acts on its result.
    QCoro::Task<> openSheet();

signals:
    void customerSelected(const std::optional<LookupItem> &customer);
    void addNewRequested(const QString &initialName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refresh();
    void elideName();

    CustomerBalanceState *m_balanceState;
    QList<LookupItem> m_customers;
    std::optional<LookupItem> m_selected;
    QString m_voucherType = QStringLiteral("sale");
    int m_refreshKey = 0;
    bool m_updated = false;

    QLabel *m_icon;
    QLabel *m_name;
    QLabel *m_arrow;
    QToolButton *m_clear;
    QWidget *m_chips;
    FlowLayout *m_chipLayout;
};
