#pragma once
// Small hand-built cases for the engine tests: a gas record filled by hand and a
// rectangular working section without surfaces, every grid cell an active cell.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "case/case_data.h"
#include "case/conversion.h"
#include "run/state.h"
#include "engine/collisions.h"
#include "engine/entry.h"
#include "engine/moves.h"
#include "engine/sampling.h"
#include "engine/store.h"
#include "engine/time_step.h"
#include "engine/initialisation.h"
#include "geometry/cell_structure.h"
#include "results/results_set_up.h"
#include "scratch_dir.h"

namespace kolv::test {

enum class Gas { HardSphere, Argon, Air, VibratingNitrogen };

inline void set_gas(State& s, Gas gas) {
  GasState& g = s.gas;
  const int32_t nsp = gas == Gas::Air ? 2 : 1;
  g.SPECIES_COUNT = nsp;
  g.MAX_VIB_MODES = gas == Gas::VibratingNitrogen ? 1 : 0;
  g.REACTION_COUNT = 0;
  g.STREAM_FRACTION.allocate({nsp});
  g.SPECIES_DATA.allocate({4, nsp});
  g.SPECIES_INT.allocate({2, nsp});
  auto species = [&](int32_t sp, float d, float omega, float m, int32_t rot, float frac) {
    g.SPECIES_DATA(SD_DIAMETER, sp) = d;
    g.SPECIES_DATA(SD_TREF, sp) = 273.0f;
    g.SPECIES_DATA(SD_OMEGA, sp) = omega;
    g.SPECIES_DATA(SD_MASS, sp) = m;
    g.SPECIES_INT(SI_ROTATIONAL_DOF, sp) = rot;
    g.SPECIES_INT(SI_ROTATION_NUMBER, sp) = rot > 0 ? 5 : 0;
    g.STREAM_FRACTION(sp) = frac;
  };
  switch (gas) {
    case Gas::HardSphere: species(1, 4.0e-10f, 0.5f, 5.0e-26f, 0, 1.0f); break;
    case Gas::Argon: species(1, 4.17e-10f, 0.81f, 6.63e-26f, 0, 1.0f); break;
    case Gas::Air:
      species(1, 4.07e-10f, 0.77f, 5.312e-26f, 2, 0.2f);
      species(2, 4.17e-10f, 0.74f, 4.65e-26f, 2, 0.8f);
      break;
    case Gas::VibratingNitrogen:
      species(1, 4.17e-10f, 0.74f, 4.65e-26f, 2, 1.0f);
      g.VIB_MODES.allocate({1});
      g.VIB_MODES(1) = 1;
      g.VIB_TEMP.allocate({1, 1});
      g.VIB_TEMP(1, 1) = 3371.0f;
      g.VIB_CONST.allocate({2, 1, 1});
      g.VIB_CONST(1, 1, 1) = 9.1f;
      g.VIB_CONST(2, 1, 1) = 220.0f;
      break;
  }
  s.count.REACTION_TALLY.allocate({1});
}

// Sides: 1 axis, 2 plane of symmetry, 3 stream, 4 vacuum (order min x, max x, min y, max y).
struct Box {
  int32_t nx = 10, ny = 10;
  float xmin = 0, xmax = 0.1f, ymin = 0, ymax = 0.1f;
  int32_t sides[4] = {2, 2, 2, 2};
};

// The cell structure of a working section without surfaces, built by the geometry set-up.
inline void make_box(State& s, const Box& b) {
  CaseParams& p = s.cas;
  p.XMIN = b.xmin, p.XMAX = b.xmax, p.YMIN = b.ymin, p.YMAX = b.ymax;
  p.X_DIVISIONS = b.nx, p.Y_DIVISIONS = b.ny;
  p.SURFACE_COUNT = 0;
  for (int k = 0; k < 4; ++k) s.sw.SIDE_TYPE[k + 1] = static_cast<SideType>(b.sides[k]);
  // The tables that the case data reader allocates for the cell structure.
  s.geom.NDISP.allocate({4, b.nx > b.ny ? b.nx : b.ny});
  s.geom.LAYER_TABLE.allocate({1000, 0});
  set_up_geometry(s);
}

// Stream and run parameters for about `molecules` simulated molecules in the box.
inline void set_stream(State& s, float n, float t, float u, float v, int32_t molecules) {
  CaseParams& p = s.cas;
  p.STREAM_DENSITY = n, p.STREAM_TEMPERATURE = t, p.STREAM_U = u, p.STREAM_V = v;
  float volume = 0;
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) volume += s.geom.RCELL(RC_VOLUME, c);
  p.FNUM = n * volume / static_cast<float>(molecules);
  p.MNM = molecules + molecules / 2;
  p.REFERENCE_TIME = 1.0e-3f;
  p.OUTPUT_INTERVAL = 1.0f;
  p.AVERAGING_FRACTION = 1.0f;
  p.SAMPLES_PER_OUTPUT = 10;
  p.STEADY_AFTER_OUTPUTS = 1;
  p.MOVES_PER_COLLISION_TIME = 4;
}

// Time steps of the run cycle: entry, moves, collisions, and a sample when one is due.
inline void run_steps(State& s, int steps) {
  for (int i = 0; i < steps; ++i) {
    s.clock.FLOW_TIME += s.clock.DTM;
    advance_molecules(s);
  }
}

// Every molecule is listed exactly once, in the block of its cell, and blocks do not overlap.
inline void expect_index_consistent(const State& s) {
  const EngineState& e = s.eng;
  const int32_t ncell = index_cell_count(s);
  int32_t listed = 0;
  for (int32_t c = 1; c <= ncell; ++c) {
    ASSERT_LE(e.CELL_SLOTS(CS_COUNT, c), e.CELL_SLOTS(CS_ALLOTMENT, c)) << "cell " << c;
    if (c < ncell) {
      ASSERT_GE(e.CELL_SLOTS(CS_OFFSET, c + 1), e.CELL_SLOTS(CS_OFFSET, c) + e.CELL_SLOTS(CS_ALLOTMENT, c));
    }
    listed += e.CELL_SLOTS(CS_COUNT, c);
  }
  ASSERT_LE(e.CELL_SLOTS(CS_OFFSET, ncell) + e.CELL_SLOTS(CS_ALLOTMENT, ncell), e.XREF_SIZE);
  ASSERT_EQ(listed, s.count.MOLECULE_COUNT);
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) {
    const int32_t c = e.MOL_IDX(2, m), k = e.MOL_IDX(1, m);
    ASSERT_EQ(e.CELL_XREF(k), m);
    ASSERT_GT(k, e.CELL_SLOTS(CS_OFFSET, c));
    ASSERT_LE(k, e.CELL_SLOTS(CS_OFFSET, c) + e.CELL_SLOTS(CS_COUNT, c));
  }
}

// Mass-weighted moments of the molecules: total kinetic energy about the mean velocity
// and the mean velocity itself.
struct Moments {
  double mean[3] = {0, 0, 0};
  double var[3] = {0, 0, 0};  // of each component
  double momentum[3] = {0, 0, 0};  // total
  double translational_temperature = 0;
  double rotational_energy = 0;  // total
  double kinetic_energy = 0;     // total, in the frame of the box
  double vibrational_energy = 0; // total
};

inline Moments moments(const State& s) {
  const EngineState& e = s.eng;
  const int32_t n = s.count.MOLECULE_COUNT;
  Moments r;
  double msum = 0, mv[3] = {0, 0, 0};
  for (int32_t m = 1; m <= n; ++m) {
    const int32_t sp = e.MOL_IDX_COUNT == 3 ? e.MOL_IDX(3, m) : 1;
    const double mass = s.gas.SPECIES_DATA(SD_MASS, sp);
    msum += mass;
    for (int d = 0; d < 3; ++d) {
      const double v = e.MOL_VEL(d + 1, m);
      r.mean[d] += v / n;
      mv[d] += mass * v;
      r.kinetic_energy += 0.5 * mass * v * v;
    }
    if (e.MOL_VEL_COUNT == 4) r.rotational_energy += e.MOL_VEL(4, m);
    for (int32_t k = 1; k <= s.gas.MAX_VIB_MODES; ++k)
      r.vibrational_energy += e.MOL_VIB(k, m) * 1.3806e-23 * s.gas.VIB_TEMP(k, sp);
  }
  for (int d = 0; d < 3; ++d) r.momentum[d] = mv[d];
  for (int32_t m = 1; m <= n; ++m)
    for (int d = 0; d < 3; ++d) r.var[d] += std::pow(e.MOL_VEL(d + 1, m) - r.mean[d], 2) / n;
  double thermal = r.kinetic_energy;
  for (int d = 0; d < 3; ++d) thermal -= 0.5 * mv[d] * mv[d] / msum;
  r.translational_temperature = 2.0 * thermal / (3.0 * n * 1.3806e-23);
  return r;
}

// The default example with a smaller store (2 megabytes), set up from its KOLV.DAT; with
// `axi`, its axially symmetric variant.
inline void default_example(State& s, const test::ScratchDir& dir, bool axi = false) {
  std::ifstream in(KOLV_EXAMPLES "/cylinder/KOLV.DAT");
  std::stringstream text;
  text << in.rdbuf();
  std::string data = text.str();
  const size_t at = data.find("10.0000");
  ASSERT_NE(at, std::string::npos);
  data.replace(at, 7, " 2.0000");
  if (axi) {  // the flow type code, on the line before its explanation
    const size_t text_at = data.find("The above code is 0 for plane flow");
    ASSERT_NE(text_at, std::string::npos);
    const size_t code = data.rfind('0', text_at);
    ASSERT_NE(code, std::string::npos);
    data[code] = '1';
  }
  std::ofstream(dir.file("KOLV.DAT")) << data;
  convert_case_data(s, dir.file("KOLV.DAT"), dir.file("VESKD.DAT"));
  read_case_data(s, dir.file("VESKD.DAT"), dir.file("VESKD.TXT"));
  set_up_geometry(s);
  INITIALISE_FLOW(s);
  START_RESULTS(s);
}

}  // namespace kolv::test
