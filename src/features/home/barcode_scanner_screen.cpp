/*
 * Builds the full-screen scanner page in three layers: the camera picture at the bottom, an error
 * label over it, and a translucent overlay on top holding the close and torch buttons, the guide
 * frame and the manual entry button. resizeEvent and showCameraError keep that order. The scanner
 * comes from the factory passed in, and its detect and error callbacks reach the page only through
 * a QPointer, so a call that arrives after the page is gone does nothing. The camera is started on
 * the first show only. onDetect hands the first non-empty raw value to the result callback once
 * and stops the scanner. The manual entry dialog passes its trimmed text to the same callback.
 */
#include "features/home/barcode_scanner_screen.h"
#include "core/theme/app_theme.h"

#include "nav/router.h"
#include "features/home/home_cards.h"
#include "shared/widgets/app_bar.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/theme_role.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// Enter in the manual entry field does what the "Search" action does, and goes no further.
class EnterSearchesFilter : public QObject
{
public:
    EnterSearchesFilter(QAbstractButton *search, QObject *parent)
        : QObject(parent),
          m_search(search)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The key is consumed whether or not Search is enabled; a disabled Search only
                // means the press does nothing.
                if (m_search && m_search->isEnabled())
                    m_search->click();
                return true;
            }
        }
        // Every other event goes to the base class, which lets it reach the field unchanged.
        return QObject::eventFilter(watched, event);
    }

private:
    // A guarded pointer, so a button destroyed before the field reads as null here and is never
    // clicked.
    QPointer<QAbstractButton> m_search;
};

// An icon-only button for close and torch. The purpose string serves as object name, accessible
// name and tooltip, so one text both finds it and announces it.
QToolButton *whiteIconButton(QWidget *parent, const QString &icon, const QString &purpose)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(purpose);
    b->setAccessibleName(purpose);
    b->setToolTip(purpose);
    b->setIcon(Icons::icon(icon, Qt::white, 26));
    b->setIconSize(QSize(26, 26));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The square guide in the middle of the picture; it only helps aiming.
class GuideFrame : public QWidget
{
public:
    explicit GuideFrame(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(220, 220);
        // Clicks pass through the guide to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(AppColors::color(AppColors::focus));
        pen.setWidthF(2.5);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The rectangle is inset by half the 2.5 px pen (1.25 px) on each side, so the stroke lies
        // fully inside the widget and is not cut at its edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), 16, 16);
    }
};

// The camera's picture, painted here from the frames its sink receives, filling the page and cut
// at its edges. A QVideoWidget would be a native window, which stays over every widget laid on
// it: the controls, the guide and the messages would be hidden under the picture.
class CameraPicture : public QWidget
{
public:
    explicit CameraPicture(QWidget *parent)
        : QWidget(parent),
          m_sink(new QVideoSink(this))
    {
        setObjectName(QStringLiteral("cameraPicture"));
        // The picture takes no clicks; the overlay above it handles all input.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Only the newest frame is kept; each one replaces the last and schedules a repaint.
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
            m_frame = frame;
            update();
        });
    }

    QVideoSink *sink() const { return m_sink; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_frame.isValid())
            return; // the page's dark ground until the first picture
        QPainter p(this);
        p.setClipRect(rect());
        QVideoFrame::PaintOptions options;
        // Expanding scales the frame until it covers the whole widget. A 4:3 frame on a tall 9:16
        // page overflows left and right, and the clip set above cuts that overflow off.
        options.aspectRatioMode = Qt::KeepAspectRatioByExpanding;
        options.paintFlags = QVideoFrame::PaintOptions::DontDrawSubtitles;
        m_frame.paint(&p, rect(), options);
    }

private:
    QVideoSink *m_sink;
    QVideoFrame m_frame;
};

} // namespace

BarcodeScannerScreen::BarcodeScannerScreen(const BarcodeScannerFactory &makeScanner,
                                           std::function<void(const QString &)> onResult, QWidget *parent)
    : QWidget(parent),
      m_onResult(std::move(onResult))
{
    setObjectName(QStringLiteral("barcodeScannerScreen"));
    // The sheet draws the dark ground behind the picture, and the words and buttons over it.
    setAttribute(Qt::WA_StyledBackground);
    ThemeRole::set(this, QStringLiteral("picture"));

    m_cameraError = new PlainLabel(this);
    m_cameraError->setObjectName(QStringLiteral("cameraError"));
    m_cameraError->setAlignment(Qt::AlignCenter);
    m_cameraError->setWordWrap(true);
    // The message covers the picture on the same dark ground.
    ThemeRole::set(m_cameraError, QStringLiteral("picture"));
    m_cameraError->setMargin(24);
    m_cameraError->hide();

    m_overlay = new QWidget(this);
    m_overlay->setAttribute(Qt::WA_TranslucentBackground);
    auto *col = new QVBoxLayout(m_overlay);
    col->setContentsMargins(16, 16, 16, 28);
    auto *top = new QHBoxLayout;
    m_close = whiteIconButton(m_overlay, QStringLiteral("close"), QStringLiteral("Close"));
    top->addWidget(m_close);
    AppBar::markAsBack(m_close);
    auto *title = ThemeRole::label(QStringLiteral("Scan Barcode / QR Code"), QStringLiteral("heading"), m_overlay);
    title->setAlignment(Qt::AlignCenter);
    top->addWidget(title, 1);
    m_torch = whiteIconButton(m_overlay, QStringLiteral("flash_off"), QStringLiteral("Torch"));
    top->addWidget(m_torch);
    col->addLayout(top);
    col->addStretch(1);
    col->addWidget(new GuideFrame(m_overlay), 0, Qt::AlignCenter);
    col->addStretch(1);
    auto *hint =
        ThemeRole::label(QStringLiteral("Point camera at barcode or QR code"), QStringLiteral("body"), m_overlay);
    hint->setAlignment(Qt::AlignCenter);
    col->addWidget(hint);
    col->addSpacing(12);
    m_manual = new QPushButton(Icons::icon(QStringLiteral("keyboard"), Qt::white, 18), QStringLiteral("Enter manually"),
                               m_overlay);
    m_manual->setObjectName(QStringLiteral("Enter manually"));
    m_manual->setAccessibleName(QStringLiteral("Enter manually"));
    m_manual->setCursor(Qt::PointingHandCursor);
    col->addWidget(m_manual, 0, Qt::AlignHCenter);

    connect(m_close, &QToolButton::clicked, this, &BarcodeScannerScreen::close);
    connect(m_torch, &QToolButton::clicked, this, &BarcodeScannerScreen::toggleTorch);
    connect(m_manual, &QPushButton::clicked, this, &BarcodeScannerScreen::showManualEntry);

    // A null factory and a factory that returns no scanner both end in the "No camera found"
    // message. In that case no picture widget is made and m_picture stays null.
    if (makeScanner)
        m_scanner = makeScanner();
    if (m_scanner) {
        auto *picture = new CameraPicture(this);
        // Lowering puts the picture under the error label and overlay, which were created before
        // it.
        picture->lower();
        m_picture = picture;
        // The scanner may call back after the page is deleted; the guarded pointer turns such
        // calls into no-ops.
        QPointer<BarcodeScannerScreen> self(this);
        m_scanner->setDetectCallback([self](const QList<DetectedCode> &codes) {
            if (self)
                self->onDetect(codes);
        });
        m_scanner->setErrorCallback([self](const QString &message) {
            if (self)
                self->showCameraError(message);
        });
        m_scanner->setPreviewSink(picture->sink());
    } else {
        showCameraError(QStringLiteral("No camera found"));
    }
}

BarcodeScannerScreen::~BarcodeScannerScreen()
{
    // Releasing the scanner stops the camera.
    if (m_scanner) {
        // Callbacks and sink are cleared while the page and its picture child still exist, so the
        // scanner holds nothing of theirs once the unique_ptr and the children are destroyed.
        m_scanner->setDetectCallback({});
        m_scanner->setErrorCallback({});
        m_scanner->setPreviewSink(nullptr);
    }
}

void BarcodeScannerScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The camera starts by itself when its picture is first shown.
    if (!m_started && m_scanner) {
        // The flag is set before start, so a later hide and show never starts the camera a second
        // time.
        m_started = true;
        m_scanner->start();
        // A failure during start is read back from errorText right away, in addition to anything
        // reported through the error callback.
        if (!m_scanner->errorText().isEmpty())
            showCameraError(m_scanner->errorText());
    }
}

void BarcodeScannerScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // All three layers fill the page; raising the overlay last keeps the controls above the
    // picture and the message.
    if (m_picture)
        m_picture->setGeometry(rect());
    m_cameraError->setGeometry(rect());
    m_overlay->setGeometry(rect());
    m_overlay->raise();
}

void BarcodeScannerScreen::onDetect(const QList<DetectedCode> &codes)
{
    // m_handled makes the first usable detection win; every later detection and any empty list is
    // ignored.
    if (m_handled || codes.isEmpty())
        return;
    const std::optional<QString> value = codes.first().rawValue;
    // Only the first code is looked at. If it has no raw value or an empty one, the whole batch is
    // dropped, even when later codes carry values.
    if (!value || value->isEmpty())
        return;
    // Set before the callback, so a detection arriving while the result handler runs is ignored.
    m_handled = true;
    if (m_scanner)
        m_scanner->stop();
    if (m_onResult) {
        // The call runs on a local copy, so it does not depend on the member staying alive if the
        // handler closes or deletes this page.
        const auto onResult = m_onResult;
        onResult(*value);
    }
}

void BarcodeScannerScreen::toggleTorch()
{
    if (m_scanner)
        m_scanner->toggleTorch();
    // The icon follows the taps, not what the torch really does.
    m_torchOn = !m_torchOn;
    m_torch->setIcon(Icons::icon(m_torchOn ? QStringLiteral("flash_on") : QStringLiteral("flash_off"), Qt::white, 26));
}

void BarcodeScannerScreen::showManualEntry()
{
    // A new dialog is built on each tap; m_manualDialog and m_manualField are QPointers and turn
    // null once it is destroyed.
    auto *dialog = new OverlayDialog(this, QStringLiteral("Enter Barcode / Product Code"));
    auto *field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("manualCode"));
    field->setAccessibleName(QStringLiteral("Barcode"));
    field->setPlaceholderText(QStringLiteral("Type or paste barcode..."));
    dialog->bodyLayout()->addWidget(field);
    dialog->addCloseButton(QStringLiteral("Cancel"));
    QPointer<BarcodeScannerScreen> self(this);
    QPushButton *search = dialog->addButton(QStringLiteral("Search"), OverlayDialog::Filled);
    // The filter is parented to the field and is deleted with it.
    field->installEventFilter(new EnterSearchesFilter(search, field));
    connect(search, &QPushButton::clicked, dialog, [self, dialog, field] {
        // The text is read before done(1) closes the dialog, and the page is checked through self
        // because it may already be gone.
        const QString code = field->text().trimmed();
        dialog->done(1);
        // A manual result neither sets m_handled nor stops the scanner; whitespace-only input is
        // dropped silently.
        if (self && !code.isEmpty() && self->m_onResult) {
            const auto onResult = self->m_onResult;
            onResult(code);
        }
    });
    m_manualDialog = dialog;
    m_manualField = field;
    dialog->present();
    field->setFocus();
}

void BarcodeScannerScreen::close()
{
    // The route is popped only when this page is the router's current page; otherwise, or with no
    // router, the page deletes itself later.
    if (Router *router = Router::of(this); router && router->currentPage() == this)
        router->pop();
    else
        deleteLater();
}

void BarcodeScannerScreen::showCameraError(const QString &message)
{
    // The message stands in place of the picture: a stopped camera leaves no picture behind.
    if (m_picture)
        m_picture->hide();
    m_cameraError->setText(message);
    m_cameraError->show();
    m_cameraError->raise();
    // The overlay is raised after the message so the close, torch and manual buttons stay usable
    // over it.
    m_overlay->raise();
}
