#pragma once

#include "core/platform/speech_recognizer.h"

#include <QList>
#include <QObject>
#include <QStringList>

// Records what the voice search asks of the recogniser and lets a test play the recogniser's
// side: results, status texts and errors. holdInitialize keeps initialize() pending until
// finishInitialize(), so the "Initializing..." state can be seen.
class FakeSpeechRecognizer : public QObject, public SpeechRecognizer
{
    Q_OBJECT
public:
    void setVocabulary(const QStringList &phrases) override { vocabulary = phrases; }
    QCoro::Task<bool> initialize(ErrorCallback onError, StatusCallback onStatus) override;
    void listen(ResultCallback onResult, const SpeechListenOptions &options = {}) override;
    QCoro::Task<> stop() override;

    void finishInitialize() { emit initializeReleased(); }
    // The recogniser's side of a session.
    void sendResult(const QString &words, bool final = false);
    void sendStatus(const QString &status);
    void sendError(const QString &message);

    bool available = true;
    bool holdInitialize = false;
    QStringList vocabulary;
    int initializeCalls = 0;
    int stopCalls = 0;
    QList<SpeechListenOptions> listens; // one entry per listen() call

signals:
    void initializeReleased();

private:
    ErrorCallback m_onError;
    StatusCallback m_onStatus;
    ResultCallback m_onResult;
};
