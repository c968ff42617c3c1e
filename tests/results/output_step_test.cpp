// The output step on a small case: three cells (one too sparse to be written), a
// boundary polygon of three points, one surface of two elements.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "../engine/engine_fixture.h"
#include "core/errors.h"
#include "run/state.h"
#include "engine/initialisation.h"
#include "engine/parallel_step.h"
#include "engine/run_control.h"
#include "engine/sampling.h"
#include "results/results_set_up.h"
#include "results/output.h"
#include "results/properties.h"
#include "results/tecplot.h"
#include "scratch_dir.h"

namespace kolv {
namespace {

constexpr double K = 1.3806E-23;

struct SmallCase {
  State s;
  SmallCase() {
    s.gas.SPECIES_COUNT = 1;
    s.gas.SPECIES_DATA.allocate({4, 1});
    s.gas.SPECIES_DATA(SD_MASS, 1) = 6.63e-26f;
    s.gas.SPECIES_INT.allocate({2, 1});
    s.gas.STREAM_FRACTION.allocate({1});
    s.gas.STREAM_FRACTION(1) = 1;
    s.eng.MOL_VEL_COUNT = 3;
    GeometryState& g = s.geom;
    g.CELL_COUNT = 3;
    g.RCELL.allocate({RC_ROWS, 3});
    s.eng.CELL_COLLIDE.allocate({CC_ROWS, 3});
    for (int c = 1; c <= 3; ++c) {
      g.RCELL(RC_VOLUME, c) = 1e-4f;
      g.RCELL(RC_CENTROID_X, c) = 0.1f * c;
      g.RCELL(RC_CENTROID_Y, c) = 0.05f;
      s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c) = 1e-6f;
    }
    g.POLYGON_COUNT = 1;
    g.POLYGON_TABLE.allocate({2, 1});
    g.POLYGON_TABLE(1, 1) = 3;
    g.BOUNDARY_POINT_COUNT = 3;
    g.PBPT.allocate({2, 3});
    g.NBPT.allocate({2, 3});
    const int cells[3][2] = {{1, 2}, {0, -1}, {0, 1}};
    for (int b = 1; b <= 3; ++b) {
      g.PBPT(1, b) = 0.5f * b;
      g.PBPT(2, b) = 0;
      g.NBPT(1, b) = cells[b - 1][0];
      g.NBPT(2, b) = cells[b - 1][1];
    }
    // The cells are the three grid cells of a 0.3 m x 0.1 m section, for the lattice of
    // the VTK image.
    s.cas.XMAX = 0.3f;
    s.cas.YMAX = 0.1f;
    s.cas.X_DIVISIONS = 3;
    s.cas.Y_DIVISIONS = 1;
    g.FLOW_WIDTH = 0.3f;
    g.FLOW_HEIGHT = 0.1f;
    g.IGRP.allocate({3, 3, 1});
    g.ICELL.allocate({2, 3});
    for (int c = 1; c <= 3; ++c) {
      g.IGRP(3, c, 1) = 1;
      g.ICELL(2, c) = c;
    }
    s.cas.SURFACE_COUNT = 1;
    g.POINT_COUNT = 3;
    g.PT_X.allocate({3});
    g.PT_Y.allocate({3});
    g.EL_PTS.allocate({3, 2});
    for (int p = 1; p <= 3; ++p) g.PT_X(p) = 0.1f * p;
    for (int e = 1; e <= 2; ++e) {
      g.EL_PTS(1, e) = e;
      g.EL_PTS(2, e) = e + 1;
    }
    g.ELEMENT_COUNT = 2;
    g.SURF_ELEMENT_COUNT.allocate({2, 1});
    g.SURF_ELEMENT_COUNT(1, 1) = 2;
    g.EL_DATA.allocate({9, 2});
    for (int e = 1; e <= 2; ++e) {
      g.EL_DATA(ED_AREA, e) = 0.1f;
      g.EL_DATA(ED_DISTANCE, e) = 0.05f + 0.1f * (e - 1);
    }
    EngineState& e = s.eng;
    e.CELL_SAMPLE.allocate({9, 3, 1}, {0, 1, 1});
    e.CELL_COLLISIONS.allocate({3});
    e.CELL_SEPARATION.allocate({3});
    e.SURF_SAMPLE.allocate({7, 2, 1}, {0, 1, 1});
    e.SURF_TEMP_SAMPLE.allocate({2, 2});
    e.SURF_FORCE_SAMPLE.allocate({3, 1});
    e.PAIR_COLLISIONS.allocate({1, 1});
    s.res.VAR.allocate({20, 3}, {0, 1});
    s.res.VARS.allocate({11, 1, 2}, {0, 1, 1});
    s.cas.FNUM = 1e12f;
    s.cas.MOVES_PER_COLLISION_TIME = 4;
    s.cas.MAX_MOLECULES = 1000;
    s.clock.DTM = 1e-6f;
    s.clock.INITIAL_DTM = 1e-6f;
    s.clock.OUTPUT_PERIOD = 1e-3f;
    s.clock.NEXT_OUTPUT_TIME = 2e-3f;
    s.clock.NEXT_SAMPLE_TIME = 2.0005e-3f;
    s.clock.SAMPLE_SKIP_TIME = 5e-4f;
    s.clock.FLOW_TIME = 2.0001e-3f;
    s.clock.STEADY_FLOW_TIME = 1.0f;  // far off: the sample is reset at this output
    s.count.SAMPLE_COUNT = 10;
    s.count.SAMPLE_START_TIME = 1e-3f;
    s.count.MOLECULE_COUNT = 1000;
    s.count.SAMPLE_START_COUNT = 1000;
    s.count.LAST_OUTPUT_MOLECULES = 1000;
    // Cells 1 and 2 at rest at two temperatures, 200 molecule samples and 30 collisions
    // each; cell 3 holds 10 samples only.
    const double n[3] = {200, 200, 10};
    const double T[3] = {300, 600, 300};
    for (int c = 1; c <= 3; ++c) {
      double* r = &e.CELL_SAMPLE(0, c, 1);
      r[0] = r[1] = n[c - 1];
      for (int i = 5; i <= 7; ++i) r[i] = n[c - 1] * K * T[c - 1] / 6.63e-26;
      e.CELL_COLLISIONS(c) = 30;
    }
    e.SURF_SAMPLE(0, 1, 1) = 12;
    e.SURF_SAMPLE(1, 1, 1) = 12;
  }
};

// The results of an output alone.
void results(State& s) {
  std::vector<int32_t> written;
  output_results(s, written);
  finish_output_writes(s);
}

// The whole output as a run without displays makes it: the results, the engine's control
// of the run, and the restart of an unsteady sample.
void output(State& s) {
  std::vector<int32_t> written;
  output_results(s, written);
  finish_output_writes(s);
  control_run(s, measured_collision_times(s, written));
  restart_unsteady_sample(s);
}

std::string num(float v) {
  std::string s;
  put_tecplot_number(s, v);
  return s;
}

TEST(OutputStep, WritesBothFilesWithCellAndPolygonZones) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  SmallCase k;
  k.s.sw.STEADY_SAMPLING = 1;
  results(k.s);
  EXPECT_EQ(k.s.count.OUTPUT_COUNT, 1);
  // The results leave the time step, the clocks and the sample to the run control.
  EXPECT_EQ(k.s.clock.DTM, 1e-6f);
  EXPECT_EQ(k.s.clock.NEXT_OUTPUT_TIME, 2e-3f);
  EXPECT_EQ(k.s.count.SAMPLE_COUNT, 10);
  std::vector<std::string> ff = test::split_lines(test::read_text("VESKFF.TEC"));
  ASSERT_EQ(ff.size(), 1u + 1 + 2 + 1 + 3);
  EXPECT_EQ(ff[1], "ZONE I=           2 F=POINT");  // the sparse cell is left out
  EXPECT_EQ(ff[2].substr(0, 28), num(0.1f) + num(0.05f));
  EXPECT_EQ(ff[4], "ZONE I=           3 F=POINT");
  // Point 1 averages cells 1 and 2, point 2 has no cell and repeats point 1's values,
  // point 3 takes cell 1.
  const float t1 = k.s.res.VAR(V_T_TRANSLATIONAL, 1), t2 = k.s.res.VAR(V_T_TRANSLATIONAL, 2);
  EXPECT_NEAR(t1, 300, 0.01);
  EXPECT_NEAR(t2, 600, 0.02);
  EXPECT_EQ(ff[5].substr(0, 28), num(0.5f) + num(0.0f));
  EXPECT_EQ(ff[5].substr(7 * 14, 14), num(0.5f * (t1 + t2)));
  EXPECT_EQ(ff[6].substr(28), ff[5].substr(28));
  EXPECT_EQ(ff[6].substr(0, 14), num(1.0f));
  EXPECT_EQ(ff[7].substr(7 * 14, 14), num(t1));
  for (size_t i = 2; i < ff.size(); ++i) {
    if (ff[i][0] != 'Z') {
      EXPECT_EQ(ff[i].size(), 17u * 14) << i;
    }
  }

  std::vector<std::string> su = test::split_lines(test::read_text("VESKSU.TEC"));
  ASSERT_EQ(su.size(), 1u + 1 + 2);
  EXPECT_EQ(su[1], "ZONE I=           2 F=POINT");
  EXPECT_EQ(su[2].size(), 10u * 14);
  const float nf = 1e12f / ((2.0001e-3f - 1e-3f) * 0.1f) * 12;  // FNUM / (sampled time x area) x sum
  EXPECT_EQ(su[2].substr(14, 14), num(nf));
  EXPECT_EQ(su[2].substr(9 * 14), num(12));
}

// With several threads the writers make their files side by side: the same bytes.
TEST(OutputStep, ThreadsMakeTheSameFiles) {
  const std::vector<std::string> names = {"VESKFF.TEC", "VESKSU.TEC", "VESKFF.vti", "VESKSU.vtp", "VESKSU.csv"};
  std::vector<std::vector<std::string>> made;
  for (int32_t threads : {1, 2}) {
    test::ScratchDir dir{test::ScratchDir::Enter};
    SmallCase k;
    set_threads(k.s, threads);
    results(k.s);
    made.emplace_back();
    for (const std::string& n : names) made.back().push_back(test::read_text(n));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_FALSE(made[0][i].empty()) << names[i];
    EXPECT_EQ(made[0][i], made[1][i]) << names[i];
  }
}

TEST(OutputStep, UnsteadyFilesAreNumbered) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  SmallCase k;
  k.s.sw.STEADY_SAMPLING = 0;
  k.s.count.OUTPUT_COUNT = 6;
  results(k.s);
  EXPECT_FALSE(test::read_text("AF0007.TEC").empty());
  EXPECT_FALSE(test::read_text("AS0007.TEC").empty());
  EXPECT_FALSE(test::read_text("AF0007.vti").empty());
  EXPECT_FALSE(test::read_text("AS0007.vtp").empty());
}

TEST(OutputStep, TecplotOutputSwitchedOffWritesOnlyTheParaViewAndCsvFiles) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  SmallCase k;
  k.s.display.TECPLOT_OUTPUT = 1;
  results(k.s);
  EXPECT_TRUE(test::read_text("VESKFF.TEC").empty());
  EXPECT_TRUE(test::read_text("VESKSU.TEC").empty());
  EXPECT_FALSE(test::read_text("VESKFF.vti").empty());
  EXPECT_FALSE(test::read_text("VESKSU.vtp").empty());
  EXPECT_FALSE(test::read_text("VESKSU.csv").empty());
  EXPECT_NEAR(k.s.res.VAR(V_T_TRANSLATIONAL, 1), 300, 0.01);  // the tables are still made
  EXPECT_GT(k.s.res.VARS(VS_NUMBER_FLUX, 1, 1), 0.0f);
}

// The files are written beside the run: a file that cannot be replaced (a folder in its
// place) is reported when the writes are waited for, naming it; those before it are written,
// and an output's own results and tables are not held up by it.
TEST(OutputStep, AFileThatCannotBeWrittenIsReportedWhenTheWritesAreWaitedFor) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  std::filesystem::create_directories("VESKSU.csv/in-the-way");
  SmallCase k;
  std::vector<int32_t> written;
  output_results(k.s, written);
  EXPECT_NEAR(k.s.res.VAR(V_T_TRANSLATIONAL, 1), 300, 0.01);
  try {
    finish_output_writes(k.s);
    FAIL() << "no error for VESKSU.csv";
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("could not write the output file VESKSU.csv"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(test::read_text("VESKFF.vti").empty());
  EXPECT_NO_THROW(finish_output_writes(k.s));  // reported once
}

TEST(OutputStep, RenewsTimeStepsClocksAndSample) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  SmallCase k;
  State& s = k.s;
  output(s);
  // Mean collision time of cell 1: (2e-3 - 1e-3) x 20 x 0.5 / 30.
  const float mct = 1.0001e-3f * 20 * 0.5f / 30;
  EXPECT_NEAR(s.res.VAR(V_MEAN_COLLISION_TIME, 1), mct, 1e-3 * mct);
  // The half interval is capped at 2 INITIAL_DTM; DTM = min(2 DTM, 2 half intervals).
  EXPECT_FLOAT_EQ(s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, 1), 2e-6f);
  EXPECT_FLOAT_EQ(s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, 3), 1e-6f);  // not written, not renewed
  EXPECT_FLOAT_EQ(s.clock.DTM, 2e-6f);
  EXPECT_FLOAT_EQ(s.clock.NEXT_OUTPUT_TIME, 3e-3f);
  EXPECT_FLOAT_EQ(s.clock.NEXT_SAMPLE_TIME, 2.5005e-3f);
  // Flow not yet steady: the sample starts again.
  EXPECT_EQ(s.count.SAMPLE_COUNT, 0);
  EXPECT_EQ(s.eng.CELL_COLLISIONS(1), 0.0);
  EXPECT_EQ(s.count.SAMPLE_START_TIME, s.clock.FLOW_TIME);
}

TEST(OutputStep, NearlySteadyFlowRefinesTheStepOnce) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  SmallCase k;
  State& s = k.s;
  s.cas.MAX_MOLECULES = 1000;  // no room to increase the number of molecules
  s.clock.STEADY_FLOW_TIME = 1e-3f;
  output(s);
  // Molecule number steady within 1 %: the steady time moves to FLOW_TIME / 0.85, the
  // step is refined to six moves per collision time, the sample starts again.
  EXPECT_FLOAT_EQ(s.clock.STEADY_FLOW_TIME, 2.0001e-3f / 0.85f);
  EXPECT_EQ(s.cas.MOVES_PER_COLLISION_TIME, 6);
  EXPECT_FLOAT_EQ(s.clock.DTM, 2e-6f * 4 / 6);
  EXPECT_EQ(s.cas.FNUM, 1e12f);
  EXPECT_EQ(s.count.SAMPLE_COUNT, 0);
  // The next output, past the steady time, keeps the sample and the step settings.
  s.count.SAMPLE_COUNT = 10;
  s.count.SAMPLE_START_TIME = s.clock.FLOW_TIME;
  s.clock.FLOW_TIME = 3.0001e-3f;
  const float steady = s.clock.STEADY_FLOW_TIME;
  output(s);
  EXPECT_EQ(s.cas.MOVES_PER_COLLISION_TIME, 6);
  EXPECT_EQ(s.clock.STEADY_FLOW_TIME, steady);
  EXPECT_EQ(s.count.SAMPLE_COUNT, 10);
}

TEST(OutputStep, DriftTestResetsTheSample) {
  struct Case {
    float start_time;
    int32_t start_count;
    bool reset;
    const char* message;
  } cases[] = {
      // 1.0001e-3 s sampled since 1.5e-3: a young sample, limit 6 sqrt(1000) = 189.7
      {1.5e-3f, 1190, true, "Sample reset due to molecule number change by six standard deviations"},
      {1.5e-3f, 1180, false, ""},
      // old sample, limit 8 sqrt(1000) = 253
      {1e-3f, 1260, true, "Sample reset due to molecule number change by eight standard deviations"},
      {1e-3f, 1250, false, ""},
  };
  for (const Case& c : cases) {
    test::ScratchDir dir{test::ScratchDir::Enter};
    SmallCase k;
    State& s = k.s;
    s.clock.STEADY_FLOW_TIME = 1e-4f;  // steady: only the drift test may reset
    s.cas.MOVES_PER_COLLISION_TIME = 6;
    s.count.SAMPLE_START_TIME = c.start_time;
    s.count.SAMPLE_START_COUNT = c.start_count;
    output(s);
    EXPECT_EQ(s.count.SAMPLE_COUNT == 0, c.reset) << c.start_count;
    EXPECT_EQ(s.count.LOG_MESSAGE, c.message);
  }
}

TEST(OutputStep, MoleculeNumberIsRaisedOnceNearSteadyFlow) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  State s;
  test::set_gas(s, test::Gas::Argon);
  test::make_box(s, test::Box{});
  test::set_stream(s, 1.0e20f, 300.0f, 0.0f, 0.0f, 2000);
  INITIALISE_FLOW(s);
  START_RESULTS(s);
  const int32_t n0 = s.count.MOLECULE_COUNT;
  const float fnum0 = s.cas.FNUM;
  s.cas.MAX_MOLECULES = 8000;
  s.clock.STEADY_FLOW_TIME = 0.5f * s.clock.OUTPUT_PERIOD;
  s.clock.FLOW_TIME = s.clock.NEXT_OUTPUT_TIME + s.clock.DTM;
  SAMPLE_FLOW(s);
  output(s);
  const float f = 0.75f * 8000 / static_cast<float>(n0);
  EXPECT_EQ(s.cas.MOVES_PER_COLLISION_TIME, 6);
  EXPECT_NEAR(s.count.MOLECULE_COUNT, 6000, 6000 * 0.02);
  EXPECT_FLOAT_EQ(s.cas.FNUM, fnum0 / f);
  // The increase then trips the drift test, whose message takes the line.
  EXPECT_EQ(s.count.LOG_MESSAGE.substr(0, 12), "Sample reset");
  EXPECT_EQ(s.count.SAMPLE_START_COUNT, s.count.MOLECULE_COUNT);
  ASSERT_NO_FATAL_FAILURE(test::expect_index_consistent(s));
  // Once only: a later output leaves the number as it is.
  const int32_t n1 = s.count.MOLECULE_COUNT;
  s.count.LOG_MESSAGE.clear();
  s.clock.FLOW_TIME = s.clock.NEXT_OUTPUT_TIME + s.clock.DTM;
  SAMPLE_FLOW(s);
  output(s);
  EXPECT_EQ(s.count.MOLECULE_COUNT, n1);
  EXPECT_FLOAT_EQ(s.cas.FNUM, fnum0 / f);
}

}  // namespace
}  // namespace kolv
