#pragma once
// The screen image: the whole main window saved as a numbered bitmap, W####.BMP.
#include <cstdint>
#include <string>

namespace kolv {

struct State;
class Toolkit;

// "W" + the file number as four digits + ".BMP" (W0001.BMP).
std::string screen_image_name(int32_t file_number);

// Writes the screen image of the current FILE_NUMBER without advancing it, through a
// temporary name, so an earlier file of that name is either kept whole or replaced
// whole. A file that cannot be written is reported in a message box naming it and
// the run goes on. Returns true when the file was written.
bool write_screen_image(State& s, Toolkit& ui);

// The user's request for an image of the main window alone: writes it and advances
// FILE_NUMBER, as every request for numbered files does, written or not.
void screen_image_request(State& s, Toolkit& ui);

}  // namespace kolv
