#pragma once
// Small hand-built cases for the engine tests: a gas record filled by hand and a
// rectangular working section without surfaces, every grid cell an active cell.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "control/state.h"
#include "engine/store.h"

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
    g.SPECIES_DATA(1, sp) = d;
    g.SPECIES_DATA(2, sp) = 273.0f;
    g.SPECIES_DATA(3, sp) = omega;
    g.SPECIES_DATA(4, sp) = m;
    g.SPECIES_INT(1, sp) = rot;
    g.SPECIES_INT(2, sp) = rot > 0 ? 5 : 0;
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

// The cell structure of a working section without surfaces, as the cell-structure set-up
// leaves it: every grid cell active with its full area (or volume of revolution).
inline void make_box(State& s, const Box& b) {
  CaseParams& p = s.cas;
  GeometryState& g = s.geom;
  p.XMIN = b.xmin, p.XMAX = b.xmax, p.YMIN = b.ymin, p.YMAX = b.ymax;
  p.X_DIVISIONS = b.nx, p.Y_DIVISIONS = b.ny;
  p.SURFACE_COUNT = 0;
  for (int k = 0; k < 4; ++k) s.sw.SIDE_TYPE[k + 1] = b.sides[k];
  g.FLOW_WIDTH = b.xmax - b.xmin;
  g.FLOW_HEIGHT = b.ymax - b.ymin;
  g.CELL_WIDTH_X = g.FLOW_WIDTH / b.nx;
  g.CELL_WIDTH_Y = g.FLOW_HEIGHT / b.ny;
  g.GRID_CELL_COUNT = b.nx * b.ny;
  g.GEOMETRY_TOLERANCE = 3.0e-5f * (g.CELL_WIDTH_X + g.CELL_WIDTH_Y);
  g.IGRP.allocate({3, b.nx, b.ny});
  g.NDISP.allocate({4, b.nx > b.ny ? b.nx : b.ny});
  g.MAX_GROUP_LEVEL = 0;
  g.CELL_NUMBER_COUNT = g.CELL_COUNT = g.GRID_CELL_COUNT;
  g.ICELL.allocate({2, g.CELL_COUNT});
  g.RCELL.allocate({12, g.CELL_COUNT});
  for (int32_t j = 1; j <= b.ny; ++j) {
    for (int32_t i = 1; i <= b.nx; ++i) {
      g.IGRP(3, i, j) = 100;
      const int32_t c = (j - 1) * b.nx + i;
      g.ICELL(2, c) = c;
      const float x0 = b.xmin + (i - 1) * g.CELL_WIDTH_X, y0 = b.ymin + (j - 1) * g.CELL_WIDTH_Y;
      const float x1 = x0 + g.CELL_WIDTH_X, y1 = y0 + g.CELL_WIDTH_Y;
      const float area = g.CELL_WIDTH_X * g.CELL_WIDTH_Y;
      g.RCELL(1, c) = s.sw.AXISYMMETRIC ? 3.1415927f * (y0 + y1) * area : area;
      g.RCELL(2, c) = 0.5f * (x0 + x1);
      g.RCELL(3, c) = 0.5f * (y0 + y1);
      g.RCELL(4, c) = x0, g.RCELL(5, c) = x1, g.RCELL(6, c) = y0, g.RCELL(7, c) = y1;
      g.RCELL(8, c) = 1.0f;
    }
  }
  const int32_t ndi[8] = {-1, -1, 0, 1, 1, 1, 0, -1}, ndj[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  const int32_t rdi[16] = {-2, -2, -2, -1, 0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2};
  const int32_t rdj[16] = {0, 1, 2, 2, 2, 2, 2, 1, 0, -1, -2, -2, -2, -2, -2, -1};
  g.NEIGHBOUR_DI.allocate({8});
  g.NEIGHBOUR_DJ.allocate({8});
  g.RING_DI.allocate({16});
  g.RING_DJ.allocate({16});
  for (int k = 0; k < 8; ++k) g.NEIGHBOUR_DI(k + 1) = ndi[k], g.NEIGHBOUR_DJ(k + 1) = ndj[k];
  for (int k = 0; k < 16; ++k) g.RING_DI(k + 1) = rdi[k], g.RING_DJ(k + 1) = rdj[k];
  // Stream sides become entry segments, walked clockwise.
  int32_t nseg = 0;
  float seg[4][5];
  int32_t side[4];
  auto add = [&](int32_t k, float x1, float y1, float x2, float y2) {
    seg[nseg][0] = x1, seg[nseg][1] = y1, seg[nseg][2] = x2, seg[nseg][3] = y2;
    seg[nseg][4] = (k <= 2) ? (s.sw.AXISYMMETRIC ? y2 * y2 - y1 * y1 : y2 - y1) : x2 - x1;
    side[nseg++] = k;
  };
  if (b.sides[0] == 3) add(1, b.xmin, b.ymin, b.xmin, b.ymax);
  if (b.sides[3] == 3) add(4, b.xmin, b.ymax, b.xmax, b.ymax);
  if (b.sides[1] == 3) add(2, b.xmax, b.ymax, b.xmax, b.ymin);
  if (b.sides[2] == 3) add(3, b.xmax, b.ymin, b.xmin, b.ymin);
  g.ENTRY_SEGMENT_COUNT = nseg;
  g.ENTR.allocate({5, nseg > 0 ? nseg : 1});
  g.ENTR_SIDE.allocate({nseg > 0 ? nseg : 1});
  for (int32_t l = 0; l < nseg; ++l) {
    for (int k = 0; k < 5; ++k) g.ENTR(k + 1, l + 1) = seg[l][k];
    g.ENTR_SIDE(l + 1) = side[l];
  }
}

// Stream and run parameters for about `molecules` simulated molecules in the box.
inline void set_stream(State& s, float n, float t, float u, float v, int32_t molecules) {
  CaseParams& p = s.cas;
  p.STREAM_DENSITY = n, p.STREAM_TEMPERATURE = t, p.STREAM_U = u, p.STREAM_V = v;
  float volume = 0;
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) volume += s.geom.RCELL(1, c);
  p.FNUM = n * volume / static_cast<float>(molecules);
  p.MNM = molecules + molecules / 2;
  p.REFERENCE_TIME = 1.0e-3f;
  p.OUTPUT_INTERVAL = 1.0f;
  p.AVERAGING_FRACTION = 1.0f;
  p.SAMPLES_PER_OUTPUT = 10;
  p.STEADY_AFTER_OUTPUTS = 1;
  p.MOVES_PER_COLLISION_TIME = 4;
}

// Every molecule is listed exactly once, in the block of its cell, and blocks do not overlap.
inline void expect_index_consistent(const State& s) {
  const EngineState& e = s.eng;
  const int32_t ncell = index_cell_count(s);
  int32_t listed = 0;
  for (int32_t c = 1; c <= ncell; ++c) {
    ASSERT_LE(e.CELL_SLOTS(2, c), e.CELL_SLOTS(3, c)) << "cell " << c;
    if (c < ncell) ASSERT_GE(e.CELL_SLOTS(1, c + 1), e.CELL_SLOTS(1, c) + e.CELL_SLOTS(3, c));
    listed += e.CELL_SLOTS(2, c);
  }
  ASSERT_LE(e.CELL_SLOTS(1, ncell) + e.CELL_SLOTS(3, ncell), e.XREF_SIZE);
  ASSERT_EQ(listed, s.count.MOLECULE_COUNT);
  for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m) {
    const int32_t c = e.MOL_IDX(2, m), k = e.MOL_IDX(1, m);
    ASSERT_EQ(e.CELL_XREF(k), m);
    ASSERT_GT(k, e.CELL_SLOTS(1, c));
    ASSERT_LE(k, e.CELL_SLOTS(1, c) + e.CELL_SLOTS(2, c));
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
    const double mass = s.gas.SPECIES_DATA(4, sp);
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

}  // namespace kolv::test
