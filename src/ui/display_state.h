#pragma once
// Screen layout and the selections made on the in-run panels. Each selection has a
// previous copy that detects a change.
#include <cstdint>

#include "control/array.h"

namespace kolv {

struct DisplayState {
  // Chosen once at start from the screen width.
  int32_t DIALOG_X = 0, DIALOG_Y = 0;  // window units of the wizard and panel dialogs
  int32_t SCREEN_CLASS = 1280;
};

}  // namespace kolv
