#include "app/app_screens.h"
#include "fake_platform.h"

// Linked into every test of screens (not into the tests of core): the platform a screen receives
// comes with the app's page builders installed.
namespace {
const bool installed = (FakePlatform::beforePlatform = &installAppScreens, true);
}
