#pragma once

class QLineEdit;

// A number field that opens on a zero ("0.00") holds it selected whenever it takes the focus, by
// the keyboard, a click or a sheet opening on it, so that what is typed replaces the zero rather
// than following it ("0.00500"). A field holding any other figure keeps Qt's own behaviour.
namespace ZeroField {

void selectOnFocus(QLineEdit *field);

} // namespace ZeroField
