#pragma once
// The restart files: VESKP.RES (the dimensions), VESKM.RES (the molecules) and
// VESKV.RES (everything else), written at zero time and at every output, read to
// continue a run.
//
// Each file is one header and one record. The header holds the mark "KOLVRES", the
// format version, the file's letter, a stamp shared by the three files of one write,
// the length of the record and (from format 2 on) its CRC-32, so that a foreign,
// truncated, damaged or mixed set is refused with a message naming the file. Sets of
// format 1, written before the checksum, are still read. The reader reads the record
// item by item and checks every extent, count and cell number it restores. The three files are first written under temporary
// names ("VESKP.RES.new", ...) and then renamed into place; a write interrupted during
// the renames leaves a complete set made of the renamed files and the remaining
// temporary ones, which the reader recognises by their common stamp.
#include <cstdint>
#include <string>

namespace kolv {

struct ResultsLevel;

constexpr int32_t RESTART_FORMAT_VERSION = 2;
constexpr int32_t RESTART_CHECK_INTEGER = 1234567;

// Writes the three files under their temporary names; their fsyncs and renames then go
// on in the background (BackgroundTask) while the run continues.
void RESTART_WRITE(ResultsLevel& s);
// Waits until the set of the latest RESTART_WRITE is in place; a FatalError when its
// files could not be put on the disk or could not replace the previous set. Called
// before the next write, before the run's times are taken and before the program ends.
void finish_restart_write(ResultsLevel& s);
void RESTART_READ(ResultsLevel& s);

// Gives a restart file whose record was changed in place the checksum of its new
// contents (in the current format): for tests and the fuzzing harness, which check
// what the reader makes of contents that pass the checksum.
void reseal_restart_file(const std::string& path);

}  // namespace kolv
