#pragma once

#include <functional>

class QWidget;

// The way back from a page, as the layer that keeps the pages (the router) provides it, so that a
// shared widget such as the app bar's back arrow goes back without knowing who keeps them.
namespace BackNavigation {

// Goes back from the page that shows `from`; false when nothing keeps pages there.
using Handler = std::function<bool(QWidget *from)>;
void setHandler(Handler handler);
// The handler's answer; false without one.
bool goBack(QWidget *from);

} // namespace BackNavigation
