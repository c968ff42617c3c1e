#pragma once
// Numbered files asked for by the user, all under FILE_NUMBER: the screen image
// W####.BMP of the whole main window, the flowfield and surface images WF####.BMP and
// WS####.BMP of their display areas, and the flow log WL####.TXT; and the picture
// KOLV####.PNG of the main window that a batch run writes at every output.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/toolkit/canvas.h"

namespace kolv {

struct ResultsLevel;
class Toolkit;

constexpr WindowArea WHOLE_WINDOW{0.0f, 0.0f, 1.0f, 1.0f};
constexpr WindowArea FLOW_IMAGE_AREA{0.5f, 0.002f, 1.0f, 0.596f};     // flow plot and colour bar
constexpr WindowArea SURFACE_IMAGE_AREA{0.0f, 0.002f, 0.5f, 0.598f};  // surface distribution display

// "W", "WF" and "WS" + the file number as four digits + ".BMP" (W0001.BMP).
std::string screen_image_name(int32_t file_number);
std::string flow_image_name(int32_t file_number);
std::string surface_image_name(int32_t file_number);
// "KOLV" + the output count as four digits + ".PNG" (KOLV0001.PNG).
std::string run_picture_name(int32_t output_count);

// Saves an area of the main window as the bitmap `name` (a PNG file when the name ends
// in ".PNG") through a temporary name, so
// an earlier file of that name is either kept whole or replaced whole; the canvas keeps
// its plotting area. A file that cannot be written is reported in a message box naming
// it ("The <what> <name> could not be written") and the run goes on. Returns true when
// the file was written.
bool save_window_image(Toolkit& ui, const std::string& name, const WindowArea& area, const std::string& what);

// Writes the screen image of the current FILE_NUMBER without advancing it.
bool write_screen_image(ResultsLevel& s, Toolkit& ui);

// The boxes ticked on the output panel.
struct FileRequest {
  bool flow = false, surface = false, log = false, screen = false;
};

// Writes the files of a request under the current FILE_NUMBER, without advancing it:
// the flowfield image, the surface image, the flow log and the screen image, in that
// order. A box not ticked writes nothing. Returns the names of the files written.
std::vector<std::string> write_requested_files(ResultsLevel& s, Toolkit& ui, const FileRequest& r);

// A request for numbered files: writes them and advances FILE_NUMBER, written or not,
// also when no box is ticked. Returns the names of the files written.
std::vector<std::string> numbered_files_request(ResultsLevel& s, Toolkit& ui, const FileRequest& r);

// The files asked for at the end of a run, a batch run's record: under the first
// number from FILE_NUMBER on that none of them holds yet. A continued run starts from
// the FILE_NUMBER of its restart files, which were written before such files.
void end_of_run_files(ResultsLevel& s, Toolkit& ui, const FileRequest& r);

// The user's request for an image of the main window alone (the Print key).
void screen_image_request(ResultsLevel& s, Toolkit& ui);

// Writes the whole main window as the picture of the current output (OUTPUT_COUNT),
// in the same way as the screen image.
bool write_run_picture(const ResultsLevel& s, Toolkit& ui);

}  // namespace kolv
