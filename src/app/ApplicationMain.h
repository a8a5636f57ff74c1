#pragma once
// The program's entry after the runtime has started (every class's static
// set-up has run, so the engine's registry and its front ends exist): seeds
// the game's random sources, sets the application record and asks the
// platform for the one window, whose start-up callback builds the root
// display object.

#include <string>

#include "platform/system/Application.h"

class ApplicationMain {
public:
    ApplicationMain() = delete;

    // The program's company, file name, package name and version.
    static platform::system::ApplicationRecord record();

    // `gameFolder` holds the manifest and the assets folder. Raises
    // core::Error when no window can be had.
    static void main(const std::string& gameFolder);
    // Run once by the platform when the window and stage are ready.
    static void create();
};
