/*
 * Declares the round microphone button and the voice search sheet that owns it. The sheet shares
 * the recogniser through a shared_ptr and owns its child widgets and pulse animation through Qt
 * parenting. Its widgets and state are exposed read-only through accessors, and every state
 * transition is kept private.
 */
#pragma once

#include "core/platform/speech_recognizer.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class QVariantAnimation;

// The round microphone button of the voice sheet; it pulses in size while listening.
class MicButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit MicButton(QWidget *parent = nullptr);
    void setListening(bool listening);
    void setScale(double scale);
    QSize sizeHint() const override { return QSize(100, 100); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_listening = false;
    double m_scale = 1.0;
};

// The voice search sheet: listens through the process's recogniser and hands the recognised
// words on when the user takes them with "Search this".
class VoiceSearchSheet : public QWidget
{
    Q_OBJECT
public:
    VoiceSearchSheet(std::shared_ptr<SpeechRecognizer> speech, std::function<void(const QString &words)> onResult,
                     QWidget *parent = nullptr);
    ~VoiceSearchSheet() override;

    bool isListening() const { return m_listening; }
    QString words() const { return m_words; }
    QString status() const { return m_status; }

    MicButton *micButton() const { return m_mic; }
    QPushButton *searchButton() const { return m_search; }
    QToolButton *retryButton() const { return m_retry; }

private:
    QCoro::Task<> initialize();
    void startListening();
    QCoro::Task<> stopListening();
    void useResult();
    void onSpeechResult(const SpeechResult &result);
    void onSpeechStatus(const QString &status);
    void onSpeechError(const QString &message);
    void setStatus(const QString &status);
    void setListening(bool listening);
    void refresh();

    std::shared_ptr<SpeechRecognizer> m_speech;
    std::function<void(const QString &)> m_onResult;
    // Set only by initialize, from the recogniser's reported availability; startListening refuses
    // to run while it is false.
    bool m_available = false;
    bool m_listening = false;
    // The latest recognised words, partial or final. Non-empty words are what make the words box
    // and Search this appear.
    QString m_words;
    // The status line's text. It starts as "Initializing..." and stays that way if initialization
    // never completes.
    QString m_status = QStringLiteral("Initializing...");
    QVariantAnimation *m_pulse = nullptr;
    QLabel *m_statusLabel = nullptr;
    MicButton *m_mic = nullptr;
    QWidget *m_wordsBox = nullptr;
    QLabel *m_wordsLabel = nullptr;
    QPushButton *m_search = nullptr;
    QToolButton *m_retry = nullptr;
};
