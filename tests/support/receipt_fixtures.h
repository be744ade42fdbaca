#pragma once

#include "core/api/receipt_bill.h"
#include "core/api/receipt_builder.h"

#include <QDate>
#include <QRegularExpression>
#include <QDateTime>
#include <QTime>

// The sample bill of the printer setup: two lines at 18 % and 12 % GST, paid 200.00 in cash.
inline Session sampleSession()
{
    Session s;
    s.userId = QStringLiteral("sample");
    s.userName = QStringLiteral("Sample");
    s.companyId = 1;
    s.companyName = QStringLiteral("Sample Store");
    s.branchName = QStringLiteral("POS Counter");
    s.branchPhone = QStringLiteral("9876543210");
    return s;
}

inline PosProduct sampleProduct(qint64 id, const QString &name, double rate, double gstRate, const QString &hsn)
{
    PosProduct p;
    p.id = id;
    p.name = name;
    p.rate = rate;
    p.gstRate = gstRate;
    p.hsn = hsn;
    p.unit = QStringLiteral("PCS");
    return p;
}

inline DateTime sampleDate() { return DateTime(QDateTime(QDate(2025, 3, 5), QTime(14, 7))); }

inline ReceiptBill sampleBill()
{
    ReceiptBill b;
    b.session = sampleSession();
    b.billNo = QStringLiteral("SAMPLE");
    b.billDate = sampleDate();
    b.items = {CartItem(sampleProduct(1, QStringLiteral("Sample Item"), 80, 18, QStringLiteral("7113")), 1, 80),
               CartItem(sampleProduct(2, QStringLiteral("Thermal Test Product"), 120, 12, QStringLiteral("9988")), 1, 120)};
    b.grandTotal = 200;
    b.cashPaid = 200;
    b.customerName = QStringLiteral("Sample Customer");
    b.footerText = kDefaultReceiptFooter;
    return b;
}

// A thermal stream as readable text: commands as "[1B 61 01]", text as is, 0A as a line break.
inline QString renderThermal(const ThermalBytes &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const int v = s[i];
        int length = 0;
        if (v == 0x1B && i + 1 < s.size())
            length = s[i + 1] == 0x40 ? 2 : 3;
        else if (v == 0x1D && i + 1 < s.size())
            length = (s[i + 1] == 0x4C || s[i + 1] == 0x56) ? 4 : 3;
        if (length > 0) {
            out += u'[';
            for (int k = 0; k < length && i + k < s.size(); ++k)
                out += (k ? QStringLiteral(" ") : QString()) + QStringLiteral("%1").arg(s[i + k], 2, 16, QLatin1Char('0')).toUpper();
            out += u']';
            i += length - 1;
        } else if (v == 0x0A) {
            out += u'\n';
        } else {
            out += QChar(char16_t(v));
        }
    }
    return out;
}

// The text lines of a stream, commands left out.
inline QStringList thermalLines(const ThermalBytes &s)
{
    static const QRegularExpression command(QStringLiteral("\\[[0-9A-F ]+\\]"));
    QString text = renderThermal(s);
    text.remove(command);
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
