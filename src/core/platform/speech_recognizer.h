#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>

// One answer of the recogniser: the words of its first alternative ("" when it has none) and
// whether the session has ended with it.
struct SpeechResult
{
    QString recognizedWords;
    bool finalResult = false;
};

// How one listening session runs. The voice search uses the defaults.
struct SpeechListenOptions
{
    QString localeId = QStringLiteral("en_IN");
    bool partialResults = true;
    int pauseForMs = 3000; // silence after speech that ends the session
    int listenForMs = 10000; // the longest a session runs
    bool onDevice = false;
    bool autoPunctuation = false;
    bool cancelOnError = false;
};

// The speech recogniser the voice search listens through. One per process; it outlives the
// sheets that use it and is initialised again by each of them, which replaces the callbacks.
class SpeechRecognizer
{
public:
    using ErrorCallback = std::function<void(const QString &message)>;
    using StatusCallback = std::function<void(const QString &status)>;
    using ResultCallback = std::function<void(const SpeechResult &result)>;

    // The status texts a recogniser reports; "done" means a listening session has finished.
    static inline const QString StatusListening = QStringLiteral("listening");
    static inline const QString StatusNotListening = QStringLiteral("notListening");
    static inline const QString StatusDone = QStringLiteral("done");

    virtual ~SpeechRecognizer() = default;

    // The phrases the caller expects to hear. A recogniser that listens for a closed set of
    // phrases limits itself to these; one that listens freely may ignore them.
    virtual void setVocabulary(const QStringList &phrases) { Q_UNUSED(phrases); }

    // Whether recognition can run (a recogniser and an input device are there).
    virtual QCoro::Task<bool> initialize(ErrorCallback onError, StatusCallback onStatus) = 0;
    virtual void listen(ResultCallback onResult, const SpeechListenOptions &options = {}) = 0;
    virtual QCoro::Task<> stop() = 0;
};
