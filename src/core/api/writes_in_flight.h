#pragma once

#include <QObject>

// The writes on their way to the server: every request but a GET (a save, an edit, a delete, a
// sign-in), counted by the request layer from the moment one is sent until its reply has come or
// it has failed. Reads are left out: one cut short changes nothing. A write whose reply has not
// come may be stored already (the unanswered-save rule), so the window asks before it closes while
// one runs.
class WritesInFlight : public QObject
{
    Q_OBJECT
public:
    static WritesInFlight *instance();
    static int count();
    // Called by the request layer around each write it sends.
    static void started();
    static void ended();

signals:
    // The last write on its way has ended (answered, refused or failed): none is left. Raised
    // inside the request's end, so a listener connects it queued.
    void settled();

private:
    WritesInFlight() = default;
};
