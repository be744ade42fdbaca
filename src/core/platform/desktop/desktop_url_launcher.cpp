#include "core/platform/desktop/desktop_url_launcher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
// How long a click on "Open folder" waits for xdg-open's answer. It hands the folder on and ends
// at once where a desktop runs its file manager; one still running after this is showing it.
constexpr int kOpenerAnswerMs = 1500;
} // namespace

bool DesktopUrlLauncher::canOpen(const QUrl &url) const
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto" || scheme == u"tel")
        return !url.path().isEmpty();
    return false;
}

bool DesktopUrlLauncher::open(const QUrl &url)
{
    return canOpen(url) && QDesktopServices::openUrl(url);
}

bool DesktopUrlLauncher::openFolder(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        // Owned by the application: a file manager that xdg-open runs in its place may stay open
        // long after the click, and the process is cleaned up when it ends.
        auto *process = new QProcess(QCoreApplication::instance());
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(opener, {QUrl::fromLocalFile(path).toString()});
        if (!process->waitForStarted()) {
            process->deleteLater();
            return false;
        }
        if (!process->waitForFinished(kOpenerAnswerMs))
            return true;
        return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    }
#endif
    // False too when no program that opens folders is installed.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
