#pragma once

// A turn of the mouse wheel over a drop-down, a spin box or a date field that does not have the
// focus scrolls the form around it and leaves the value alone, so that scrolling a long form never
// changes a unit, a group or an amount on its way past. Once such a control has the focus (a click,
// Tab) the wheel steps its value as usual. The wheel no longer gives these controls the focus.
//
// One filter for the whole application, installed with the keyboard habits when the application
// starts; install() is idempotent.
namespace WheelGuard {

void install();

} // namespace WheelGuard
