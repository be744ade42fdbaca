#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("BrookQVale"));
    QApplication::setOrganizationName(QStringLiteral("BrookQVale"));
    QLabel window(QStringLiteral("BrookQVale"));
    window.resize(1200, 800);
    window.show();
    return app.exec();
}
