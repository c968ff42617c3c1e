#pragma once
// What the writers of the result files share: the file names of an output and the
// writing of a file through a temporary name.
#include <cstdint>
#include <string>
#include <vector>

namespace kolv {

// Output number n as four digits with leading zeros ("0007"); numbers above 9999 keep
// all their digits.
std::string output_number_text(int32_t n);

// VESKSU.TEC / VESKFF.TEC under steady sampling, else AS####.TEC / AF####.TEC; the
// VTK files take the same names with their own extension (VESKFF.vti, AS0003.vtp).
std::string surface_file_name(int32_t steady_sampling, int32_t output_count, const char* extension = ".TEC");
std::string flowfield_file_name(int32_t steady_sampling, int32_t output_count, const char* extension = ".TEC");

// A result file made in memory, to be written beside the run (see output_results).
struct OutputFile {
  std::string path, text;
};
using OutputFiles = std::vector<OutputFile>;

// Writes a file through a temporary name; a file that cannot be written after a few
// tries is a fatal error naming it.
void write_output_file(const std::string& path, const std::string& text);
// Each file in turn, likewise.
void write_output_files(const OutputFiles& files);

}  // namespace kolv
