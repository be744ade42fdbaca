#include "core/reports/report_text.h"

QString ReportText::safeFileName(const QString &text, bool trimEnds)
{
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
        if (keep) {
            out.append(c);
            inRun = false;
        } else if (!inRun) {
            out.append(QLatin1Char('-'));
            inRun = true;
        }
    }
    if (trimEnds) {
        if (out.startsWith(QLatin1Char('-')))
            out.remove(0, 1);
        if (out.endsWith(QLatin1Char('-')))
            out.chop(1);
    }
    return out;
}
