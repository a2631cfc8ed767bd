#pragma once

#include <array>

/// A caption of the main window that the language button switches.
struct WindowCaption
{
    const char *control; // object name
    const char *hungarian;
    const char *english;
};

/// The switched captions, in the order in which they are set.
extern const std::array<WindowCaption, 11> windowCaptions;
