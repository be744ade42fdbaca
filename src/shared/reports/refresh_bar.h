#pragma once

class QProgressBar;
class QWidget;

// The thin running bar a report shows under its filters while a reload runs over rows already
// shown. It keeps its height when hidden, so the list below does not jump when it comes and goes.
// Starts hidden; named "Refreshing".
QProgressBar *makeRefreshBar(QWidget *parent);
