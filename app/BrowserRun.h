#pragma once
// The game in a web page: the app starts as on the desktop, then hands its frames to the
// browser's loop, and the page can read the live scene (window.rooftopsScene()).

#include <memory>

#include "app/App.h"

namespace rooftops {

// Starts the app and its browser-driven loop; returns at once with 0, or with the exit code of
// an app that could not start.
int RunInBrowser(std::unique_ptr<App> app);

}  // namespace rooftops
