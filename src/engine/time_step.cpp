#include "engine/time_step.h"

#include "engine/collisions.h"
#include "engine/entry.h"
#include "engine/moves.h"
#include "engine/parallel_step.h"
#include "engine/sampling.h"
#include "engine/store.h"

namespace kolv {

namespace {

// The collisions and the sample of the serial engine.
bool collide_and_sample(EngineLevel& s) {
  COLLIDE_MOLECULES(s);
  if (!(s.clock.FLOW_TIME > s.clock.NEXT_SAMPLE_TIME)) return false;
  SAMPLE_FLOW(s);  // reads each molecule's own cell field, not the index
  // Moves, entry and removals scatter the molecules of a cell over the store within a few
  // samples; renumbered in cell order they lie together in memory again. The check of
  // the index reads the cell fields as the renumbering gathers them.
  CHECK_CELL_INDEX(s);
  return true;
}

// The same by groups of cells on the team's threads: the sample follows the renumbering,
// which gives each group one range of the store.
bool collide_and_sample_in_groups(EngineLevel& s) {
  collide_in_groups(s);
  if (!(s.clock.FLOW_TIME > s.clock.NEXT_SAMPLE_TIME)) return false;
  sample_in_groups(s);
  return true;
}

}  // namespace

bool advance_molecules(EngineLevel& s) {
  if (s.clock.FLOW_TIME > s.clock.ENTRY_TIME) STREAM_ENTRY(s);
  if (s.team.THREADS == 1) {
    MOVE_MOLECULES(s);
    return collide_and_sample(s);
  }
  move_in_groups(s);
  return collide_and_sample_in_groups(s);
}

}  // namespace kolv
