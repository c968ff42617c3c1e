#include "run/state.h"
#include "results/results_set_up.h"
#include "results/restart.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "../engine/engine_fixture.h"
#include "core/errors.h"
#include "engine/collisions.h"
#include "engine/entry.h"
#include "engine/initialisation.h"
#include "engine/moves.h"
#include "engine/parallel_step.h"
#include "engine/sampling.h"
#include "scratch_dir.h"

namespace kolv {
namespace {

using test::Box;
using test::Gas;

enum class Kind { Plain, Vibration, RadialWeighting };

// A started run with non-trivial samples, collisions and history.
void make_run(State& s, Kind kind, int32_t molecules = 3000) {
  test::set_gas(s, kind == Kind::Vibration ? Gas::VibratingNitrogen : Gas::Air);
  Box b;
  if (kind == Kind::RadialWeighting) {
    s.sw.AXISYMMETRIC = 1;
    s.sw.RADIAL_WEIGHTING = 1;
    s.sw.STEADY_SAMPLING = 1;
    s.cas.WEIGHTING_RADIUS = 0.02f;
    b.sides[2] = 1;
  }
  test::make_box(s, b);
  test::set_stream(s, 1.0e20f, 300.0f, 400.0f, 0.0f, molecules);
  INITIALISE_FLOW(s);
  START_RESULTS(s);
  for (int step = 0; step < 3; ++step) {
    s.clock.FLOW_TIME += s.clock.DTM;
    COLLIDE_MOLECULES(s);
    SAMPLE_FLOW(s);
  }
  if (kind == Kind::RadialWeighting) {
    ASSERT_GT(s.eng.DELAY_CAPACITY, 2);
    s.eng.DELAY_COUNT = 2;
    for (int d = 1; d <= 2; ++d) {
      s.eng.DELAY_POS(1, d) = 0.01f * d;
      s.eng.DELAY_TIME(d) = 1e-6f * d;
    }
  }
}

// The restart set of a run, written and on the disk.
void write_set(State& s) {
  RESTART_WRITE(s);
  finish_restart_write(s);
}

std::string record_of(const std::string& file) { return test::read_text(file).substr(32); }

TEST(Restart, RoundTripIsBitForBit) {
  for (Kind kind : {Kind::Plain, Kind::Vibration, Kind::RadialWeighting}) {
    test::ScratchDir dir{test::ScratchDir::Enter};
    State a;
    make_run(a, kind);
    a.display.FLOW_PROPERTY.cur = 4;
    a.display.FLOW_PROPERTY.prev = 3;
    a.display.STREAMLINE_Y[49] = 0.5f;
    a.display.STREAMLINE_X[1] = 0.25f;
    a.display.STREAMLINE_COUNT = 2;
    write_set(a);
    const std::string p = record_of("VESKP.RES"), m = record_of("VESKM.RES"), v = record_of("VESKV.RES");
    State b;
    RESTART_READ(b);
    // Writing what was read gives the same records, item for item.
    write_set(b);
    EXPECT_EQ(record_of("VESKP.RES"), p);
    EXPECT_EQ(record_of("VESKM.RES"), m);
    EXPECT_EQ(record_of("VESKV.RES"), v);
    // And the items themselves are those of the run.
    EXPECT_EQ(b.display.FLOW_PROPERTY.cur, 4);
    EXPECT_EQ(b.display.FLOW_PROPERTY.prev, 3);
    EXPECT_EQ(b.display.STREAMLINE_Y[49], 0.5f);
    EXPECT_EQ(b.display.STREAMLINE_X[1], 0.25f);
    EXPECT_EQ(b.display.STREAMLINE_COUNT, 2);
    EXPECT_EQ(b.clock.FLOW_TIME, a.clock.FLOW_TIME);
    EXPECT_EQ(b.clock.NEXT_SAMPLE_TIME, a.clock.NEXT_SAMPLE_TIME);
    EXPECT_EQ(b.count.MOLECULE_COUNT, a.count.MOLECULE_COUNT);
    EXPECT_EQ(b.count.SAMPLE_COUNT, 3);
    EXPECT_EQ(b.cas.MNM, a.cas.MNM);
    ASSERT_EQ(b.eng.MOL_VEL.size(), a.eng.MOL_VEL.size());
    EXPECT_EQ(0, std::memcmp(b.eng.MOL_VEL.data(), a.eng.MOL_VEL.data(), a.eng.MOL_VEL.size() * sizeof(float)));
    ASSERT_EQ(b.eng.CELL_SAMPLE.size(), a.eng.CELL_SAMPLE.size());
    EXPECT_EQ(0, std::memcmp(b.eng.CELL_SAMPLE.data(), a.eng.CELL_SAMPLE.data(),
                             a.eng.CELL_SAMPLE.size() * sizeof(double)));
    EXPECT_EQ(b.eng.CELL_COLLIDE(CC_HALF_INTERVAL, 7), a.eng.CELL_COLLIDE(CC_HALF_INTERVAL, 7));
    EXPECT_EQ(b.eng.PAIR_DATA(PD_ROTATION_PROBABILITY, 1, 1), a.eng.PAIR_DATA(PD_ROTATION_PROBABILITY, 1, 1));
    if (kind == Kind::Vibration) {
      ASSERT_EQ(b.eng.MOL_VIB.size(), a.eng.MOL_VIB.size());
      EXPECT_EQ(0, std::memcmp(b.eng.MOL_VIB.data(), a.eng.MOL_VIB.data(), a.eng.MOL_VIB.size()));
      EXPECT_EQ(b.gas.VIB_TEMP(1, 1), 3371.0f);
      EXPECT_EQ(b.eng.SP_ROT_PROB, a.eng.SP_ROT_PROB);  // restored from the pair data
    } else {
      EXPECT_TRUE(b.eng.MOL_VIB.empty());
    }
    if (kind == Kind::RadialWeighting) {
      EXPECT_EQ(b.eng.DELAY_COUNT, 2);
      EXPECT_EQ(b.eng.DELAY_CAPACITY, a.eng.DELAY_CAPACITY);
      EXPECT_EQ(b.eng.DELAY_POS(1, 2), 0.02f);
      EXPECT_EQ(b.eng.DELAY_TIME(2), 2e-6f);
    } else {
      EXPECT_TRUE(b.eng.DELAY_POS.empty());
    }
    // A continued run goes on exactly as the run would have without stopping.
    b.rf.set_state(a.rf.state());
    for (State* st : {&a, &b}) {
      for (int step = 0; step < 5; ++step) {
        st->clock.FLOW_TIME += st->clock.DTM;
        if (st->clock.FLOW_TIME > st->clock.ENTRY_TIME) STREAM_ENTRY(*st);
        MOVE_MOLECULES(*st);
        COLLIDE_MOLECULES(*st);
        SAMPLE_FLOW(*st);
      }
    }
    ASSERT_EQ(b.count.MOLECULE_COUNT, a.count.MOLECULE_COUNT);
    EXPECT_EQ(0, std::memcmp(b.eng.MOL_POS.data(), a.eng.MOL_POS.data(), a.eng.MOL_POS.size() * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(b.eng.MOL_VEL.data(), a.eng.MOL_VEL.data(), a.eng.MOL_VEL.size() * sizeof(float)));
    EXPECT_EQ(b.eng.DELAY_COUNT, a.eng.DELAY_COUNT);
    EXPECT_EQ(0, std::memcmp(b.eng.CELL_SAMPLE.data(), a.eng.CELL_SAMPLE.data(),
                             a.eng.CELL_SAMPLE.size() * sizeof(double)));
  }
}

void expect_refused(const std::string& needle1, const std::string& needle2) {
  State b;
  try {
    RESTART_READ(b);
    ADD_FAILURE() << "the restart set was accepted";
  } catch (const FatalError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find(needle1), std::string::npos) << what;
    EXPECT_NE(what.find(needle2), std::string::npos) << what;
  }
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// With several threads the checksums of the large arrays are summed in parts side by side:
// the same records and checksums, byte for byte, as one thread writes, and they read back.
TEST(Restart, ThreadsWriteTheSameFiles) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  State s;
  make_run(s, Kind::Plain, 40000);
  std::string one[3];
  for (int32_t threads : {1, 3}) {
    set_threads(s, threads);
    write_set(s);
    int i = 0;
    for (const char* name : {"VESKP.RES", "VESKM.RES", "VESKV.RES"}) {
      const std::string record = record_of(name);  // the checksum and what it sums
      if (threads == 1) one[i] = record;
      else EXPECT_TRUE(record == one[i]) << name;
      ++i;
    }
  }
  ASSERT_GT(one[1].size(), size_t{2} << 20);  // arrays of several parts
  State b;
  RESTART_READ(b);
  EXPECT_EQ(b.count.MOLECULE_COUNT, s.count.MOLECULE_COUNT);
}

TEST(Restart, BadSetsAreRefusedWithTheFileNamed) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  State a;
  make_run(a, Kind::Plain, 500);
  write_set(a);
  const std::string p = test::read_text("VESKP.RES"), m = test::read_text("VESKM.RES"), v = test::read_text("VESKV.RES");
  auto restore = [&] {
    write_bytes("VESKP.RES", p);
    write_bytes("VESKM.RES", m);
    write_bytes("VESKV.RES", v);
  };

  std::remove("VESKM.RES");
  expect_refused("VESKM.RES", "missing");
  restore();
  write_bytes("VESKV.RES", v.substr(0, v.size() - 100));
  expect_refused("VESKV.RES", "truncated");
  restore();
  write_bytes("VESKP.RES", "VARIABLES = \"X\",\"Y\"\n");
  expect_refused("VESKP.RES", "not a KOLV restart file");
  restore();
  write_bytes("VESKP.RES", m);  // a restart file, but not the dimensions
  expect_refused("VESKP.RES", "another part");
  restore();
  std::string other_version = p;
  other_version[8] = 9;
  write_bytes("VESKP.RES", other_version);
  expect_refused("VESKP.RES", "different version");
  restore();
  // A molecule file of a later output with the dimensions and variables of this one.
  a.clock.FLOW_TIME += 1.0f;
  write_set(a);
  const std::string m2 = test::read_text("VESKM.RES");
  restore();
  write_bytes("VESKM.RES", m2);
  expect_refused("VESKM.RES", "mixed");
  restore();
  // A wrong check integer (the last item of the variables).
  std::string bad_check = v;
  const int32_t wrong = 7654321;
  std::memcpy(&bad_check[bad_check.size() - 4], &wrong, 4);
  write_bytes("VESKV.RES", bad_check);
  expect_refused("VESKV.RES", "checksum does not match");
  reseal_restart_file("VESKV.RES");
  expect_refused("Restart file VESKV.RES does not end with its check integer",
                 std::to_string(a.count.MOLECULE_COUNT) + " Molecules, Check integer     7654321");
  restore();
  State ok;
  RESTART_READ(ok);
  EXPECT_EQ(ok.count.MOLECULE_COUNT, a.count.MOLECULE_COUNT);
}

// Contents that pass the checksum (as a set of another program would) but hold counts,
// extents or cell numbers out of range are refused, never followed into a crash.
TEST(Restart, OutOfRangeContentsAreRefused) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  State a;
  make_run(a, Kind::Plain, 500);
  write_set(a);
  const std::string p = test::read_text("VESKP.RES"), m = test::read_text("VESKM.RES");
  // Offsets in VESKM.RES: after the 40-byte header, MOL_POS's bounds and extents (16
  // bytes) and data; the molecule count is the record's last item without a delay buffer.
  const size_t pos_data = 40 + 16, count_at = m.size() - 4;
  struct Case {
    const char* name;
    const char* file;
    size_t at;
    int32_t value;
  } cases[] = {
      {"MOL_POS extent -1", "VESKM.RES", 40 + 4, -1},
      {"MOL_POS extent 2147483647", "VESKM.RES", 40 + 12, 2147483647},
      {"molecule count above MNM", "VESKM.RES", count_at, a.cas.MNM + 1},
      {"molecule count -1", "VESKM.RES", count_at, -1},
      {"a molecule far outside the section", "VESKM.RES", pos_data, 0x7f000000},
      {"MNM 0", "VESKP.RES", 40 + 17 * 4, 0},
      // Counts of VESKP.RES that once sent a continued run outside its tables.
      {"ELEMENT_COUNT 1000000", "VESKP.RES", 40 + 5 * 4, 1000000},
      {"X_DIVISIONS 1000000", "VESKP.RES", 40 + 8 * 4, 1000000},
      {"GROUP_COUNT 1000000", "VESKP.RES", 40 + 10 * 4, 1000000},
      {"CELL_COUNT 1000000", "VESKP.RES", 40 + 14 * 4, 1000000},
      {"POLYGON_COUNT 1000000", "VESKP.RES", 40 + 15 * 4, 1000000},
      {"BOUNDARY_POINT_COUNT -5", "VESKP.RES", 40 + 16 * 4, -5},
      {"CUT_CELL_COUNT 1000000", "VESKP.RES", 40 + 23 * 4, 1000000},
      {"ELEMENT_LIST_ROOM 1000000", "VESKP.RES", 40 + 24 * 4, 1000000},
      {"ELEMENT_LIST_ROOM -1", "VESKP.RES", 40 + 24 * 4, -1},
      // A zeroed slot of the cell index (the last item before the molecule count) once
      // freed memory twice.
      {"the cell index slot of molecule 1 emptied", "VESKM.RES",
       count_at - 4 * static_cast<size_t>(a.eng.XREF_SIZE - std::abs(a.eng.MOL_IDX(1, 1)) + 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = std::string(c.file) == "VESKM.RES" ? m : p;
    std::memcpy(&bytes[c.at], &c.value, 4);
    write_bytes(c.file, bytes);
    reseal_restart_file(c.file);
    State s;
    try {
      RESTART_READ(s);
      ADD_FAILURE() << "read without complaint";
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find("Restart file VESK"), std::string::npos) << e.what();
    }
    write_bytes("VESKP.RES", p);
    write_bytes("VESKM.RES", m);
  }
}

// A set sealed behind a matching checksum but holding a code the program never writes:
// surface tables naming group 0 or surface 0 (the cell search would read before its
// tables), display units or a side kind out of their range (the panels and the moves
// would index by them).
TEST(Restart, SealedSetsWithImpossibleCodesAreRefused) {
  struct Case {
    const char* name;
    void (*spoil)(State&);
  } cases[] = {
      {"INDIV", [](State& s) { s.geom.INDIV(1) = 0; }},
      {"PT_SURF", [](State& s) { s.geom.PT_SURF(1) = 0; }},
      {"the display units 7", [](State& s) { s.display.UNIT_DISPLAY = static_cast<Units>(7); }},
      {"the kind 9 of side 2", [](State& s) { s.sw.SIDE_TYPE[SIDE_MAX_X] = static_cast<SideType>(9); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir{test::ScratchDir::Enter};
    State a;
    test::default_example(a, dir);
    c.spoil(a);
    write_set(a);
    State s;
    try {
      RESTART_READ(s);
      ADD_FAILURE() << "read without complaint";
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("consistent restart set: ") + c.name), std::string::npos)
          << e.what();
    }
  }
}

// A set of format 1 (no checksum in a 32-byte header) is still read.
TEST(Restart, SetsWrittenBeforeTheChecksumAreRead) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  State a;
  make_run(a, Kind::Plain, 500);
  write_set(a);
  for (const char* name : {"VESKP.RES", "VESKM.RES", "VESKV.RES"}) {
    std::string bytes = test::read_text(name);
    const int32_t one = 1;
    std::memcpy(&bytes[8], &one, 4);
    write_bytes(name, bytes.substr(0, 32) + bytes.substr(40));
  }
  State b;
  RESTART_READ(b);
  EXPECT_EQ(b.count.MOLECULE_COUNT, a.count.MOLECULE_COUNT);
  EXPECT_EQ(b.clock.FLOW_TIME, a.clock.FLOW_TIME);
}

TEST(Restart, FailedWriteLeavesThePreviousSet) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  State a;
  make_run(a, Kind::Plain, 500);
  write_set(a);
  const std::string v = test::read_text("VESKV.RES");
  // A temporary name that cannot be opened as a file (as in a read-only folder).
  ASSERT_EQ(::mkdir("VESKM.RES.new", 0755), 0);
  const float written = a.clock.FLOW_TIME;
  a.clock.FLOW_TIME += 1.0f;
  try {
    write_set(a);
    ADD_FAILURE() << "the write did not fail";
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("left as they were"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::read_text("VESKV.RES"), v);
  State b;
  RESTART_READ(b);
  EXPECT_EQ(b.clock.FLOW_TIME, written);
}

// The renames of a set are done after RESTART_WRITE has returned. One that fails (a
// folder in the way of a restart file) is reported, once, by the wait for the set; the
// restart files after it are left as they were, and with the folder gone the new set,
// part renamed and part under its temporary names, is read whole.
TEST(Restart, FailedRenameIsReportedByTheWait) {
  const char* const names[3] = {"VESKP.RES", "VESKM.RES", "VESKV.RES"};
  for (int blocked = 0; blocked < 3; ++blocked) {
    SCOPED_TRACE(names[blocked]);
    test::ScratchDir dir{test::ScratchDir::Enter};
    State a;
    make_run(a, Kind::Plain, 500);
    write_set(a);
    std::string old[3];
    for (int i = 0; i < 3; ++i) old[i] = test::read_text(names[i]);
    const std::string in_the_way = std::string(names[blocked]) + "/kept";
    ASSERT_EQ(std::remove(names[blocked]), 0);
    ASSERT_EQ(::mkdir(names[blocked], 0755), 0);
    write_bytes(in_the_way, "kept");
    a.clock.FLOW_TIME += 1.0f;
    RESTART_WRITE(a);
    try {
      finish_restart_write(a);
      ADD_FAILURE() << "the rename did not fail";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("KOLV could not replace the restart file ") + names[blocked]);
    }
    EXPECT_NO_THROW(finish_restart_write(a));
    for (int i = blocked + 1; i < 3; ++i) EXPECT_EQ(test::read_text(names[i]), old[i]) << names[i];
    ASSERT_EQ(std::remove(in_the_way.c_str()), 0);
    ASSERT_EQ(std::remove(names[blocked]), 0);
    State b;
    RESTART_READ(b);
    EXPECT_EQ(b.clock.FLOW_TIME, a.clock.FLOW_TIME);
  }
}

// The first write of a run (no earlier set) cut short at each of its renames: the
// complete set under the new and final names is read, and the next write completes it
// first. A temporary set whose checksum does not match is not taken over a whole set.
TEST(Restart, FirstWriteInterruptedAtEachRenameIsRead) {
  const char* const names[3] = {"VESKP.RES", "VESKM.RES", "VESKV.RES"};
  for (int renamed = 0; renamed < 3; ++renamed) {
    SCOPED_TRACE(renamed);
    test::ScratchDir dir{test::ScratchDir::Enter};
    State a;
    make_run(a, Kind::Plain, 500);
    a.clock.FLOW_TIME = 0.0f;
    write_set(a);
    for (int i = renamed; i < 3; ++i) ASSERT_EQ(std::rename(names[i], (std::string(names[i]) + ".new").c_str()), 0);
    State b;
    RESTART_READ(b);
    EXPECT_EQ(b.count.MOLECULE_COUNT, a.count.MOLECULE_COUNT);
    a.clock.FLOW_TIME = 2.0f;
    write_set(a);
    State c;
    RESTART_READ(c);
    EXPECT_EQ(c.clock.FLOW_TIME, 2.0f);
  }
  test::ScratchDir dir{test::ScratchDir::Enter};
  State a;
  make_run(a, Kind::Plain, 500);
  a.clock.FLOW_TIME = 1.0f;
  write_set(a);
  for (const char* n : names) write_bytes(std::string(n) + ".new", test::read_text(n));
  a.clock.FLOW_TIME = 3.0f;
  write_set(a);  // a newer whole set: taken over the temporary one
  std::string m = test::read_text("VESKM.RES.new");
  m[m.size() - 1] ^= 1;
  write_bytes("VESKM.RES.new", m);
  State b;
  RESTART_READ(b);
  EXPECT_EQ(b.clock.FLOW_TIME, 3.0f);
}

// A write that fails with no earlier set says that nothing could be kept.
TEST(Restart, FailedFirstWriteSaysThereIsNoSet) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  State a;
  make_run(a, Kind::Plain, 500);
  ASSERT_EQ(::mkdir("VESKM.RES.new", 0755), 0);
  try {
    write_set(a);
    ADD_FAILURE() << "the write did not fail";
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find("no restart files were written"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("previous"), std::string::npos) << e.what();
  }
}

TEST(Restart, KilledWhileWritingLeavesAReadableSet) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  State a;
  make_run(a, Kind::Plain, 30000);
  write_set(a);
  for (int trial = 0; trial < 12; ++trial) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 1;; ++i) {
        a.clock.FLOW_TIME = static_cast<float>(i);
        RESTART_WRITE(a);
      }
    }
    ::usleep(static_cast<useconds_t>(3000 + 7919 * trial % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    State b;
    try {
      RESTART_READ(b);
    } catch (const FatalError& e) {
      FAIL() << "trial " << trial << ": " << e.what();
    }
    EXPECT_EQ(b.count.MOLECULE_COUNT, a.count.MOLECULE_COUNT);
    // The set of the run before the child started or of one of the child's writes.
    const float t = b.clock.FLOW_TIME;
    EXPECT_TRUE(t == a.clock.FLOW_TIME || t == static_cast<float>(static_cast<int>(t))) << t;
  }
}

TEST(Restart, WriteInterruptedWhileRenamingIsCompletedByTheReader) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  State a;
  make_run(a, Kind::Plain, 500);
  write_set(a);
  const std::string old_m = test::read_text("VESKM.RES"), old_v = test::read_text("VESKV.RES");
  a.clock.FLOW_TIME = 5.0f;
  write_set(a);
  const std::string new_m = test::read_text("VESKM.RES"), new_v = test::read_text("VESKV.RES");
  // Killed after renaming the dimensions: the others are still under temporary names.
  write_bytes("VESKM.RES.new", new_m);
  write_bytes("VESKV.RES.new", new_v);
  write_bytes("VESKM.RES", old_m);
  write_bytes("VESKV.RES", old_v);
  State b;
  RESTART_READ(b);
  EXPECT_EQ(b.clock.FLOW_TIME, 5.0f);
  // Killed while writing the temporary files: the complete old set is read.
  write_bytes("VESKM.RES.new", new_m.substr(0, 100));
  std::remove("VESKV.RES.new");
  std::remove("VESKP.RES.new");
  write_bytes("VESKM.RES", new_m);
  write_bytes("VESKV.RES", new_v);
  State c;
  RESTART_READ(c);
  EXPECT_EQ(c.clock.FLOW_TIME, 5.0f);
}

}  // namespace
}  // namespace kolv
