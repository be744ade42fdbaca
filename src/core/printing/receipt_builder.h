#pragma once

#include "core/printing/printer_config.h"
#include "core/printing/receipt_bill.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>

// The stream of a thermal receipt: ESC/POS command bytes (0..255) and one UTF-16 code unit per
// text character. Transports narrow it with thermalWireBytes; the bill preview replays it.
using ThermalBytes = QList<int>;

// A text from data (names, addresses, headings, footers, numbers) as a thermal printer may take
// it. A control character would reach the printer as a command of its own: ESC p opens the cash
// drawer, GS V cuts the paper, ESC @ resets the printer. So tab, line and page breaks become one
// blank each and every other C0 control and DEL is dropped, and so are the marks that reorder
// text (isBidiControl), which would turn the figures after them on the slip's preview and reach
// the printer as "?"; everything else is kept. Every text of the thermal layouts passes through it
// on its way into the stream.
QString thermalSafeText(const QString &text);

// The one cleaning step of a thermal layout's data, taken before anything is measured: each text
// in place through thermalSafeText. A text padded, wrapped or cut first would lose its control
// characters only afterwards, and its line the width they took. The sale receipt and the voucher
// receipt clean every text of their data through it.
void makeThermalSafe(std::initializer_list<QString *> texts);
// The texts of a session a receipt prints: the shop's name, GSTIN, headings and footers and the
// user's name.
void makeThermalSafe(Session &session);

// The bytes a thermal printer receives: every element 0..255 as that byte, and anything the
// printer's single-byte code page cannot take as "?" (never its low byte: U+011B would turn into
// ESC and drive the printer).
QByteArray thermalWireBytes(const ThermalBytes &stream);

// Lays one bill out as an ESC/POS receipt for 58, 80 or 112 mm rolls (32, 48 or 64 characters
// a line; 48 on the page sizes). Lengths count UTF-16 code units.
class ReceiptBuilder
{
public:
    ReceiptBuilder(PrinterConfig config, ReceiptBill bill);

    ThermalBytes build() const;

    // The text rules of thermal layouts, shared with the voucher receipts.
    static QString padLeft(const QString &text, int width); // right-aligned, cut to width
    // A text of the data on lines of the width: a text that fits is kept as it is; otherwise its
    // words (tabs, line breaks and no-break spaces count as blanks) are packed greedily, and a word
    // longer than the width goes on over the next lines rather than lose its rest. The printer
    // would break a longer line wherever the roll ends, in the middle of a word or a figure.
    static QStringList wholeLines(const QString &text, int width);
    // A label and its figure on one line of the width, the figure at the right edge, when they fit
    // with a blank between them; otherwise the label on lines of its own and the figure at the
    // right edge of the next: a line longer than the width would have the printer break the figure.
    static QStringList figureLines(const QString &label, const QString &figure, int width);
    static QString padRight(const QString &text, int width); // left-aligned, cut to width
    // Left and right text on one line of width; joined by one blank when they do not fit.
    static QString twoColumns(const QString &left, const QString &right, int width);
    // Two decimals, halves away from zero, no grouping: "1234.50", "-0.40".
    static QString amount(double value);
    // An amount in whole paise as amount() writes it: "4.58", "-0.01".
    static QString paiseText(qint64 paise);
    static QString amount(Money value) { return paiseText(value.paise()); }
    // "2" for a whole quantity, "2.345" for one with a third decimal, else "1.50".
    static QString quantityText(double quantity);
    // "18" for a whole rate, else the shortest text that reads back the same ("12.5").
    static QString percentText(double percent);

private:
    bool canUseDoubleWidth(const QString &text) const;
    void buildGstTable(ThermalBytes &out) const;

    PrinterConfig m_config;
    ReceiptBill m_bill;
    int m_w;
};
