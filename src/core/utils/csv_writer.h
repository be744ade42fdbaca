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
//
// A writer made with Utf8 keeps the file as UTF-8 bytes from the start, for an export that only
// hands the bytes on: a year's file is then held once, at half the size, and never converted
// (the same bytes as toUtf8() of a Text writer).
class CsvWriter
{
public:
    enum Form { Plain, Quoted };
    enum Output { Text, Utf8 };

    explicit CsvWriter(Output output = Text)
        : m_output(output)
    {}

    CsvWriter &cell(QStringView text, Form form);
    CsvWriter &plain(QStringView text) { return cell(text, Plain); }
    CsvWriter &quoted(QStringView text) { return cell(text, Quoted); }
    // Ends the current line (also an empty one).
    CsvWriter &endLine();
    // A whole line of cells in one form, e.g. an export's heading line.
    CsvWriter &line(const QStringList &cells, Form form);

    // Room for about this many characters, to spare re-allocations on large exports.
    void reserve(qsizetype characters);
    QString text() const;
    QByteArray toUtf8() const;
    qsizetype lineCount() const { return m_lines; }

    // One cell's text in the given form.
    static QString cellText(QStringView text, Form form);

private:
    Output m_output;
    QString m_text; // Text
    QByteArray m_bytes; // Utf8
    qsizetype m_lines = 0;
    bool m_lineOpen = false;
};
