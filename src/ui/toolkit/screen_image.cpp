/*
 * Saves areas of the main window's canvas as numbered image files and hands out the numbers. Each
 * image goes through save_window_image, which borrows the canvas's plotting area and puts it back.
 * write_requested_files writes the ticked kinds under one number, numbered_files_request then
 * advances that number, and end_of_run_files first moves it past names already in use.
 */
#include "ui/toolkit/screen_image.h"

#include <unistd.h>

#include <cstdio>

#include "results/results_state.h"
#include "results/flow_log.h"
#include "results/output_files.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

std::string screen_image_name(int32_t file_number) { return "W" + output_number_text(file_number) + ".BMP"; }
std::string flow_image_name(int32_t file_number) { return "WF" + output_number_text(file_number) + ".BMP"; }
std::string surface_image_name(int32_t file_number) { return "WS" + output_number_text(file_number) + ".BMP"; }
std::string run_picture_name(int32_t output_count) { return "KOLV" + output_number_text(output_count) + ".PNG"; }

bool save_window_image(Toolkit& ui, const std::string& name, const WindowArea& area, const std::string& what) {
  Canvas& c = ui.canvas();
  const WindowArea kept = c.area();
  c.set_area(area.x1, area.y1, area.x2, area.y2);
  // The process id keeps two runs in one directory from sharing a temporary file; being beside the
  // target, it can be renamed without crossing file systems.
  const std::string tmp = name + ".tmp" + std::to_string(::getpid());
  // The format is chosen from the final name, because the temporary one ends in the process id.
  const bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".PNG") == 0;
  bool ok = png ? c.save_png(tmp) : c.save_bmp(tmp);
  // Restored before the result is looked at, so a failed save also leaves the plotting area as it
  // was.
  c.set_area(kept.x1, kept.y1, kept.x2, kept.y2);
  if (ok) ok = std::rename(tmp.c_str(), name.c_str()) == 0;
  if (!ok) {
    // Removes what a failed save or rename may have left under the temporary name.
    std::remove(tmp.c_str());
    ui.message_box("The " + what + " " + name + " could not be written", "File Error", Icon::Exclamation);
  }
  return ok;
}

bool write_screen_image(ResultsLevel& s, Toolkit& ui) {
  return save_window_image(ui, screen_image_name(s.display.FILE_NUMBER), WHOLE_WINDOW, "screen image");
}

std::vector<std::string> write_requested_files(ResultsLevel& s, Toolkit& ui, const FileRequest& r) {
  const int32_t n = s.display.FILE_NUMBER;
  std::vector<std::string> written;
  auto keep = [&](bool ok, const std::string& name) {
    if (ok) written.push_back(name);
  };
  if (r.flow) keep(save_window_image(ui, flow_image_name(n), FLOW_IMAGE_AREA, "flowfield image"), flow_image_name(n));
  if (r.surface)
    keep(save_window_image(ui, surface_image_name(n), SURFACE_IMAGE_AREA, "surface image"), surface_image_name(n));
  if (r.log) keep(write_flow_log(s), flow_log_name(n));
  if (r.screen) keep(write_screen_image(s, ui), screen_image_name(n));
  return written;
}

std::vector<std::string> numbered_files_request(ResultsLevel& s, Toolkit& ui, const FileRequest& r) {
  std::vector<std::string> written = write_requested_files(s, ui, r);
  ++s.display.FILE_NUMBER;
  return written;
}

void end_of_run_files(ResultsLevel& s, Toolkit& ui, const FileRequest& r) {
  auto exists = [](const std::string& name) { return ::access(name.c_str(), F_OK) == 0; };
  // Only the ticked kinds count: with just the log ticked, an existing W0003.BMP does not make 3
  // taken.
  auto taken = [&](int32_t n) {
    return (r.flow && exists(flow_image_name(n))) || (r.surface && exists(surface_image_name(n))) ||
           (r.log && exists(flow_log_name(n))) || (r.screen && exists(screen_image_name(n)));
  };
  // A reference, so the search moves FILE_NUMBER itself: from 3, with 3 taken and 4 free, the
  // files get 4 and the next request starts at 5.
  int32_t& n = s.display.FILE_NUMBER;
  while (n < 9999 && taken(n)) ++n;
  numbered_files_request(s, ui, r);
}

void screen_image_request(ResultsLevel& s, Toolkit& ui) {
  FileRequest r;
  r.screen = true;
  numbered_files_request(s, ui, r);
}

bool write_run_picture(const ResultsLevel& s, Toolkit& ui) {
  return save_window_image(ui, run_picture_name(s.count.OUTPUT_COUNT), WHOLE_WINDOW, "picture");
}

}  // namespace kolv
