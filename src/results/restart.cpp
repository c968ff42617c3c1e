#include "results/restart.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/errors.h"
#include "results/results_state.h"
#include "core/textio.h"
#include "core/thread_pool.h"
#include "engine/collisions.h"
#include "engine/sampling.h"
#include "geometry/cell_location.h"
#include "geometry/surface_geometry.h"
#include "results/restart_checks.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the restart files are little-endian");

namespace kolv {

namespace {

const char* const FILE_NAMES[3] = {"VESKP.RES", "VESKM.RES", "VESKV.RES"};
const char FILE_LETTERS[3] = {'P', 'M', 'V'};
constexpr char MAGIC[8] = {'K', 'O', 'L', 'V', 'R', 'E', 'S', 0};

struct Header {
  char magic[8];
  int32_t version;
  char letter;
  char pad[3];
  uint64_t stamp;
  uint64_t bytes;     // length of the record that follows
  uint32_t checksum;  // CRC-32 of the record (format 2 on; format 1 ends before it)
  uint32_t reserved;
};
static_assert(sizeof(Header) == 40, "header layout");

// Format 1 had no checksum; its sets are still read.
size_t header_size(int32_t version) { return version == 1 ? 32 : sizeof(Header); }

// CRC-32 (the polynomial of zip and PNG) of `n` more bytes, continuing from `crc`.
// zlib's sum, whose null pointer (an empty array's data) would restart it: nothing added.
uint32_t crc32(uint32_t crc, const void* data, size_t n) {
  if (n == 0) return crc;
  return static_cast<uint32_t>(::crc32_z(crc, static_cast<const Bytef*>(data), n));
}

// The same, with write() run alongside: on the team's threads (when there are several)
// for the large arrays of the molecule store and the samples, the write of the bytes as
// one part of the job and the sums of pieces of them as the others; the pieces' sums,
// combined in order, are the sum of the whole. A set is written while the run waits for
// it, and its sum takes about as long as handing its bytes to the system.
constexpr size_t SUM_PART = size_t{1} << 18;
uint32_t crc32_on_team(const Team& t, uint32_t crc, const void* data, size_t n, const std::function<void()>& write) {
  if (!t.pool || n < 2 * SUM_PART) {
    write();
    return crc32(crc, data, n);
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  const size_t most = ThreadPool::MAX_PARTS - 1, part = std::max(SUM_PART, (n + most - 1) / most);
  const size_t parts = (n + part - 1) / part;
  std::vector<uint32_t> sums(parts);
  // The write is part 0, the first the calling thread takes.
  t.pool->run(static_cast<int32_t>(parts) + 1, [&](int32_t k) {
    if (k == 0) {
      write();
      return;
    }
    const size_t from = static_cast<size_t>(k - 1) * part;
    sums[static_cast<size_t>(k - 1)] = crc32(0, bytes + from, std::min(part, n - from));
  });
  for (size_t k = 0; k < parts; ++k) {
    const size_t length = std::min(part, n - k * part);
    crc = static_cast<uint32_t>(::crc32_combine(crc, sums[k], static_cast<z_off_t>(length)));
  }
  return crc;
}

// ------------------------------------------------------------------ the item lists
//
// One function per file visits every saved item in order; the writer and the reader
// are the two visitors, so the two can never disagree. An array goes with its lower
// bounds and extents, and the reader allocates it with them.

// VESKP.RES: the 32 dimensions. Items that are lengths of arrays are taken from the
// arrays when writing and are only checked for sense when reading.
template <class IO>
void dimension_items(ResultsLevel& s, IO& io) {
  GeometryState& g = s.geom;
  EngineState& e = s.eng;
  int32_t indiv = g.INDIV.extent(), isfe = g.ISFE.extent(), ips = e.IPS.extent(1), isch = e.ISCH.extent(1),
          vars = s.res.VARS.extent(2);
  io(s.cas.SURFACE_COUNT), io(s.surf.MAX_SURFACE_POINTS), io(s.surf.MAX_CELL_LAYERS), io(s.gas.SPECIES_COUNT);
  io(g.POINT_COUNT), io(g.ELEMENT_COUNT), io(g.VERTEX_GROUP_COUNT), io(g.ENTRY_SEGMENT_COUNT);
  io(s.cas.X_DIVISIONS), io(s.cas.Y_DIVISIONS), io(g.GROUP_COUNT), io(indiv);
  io(g.CELL_NUMBER_COUNT), io(isfe), io(g.CELL_COUNT), io(g.POLYGON_COUNT);
  io(g.BOUNDARY_POINT_COUNT), io(s.cas.MNM), io(e.MOL_VEL_COUNT), io(e.MOL_IDX_COUNT);
  io(e.XREF_SIZE), io(ips), io(isch), io(g.CUT_CELL_COUNT);
  io(g.ELEMENT_LIST_ROOM), io(e.DELAY_CAPACITY), io(s.sw.RADIAL_WEIGHTING), io(s.sw.STEADY_SAMPLING);
  io(s.gas.MAX_VIB_MODES), io(s.gas.REACTION_DIM), io(s.gas.THIRD_BODY_DIM), io(vars);
}

bool has_delay_buffer(const ResultsLevel& s) { return s.sw.RADIAL_WEIGHTING == 1 && s.sw.STEADY_SAMPLING == 1; }

// VESKM.RES: the molecules.
template <class IO>
void molecule_items(ResultsLevel& s, IO& io) {
  EngineState& e = s.eng;
  io(e.MOL_POS), io(e.MOL_VEL), io(e.MOL_TIME), io(e.MOL_IDX);
  io(e.IPS);
  if (s.gas.MAX_VIB_MODES > 0) io(e.MOL_VIB);
  io(e.ISCH), io(e.CELL_XREF), io(s.count.MOLECULE_COUNT);
  if (has_delay_buffer(s)) {
    io(e.DELAY_POS), io(e.DELAY_VEL), io(e.DELAY_VIB), io(e.DELAY_TIME), io(e.DELAY_IDX);
    io(e.DELAY_COUNT);
  }
}

// The files keep one record of twelve rows per active cell: the cell's geometry (RCELL)
// followed by its collision bookkeeping (CELL_COLLIDE). The writer joins the two, the
// reader parts them (the writer too, to the same values); a record of any other height
// stays whole in RCELL, whose row check then refuses the set.
constexpr int32_t CELL_RECORD_ROWS = RC_ROWS + CC_ROWS;

Array2<float> joined_cell_records(const GeometryState& g, const EngineState& e) {
  Array2<float> r;
  if (g.RCELL.extent(0) != RC_ROWS || e.CELL_COLLIDE.extent(0) != CC_ROWS) return r;
  r.allocate({CELL_RECORD_ROWS, g.RCELL.extent(1)});
  for (int32_t c = 1; c <= g.RCELL.extent(1); ++c) {
    for (int32_t k = 1; k <= RC_ROWS; ++k) r(k, c) = g.RCELL(k, c);
    for (int32_t k = 1; k <= CC_ROWS; ++k) r(RC_ROWS + k, c) = e.CELL_COLLIDE(k, c);
  }
  return r;
}

void part_cell_records(Array2<float>& r, GeometryState& g, EngineState& e) {
  if (r.extent(0) != CELL_RECORD_ROWS) {
    if (r.size() > 0) g.RCELL = std::move(r);
    return;
  }
  const int32_t n = r.extent(1);
  g.RCELL.allocate({RC_ROWS, n});
  e.CELL_COLLIDE.allocate({CC_ROWS, n});
  for (int32_t c = 1; c <= n; ++c) {
    for (int32_t k = 1; k <= RC_ROWS; ++k) g.RCELL(k, c) = r(k, c);
    for (int32_t k = 1; k <= CC_ROWS; ++k) e.CELL_COLLIDE(k, c) = r(RC_ROWS + k, c);
  }
}

template <class IO>
void cell_records(GeometryState& g, EngineState& e, IO& io) {
  Array2<float> r = joined_cell_records(g, e);
  io(r);
  part_cell_records(r, g, e);
}

// VESKV.RES: all other variables, in groups.
template <class IO>
void variable_items(ResultsLevel& s, IO& io) {
  GeometryState& g = s.geom;
  EngineState& e = s.eng;
  CaseParams& p = s.cas;
  Clocks& k = s.clock;
  Counters& n = s.count;
  GasState& gas = s.gas;
  io(s.sw.AXISYMMETRIC);
  // surfaces and elements
  io(s.surf.SURF_POINT_COUNT), io(s.surf.SURF_LAYERS), io(g.PT_SURF), io(g.VG_PT), io(s.surf.LAYER_WEIGHT), io(g.EL_PTS);
  io(g.LAYER_TABLE), io(g.SURF_POINT_OFFSET), io(g.SURF_ELEMENT_COUNT);
  for (int side = SIDE_MIN_X; side <= SIDE_MAX_Y; ++side) io(s.sw.SIDE_TYPE[side]);
  io(s.surf.SURF_TEMP), io(s.surf.SURF_VEL), io(s.surf.SURF_DEPTH), io(g.PT_X), io(g.PT_Y), io(g.EL_DATA);
  io(g.EL_SIDE1), io(g.EL_SIDE2), io(g.VG_SIDE1), io(g.VG_SIDE2);
  // working section
  io(p.WEIGHTING_RADIUS), io(p.XMIN), io(p.XMAX), io(p.YMIN), io(p.YMAX), io(g.GRID_CELL_COUNT);
  io(g.MAX_LEVEL), io(g.MAX_GROUP_LEVEL), io(s.sw.DISTURBANCE_BOUNDARY), io(g.CELL_WIDTH_X);
  io(g.CELL_WIDTH_Y), io(g.FLOW_WIDTH), io(g.FLOW_HEIGHT), io(g.FAN_ANGLE);
  // cells
  io(g.IGRP), io(e.CELL_SLOTS), io(g.ICELL), io(g.CUT_INDEX), io(g.POLYGON_TABLE);
  io(n.LAST_OUTPUT_MOLECULES), io(g.NBPT), io(e.SUBCELL_RC), io(g.INDIV), io(g.IPC), io(g.ISFE);
  io(g.NEIGHBOUR_DI), io(g.NEIGHBOUR_DJ), io(g.RING_DI), io(g.RING_DJ), cell_records(g, e, io), io(g.PBPT);
  io(p.MOVES_PER_COLLISION_TIME), io(g.NDISP);
  // stream
  io(p.STREAM_DENSITY), io(p.STREAM_TEMPERATURE), io(p.STREAM_U), io(p.STREAM_V), io(p.STREAM_SPEED);
  io(p.STREAM_MACH), io(e.SP_CROSS_SECTION), io(e.SP_REDUCED_MASS), io(e.SP_GAMMA_INV), io(p.VMP_MAX);
  io(gas.STREAM_FRACTION), io(e.VMP), io(gas.SPECIES_DATA), io(g.ENTR), io(e.ENTRY_RATE);
  io(e.SIDE_SPEED_RATIO), io(e.PAIR_DATA), io(gas.SPECIES_INT), io(g.ENTR_SIDE);
  // run control
  float reserved = 0;
  io(p.SAMPLES_PER_OUTPUT), io(p.STEADY_AFTER_OUTPUTS), io(n.ROUNDOFF_REMOVALS), io(n.OUTPUT_COUNT);
  io(p.FNUM), io(p.REFERENCE_TIME), io(p.OUTPUT_INTERVAL), io(p.AVERAGING_FRACTION);
  io(g.GEOMETRY_TOLERANCE), io(k.ENTRY_INTERVAL), io(k.DTM), io(reserved), io(k.SAMPLE_INTERVAL);
  io(k.SAMPLE_SKIP_TIME), io(n.WORST_SEPARATION_RATIO), io(k.OUTPUT_PERIOD), io(k.FLOW_TIME);
  io(k.TIME_LIMIT), io(k.STEADY_FLOW_TIME), io(k.NEXT_OUTPUT_TIME), io(k.NEXT_SAMPLE_TIME), io(k.ENTRY_TIME);
  // totals and samples
  io(n.TOTAL_COLLISIONS), io(e.PAIR_COLLISIONS), io(n.TOTAL_MOVES), io(n.TOTAL_ENTERED);
  io(n.TOTAL_EXITED), io(n.TOTAL_SURFACE_HITS), io(k.INITIAL_DTM), io(n.SAMPLE_COUNT);
  io(n.SAMPLE_START_TIME), io(e.CELL_COLLISIONS), io(e.CELL_SEPARATION), io(e.CELL_SAMPLE);
  io(e.SURF_SAMPLE), io(e.SURF_FORCE_SAMPLE), io(e.SURF_TEMP_SAMPLE);
  io(s.sw.GUI_MODE), io(p.MAX_MOLECULES);
  if (gas.MAX_VIB_MODES > 0) io(gas.VIB_MODES), io(gas.VIB_TEMP), io(gas.VIB_CONST);
  // reactions
  io(gas.REACTION_COUNT), io(gas.THIRD_BODY_TABLE_COUNT), io(gas.REACTION_DATA), io(gas.THIRD_BODY);
  io(gas.REACTANTS), io(gas.PRODUCT_COUNT), io(gas.PRODUCTS), io(gas.PAIR_REACTION_COUNT);
  io(gas.PAIR_REACTIONS), io(n.REACTION_TALLY);
  // output tables
  io(s.res.VAR), io(s.res.VARS);
  // display state
  DisplayState& d = s.display;
  auto selection = [&io](Selection& x) { io(x.cur), io(x.prev); };
  selection(d.FLOW_PROPERTY), selection(d.SURFACE_PROPERTY), selection(d.SURFACE_NUMBER);
  io(e.HISTORY), io(e.HISTORY_NEXT);
  selection(d.FORCE_SURFACE), selection(d.FLOW_SPECIES), selection(d.SURFACE_SPECIES), selection(d.REACTION_TYPE);
  io(n.SAMPLE_START_COUNT);
  selection(d.FLOW_SCALE), selection(d.SURFACE_SCALE), selection(d.COLOUR_MAP), selection(d.BACKGROUND);
  io(d.FILE_NUMBER), io(d.STREAMLINE_X), io(d.STREAMLINE_Y), io(d.STREAMLINE_CLEAR), io(d.STREAMLINE_COUNT);
  selection(d.HEAT_COMPONENTS), selection(d.QUERY_SPECIES);
  io(d.TECPLOT_OUTPUT), io(d.UNIT_DISPLAY), io(d.REFERENCE_VALUE), io(d.REFERENCE_ENTERED);
  io(p.STREAM_MASS_DENSITY), io(p.STREAM_PRESSURE);
}

// ------------------------------------------------------------------ writing

class RestartWriter {
 public:
  RestartWriter(std::FILE* f, const Team& team) : f_(f), team_(team) {}
  template <class T>
  void operator()(T& v) {
    put(&v, sizeof v);
  }
  template <class T, int R>
  void operator()(Array<T, R>& a) {
    for (int d = 0; d < R; ++d) {
      const int32_t lo = a.lower(d), n = a.extent(d);
      put(&lo, sizeof lo);
      put(&n, sizeof n);
    }
    put(a.data(), a.size() * sizeof(T));
  }
  uint64_t bytes() const { return bytes_; }
  uint32_t checksum() const { return checksum_; }
  bool ok() const { return ok_; }

 private:
  void put(const void* p, size_t n) {
    bytes_ += n;
    checksum_ = crc32_on_team(team_, checksum_, p, n, [&] {
      if (n > 0 && std::fwrite(p, 1, n, f_) != n) ok_ = false;
    });
  }
  std::FILE* f_;
  const Team& team_;
  uint64_t bytes_ = 0;
  uint32_t checksum_ = 0;
  bool ok_ = true;
};

std::string temp_name(int i) { return std::string(FILE_NAMES[i]) + ".new"; }

// One file under its temporary name: header, record, then the header again with the
// record length and checksum, handed to the system. A descriptor of the file for its
// fsync, -1 when anything failed.
template <class Items>
int write_temp(ResultsLevel& s, int i, uint64_t stamp, Items items) {
  std::FILE* f = std::fopen(temp_name(i).c_str(), "wb");
  if (!f) return -1;
  Header h{};
  std::memcpy(h.magic, MAGIC, sizeof MAGIC);
  h.version = RESTART_FORMAT_VERSION;
  h.letter = FILE_LETTERS[i];
  h.stamp = stamp;
  bool ok = std::fwrite(&h, sizeof h, 1, f) == 1;
  RestartWriter w(f, s.team);
  items(s, w);
  h.bytes = w.bytes();
  h.checksum = w.checksum();
  ok = ok && w.ok() && std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(&h, sizeof h, 1, f) == 1;
  ok = (std::fflush(f) == 0) && ok;
  const int fd = ok ? ::fcntl(::fileno(f), F_DUPFD_CLOEXEC, 0) : -1;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok && fd >= 0) ::close(fd);
  return ok ? fd : -1;
}

uint64_t new_stamp() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  static uint64_t sequence = 0;
  return (static_cast<uint64_t>(t.tv_sec) * 1000000000u + static_cast<uint64_t>(t.tv_nsec)) ^
         (static_cast<uint64_t>(::getpid()) << 40) ^ ++sequence;
}

// The three temporary files of a set, with a descriptor of each in `files`; false, with
// nothing left open, when one of them failed.
bool write_set(ResultsLevel& s, uint64_t stamp, std::array<int, 3>& files) {
  files[0] = write_temp(s, 0, stamp, [](ResultsLevel& st, RestartWriter& w) { dimension_items(st, w); });
  files[1] = files[0] < 0 ? -1
                          : write_temp(s, 1, stamp, [](ResultsLevel& st, RestartWriter& w) { molecule_items(st, w); });
  files[2] = files[1] < 0 ? -1 : write_temp(s, 2, stamp, [](ResultsLevel& st, RestartWriter& w) {
    variable_items(st, w);
    int32_t check = RESTART_CHECK_INTEGER;
    w(check);
  });
  if (files[2] >= 0) return true;
  for (int fd : files)
    if (fd >= 0) ::close(fd);
  return false;
}

std::string write_failure(bool previous) {
  return std::string("KOLV could not write the restart files (is the folder writable and is there room on the "
                     "disk?); ") +
         (previous ? "the restart files of the previous output are left as they were"
                   : "no restart files were written, so the run cannot be continued");
}

void sync_folder(int folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The durable end of a write, on the commit's thread: the temporary files reach the
// disk, then replace the restart files in the order P, M, V, then the folder keeps the
// new names. The old set is only replaced by one whose contents are on the disk, and a
// commit cut short among the renames leaves a set that the next write or read completes
// (choose_set). Takes the descriptors; what failed, "" when nothing did.
std::string commit_set(const std::array<int, 3>& files, int folder, bool previous) {
  bool synced = true;
  for (int fd : files) {
    synced = ::fsync(fd) == 0 && synced;
    ::close(fd);
  }
  std::string failure;
  if (!synced) {
    for (int i = 0; i < 3; ++i) ::unlinkat(folder, temp_name(i).c_str(), 0);
    failure = write_failure(previous);
  }
  for (int i = 0; i < 3 && failure.empty(); ++i)
    if (::renameat(folder, temp_name(i).c_str(), folder, FILE_NAMES[i]) != 0)
      failure = std::string("KOLV could not replace the restart file ") + FILE_NAMES[i];
  if (failure.empty()) sync_folder(folder);
  ::close(folder);
  return failure;
}

// ------------------------------------------------------------------ reading

[[noreturn]] void refuse(const std::string& file, const std::string& problem) {
  throw FatalError("Restart file " + file + " " + problem);
}

// The header of a restart file, checked against the file's length. False when the
// file is missing; a foreign, truncated or mismatched file is refused.
bool probe(const std::string& path, char letter, Header& h) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  struct stat st {};
  h = Header{};
  bool got = std::fread(&h, header_size(1), 1, f) == 1 && ::fstat(::fileno(f), &st) == 0;
  if (got && h.version == 2) got = std::fread(reinterpret_cast<char*>(&h) + header_size(1), 8, 1, f) == 1;
  std::fclose(f);
  if (!got || std::memcmp(h.magic, MAGIC, sizeof MAGIC) != 0) refuse(path, "is not a KOLV restart file");
  if (h.version != 1 && h.version != RESTART_FORMAT_VERSION)
    refuse(path, "was written by a different version of KOLV (restart format " + std::to_string(h.version) +
                     ", this program reads formats 1 and " + std::to_string(RESTART_FORMAT_VERSION) + ")");
  if (h.letter != letter) refuse(path, "holds another part of the restart set than its name says");
  const uint64_t data = static_cast<uint64_t>(st.st_size) - header_size(h.version);
  if (data != h.bytes)
    refuse(path, "is truncated or damaged (" + std::to_string(data) + " bytes of data, " + std::to_string(h.bytes) +
                     " expected)");
  return true;
}

// Whether a file's record matches the checksum of its header (format 1 has none).
bool sum_matches(const std::string& path, const Header& h) {
  if (h.version < 2) return true;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<char> buf(1 << 16);
  uint32_t crc = 0;
  bool ok = std::fseek(f, static_cast<long>(header_size(h.version)), SEEK_SET) == 0;
  for (size_t n; ok && (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;) crc = crc32(crc, buf.data(), n);
  ok = ok && std::ferror(f) == 0;
  std::fclose(f);
  return ok && crc == h.checksum;
}

// Which of the files make up the set to read. A complete set of temporary files (all
// three whole, of one stamp, their checksums matching) is the newest set and is taken
// whatever the restart files are: the write was cut short between its last fsync and
// its renames. Otherwise the three restart files when they belong together; after a
// write interrupted while renaming, the renamed files together with the remaining
// temporary files of the same stamp (also at the first write, when some restart files
// do not exist yet). use_temp[i] tells which.
void choose_set(bool use_temp[3]) {
  Header final_h[3], temp_h[3];
  bool final_ok[3], temp_ok[3];
  for (int i = 0; i < 3; ++i) {
    try {
      temp_ok[i] = probe(temp_name(i), FILE_LETTERS[i], temp_h[i]);
    } catch (const FatalError&) {
      temp_ok[i] = false;  // cut short: that write never finished
    }
  }
  bool new_set = true;
  for (int i = 0; i < 3; ++i)
    new_set = new_set && temp_ok[i] && temp_h[i].stamp == temp_h[0].stamp && sum_matches(temp_name(i), temp_h[i]);
  for (int i = 0; i < 3; ++i) {
    use_temp[i] = new_set;
    final_ok[i] = !new_set && probe(FILE_NAMES[i], FILE_LETTERS[i], final_h[i]);
  }
  if (new_set) return;
  if (final_ok[0] && final_ok[1] && final_ok[2] && final_h[1].stamp == final_h[0].stamp &&
      final_h[2].stamp == final_h[0].stamp)
    return;
  for (int cand = 0; cand < 3; ++cand) {
    if (!temp_ok[cand]) continue;
    const uint64_t stamp = temp_h[cand].stamp;
    bool complete = true;
    for (int i = 0; i < 3; ++i) {
      use_temp[i] = temp_ok[i] && temp_h[i].stamp == stamp;
      complete = complete && (use_temp[i] || (final_ok[i] && final_h[i].stamp == stamp));
    }
    if (complete) return;
  }
  for (int i = 0; i < 3; ++i) {
    use_temp[i] = false;
    if (!final_ok[i])
      refuse(FILE_NAMES[i], "is missing: a run can only be continued in the folder where it wrote its restart files");
  }
  for (int i = 1; i < 3; ++i)
    if (final_h[i].stamp != final_h[0].stamp)
      refuse(FILE_NAMES[i], std::string("belongs to another output than ") + FILE_NAMES[0] +
                                ": the restart set is mixed and cannot be continued");
}

// The letter of the part of the set that a file's name says it holds.
char letter_of_name(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  for (int i = 0; i < 3; ++i)
    if (name.compare(0, 5, FILE_NAMES[i], 5) == 0) return FILE_LETTERS[i];
  return 0;
}

// Reads the record of one restart file item by item, straight into the arrays: the
// file is never held whole. Every extent is checked against the bytes left before
// anything is allocated, and the checksum is checked before the first item is read.
class RestartReader {
 public:
  explicit RestartReader(const std::string& path) : name_(path), f_(std::fopen(path.c_str(), "rb")) {
    Header h;
    if (!f_ || !probe(path, letter_of_name(path), h)) refuse(path, "cannot be read");
    left_ = h.bytes;
    if (h.version > 1) check_sum(h);
    if (std::fseek(f_, static_cast<long>(header_size(h.version)), SEEK_SET) != 0) refuse(path, "cannot be read");
  }
  ~RestartReader() {
    if (f_) std::fclose(f_);
  }
  RestartReader(const RestartReader&) = delete;
  RestartReader& operator=(const RestartReader&) = delete;

  template <class T>
  void operator()(T& v) {
    get(&v, sizeof v);
  }
  template <class T, int R>
  void operator()(Array<T, R>& a) {
    typename Array<T, R>::Extent lo, n;
    uint64_t total = 1;
    for (int d = 0; d < R; ++d) {
      get(&lo[d], sizeof(int32_t));
      get(&n[d], sizeof(int32_t));
      if (n[d] < 0) damaged();
      total *= static_cast<uint64_t>(n[d]);
      if (total > left_) damaged();
    }
    if (total * sizeof(T) > left_) damaged();
    // Every array keeps the lower bounds the program gives it, which the state's empty
    // arrays carry (the bounds of an array without elements are never used).
    for (int d = 0; d < R; ++d) {
      if (total > 0 && lo[d] != a.lower(d)) damaged();
      lo[d] = a.lower(d);
    }
    a.allocate(n, lo);
    get(a.data(), static_cast<size_t>(total) * sizeof(T));
  }
  void finish() const {
    if (left_ != 0) damaged();
  }
  [[noreturn]] void damaged() const {
    refuse(name_, "does not hold the items of this version of KOLV (damaged, or from another program)");
  }
  const std::string& name() const { return name_; }

 private:
  void check_sum(const Header& h) {
    if (std::fseek(f_, static_cast<long>(header_size(h.version)), SEEK_SET) != 0) refuse(name_, "cannot be read");
    std::vector<char> buf(1 << 16);
    uint32_t crc = 0;
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), f_)) > 0;) crc = crc32(crc, buf.data(), n);
    if (std::ferror(f_) != 0) refuse(name_, "cannot be read");
    if (crc != h.checksum) refuse(name_, "is damaged: its checksum does not match its contents");
  }
  void get(void* p, size_t n) {
    if (n > left_) damaged();
    if (n > 0 && std::fread(p, 1, n, f_) != n) refuse(name_, "cannot be read");
    left_ -= n;
  }
  std::string name_;
  std::FILE* f_;
  uint64_t left_ = 0;
};

}  // namespace

void RESTART_WRITE(ResultsLevel& s) {
  // The previous set is on the disk, or its failure reported, before its temporary
  // files are overwritten.
  finish_restart_write(s);
  // A set left by a write interrupted while renaming is put in place first: its
  // temporary files are about to be overwritten.
  bool use_temp[3] = {false, false, false};
  try {
    choose_set(use_temp);
    for (int i = 0; i < 3; ++i)
      if (use_temp[i]) std::rename(temp_name(i).c_str(), FILE_NAMES[i]);
  } catch (const FatalError&) {
    // no set, or an unreadable one: it is simply replaced
  }
  bool previous = true;
  for (int i = 0; i < 3; ++i) previous = previous && ::access(FILE_NAMES[i], F_OK) == 0;
  const uint64_t stamp = new_stamp();
  std::array<int, 3> files{};
  bool written = false;
  for (int attempt = 0; attempt < 5 && !written; ++attempt) {
    written = write_set(s, stamp, files);
    if (!written) usleep(200000);
  }
  // The folder by descriptor: the commit renames in this folder whatever the current
  // folder is by then.
  const int folder = written ? ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1;
  if (folder < 0) {
    if (written)
      for (int fd : files) ::close(fd);
    for (int i = 0; i < 3; ++i) std::remove(temp_name(i).c_str());
    throw FatalError(write_failure(previous));
  }
  s.res.RESTART_COMMIT.start([files, folder, previous] { return commit_set(files, folder, previous); });
}

void finish_restart_write(ResultsLevel& s) {
  const std::string failure = s.res.RESTART_COMMIT.finish();
  if (!failure.empty()) throw FatalError(failure);
}

void reseal_restart_file(const std::string& path) {
  Header h;
  if (!probe(path, letter_of_name(path), h)) refuse(path, "cannot be read");
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) refuse(path, "cannot be read");
  std::vector<char> buf(1 << 16);
  uint32_t crc = 0;
  std::fseek(f, static_cast<long>(header_size(h.version)), SEEK_SET);
  for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;) crc = crc32(crc, buf.data(), n);
  h.version = RESTART_FORMAT_VERSION;
  h.checksum = crc;
  const bool ok = std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(&h, sizeof h, 1, f) == 1;
  if (std::fclose(f) != 0 || !ok) refuse(path, "cannot be written");
}

void RESTART_READ(ResultsLevel& s) {
  bool use_temp[3];
  choose_set(use_temp);
  std::string names[3];
  for (int i = 0; i < 3; ++i) names[i] = use_temp[i] ? temp_name(i) : FILE_NAMES[i];
  try {
    RestartReader dims(names[0]);
    dimension_items(s, dims);
    dims.finish();
    RestartReader mols(names[1]);
    molecule_items(s, mols);
    mols.finish();
    RestartReader vars(names[2]);
    variable_items(s, vars);
    int32_t check = 0;
    vars(check);
    vars.finish();
    const RestoredProblem problem = restored_state_problem(s);
    if (problem.file >= 0)
      refuse(names[problem.file], "does not hold a consistent restart set: " + problem.what);
    if (check != RESTART_CHECK_INTEGER)
      throw FatalError("Restart file " + names[2] + " does not end with its check integer:\n" +
                       layout_int(s.count.MOLECULE_COUNT) + " Molecules, Check integer" + layout_int(check));
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "RESTART VARIABLES");
  }
  // Not saved: the work list of the molecule moves and the boxes of the cells far from the
  // surfaces, the surfaces' wall models, which their temperature codes give, the cells'
  // sampled totals, the rotational relaxation probability of a one-species gas, which the
  // pair data hold, and the bounds of the vibrational exchange probability, which the gas
  // and pair data give.
  s.geom.ICHECK.allocate({4 * s.geom.ELEMENT_LIST_ROOM});
  set_far_boxes(s);
  set_wall_models(s);
  s.eng.CELL_SAMPLED.allocate({s.geom.CELL_COUNT});
  sum_cell_samples(s);
  if (s.gas.SPECIES_COUNT == 1 && s.eng.PAIR_DATA.size() >= 7) s.eng.SP_ROT_PROB = s.eng.PAIR_DATA(PD_ROTATION_PROBABILITY, 1, 1);
  set_vib_bounds(s);
}

}  // namespace kolv
