#include "engine/store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <new>
#include <vector>

#include "core/errors.h"
#include "core/scratch_files.h"
#include "core/thread_pool.h"
#include "engine/engine_state.h"
#include "engine/parallel_step.h"

namespace kolv {

namespace {

constexpr float BLOCK_GROWTH = 4.95f;

int32_t vib_modes(const EngineLevel& s) { return s.eng.MOL_VIB.extent(0); }

// Copies molecule (or buffer slot) a of one set of arrays into slot b of another.
void copy_slot(const Array2<float>& pos, const Array2<float>& vel, const Array1<float>& time,
               const Array2<int32_t>& idx, const Array2<int8_t>& vib, int32_t a,
               Array2<float>& pos2, Array2<float>& vel2, Array1<float>& time2,
               Array2<int32_t>& idx2, Array2<int8_t>& vib2, int32_t b) {
  pos2(1, b) = pos(1, a);
  pos2(2, b) = pos(2, a);
  for (int32_t k = 1; k <= vel.extent(0); ++k) vel2(k, b) = vel(k, a);
  for (int32_t k = 1; k <= idx.extent(0); ++k) idx2(k, b) = idx(k, a);
  for (int32_t k = 1; k <= vib.extent(0); ++k) vib2(k, b) = vib(k, a);
  time2(b) = time(a);
}

void copy_molecule(EngineState& e, int32_t a, int32_t b) {
  copy_slot(e.MOL_POS, e.MOL_VEL, e.MOL_TIME, e.MOL_IDX, e.MOL_VIB, a, e.MOL_POS, e.MOL_VEL,
            e.MOL_TIME, e.MOL_IDX, e.MOL_VIB, b);
}

// Whether molecule m is listed in the block of cell c.
bool listed_in(const EngineState& e, int32_t c, int32_t m) {
  const int32_t k = std::abs(e.MOL_IDX(MI_SLOT, m));
  return k > e.CELL_SLOTS(CS_OFFSET, c) && k <= e.CELL_SLOTS(CS_OFFSET, c) + e.CELL_SLOTS(CS_COUNT, c) && e.CELL_XREF(k) == m;
}

void check_io(bool ok) {
  if (!ok) throw FatalError("INPUT/OUTPUT ERROR ON A MOLECULE SCRATCH FILE");
}

}  // namespace

int32_t cell_allotment(int32_t base, int32_t count) {
  const int32_t a = static_cast<int32_t>(static_cast<float>(base) + static_cast<float>(count) * BLOCK_GROWTH);
  return a > 0 ? a : 1;  // every block can take a molecule and grow
}

int32_t index_cell_count(const EngineLevel& s) { return s.eng.CELL_SLOTS.extent(1); }

void allocate_molecule_arrays(EngineLevel& s, int32_t max_vib_modes, const char* container) {
  EngineState& e = s.eng;
  const int32_t n = s.cas.MNM;
  try {
    e.MOL_POS.allocate({2, n});
    e.MOL_VEL.allocate({e.MOL_VEL_COUNT, n});
    e.MOL_TIME.allocate({n});
    e.MOL_IDX.allocate({e.MOL_IDX_COUNT, n});
    if (max_vib_modes > 0) e.MOL_VIB.allocate({max_vib_modes, n});
    else e.MOL_VIB.release();
    e.CELL_XREF.allocate({e.XREF_SIZE});
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", container);
  }
}

void INDEX_ALL_MOLECULES(EngineLevel& s) {
  EngineState& e = s.eng;
  const int32_t ncell = index_cell_count(s);
  for (int32_t c = 1; c <= ncell; ++c) e.CELL_SLOTS(CS_COUNT, c) = 0;
  const int32_t nmol = s.count.MOLECULE_COUNT;
  if (nmol == 0) return;
  for (int32_t m = 1; m <= nmol; ++m) e.CELL_SLOTS(CS_COUNT, std::abs(e.MOL_IDX(MI_CELL, m))) += 1;
  const int32_t base = s.cas.MNM / ncell;
  int32_t sum = 0;
  for (int32_t c = 1; c <= ncell; ++c) {
    e.CELL_SLOTS(CS_ALLOTMENT, c) = cell_allotment(base, e.CELL_SLOTS(CS_COUNT, c));
    e.CELL_SLOTS(CS_OFFSET, c) = sum;
    sum += e.CELL_SLOTS(CS_ALLOTMENT, c);
    e.CELL_SLOTS(CS_COUNT, c) = 0;
  }
  // With fewer slots than cells the minimum allotments may pass the list's length.
  if (sum > e.XREF_SIZE) {
    e.CELL_XREF.resize_last(sum);
    e.XREF_SIZE = sum;
  }
  for (int32_t m = 1; m <= nmol; ++m) {
    const int32_t c = std::abs(e.MOL_IDX(MI_CELL, m));
    const int32_t k = e.CELL_SLOTS(CS_OFFSET, c) + ++e.CELL_SLOTS(CS_COUNT, c);
    e.CELL_XREF(k) = m;
    e.MOL_IDX(MI_SLOT, m) = k;
  }
}

void DROP_FROM_CELL(EngineLevel& s, int32_t c, int32_t m) {
  EngineState& e = s.eng;
  const int32_t k = std::abs(e.MOL_IDX(MI_SLOT, m));
  const int32_t last = e.CELL_SLOTS(CS_OFFSET, c) + e.CELL_SLOTS(CS_COUNT, c);
  e.CELL_SLOTS(CS_COUNT, c) -= 1;
  if (k > 0 && k < last) {
    const int32_t m2 = e.CELL_XREF(last);
    // A moved molecule marked for removal (only in a reacting gas) keeps its mark; the
    // common case writes the field without reading it, as the read is a cache miss.
    e.MOL_IDX(MI_SLOT, m2) = (s.gas.REACTION_COUNT > 0 && e.MOL_IDX(MI_SLOT, m2) < 0) ? -k : k;
    e.CELL_XREF(k) = m2;
  }
}

bool add_within_block(EngineLevel& s, int32_t c, int32_t m) {
  EngineState& e = s.eng;
  if (e.CELL_SLOTS(CS_COUNT, c) >= e.CELL_SLOTS(CS_ALLOTMENT, c)) return false;
  const int32_t k = e.CELL_SLOTS(CS_OFFSET, c) + ++e.CELL_SLOTS(CS_COUNT, c);
  e.CELL_XREF(k) = m;
  e.MOL_IDX(MI_SLOT, m) = k;
  return true;
}

namespace {

// The first cell above c whose block has `extra` free slots, or ncell + 1 when none has.
int32_t cell_with_room(const EngineState& e, int32_t c, int32_t ncell, int32_t extra) {
  for (int32_t cc = c + 1; cc <= ncell; ++cc)
    if (e.CELL_SLOTS(CS_ALLOTMENT, cc) - e.CELL_SLOTS(CS_COUNT, cc) >= extra) return cc;
  return ncell + 1;
}

// The blocks of cells c + 1 .. last moved up by `extra` slots, their molecules' slot
// fields with them (a mark for removal kept).
void move_blocks_up(EngineState& e, int32_t c, int32_t last, int32_t extra) {
  for (int32_t cc = last; cc > c; --cc) {
    const int32_t off = e.CELL_SLOTS(CS_OFFSET, cc);
    for (int32_t k = off + e.CELL_SLOTS(CS_COUNT, cc); k > off; --k) {
      const int32_t mm = e.CELL_XREF(k);
      e.CELL_XREF(k + extra) = mm;
      e.MOL_IDX(MI_SLOT, mm) = e.MOL_IDX(MI_SLOT, mm) < 0 ? -(k + extra) : k + extra;
    }
    e.CELL_SLOTS(CS_OFFSET, cc) = off + extra;
  }
}

}  // namespace

void ADD_TO_CELL(EngineLevel& s, int32_t c, int32_t m) {
  EngineState& e = s.eng;
  // A rebuild of the index (here or earlier in the step) lists every molecule by its cell
  // field, so m may be listed in c already: it is never listed twice.
  if (listed_in(e, c, m)) return;
  if (e.CELL_SLOTS(CS_COUNT, c) >= e.CELL_SLOTS(CS_ALLOTMENT, c)) {
    const int32_t ncell = index_cell_count(s);
    const int32_t old = e.CELL_SLOTS(CS_ALLOTMENT, c);
    int32_t grown = static_cast<int32_t>(static_cast<float>(old) * BLOCK_GROWTH);
    if (grown <= old) grown = old + 1;
    const int32_t extra = grown - old;
    // The full block takes the room from the nearest block above that can spare it, so
    // that only the blocks between move (a cell of the wake that fills up would otherwise
    // move every block above it, a good part of the list); with no such block, from the
    // free end of the list above the last block.
    const int32_t donor = cell_with_room(e, c, ncell, extra);
    if (donor <= ncell) {
      move_blocks_up(e, c, donor, extra);
      e.CELL_SLOTS(CS_ALLOTMENT, donor) -= extra;
      e.CELL_SLOTS(CS_ALLOTMENT, c) = grown;
    } else if (e.CELL_SLOTS(CS_OFFSET, ncell) + e.CELL_SLOTS(CS_ALLOTMENT, ncell) + extra > e.XREF_SIZE) {
      INDEX_ALL_MOLECULES(s);
      if (listed_in(e, c, m)) return;
    } else {
      move_blocks_up(e, c, ncell, extra);
      e.CELL_SLOTS(CS_ALLOTMENT, c) = grown;
    }
  }
  add_within_block(s, c, m);
}

void REMOVE_MOLECULE(EngineLevel& s, int32_t& m, int32_t c) {
  EngineState& e = s.eng;
  DROP_FROM_CELL(s, c, m);
  const int32_t last = s.count.MOLECULE_COUNT;
  if (m != last) {
    copy_molecule(e, last, m);
    // Repoint its entry; a molecule not yet listed (created in this collision step)
    // carries a stale slot field and has no entry.
    const int32_t k = std::abs(e.MOL_IDX(MI_SLOT, m));
    if (k != 0 && e.CELL_XREF(k) == last) e.CELL_XREF(k) = m;
  }
  s.count.MOLECULE_COUNT -= 1;
  m -= 1;
}

namespace {

using RenumberPart = EngineState::RenumberPart;

// The fields of the molecules of one array (`rows` elements each, molecule 1 at `first`)
// copied into `out` in the order of `order` from place `from` to place `to` (excluded):
// molecule i of the new order is the former molecule order[i - 1], its fields together.
template <class T>
void gather_fields(const T* first, int32_t rows, const std::vector<int32_t>& order, size_t from, size_t to,
                   unsigned char* out) {
  const size_t r = static_cast<size_t>(rows);
  out += from * r * sizeof(T);
  for (size_t i = from; i < to; ++i) {
    const T* field = first + static_cast<size_t>(order[i] - 1) * r;
    for (size_t k = 0; k < r; ++k, out += sizeof(T)) std::memcpy(out, field + k, sizeof(T));
  }
}

// The places from `from` to `to` (excluded) of one molecule array gathered in `scratch`
// copied back.
template <class T>
void put_back(T* first, int32_t rows, size_t from, size_t to, const std::vector<unsigned char>& scratch) {
  const size_t bytes = static_cast<size_t>(rows) * sizeof(T);
  std::memcpy(reinterpret_cast<unsigned char*>(first) + from * bytes, scratch.data() + from * bytes, (to - from) * bytes);
}

// The molecules listed by the index in cells p.first..p.last, cell after cell, into
// `order` from place p.begin() on; each slot is given the number its molecule takes.
void list_in_cell_order(EngineState& e, const RenumberPart& p, std::vector<int32_t>& order) {
  size_t next = p.begin;
  for (int32_t c = p.first; c <= p.last; ++c) {
    const int32_t off = e.CELL_SLOTS(CS_OFFSET, c);
    for (int32_t k = off + 1; k <= off + e.CELL_SLOTS(CS_COUNT, c); ++k) {
      order[next++] = e.CELL_XREF(k);
      e.CELL_XREF(k) = static_cast<int32_t>(next);  // each slot keeps its place
    }
  }
}

// Whether every molecule of cells p.first..p.last lies in the cell whose block listed it,
// told from the integer fields gathered in cell order into `idx` (`rows` a molecule): the
// cell counts give the cell of each place.
bool listed_in_own_cells(const EngineState& e, const RenumberPart& p, const unsigned char* idx, int32_t rows) {
  const size_t stride = sizeof(int32_t) * static_cast<size_t>(rows);
  const unsigned char* field = idx + p.begin * stride + sizeof(int32_t) * (MI_CELL - 1);  // the cell field
  bool own = true;
  for (int32_t c = p.first; c <= p.last; ++c) {
    for (int32_t k = e.CELL_SLOTS(CS_COUNT, c); k > 0; --k, field += stride) {
      int32_t cell = 0;
      std::memcpy(&cell, field, sizeof cell);
      own &= std::abs(cell) == c;
    }
  }
  return own;
}

// The parts of the renumbering: the team's groups of cells with several threads (each
// renumbered by a thread of its own; the outcome does not depend on the parts), else one.
const std::vector<RenumberPart>& renumber_parts(EngineLevel& s) {
  const int32_t ncell = index_cell_count(s);
  const size_t nmol = static_cast<size_t>(s.count.MOLECULE_COUNT);
  std::vector<RenumberPart>& parts = s.eng.RENUMBER_PARTS;
  parts.clear();
  if (s.team.THREADS == 1) {
    parts.push_back({1, ncell, 0, nmol, true});
    return parts;
  }
  Team& t = s.team;
  split_by_molecules(s, t.GROUPS, t.RUN_FIRST_CELL, t.RUN_FIRST_MOLECULE);
  for (size_t g = 0; g + 1 < t.RUN_FIRST_CELL.size(); ++g)
    parts.push_back({t.RUN_FIRST_CELL[g], t.RUN_FIRST_CELL[g + 1] - 1, static_cast<size_t>(t.RUN_FIRST_MOLECULE[g] - 1),
                     static_cast<size_t>(t.RUN_FIRST_MOLECULE[g + 1] - 1), true});
  return parts;
}

// Runs job(part) for every part of RENUMBER_PARTS, on the team's threads when there are
// several.
template <class Job>
void run_parts(EngineLevel& s, const Job& job) {
  std::vector<RenumberPart>& parts = s.eng.RENUMBER_PARTS;
  if (parts.size() == 1) job(parts[0]);
  else s.team.pool->run(static_cast<int32_t>(parts.size()), [&](int32_t k) { job(parts[static_cast<size_t>(k)]); });
}

// One molecule array put in the new order through `scratch`, part by part.
template <class T>
void gather_molecules(EngineLevel& s, T* first, int32_t rows) {
  if (first == nullptr || rows < 1) return;
  EngineState& e = s.eng;
  run_parts(s, [&](const RenumberPart& p) {
    gather_fields(first, rows, e.RENUMBER_ORDER, p.begin, p.end, e.RENUMBER_SCRATCH.data());
  });
  run_parts(s, [&](const RenumberPart& p) { put_back(first, rows, p.begin, p.end, e.RENUMBER_SCRATCH); });
}

}  // namespace

void CHECK_CELL_INDEX(EngineLevel& s) {
  EngineState& e = s.eng;
  const int32_t ncell = index_cell_count(s);
  const int32_t nmol = s.count.MOLECULE_COUNT;
  int32_t listed = 0;
  for (int32_t c = 1; c <= ncell; ++c) listed += e.CELL_SLOTS(CS_COUNT, c);
  if (listed != nmol) INDEX_ALL_MOLECULES(s);  // every molecule listed once, by its cell
  const size_t widest = std::max({sizeof(float) * static_cast<size_t>(e.MOL_POS.extent(0)),
                                  sizeof(float) * static_cast<size_t>(e.MOL_VEL.extent(0)),
                                  sizeof(int32_t) * static_cast<size_t>(e.MOL_IDX.extent(0)),
                                  static_cast<size_t>(e.MOL_VIB.extent(0))});
  try {
    e.RENUMBER_ORDER.resize(static_cast<size_t>(nmol));
    e.RENUMBER_SCRATCH.resize(static_cast<size_t>(nmol) * widest);
  } catch (const std::bad_alloc&) {
    fail_allocation("ALLOCATE", "RENUMBER_SCRATCH");
  }
  if (nmol < 1) return;
  // The check reads the cell fields as the renumbering gathers them: a molecule listed
  // under another cell than its own re-indexes all from the cell fields, still untouched.
  const int32_t rows = e.MOL_IDX.extent(0);
  const std::vector<RenumberPart>& parts = renumber_parts(s);
  auto list_and_check = [&](RenumberPart& p) {
    list_in_cell_order(e, p, e.RENUMBER_ORDER);
    gather_fields(e.MOL_IDX.data(), rows, e.RENUMBER_ORDER, p.begin, p.end, e.RENUMBER_SCRATCH.data());
    p.own = listed_in_own_cells(e, p, e.RENUMBER_SCRATCH.data(), rows);
  };
  run_parts(s, list_and_check);
  if (std::any_of(parts.begin(), parts.end(), [](const RenumberPart& p) { return !p.own; })) {
    INDEX_ALL_MOLECULES(s);
    renumber_parts(s);
    run_parts(s, list_and_check);
  }
  run_parts(s, [&](const RenumberPart& p) { put_back(e.MOL_IDX.data(), rows, p.begin, p.end, e.RENUMBER_SCRATCH); });
  gather_molecules(s, e.MOL_POS.data(), e.MOL_POS.extent(0));
  gather_molecules(s, e.MOL_VEL.data(), e.MOL_VEL.extent(0));
  gather_molecules(s, e.MOL_VIB.data(), e.MOL_VIB.extent(0));
  gather_molecules(s, e.MOL_TIME.data(), 1);
}

void make_room(EngineLevel& s) {
  if (s.count.MOLECULE_COUNT >= s.cas.MNM) EXTEND_MNM(s, 1.1f);
}

void DUPLICATE_MOLECULE(EngineLevel& s, int32_t m, int32_t c) {
  make_room(s);
  const int32_t n = ++s.count.MOLECULE_COUNT;
  copy_molecule(s.eng, m, n);
  ADD_TO_CELL(s, c, n);
}

// Moves the molecules 1..n and the first `nxref` entries of the cell index through the
// two scratch files, one molecule a record, in one item order for writing and reading.
template <class Io>
void transfer_store(EngineState& e, int32_t n, int32_t nxref, int32_t nvib, std::FILE* fs, std::FILE* fi, Io io) {
  const size_t nvel = static_cast<size_t>(e.MOL_VEL_COUNT), nidx = static_cast<size_t>(e.MOL_IDX_COUNT);
  for (int32_t m = 1; m <= n; ++m) {
    check_io(io(&e.MOL_POS(1, m), sizeof(float), 2, fs) == 2);
    check_io(io(&e.MOL_VEL(MV_U, m), sizeof(float), nvel, fs) == nvel);
    check_io(io(&e.MOL_IDX(MI_SLOT, m), sizeof(int32_t), nidx, fs) == nidx);
    check_io(io(&e.MOL_TIME(m), sizeof(float), 1, fs) == 1);
    if (nvib > 0) check_io(io(&e.MOL_VIB(1, m), 1, static_cast<size_t>(nvib), fs) == static_cast<size_t>(nvib));
  }
  if (nxref > 0) check_io(io(e.CELL_XREF.data(), sizeof(int32_t), static_cast<size_t>(nxref), fi) == static_cast<size_t>(nxref));
}

void EXTEND_MNM(EngineLevel& s, float f) {
  EngineState& e = s.eng;
  const int32_t old_mnm = s.cas.MNM;
  const int32_t old_xref = e.XREF_SIZE;
  int32_t n1 = static_cast<int32_t>(static_cast<float>(old_mnm) * f);
  if (n1 <= old_mnm) n1 = old_mnm + 1;  // always gain room, also for tiny stores
  const int32_t x1 = static_cast<int32_t>(static_cast<float>(n1) * 6.0f);
  const int32_t nvib = vib_modes(s);

  // The scratch files go on every way out of here, a failed allocation included.
  struct Scratch {
    ~Scratch() { remove_scratch_files(); }
  } scratch;
  std::FILE* fs = std::fopen(SCRATCH_MOLECULES, "wb");
  std::FILE* fi = std::fopen(SCRATCH_INDEX, "wb");
  check_io(fs && fi);
  const auto write = [](void* p, size_t size, size_t n, std::FILE* f) { return std::fwrite(p, size, n, f); };
  transfer_store(e, old_mnm, old_xref, nvib, fs, fi, write);
  check_io(std::fclose(fs) == 0 && std::fclose(fi) == 0);

  e.MOL_POS.release();
  e.MOL_VEL.release();
  e.MOL_TIME.release();
  e.MOL_IDX.release();
  e.MOL_VIB.release();
  e.CELL_XREF.release();
  s.cas.MNM = n1;
  e.XREF_SIZE = x1;
  allocate_molecule_arrays(s, nvib, "SPACE FOR EXTEND_MNM");

  fs = std::fopen(SCRATCH_MOLECULES, "rb");
  fi = std::fopen(SCRATCH_INDEX, "rb");
  check_io(fs && fi);
  transfer_store(e, old_mnm, old_xref, nvib, fs, fi, std::fread);
  std::fclose(fs);
  std::fclose(fi);
}

void SCALE_MOLECULE_NUMBER(EngineLevel& s, float f) {
  EngineState& e = s.eng;
  for (size_t k = 0; k < e.ENTRY_RATE.size(); ++k) e.ENTRY_RATE.data()[k] *= f;
  if (f > 1.0f) {
    const int32_t n0 = s.count.MOLECULE_COUNT;
    const float g = static_cast<float>(n0) * f * 1.1f / static_cast<float>(s.cas.MNM);
    if (g > 1.0f) EXTEND_MNM(s, g);
    for (int32_t m = 1; m <= n0; ++m) {
      const int32_t c = e.MOL_IDX(MI_CELL, m);
      float r = f - 1.0f;
      while (r > 1.0f) {
        DUPLICATE_MOLECULE(s, m, c);
        r -= 1.0f;
      }
      if (s.rf() < r) DUPLICATE_MOLECULE(s, m, c);
    }
  } else {
    for (int32_t m = 1; m <= s.count.MOLECULE_COUNT; ++m)
      if (s.rf() > f) REMOVE_MOLECULE(s, m, e.MOL_IDX(MI_CELL, m));
  }
  INDEX_ALL_MOLECULES(s);
}

void make_copies(EngineLevel& s, int32_t& m, int32_t c, int32_t n, int32_t& status) {
  if (n == 0) {
    REMOVE_MOLECULE(s, m, c);
    status = -1;
    return;
  }
  for (int32_t k = 1; k < n; ++k) {
    if (s.sw.STEADY_SAMPLING == 0) DUPLICATE_MOLECULE(s, m, c);
    else DELAY_EXCHANGE(s, m);
  }
}

void DELAY_EXCHANGE(EngineLevel& s, int32_t m) {
  EngineState& e = s.eng;
  int32_t k = 0;
  if (e.DELAY_COUNT > 0) {
    k = static_cast<int32_t>(1.0f + static_cast<float>(e.DELAY_COUNT) * s.rf());
    if (k > e.DELAY_COUNT) k = e.DELAY_COUNT;
    make_room(s);
    const int32_t n = ++s.count.MOLECULE_COUNT;
    copy_slot(e.DELAY_POS, e.DELAY_VEL, e.DELAY_TIME, e.DELAY_IDX, e.DELAY_VIB, k, e.MOL_POS,
              e.MOL_VEL, e.MOL_TIME, e.MOL_IDX, e.MOL_VIB, n);
    ADD_TO_CELL(s, e.MOL_IDX(MI_CELL, n), n);
  }
  if (e.DELAY_COUNT < e.DELAY_CAPACITY) k = ++e.DELAY_COUNT;
  copy_slot(e.MOL_POS, e.MOL_VEL, e.MOL_TIME, e.MOL_IDX, e.MOL_VIB, m, e.DELAY_POS, e.DELAY_VEL,
            e.DELAY_TIME, e.DELAY_IDX, e.DELAY_VIB, k);
}

}  // namespace kolv
