#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Writes the CSV files of the exports: cells joined by ",", every line (the last one too) ended
// by one "\n", and the file handed on as UTF-8 without a byte order mark.
//
//     CsvWriter csv;
//     csv.line({"Date", "Party", "Amount"}, CsvWriter::Plain);
//     for (const auto &r : rows)
//         csv.quoted(ReportText::stamp(r.date)).quoted(r.partyName).plain(ReportText::fixed2(r.amount)).endLine();
//     share(csv.toUtf8(), "text/csv", name);
//
// Two forms of cell: Quoted is always in double quotes with inner double quotes doubled (an empty
// text gives ""); Plain is written as it is unless it holds a comma, a double quote, a CR or an LF,
// and is then quoted (RFC 4180), so a cell never spills into the next one or the next line.
// In either form a text that a spreadsheet would take for a formula (it starts with "=", "+",
// "-", "@", a tab or a carriage return and is not a number) gets a leading apostrophe:
// "=HYPERLINK(...)" is written '=HYPERLINK(...); "-250.00" and the blank "-" keep their bytes.
class CsvWriter
{
public:
    enum Form { Plain, Quoted };

    CsvWriter &cell(QStringView text, Form form);
    CsvWriter &plain(QStringView text) { return cell(text, Plain); }
    CsvWriter &quoted(QStringView text) { return cell(text, Quoted); }
    // Ends the current line (also an empty one).
    CsvWriter &endLine();
    // A whole line of cells in one form, e.g. an export's heading line.
    CsvWriter &line(const QStringList &cells, Form form);

    // Room for about this many characters, to spare re-allocations on large exports.
    void reserve(qsizetype characters) { m_text.reserve(characters); }
    const QString &text() const { return m_text; }
    QByteArray toUtf8() const { return m_text.toUtf8(); }
    qsizetype lineCount() const { return m_lines; }

    // One cell's text in the given form.
    static QString cellText(QStringView text, Form form);

private:
    QString m_text;
    qsizetype m_lines = 0;
    bool m_lineOpen = false;
};
