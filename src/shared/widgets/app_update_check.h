#pragma once

#include "core/platform/url_launcher.h"

#include <QCoroTask>
#include <QString>
#include <memory>

class QWidget;

// The update check the home screen starts once after it appears: asks the server for the current
// version and, when that is newer than the running one, offers the download in a dialog over
// context. Never raises and shows nothing on any failure.
QCoro::Task<> checkForAppUpdate(QWidget *context, QString baseUrl, std::shared_ptr<UrlLauncher> urlLauncher);
