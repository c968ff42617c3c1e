#pragma once
// The restart files: VESKP.RES (the dimensions), VESKM.RES (the molecules) and
// VESKV.RES (everything else), written at zero time and at every output, read to
// continue a run.
//
// Each file is one header and one record. The header holds the mark "KOLVRES", the
// format version, the file's letter, a stamp shared by the three files of one write
// and the length of the record, so that a foreign, truncated or mixed set is refused
// with a message naming the file. The three files are first written under temporary
// names ("VESKP.RES.new", ...) and then renamed into place; a write interrupted during
// the renames leaves a complete set made of the renamed files and the remaining
// temporary ones, which the reader recognises by their common stamp.
#include <cstdint>
#include <string>

namespace kolv {

struct State;

constexpr int32_t RESTART_FORMAT_VERSION = 1;
constexpr int32_t RESTART_CHECK_INTEGER = 1234567;

void RESTART_WRITE(State& s);
void RESTART_READ(State& s);

}  // namespace kolv
