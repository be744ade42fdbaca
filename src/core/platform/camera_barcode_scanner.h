#pragma once

#include "core/platform/barcode_scanner.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

// Reads barcodes and QR codes out of one picture (zxing-cpp, every format it knows, rotated
// pictures too). Results keep zxing's reading order.
class BarcodeDecoder
{
public:
    BarcodeDecoder() = delete;
    static QList<DetectedCode> decode(const QImage &image);
};

// The desktop scanner: the default camera (the rear one where the system tells) through
// Qt Multimedia, each picture forwarded to the preview and, at most every 250 ms, decoded.
class CameraBarcodeScanner : public QObject, public BarcodeScanner
{
public:
    explicit CameraBarcodeScanner(QObject *parent = nullptr);
    ~CameraBarcodeScanner() override;

    void setDetectCallback(DetectCallback callback) override { m_onDetect = std::move(callback); }
    void setErrorCallback(ErrorCallback callback) override { m_onError = std::move(callback); }
    void setPreviewSink(QVideoSink *sink) override { m_preview = sink; }
    void start() override;
    void stop() override;
    void toggleTorch() override;
    QString errorText() const override { return m_error; }

    // The frame input: decodes one picture now (no rate limit) and reports what it found.
    // The camera feeds it; tests feed it pictures of their own.
    void processFrame(const QVideoFrame &frame);
    void processImage(const QImage &image);

private:
    void onCameraFrame(const QVideoFrame &frame);
    void fail(const QString &message);

    DetectCallback m_onDetect;
    ErrorCallback m_onError;
    QPointer<QVideoSink> m_preview;
    QCamera *m_camera = nullptr;
    QMediaCaptureSession *m_session = nullptr;
    QVideoSink *m_sink = nullptr;
    QElapsedTimer m_sinceDecode;
    QString m_error;
};
