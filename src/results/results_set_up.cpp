/*
 * Sizes the two property tables from the species, cell and surface counts in the record, so these
 * must be set before START_RESULTS is called.
 */
#include "results/results_set_up.h"

#include <new>

#include "core/errors.h"

namespace kolv {

namespace {

void allocate_property_tables(ResultsLevel& s) {
  const int32_t nsp = s.gas.SPECIES_COUNT;
  // Starting at 1 keeps the last extent of VARS above zero when there are no surfaces.
  int32_t most = 1;
  for (int32_t surf = 1; surf <= s.cas.SURFACE_COUNT; ++surf)
    if (s.geom.SURF_ELEMENT_COUNT(1, surf) > most) most = s.geom.SURF_ELEMENT_COUNT(1, surf);
  try {
    // With 5 species the rows run from 0 to 23, and species 5 is in row 18 + 5.
    s.res.VAR.allocate({nsp + 19, s.geom.CELL_COUNT}, {0, 1});
    s.res.VARS.allocate({nsp + 10, s.cas.SURFACE_COUNT > 0 ? s.cas.SURFACE_COUNT : 1, most}, {0, 1, 1});
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "VAR,VARS  1");
  }
}

}  // namespace

void START_RESULTS(ResultsLevel& s) {
  DisplayState& d = s.display;
  d.REFERENCE_VALUE = -1.0f;  // no reference length or area given
  d.UNIT_DISPLAY = s.opt.UNIT_SYSTEM;
  d.DISPLAY_HALF = HALF_UPPER;
  d.STREAMLINE_COUNT = 0;
  d.FILE_NUMBER = 1;
  allocate_property_tables(s);
}

}  // namespace kolv
