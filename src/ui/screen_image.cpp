/*
 * Saves the whole main window as a numbered bitmap by writing a temporary file and renaming it,
 * and tells the user when either step fails.
 */
#include "ui/screen_image.h"

#include <unistd.h>

#include <cstdio>

#include "core/state.h"
#include "results/tecplot.h"
#include "ui/toolkit.h"

namespace kolv {

std::string screen_image_name(int32_t file_number) { return "W" + output_number_text(file_number) + ".BMP"; }

bool write_screen_image(State& s, Toolkit& ui) {
  const std::string name = screen_image_name(s.display.FILE_NUMBER);
  // The process number keeps two programs writing in one directory from sharing a temporary file.
  const std::string tmp = name + ".tmp" + std::to_string(::getpid());
  bool ok = ui.canvas().save_bmp(tmp, true);
  if (ok) ok = std::rename(tmp.c_str(), name.c_str()) == 0;
  if (!ok) {
    std::remove(tmp.c_str());
    ui.message_box("The screen image " + name + " could not be written", "File Error", Icon::Exclamation);
  }
  return ok;
}

void screen_image_request(State& s, Toolkit& ui) {
  write_screen_image(s, ui);
  ++s.display.FILE_NUMBER;
}

}  // namespace kolv
