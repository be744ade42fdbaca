#pragma once

#include <QString>

class QFrame;
class QHBoxLayout;
class QLineEdit;
class QWidget;

// The rounded search field of the dues and statement filter cards: a search icon and the field
// (named "Search"), in a row that the caller ends with its own clear button.
struct SearchBox
{
    QFrame *box;
    QHBoxLayout *row;
    QLineEdit *field;
};
SearchBox makeSearchBox(QWidget *parent, const QString &placeholder);
