#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One optional field of the quick add-customer form.
struct CustomerField
{
    QString key;
    QString label;
    QString icon; // Material icon name
    bool defaultOn = false;

    // "mobile", "address", "gst", "pan", "location", "pincode", in that order.
    static const QList<CustomerField> &all();
};

// The enabled add-customer fields ("pos_customer_fields"), kept on this machine only.
class CustomerFieldPrefs
{
public:
    CustomerFieldPrefs() = delete;

    // "mobile" and "address" when nothing is stored; a stored empty set stays empty.
    static QStringList load();
    static void save(const QStringList &fields);

private:
    static QStringList defaults();
};
