#include "ui/window_backend.h"

namespace kolv {

std::unique_ptr<Toolkit> make_window_toolkit() { return nullptr; }  // replaced by the FLTK back-end

}  // namespace kolv
