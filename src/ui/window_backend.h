#pragma once
// The window back-end of the toolkit (FLTK). Only window_backend.cpp sees FLTK and X11.
#include <memory>

#include "ui/toolkit.h"

namespace kolv {

// A toolkit showing the program in a real window, or nullptr when no display can be
// opened.
std::unique_ptr<Toolkit> make_window_toolkit();

}  // namespace kolv
