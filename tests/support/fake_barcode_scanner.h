#pragma once

#include "core/platform/barcode_scanner.h"

#include <QPointer>
#include <QVideoSink>
#include <memory>

// Records the scanner page's calls; detect() plays a camera picture in which codes were found.
class FakeBarcodeScanner : public BarcodeScanner
{
public:
    // What the page did with the scanners it made; outlives each scanner.
    struct Log
    {
        int made = 0;
        int released = 0;
        int starts = 0;
        int stops = 0;
        int torchToggles = 0;
    };

    explicit FakeBarcodeScanner(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
        ++m_log->made;
    }
    ~FakeBarcodeScanner() override
    {
        ++m_log->released;
        if (m_lastSlot && *m_lastSlot == this)
            *m_lastSlot = nullptr;
    }

    void setDetectCallback(DetectCallback callback) override { m_onDetect = std::move(callback); }
    void setErrorCallback(ErrorCallback callback) override { m_onError = std::move(callback); }
    void setPreviewSink(QVideoSink *sink) override { preview = sink; }
    void start() override { ++m_log->starts; }
    void stop() override { ++m_log->stops; }
    void toggleTorch() override { ++m_log->torchToggles; }
    QString errorText() const override { return error; }

    void detect(const QList<DetectedCode> &codes)
    {
        if (m_onDetect)
            m_onDetect(codes);
    }
    void fail(const QString &message)
    {
        error = message;
        if (m_onError)
            m_onError(message);
    }

    QPointer<QVideoSink> preview;
    QString error;

    // A factory for the Platform holder whose scanners write into one log; current() is the
    // scanner made last while it lives.
    struct Factory
    {
        std::shared_ptr<Log> log = std::make_shared<Log>();
        std::shared_ptr<FakeBarcodeScanner *> last = std::make_shared<FakeBarcodeScanner *>(nullptr);

        BarcodeScannerFactory make() const;
        FakeBarcodeScanner *current() const { return *last; }
    };

private:
    std::shared_ptr<Log> m_log;
    DetectCallback m_onDetect;
    ErrorCallback m_onError;
    std::shared_ptr<FakeBarcodeScanner *> m_lastSlot;

    friend struct Factory;
};
