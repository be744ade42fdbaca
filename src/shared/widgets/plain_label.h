#pragma once

#include <QLabel>

// A label that shows its text exactly as written. Names, notes and addresses come from the
// server or the user, and a plain QLabel would read "<b>" or "<img src=…>" in them as markup
// (bold, huge or a local file drawn in place of the name). Labels that are meant to draw markup
// stay QLabel and say Qt::RichText, with any data they embed escaped.
class PlainLabel : public QLabel
{
public:
    explicit PlainLabel(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    explicit PlainLabel(const QString &text, QWidget *parent = nullptr, Qt::WindowFlags flags = {});
};
