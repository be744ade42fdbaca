#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QVideoSink;

// One code found in a camera picture. The value can be absent when the symbol held bytes that
// are no text.
struct DetectedCode
{
    std::optional<QString> rawValue;
    QString format; // "EAN-13", "QRCode" ...
};

// A camera barcode and QR-code scanner: rear camera, every format. The page that shows it starts
// it when its preview appears and releases it (by destroying it) when it closes.
class BarcodeScanner
{
public:
    using DetectCallback = std::function<void(const QList<DetectedCode> &codes)>;
    using ErrorCallback = std::function<void(const QString &message)>;

    virtual ~BarcodeScanner() = default;

    // Called once per picture in which codes were found, with the codes in reading order.
    virtual void setDetectCallback(DetectCallback callback) = 0;
    // Camera problems (none attached, access refused, stopped by the system).
    virtual void setErrorCallback(ErrorCallback callback) = 0;
    // Where the camera picture is shown; null detaches the preview.
    virtual void setPreviewSink(QVideoSink *sink) = 0;

    virtual void start() = 0;
    virtual void stop() = 0;
    // Does nothing while the camera is not running or has no torch.
    virtual void toggleTorch() = 0;

    // The camera problem to show in place of the preview, or "" when the camera is fine.
    virtual QString errorText() const = 0;
};

using BarcodeScannerFactory = std::function<std::unique_ptr<BarcodeScanner>()>;
