#pragma once

#include "core/platform/barcode_scanner.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;
#include "shared/widgets/overlay_dialog.h"

// The full-screen camera scanner page: the camera picture, a guide frame, the torch and close
// buttons and a manual entry. The first usable code is passed on, once per opening.
class BarcodeScannerScreen : public QWidget
{
    Q_OBJECT
public:
    BarcodeScannerScreen(const BarcodeScannerFactory &makeScanner, std::function<void(const QString &code)> onResult,
                         QWidget *parent = nullptr);
    ~BarcodeScannerScreen() override;

    bool isHandled() const { return m_handled; }
    bool torchOn() const { return m_torchOn; }
    QToolButton *torchButton() const { return m_torch; }
    QToolButton *closeButton() const { return m_close; }
    QPushButton *manualButton() const { return m_manual; }
    // The manual entry dialog while it is open.
    OverlayDialog *manualEntry() const { return m_manualDialog; }
    QLineEdit *manualField() const { return m_manualField; }
    // Where the camera's picture is painted; none without a camera.
    QWidget *picture() const { return m_picture; }

    // What the page does with one camera detection.
    void onDetect(const QList<DetectedCode> &codes);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void toggleTorch();
    void showManualEntry();
    void close();
    void showCameraError(const QString &message);

    std::unique_ptr<BarcodeScanner> m_scanner;
    std::function<void(const QString &)> m_onResult;
    bool m_torchOn = false;
    bool m_handled = false;
    bool m_started = false;
    QWidget *m_picture = nullptr;
    QLabel *m_cameraError = nullptr;
    QWidget *m_overlay = nullptr;
    QToolButton *m_close = nullptr;
    QToolButton *m_torch = nullptr;
    QPushButton *m_manual = nullptr;
    QPointer<OverlayDialog> m_manualDialog;
    QPointer<QLineEdit> m_manualField;
};
