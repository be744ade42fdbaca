#pragma once

#include <QObject>

// Told after the server has accepted a voucher (a sale, return, purchase, receipt, payment,
// adjustment, expense, income or bank entry, saved, edited or deleted) or a record the lists of
// the books show (a product, a ledger or customer, a group), and after such a write went out and
// no answer says what became of it (the server may have acted on it), so that screens which show
// the day's figures or list those records know theirs are out of date. Raised by the server
// client's one write path itself, so no form can forget it.
class BooksChanged : public QObject
{
    Q_OBJECT
public:
    static BooksChanged *instance();
    static void raise();
    // How many times the books have changed since the client started: a list that notes it when
    // it asks for its rows knows later whether they may still be what the books hold.
    static quint64 edition();

signals:
    void changed();

private:
    BooksChanged() = default;
};
