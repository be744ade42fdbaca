#pragma once

#include "core/platform/speech_recognizer.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class QAudioSource;
class QIODevice;
class QTimer;

// Offline recognition with CMU PocketSphinx and its US-English model, listening for a closed
// grammar of the given phrases only. The library is loaded at run time, so a machine without it
// still runs the program: initialisation then answers that recognition is unavailable.
class PocketSphinxRecognizer : public QObject, public SpeechRecognizer
{
public:
    enum class AudioInput {
        Microphone, // the system's default input device, through Qt Multimedia
        External, // samples come only through feedAudio (tests, recorded speech)
    };

    explicit PocketSphinxRecognizer(AudioInput input = AudioInput::Microphone, QObject *parent = nullptr);
    ~PocketSphinxRecognizer() override;

    // Whether the library and the acoustic model can be found on this machine.
    static bool engineInstalled();

    void setVocabulary(const QStringList &phrases) override;
    QCoro::Task<bool> initialize(ErrorCallback onError, StatusCallback onStatus) override;
    void listen(ResultCallback onResult, const SpeechListenOptions &options = {}) override;
    QCoro::Task<> stop() override;

    // The audio input of a listening session: any PCM layout Qt Multimedia delivers (8, 16 or
    // 32-bit integers or floats, any rate, any channel count). Ignored while not listening.
    void feedAudio(const QByteArray &pcm, const QAudioFormat &format);

    bool isListening() const { return m_listening; }
    // The named searches the decoder holds (-1 before the engine runs): one per grammar in use.
    int namedSearchCount() const;

private:
    struct Engine;
    struct Resampler;

    bool ensureEngine();
    void applyGrammar();
    bool addSpelledWord(const QString &word);
    void openMicrophone();
    void closeMicrophone();
    void readMicrophone();
    void process(const qint16 *samples, qsizetype count);
    void finish();
    void reportError(const QString &message);

    AudioInput m_input;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<Resampler> m_resampler;
    QStringList m_phrases;
    QString m_grammarInUse;
    bool m_grammarReady = false;
    ErrorCallback m_onError;
    StatusCallback m_onStatus;
    ResultCallback m_onResult;
    SpeechListenOptions m_options;
    bool m_listening = false;
    qint64 m_samples = 0; // 16 kHz samples of the current session
    qint64 m_lastSpeechAt = -1; // sample count when speech was last heard
    QString m_lastWords;
    QAudioSource *m_source = nullptr;
    QPointer<QIODevice> m_sourceDevice;
    QTimer *m_deadline = nullptr;
};
