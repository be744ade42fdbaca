#pragma once

#include <QString>
#include <functional>

class FormSaveState;
class QWidget;
class WindowOverlay;

// What a form says when a way out of it (Escape, its close control, a click beside it, the way
// back) is refused because its save is on its way: that it is held until the server answers.
// Every form that holds while it saves says it through here, in the same words.
namespace SaveHold {

// What follows the server's answer: the form closes (a sheet, a dialog, an entry page), or the
// page stays and can be left then (a settings page).
enum class AfterAnswer { Closes, CanLeave };

QString text(AfterAnswer after = AfterAnswer::Closes);

// Shows the text in a snack bar over the form's window, once: while it is still shown, another
// refused way out shows nothing more. It goes as soon as stillSaving() answers false (the server
// answered; a message of that answer takes its place) or the form has gone.
void tell(QWidget *form, std::function<bool()> stillSaving, AfterAnswer after = AfterAnswer::Closes);

// Binds an overlay's ways out to its form's save: they hold while it runs (and say so), and after
// a save with no answer the question asked before leaving says the record may be stored.
void bind(WindowOverlay *overlay, FormSaveState *save);

} // namespace SaveHold
