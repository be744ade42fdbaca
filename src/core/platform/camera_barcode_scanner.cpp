/*
 * Drives a camera through Qt Multimedia and decodes barcodes from its pictures with zxing-cpp. The
 * first start() builds the capture session and camera, which feed frames into an internal sink.
 * Each frame is passed on to the preview sink. At most one frame per DecodeIntervalMs is turned
 * into an image and decoded, and only non-empty results reach the detect callback. A missing
 * camera and camera errors both go through fail(), which keeps the text for errorText() and then
 * calls the error callback.
 */
#include "core/platform/camera_barcode_scanner.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

#include <ZXing/ReadBarcode.h>

namespace {

// The decode of a camera picture takes a few milliseconds on the UI thread; four a second is
// plenty for a code held in front of the lens and keeps the preview smooth.
constexpr qint64 DecodeIntervalMs = 250;

QCameraDevice preferredCamera()
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    // Takes the first camera facing away from the user, else the system default, which is null
    // when there is no camera at all.
    for (const QCameraDevice &c : cameras) {
        if (c.position() == QCameraDevice::BackFace)
            return c;
    }
    return QMediaDevices::defaultVideoInput();
}

} // namespace

QList<DetectedCode> BarcodeDecoder::decode(const QImage &image)
{
    QList<DetectedCode> out;
    if (image.isNull())
        return out;
    // Luminance only: zxing works on grey values, and one byte a pixel keeps the copy small.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Results results = ZXing::ReadBarcodes(view, hints);
    for (const ZXing::Result &r : results) {
        if (!r.isValid())
            continue;
        DetectedCode code;
        const std::string text = r.text();
        // Empty text leaves rawValue unset, so a code that carries no text still reports its
        // format.
        if (!text.empty())
            code.rawValue = QString::fromStdString(text);
        code.format = QString::fromLatin1(ZXing::ToString(r.format()));
        out.append(code);
    }
    return out;
}

CameraBarcodeScanner::CameraBarcodeScanner(QObject *parent)
    : QObject(parent)
{
    m_sink = new QVideoSink(this);
    // Frames always arrive through this internal sink, so the preview can be attached, swapped or
    // detached without touching the capture session.
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &CameraBarcodeScanner::onCameraFrame);
}

CameraBarcodeScanner::~CameraBarcodeScanner()
{
    // Only stops the camera. The session, camera and sink are children of this object and are
    // deleted with it.
    if (m_camera)
        m_camera->stop();
}

void CameraBarcodeScanner::start()
{
    if (!m_camera) {
        const QCameraDevice device = preferredCamera();
        if (device.isNull()) {
            fail(QStringLiteral("No camera found"));
            return;
        }
        m_session = new QMediaCaptureSession(this);
        m_camera = new QCamera(device, this);
        m_session->setCamera(m_camera);
        m_session->setVideoSink(m_sink);
        // The camera may fail after a successful start, for example when access is refused. Such
        // errors arrive here and are reported through fail().
        connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
            if (error != QCamera::NoError)
                fail(text.isEmpty() ? QStringLiteral("Camera error") : text);
        });
    }
    m_error.clear();
    // An invalid timer makes the first frame after each start decode at once instead of waiting
    // out the interval.
    m_sinceDecode.invalidate();
    m_camera->start();
}

void CameraBarcodeScanner::stop()
{
    if (m_camera)
        m_camera->stop();
}

void CameraBarcodeScanner::toggleTorch()
{
    if (!m_camera || !m_camera->isActive() || !m_camera->isTorchModeSupported(QCamera::TorchOn))
        return;
    m_camera->setTorchMode(m_camera->torchMode() == QCamera::TorchOn ? QCamera::TorchOff : QCamera::TorchOn);
}

void CameraBarcodeScanner::onCameraFrame(const QVideoFrame &frame)
{
    // m_preview is a QPointer, so a preview sink destroyed elsewhere reads as null here and its
    // frames are simply dropped.
    if (m_preview)
        m_preview->setVideoFrame(frame);
    // With a frame every 33 ms, a decode at 0 ms means the frames up to 231 ms are skipped. The
    // frame at about 264 ms is decoded and restarts the timer.
    if (m_sinceDecode.isValid() && m_sinceDecode.elapsed() < DecodeIntervalMs)
        return;
    m_sinceDecode.start();
    processFrame(frame);
}

void CameraBarcodeScanner::processFrame(const QVideoFrame &frame)
{
    processImage(frame.toImage());
}

void CameraBarcodeScanner::processImage(const QImage &image)
{
    const QList<DetectedCode> codes = BarcodeDecoder::decode(image);
    if (!codes.isEmpty() && m_onDetect)
        m_onDetect(codes);
}

void CameraBarcodeScanner::fail(const QString &message)
{
    m_error = message;
    if (m_onError)
        m_onError(message);
}
