#include "pdf_text.h"

#include "core/platform/pdf_print_service.h"
#include "test_timeouts.h"

#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace {
QString extract(const QByteArray &pdf, const QString &mode, int firstPage, int lastPage)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    file.flush();
    QStringList args{mode, QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (firstPage > 0)
        args << QStringLiteral("-f") << QString::number(firstPage);
    if (lastPage > 0)
        args << QStringLiteral("-l") << QString::number(lastPage);
    args << file.fileName() << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(kTestWaitMs) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString pdfText(const QByteArray &pdf, int firstPage, int lastPage)
{
    return extract(pdf, QStringLiteral("-layout"), firstPage, lastPage);
}

QString pdfTextInDrawingOrder(const QByteArray &pdf)
{
    return extract(pdf, QStringLiteral("-raw"), 0, 0).simplified();
}

QString pdfTextSimplified(const QByteArray &pdf, int firstPage, int lastPage)
{
    return pdfText(pdf, firstPage, lastPage).simplified();
}

int pdfPageCount(const QByteArray &pdf)
{
    try {
        return loadPdf(pdf)->pageCount();
    } catch (...) {
        return 0;
    }
}

QSizeF pdfPageSize(const QByteArray &pdf, int pageIndex)
{
    try {
        return loadPdf(pdf)->pagePointSize(pageIndex);
    } catch (...) {
        return {};
    }
}

double pdfWordHeight(const QByteArray &pdf, const QString &word)
{
    // pdftotext -bbox writes each word as <word xMin=".." yMin=".." xMax=".." yMax="..">text</word>.
    const QString boxes = extract(pdf, QStringLiteral("-bbox"), 0, 0);
    static const QRegularExpression re(
        QString::fromLatin1(R"re(<word xMin="[^"]*" yMin="([^"]*)" xMax="[^"]*" yMax="([^"]*)">([^<]*)</word>)re"));
    for (auto it = re.globalMatch(boxes); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(3) == word)
            return m.captured(2).toDouble() - m.captured(1).toDouble();
    }
    return 0;
}
