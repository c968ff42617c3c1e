#pragma once
// The case data file KOLV.DAT and its conversion into the general case data VESKD.DAT:
// the molecule number, grid, time scales, sampling plan, surface point counts, cell
// layers and gas model are decided here, reported on the main window, and the memory
// allowance is graded in a message box.
#include <cstdint>
#include <string>
#include <vector>

#include "case/case_data.h"
#include "core/reporter.h"
#include "case/case_state.h"

namespace kolv {

// The contents of KOLV.DAT.
struct CaseSurface {
  std::vector<Segment> segments;  // each starts where the previous one ends
  float temperature = 0;          // >0 diffuse at this temperature, -1 specular, -2 adiabatic
};

struct CaseInput {
  float megabytes = 0;
  int32_t flow_type = 0;  // 0 plane, 1 axially symmetric
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int32_t side[4] = {0, 0, 0, 0};  // kinds at minimum x, maximum x, minimum y, maximum y
  std::vector<CaseSurface> surfaces;
  int32_t cutoff = 0;  // 1: a flow cut-off line from (xmin, cut_y) to (cut_x, ymax)
  float cut_y = 0, cut_x = 0;
  float density = 0, temperature = 0, u = 0, v = 0;  // stream
  // Where the items are, for messages about what they lead to.
  std::string file;
  struct Lines {
    int megabytes = 0, section = 0, density = 0, speed = 0;  // section: YMAX; speed: the y velocity
    std::vector<int> surfaces;                               // the segment count of each surface
  } lines;
};

// What the conversion decides from the case input and the program options.
struct CaseDecisions {
  int32_t max_molecules = 0;
  float area = 0;         // flow area of the working section
  float mfp = 0;          // nominal mean free path
  float q = 0;            // molecules per square mean free path
  int32_t nx = 0, ny = 0;
  float dx = 0;           // cell width
  float mach = 0;
  float t0 = 0;           // stagnation temperature
  float reference_time = 0;
  float fnum = 0;
  float weighting_radius = 0;  // axially symmetric flow only
  int32_t samples_per_output = 0;
  int32_t steady_after_outputs = 0;
  int32_t gas_option = 0;
  std::vector<std::vector<int32_t>> segment_points;  // per surface, per segment
  std::vector<int32_t> surface_points;
  float depth = 0;
  int32_t layers = 0, ratio = 0;
};

// The grades of the memory allowance by molecules per square mean free path.
struct AdequacyGrade {
  const char* sentence;
  const char* title;
  Icon icon;
  bool ends_run;
};
const AdequacyGrade& adequacy_grade(float q);

CaseInput read_case_input(const std::string& path);
CaseDecisions decide_case(const CaseInput& in, const Options& opt);

// The gas model the conversion takes for this stream (by its stagnation temperature:
// without vibration when cool, with vibration, with chemistry when hot) and the line
// that states it with the stream composition, as a run of the case will.
int32_t gas_option_for(const CaseInput& in, const Options& opt);
std::string gas_of_case(const CaseInput& in, const Options& opt);
// The general case data file for a case, in the default text layout.
std::string general_data_text(const CaseInput& in, const CaseDecisions& d);

// Reads `kolv_path`, reports and grades on the main window (when there is one) and
// writes `vesk_path`. Decisions that the set-up could not work with, and the lowest
// grade, end the run with a FatalError naming the KOLV.DAT item before anything is
// written.
void convert_case_data(CaseLevel& s, const std::string& kolv_path, const std::string& vesk_path);

// convert_case_data of KOLV.DAT into VESKD.DAT in the current directory.
void CONVERT_CASE_DATA(CaseLevel& s);

}  // namespace kolv
