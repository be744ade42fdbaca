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

void appendCell(QString &out, QStringView text, CsvWriter::Form form)
{
    if (form == CsvWriter::Plain && !needsQuotes(text)) {
        out.append(text);
        return;
    }
    out.append(u'"');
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
