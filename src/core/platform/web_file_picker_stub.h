#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

// An image file chosen by the user for upload. The desktop client has no upload path for product
// images (they reach products by the server's own means), so none is ever produced here.
struct PickedWebFile
{
    QString name;
    QByteArray bytes;
};

// Completes at once with none: no file dialog opens on the desktop.
QCoro::Task<std::optional<PickedWebFile>> pickImageFile();
