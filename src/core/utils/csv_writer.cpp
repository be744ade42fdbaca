#include "core/utils/csv_writer.h"

#include <algorithm>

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

// The two buffers a writer fills: UTF-16 text, or the UTF-8 bytes of the same text.
void put(QString &out, char16_t c)
{
    out.append(QChar(c));
}
void put(QString &out, QStringView text)
{
    out.append(text);
}
void put(QByteArray &out, char16_t c)
{
    out.append(char(c));
} // only the ASCII of the syntax
void put(QByteArray &out, QStringView text)
{
    // Most cells are ASCII: copied in chunks through a buffer on the stack. Anything else is
    // encoded from there as a whole, which gives the same bytes as encoding the whole file at the
    // end (a cell never splits a character).
    char buffer[128];
    qsizetype done = 0;
    while (done < text.size()) {
        const qsizetype chunk = std::min<qsizetype>(sizeof buffer, text.size() - done);
        for (qsizetype i = 0; i < chunk; ++i) {
            const char16_t c = text[done + i].unicode();
            if (c >= 0x80) {
                out.append(buffer, i);
                out.append(text.mid(done + i).toUtf8());
                return;
            }
            buffer[i] = char(c);
        }
        out.append(buffer, chunk);
        done += chunk;
    }
}

template<typename Out>
void appendCell(Out &out, QStringView text, CsvWriter::Form form)
{
    // The standard neutralisation: a leading apostrophe, which spreadsheets show as text.
    const bool neutralise = startsLikeFormula(text);
    if (form == CsvWriter::Plain && !needsQuotes(text)) {
        if (neutralise)
            put(out, u'\'');
        put(out, text);
        return;
    }
    put(out, u'"');
    if (neutralise)
        put(out, u'\'');
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"') {
            put(out, text.mid(start, i - start + 1));
            put(out, u'"');
            start = i + 1;
        }
    }
    put(out, text.mid(start));
    put(out, u'"');
}

} // namespace

CsvWriter &CsvWriter::cell(QStringView text, Form form)
{
    if (m_output == Utf8) {
        if (m_lineOpen)
            m_bytes.append(',');
        appendCell(m_bytes, text, form);
    } else {
        if (m_lineOpen)
            m_text.append(u',');
        appendCell(m_text, text, form);
    }
    m_lineOpen = true;
    return *this;
}

CsvWriter &CsvWriter::endLine()
{
    if (m_output == Utf8)
        m_bytes.append('\n');
    else
        m_text.append(u'\n');
    m_lineOpen = false;
    ++m_lines;
    return *this;
}

void CsvWriter::reserve(qsizetype characters)
{
    if (m_output == Utf8)
        m_bytes.reserve(characters);
    else
        m_text.reserve(characters);
}

QString CsvWriter::text() const
{
    return m_output == Utf8 ? QString::fromUtf8(m_bytes) : m_text;
}

QByteArray CsvWriter::toUtf8() const
{
    return m_output == Utf8 ? m_bytes : m_text.toUtf8();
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
