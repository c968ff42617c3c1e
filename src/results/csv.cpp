/*
 * Formats the surface results as one text in memory, a header and then a row per element, and
 * appends it with its file name to the caller's list.
 */
#include "results/csv.h"

#include <cstdio>
#include <string>
#include <vector>

#include "results/output_files.h"
#include "results/properties.h"
#include "results/results_state.h"

namespace kolv {

namespace {

// Nine significant digits give every float back exactly; NaN is written "nan".
void put_value(std::string& out, double v) {
  char buf[32];
  // The comma comes first, so a value can follow the element number directly and no row ends in
  // one.
  std::snprintf(buf, sizeof buf, ",%.9g", v);
  out += buf;
}

}  // namespace

void write_csv_files(const ResultsLevel& s, OutputFiles& out) {
  const GeometryState& g = s.geom;
  const std::vector<std::string> names = surface_long_names(s.gas);
  std::string text = "surface,element,x [m],y [m],normal_x,normal_y,element_length [m]";
  for (const std::string& name : names) text += "," + name;
  text += '\n';
  // surface_values gets only a bare pointer, so names must have an entry for each value it writes.
  std::vector<float> rec(names.size());
  for (int32_t surf = 1; surf <= s.cas.SURFACE_COUNT; ++surf) {
    for (int32_t j = 1; j <= g.SURF_ELEMENT_COUNT(1, surf); ++j) {
      // Elements are numbered on through the surfaces: if surface 1 has 3, element 1 of surface 2
      // is e = 3 + 1 = 4.
      const int32_t e = g.SURF_ELEMENT_COUNT(2, surf) + j;
      text += std::to_string(surf) + "," + std::to_string(j);
      const ElementPlace p = element_place(g, e);
      for (float v : {p.x, p.y, p.nx, p.ny, p.length}) put_value(text, v);
      surface_values(s, surf, j, e, rec.data());
      for (float v : rec) put_value(text, v);
      text += '\n';
    }
  }
  out.push_back({surface_file_name(s.sw.STEADY_SAMPLING, s.count.OUTPUT_COUNT, ".csv"), std::move(text)});
}

}  // namespace kolv
