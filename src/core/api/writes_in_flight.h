#pragma once

#include <QObject>

// The writes on their way to the server: every request but a GET (a save, an edit, a delete, a
// password change) apart from a sign-in, counted by the request layer from the moment one is sent
// until its reply has come or it has failed. Reads are left out: one cut short changes nothing; so
// are sign-ins (and requests for a password reset), which store nothing a user would miss: one cut
// short is made again. A write whose reply has not come may be carried out already (the
// unanswered-save rule), so the window asks before it closes while one runs, naming what it is.
class WritesInFlight : public QObject
{
    Q_OBJECT
public:
    // What a write on its way is, for the words of that question.
    enum class Kind { save, passwordChange };

    static WritesInFlight *instance();
    // Every write on its way, and those of one kind.
    static int count();
    static int count(Kind kind);
    // Called by the request layer around each write it sends.
    static void started(Kind kind = Kind::save);
    static void ended(Kind kind = Kind::save);

signals:
    // The last write on its way has ended (answered, refused or failed): none is left. Raised
    // inside the request's end, so a listener connects it queued.
    void settled();

private:
    WritesInFlight() = default;
};
