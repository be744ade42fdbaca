// The baselines of bench_memory, as a program of Qt Widgets alone (none of the client's code or
// libraries loaded): what a plain Qt window of the same content holds.
//   bench_plain_qt form             the sign-in form's fields in a plain form
//   bench_plain_qt list <file>      one row a line of the UTF-8 file in a plain list view,
//                                   reported once shown and again once scrolled to its end
// Prints "<figure> <rss MB> <untrimmed rss MB> <peak MB>" a figure, as bench_memory's cases do.
#include <QApplication>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>

#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const QSize kWindow(1000, 800);

double statusFieldMb(const QByteArray &status, const char *field)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

QByteArray procStatus()
{
    QFile file(QStringLiteral("/proc/self/status"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void report(const char *figure)
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    const double untrimmed = statusFieldMb(procStatus(), "VmRSS:");
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    const QByteArray status = procStatus();
    std::printf("%s %.2f %.2f %.2f\n", figure, statusFieldMb(status, "VmRSS:"), untrimmed,
                statusFieldMb(status, "VmHWM:"));
    std::fflush(stdout);
}

int form()
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    column->addWidget(new QLabel(QStringLiteral("Sign in")));
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("E-mail"), new QLineEdit);
    auto *password = new QLineEdit;
    password->setEchoMode(QLineEdit::Password);
    fields->addRow(QStringLiteral("Password"), password);
    column->addLayout(fields);
    column->addWidget(new QPushButton(QStringLiteral("Sign in")));
    column->addStretch();
    window.resize(kWindow);
    window.show();
    report("shown");
    return password->isVisible() ? 0 : 1;
}

int list(const QString &path)
{
    QStringListModel model;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        QStringList texts;
        while (!file.atEnd())
            texts << QString::fromUtf8(file.readLine()).chopped(1);
        model.setStringList(texts);
    }
    QListView view;
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(kWindow);
    view.show();
    view.doItemsLayout();
    report("loaded");
    QScrollBar *bar = view.verticalScrollBar();
    const int step = std::max(1, view.viewport()->height());
    bar->setValue(0);
    view.viewport()->repaint();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + step);
        view.viewport()->repaint();
    }
    if (view.indexAt(QPoint(10, view.viewport()->height() - 10)).row() < model.rowCount() - 2)
        return 1;
    report("scrolled");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == u"form")
        return form();
    if (args.value(1) == u"list" && args.size() > 2)
        return list(args.value(2));
    std::fprintf(stderr, "usage: bench_plain_qt form | list <file>\n");
    return 2;
}
