#pragma once

#include <QWidget>

// The first-load state of a data screen: a centred progress ring.
class LoadingView : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingView(QWidget *parent = nullptr);
};
