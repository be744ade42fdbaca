/*
 * Keeps the callbacks the voice search hands over, so the send functions can play the recogniser's
 * side later; each send does nothing until its callback is set.
 */
#include "fake_speech_recognizer.h"

#include <QCoroSignal>

QCoro::Task<bool> FakeSpeechRecognizer::initialize(ErrorCallback onError, StatusCallback onStatus)
{
    ++initializeCalls;
    m_onError = std::move(onError);
    m_onStatus = std::move(onStatus);
    // The signal must come after this await starts; a finishInitialize() called earlier is missed.
    if (holdInitialize)
        co_await qCoro(this, &FakeSpeechRecognizer::initializeReleased);
    co_return available;
}

void FakeSpeechRecognizer::listen(ResultCallback onResult, const SpeechListenOptions &options)
{
    m_onResult = std::move(onResult);
    listens.append(options);
}

QCoro::Task<> FakeSpeechRecognizer::stop()
{
    ++stopCalls;
    co_return;
}

void FakeSpeechRecognizer::sendResult(const QString &words, bool final)
{
    if (m_onResult)
        m_onResult(SpeechResult{words, final});
}

void FakeSpeechRecognizer::sendStatus(const QString &status)
{
    if (m_onStatus)
        m_onStatus(status);
}

void FakeSpeechRecognizer::sendError(const QString &message)
{
    if (m_onError)
        m_onError(message);
}
