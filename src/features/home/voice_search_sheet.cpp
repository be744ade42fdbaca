/*
 * Drives the voice search sheet. MicButton paints the round microphone, enlarged by the scale that
 * a looping animation feeds it while listening. VoiceSearchSheet starts the recogniser
 * asynchronously and begins listening as soon as the recogniser reports itself available. Results,
 * status and errors from the recogniser become the sheet's own state: the heard words, a status
 * line and a listening flag. Every state change ends in refresh, which decides which widgets show;
 * callbacks and awaited coroutines reach the sheet through a QPointer, so they do nothing once it
 * is gone.
 */
#include "features/home/voice_search_sheet.h"
#include "core/theme/app_theme.h"

#include "features/home/feature_search.h"
#include "features/home/home_cards.h"
#include "shared/widgets/icons.h"
#include "shared/widgets/theme_role.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {}

// ---- MicButton ----

MicButton::MicButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("Microphone"));
    setAccessibleName(QStringLiteral("Microphone"));
    setCursor(Qt::PointingHandCursor);
    // The button is fixed at sizeHint's 100 by 100, so the pulse changes only what is painted,
    // never the layout.
    setFixedSize(sizeHint());
}

void MicButton::setListening(bool listening)
{
    m_listening = listening;
    // Resetting the scale keeps a stopped pulse from leaving the mic painted enlarged mid-cycle.
    if (!listening)
        m_scale = 1.0;
    update();
}

void MicButton::setScale(double scale)
{
    m_scale = scale;
    update();
}

void MicButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle is centred and 80 px times the scale wide: at 1.0 it is the 80 px square at (10,
    // 10); at the pulse's peak of 1.12 it is 89.6 px wide.
    const double d = 80 * m_scale;
    const QRectF circle((width() - d) / 2, (height() - d) / 2, d, d);
    if (m_listening) {
        // The glow: a few fading rings of the accent colour around the filled circle.
        for (int i = 3; i >= 1; --i) {
            QColor glow = AppColors::color(AppColors::focus);
            // Rings are drawn outermost first: i = 3 grows the circle by 6 px per side at alpha
            // 0.10, then 4 px at 0.20, then 2 px at 0.30. Each more opaque ring paints over the
            // wider one.
            glow.setAlphaF(0.10 * (4 - i));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(circle.adjusted(-2.0 * i, -2.0 * i, 2.0 * i, 2.0 * i));
        }
        p.setBrush(AppColors::color(AppColors::focus));
        p.drawEllipse(circle);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::color(AppColors::accentSoft));
        p.drawEllipse(circle);
    }
    // The icon scales with the circle: 36 px at rest, and int(40.32) = 40 px at the peak.
    const int iconSize = int(36 * m_scale);
    const QPixmap icon =
        Icons::pixmap(m_listening ? QStringLiteral("mic") : QStringLiteral("mic_none"), iconSize,
                      m_listening ? AppColors::color(AppColors::accentInk) : AppColors::color(AppColors::focus),
                      devicePixelRatioF());
    p.drawPixmap(QPointF((width() - iconSize) / 2.0, (height() - iconSize) / 2.0), icon);
}

// ---- VoiceSearchSheet ----

VoiceSearchSheet::VoiceSearchSheet(std::shared_ptr<SpeechRecognizer> speech,
                                   std::function<void(const QString &)> onResult, QWidget *parent)
    : QWidget(parent),
      m_speech(std::move(speech)),
      m_onResult(std::move(onResult))
{
    setObjectName(QStringLiteral("voiceSearchSheet"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 0, 20, 20);
    col->setSpacing(12);
    auto *title = ThemeRole::label(QStringLiteral("Voice Search"), QStringLiteral("heading"), this);
    title->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    m_statusLabel = ThemeRole::label(m_status, QStringLiteral("body"), Tone::Muted, this);
    m_statusLabel->setObjectName(QStringLiteral("voiceStatus"));
    m_statusLabel->setAccessibleDescription(QStringLiteral("status"));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    col->addWidget(m_statusLabel);

    m_mic = new MicButton(this);
    col->addWidget(m_mic, 0, Qt::AlignHCenter);

    m_wordsBox = new QFrame(this);
    ThemeRole::set(m_wordsBox, QStringLiteral("band"));
    auto *wb = new QVBoxLayout(m_wordsBox);
    wb->setContentsMargins(14, 12, 14, 12);
    m_wordsLabel = ThemeRole::label(QString(), QStringLiteral("heading"), m_wordsBox);
    m_wordsLabel->setObjectName(QStringLiteral("voiceWords"));
    m_wordsLabel->setAlignment(Qt::AlignCenter);
    m_wordsLabel->setWordWrap(true);
    wb->addWidget(m_wordsLabel);
    col->addWidget(m_wordsBox);
    m_search = new QPushButton(Icons::icon(QStringLiteral("search"), AppColors::color(AppColors::accentInk), 18),
                               QStringLiteral("Search this"), this);
    m_search->setObjectName(QStringLiteral("Search this"));
    m_search->setAccessibleName(QStringLiteral("Search this"));
    m_search->setCursor(Qt::PointingHandCursor);
    col->addWidget(m_search);
    m_retry = new QToolButton(this);
    m_retry->setObjectName(QStringLiteral("Tap mic or tap here to retry"));
    m_retry->setAccessibleName(QStringLiteral("Tap mic or tap here to retry"));
    m_retry->setText(QStringLiteral("Tap mic or tap here to retry"));
    m_retry->setAutoRaise(true);
    m_retry->setCursor(Qt::PointingHandCursor);
    ThemeRole::set(m_retry, QStringLiteral("text"));
    col->addWidget(m_retry, 0, Qt::AlignHCenter);

    // The pulse runs 900 ms out and 900 ms back while listening.
    m_pulse = new QVariantAnimation(this);
    m_pulse->setDuration(1800);
    m_pulse->setKeyValueAt(0.0, 1.0);
    m_pulse->setKeyValueAt(0.5, 1.12);
    m_pulse->setKeyValueAt(1.0, 1.0);
    m_pulse->setLoopCount(-1);
    m_pulse->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_pulse, &QVariantAnimation::valueChanged, m_mic,
            [this](const QVariant &v) { m_mic->setScale(v.toDouble()); });

    // The mic toggles: it stops a running listen or starts a new one. The stop coroutine is
    // started here but not awaited.
    connect(m_mic, &QAbstractButton::clicked, this, [this] {
        if (m_listening)
            stopListening();
        else
            startListening();
    });
    connect(m_retry, &QToolButton::clicked, this, &VoiceSearchSheet::startListening);
    connect(m_search, &QPushButton::clicked, this, &VoiceSearchSheet::useResult);
    // refresh shows the initial "Initializing..." state with the retry link visible. initialize
    // then runs without being awaited, so the constructor returns while the recogniser starts.
    refresh();
    initialize();
}

VoiceSearchSheet::~VoiceSearchSheet()
{
    // Closing the sheet stops the recogniser without waiting for it.
    m_pulse->stop();
    if (m_speech)
        m_speech->stop();
}

QCoro::Task<> VoiceSearchSheet::initialize()
{
    QPointer<VoiceSearchSheet> self(this);
    // The shared_ptr copy keeps the recogniser alive across the await, even if the sheet and its
    // m_speech are destroyed in the meantime.
    const std::shared_ptr<SpeechRecognizer> speech = m_speech;
    // Without a recogniser m_available stays false, so the status stays "Initializing..." and the
    // mic does nothing.
    if (!speech)
        co_return;
    speech->setVocabulary(FeatureSearch::vocabulary());
    // The callbacks are made before the await: temporaries inside a co_await expression are
    // not safe with every compiler's coroutines.
    SpeechRecognizer::ErrorCallback onError = [self](const QString &message) {
        if (self)
            self->onSpeechError(message);
    };
    SpeechRecognizer::StatusCallback onStatus = [self](const QString &status) {
        if (self)
            self->onSpeechStatus(status);
    };
    bool available = false;
    try {
        QCoro::Task<bool> starting = speech->initialize(std::move(onError), std::move(onStatus));
        available = co_await std::move(starting);
    } catch (...) {
        // An initialisation that fails outright leaves "Initializing..." and a mic that does nothing.
        co_return;
    }
    // The sheet may have closed during the await, so members are touched only after this check.
    if (!self)
        co_return;
    m_available = available;
    // When the microphone is available, "Tap mic to start" is replaced at once by "Listening...",
    // since listening begins straight away. When it is not, the status stays and the retry link
    // keeps showing.
    setStatus(available ? QStringLiteral("Tap mic to start") : QStringLiteral("Microphone not available"));
    if (available)
        startListening();
}

void VoiceSearchSheet::startListening()
{
    // Does nothing before a successful initialize or while already listening, which is why retry
    // and mic clicks are ignored when the microphone is unavailable.
    if (!m_available || m_listening)
        return;
    m_words.clear();
    m_status = QStringLiteral("Listening...");
    setListening(true);
    QPointer<VoiceSearchSheet> self(this);
    m_speech->listen(
        [self](const SpeechResult &result) {
            if (self)
                self->onSpeechResult(result);
        },
        SpeechListenOptions{});
}

QCoro::Task<> VoiceSearchSheet::stopListening()
{
    QPointer<VoiceSearchSheet> self(this);
    const std::shared_ptr<SpeechRecognizer> speech = m_speech;
    // m_speech is non-null here, because m_listening can only have become true through
    // startListening after a successful initialize. The listening flag stays true until the stop
    // completes.
    co_await speech->stop();
    if (!self)
        co_return;
    m_status = QStringLiteral("Stopped");
    setListening(false);
}

void VoiceSearchSheet::useResult()
{
    if (m_words.isEmpty() || !m_onResult)
        return;
    // Calling a copy keeps the callable alive even if it closes and deletes the sheet, which would
    // destroy m_onResult mid-call.
    const auto onResult = m_onResult;
    onResult(m_words);
}

void VoiceSearchSheet::onSpeechResult(const SpeechResult &result)
{
    m_words = result.recognizedWords;
    // A final, non-empty result ends listening with "Got it!". Partial results, and a final empty
    // one, only update the words and leave the sheet listening until a done status or an error
    // arrives.
    if (result.finalResult && !m_words.isEmpty()) {
        m_status = QStringLiteral("Got it!");
        setListening(false);
        return;
    }
    refresh();
}

void VoiceSearchSheet::onSpeechStatus(const QString &status)
{
    // Only the done status is acted on; it ends listening and leaves the status text as it was.
    if (status == SpeechRecognizer::StatusDone)
        setListening(false);
}

void VoiceSearchSheet::onSpeechError(const QString &message)
{
    m_status = QStringLiteral("Error: ") + message;
    setListening(false);
}

void VoiceSearchSheet::setStatus(const QString &status)
{
    m_status = status;
    refresh();
}

void VoiceSearchSheet::setListening(bool listening)
{
    // Only the sheet's flag, the pulse and the mic's look change here. The recogniser itself is
    // stopped only in stopListening and the destructor.
    m_listening = listening;
    if (listening)
        m_pulse->start();
    else
        m_pulse->stop();
    m_mic->setListening(listening);
    refresh();
}

void VoiceSearchSheet::refresh()
{
    m_statusLabel->setText(m_status);
    const bool heard = !m_words.isEmpty();
    // The words are shown in quotes, so hello becomes "hello"; the box stays hidden while nothing
    // has been heard.
    m_wordsLabel->setText(QLatin1Char('"') + m_words + QLatin1Char('"'));
    m_wordsBox->setVisible(heard);
    m_search->setVisible(heard);
    // Retry shows only when idle with nothing heard, so it and Search this never show together.
    m_retry->setVisible(!heard && !m_listening);
    // Visibility changes alter the sheet's preferred height, so its size and geometry are
    // recomputed.
    adjustSize();
    updateGeometry();
}
