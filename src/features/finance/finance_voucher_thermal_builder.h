#pragma once

#include "core/printing/printer_config.h"
#include "core/printing/receipt_builder.h"
#include "core/models/finance_voucher_data.h"

#include <QString>
#include <QStringList>

// Lays one finance voucher out as an ESC/POS receipt: 32, 48 or 64 characters a line (48 on the
// page sizes). Every element of the stream is already a byte (0..255): a character the printer's
// single-byte code page lacks goes out as "?". The voucher's texts and the footer text are made
// what they print as (addText's rule) before they are laid out, so every line is measured as it
// prints. It only makes bytes; sending is the caller's.
class FinanceVoucherThermalBuilder
{
public:
    FinanceVoucherThermalBuilder(FinanceVoucherData data, PrinterConfig config, QString footerText,
                                 bool showShopDetails);

    ThermalBytes build() const;

    int lineWidth() const { return m_w; }

    // "Rs." and two decimals, no grouping; a minus directly after "Rs.".
    static QString money(double value);
    // Greedy word wrap that keeps every character: a word longer than the width goes out in
    // pieces of the width, and its last piece carries on the line with the words after it.
    static QStringList wrap(const QString &text, int width);
    // Appends a text as bytes, cleaned of control characters first (thermalSafeText): the rupee
    // sign (also its UTF-8 bytes misread as Windows-1252) as "Rs.", the em dash as "-", one byte
    // per UTF-16 unit and "?" for a unit above 0xFF.
    static void addText(ThermalBytes &out, const QString &text);

private:
    void line(ThermalBytes &out, const QString &text) const;
    void divider(ThermalBytes &out, QChar c) const;
    void section(ThermalBytes &out, const QString &title) const;
    // A label and its value, the value on a line of its own when the two do not fit the roll.
    void twoCol(ThermalBytes &out, const QString &label, const QString &value) const;
    // A text of the data on whole lines of the roll, broken at its blanks.
    void wrapped(ThermalBytes &out, const QString &text) const;
    bool canUseDoubleWidth(const QString &text) const;

    FinanceVoucherData m_data;
    PrinterConfig m_config;
    QString m_footerText;
    bool m_showShopDetails;
    int m_w;
};
