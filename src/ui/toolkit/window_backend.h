#pragma once
// The toolkit in a desktop window (FLTK on X11). Only window_backend.cpp sees the FLTK
// and X11 headers.
#include <memory>

#include "ui/toolkit/toolkit.h"

namespace kolv {

// Opens the X display and returns the window toolkit, or nullptr when no display can be
// opened. Should the X server go away later, the toolkit carries on without a display:
// poll_event reports nothing, modal dialogs close with their current values, message
// boxes go to standard error, and display_lost() turns true so that the run can end
// cleanly at its next output.
std::unique_ptr<Toolkit> make_window_toolkit();

}  // namespace kolv
