#pragma once

// Installs the builders of the pages that one area opens over another's (ScreenFactories). The
// route table does it on start; it may run again, with the same result.
void installAppScreens();
