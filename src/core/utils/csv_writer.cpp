#include "core/utils/csv_writer.h"

namespace {

bool needsQuotes(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n')
            return true;
    }
    return false;
}

// A number as the exports write it: a sign, digits (grouped or not), decimals, an exponent or a
// percent sign; "-250.00", "+5", "-1,250.50", "1e-7", "-12.5%".
bool isNumber(QStringView text)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    bool digits = false;
    while (i < text.size() && (isDigit(text[i]) || (digits && text[i] == u','))) {
        digits = digits || isDigit(text[i]);
        ++i;
    }
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == start)
            return false;
    }
    if (i < text.size() && text[i] == u'%')
        ++i;
    return i == text.size();
}

// A spreadsheet opening the file reads a cell that starts with one of these as a formula (which
// may fetch a link or run a command): a party named =HYPERLINK(...) must stay a name. Numbers
// start with a sign too but are no formula, and a lone "-" is the exports' blank.
bool startsLikeFormula(QStringView text)
{
    if (text.isEmpty())
        return false;
    const char16_t first = text.front().unicode();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t' && first != u'\r')
        return false;
    return text != u"-" && !isNumber(text);
}

void appendCell(QString &out, QStringView text, CsvWriter::Form form)
{
    // The standard neutralisation: a leading apostrophe, which spreadsheets show as text.
    const bool neutralise = startsLikeFormula(text);
    if (form == CsvWriter::Plain && !needsQuotes(text)) {
        if (neutralise)
            out.append(u'\'');
        out.append(text);
        return;
    }
    out.append(u'"');
    if (neutralise)
        out.append(u'\'');
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"') {
            out.append(text.mid(start, i - start + 1));
            out.append(u'"');
            start = i + 1;
        }
    }
    out.append(text.mid(start));
    out.append(u'"');
}

} // namespace

CsvWriter &CsvWriter::cell(QStringView text, Form form)
{
    if (m_lineOpen)
        m_text.append(u',');
    m_lineOpen = true;
    appendCell(m_text, text, form);
    return *this;
}

CsvWriter &CsvWriter::endLine()
{
    m_text.append(u'\n');
    m_lineOpen = false;
    ++m_lines;
    return *this;
}

CsvWriter &CsvWriter::line(const QStringList &cells, Form form)
{
    for (const QString &c : cells)
        cell(c, form);
    return endLine();
}

QString CsvWriter::cellText(QStringView text, Form form)
{
    QString out;
    appendCell(out, text, form);
    return out;
}
