#include "engine/run_control.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/engine_state.h"
#include "core/textio.h"
#include "engine/sampling.h"
#include "engine/store.h"

namespace kolv {

namespace {

// The time interval of each cell with a mean collision time becomes that time over
// MOVES_PER_COLLISION_TIME, kept as the half interval, which is at most twice the
// initial DTM; DTM becomes the smallest cell interval, at most twice the previous DTM.
void renew_time_steps(EngineLevel& s, const std::vector<float>& collision_time) {
  float& dtm = s.clock.DTM;
  dtm = 2.0f * dtm;
  const float cap = 2.0f * s.clock.INITIAL_DTM;
  for (int32_t c = 1; c <= s.geom.CELL_COUNT; ++c) {
    const float mct = collision_time[static_cast<size_t>(c)];
    if (!(mct > 0.0f)) continue;
    float h = mct / (2.0f * static_cast<float>(s.cas.MOVES_PER_COLLISION_TIME));
    if (h > cap) h = cap;
    s.eng.CELL_COLLIDE(CC_HALF_INTERVAL, c) = h;
    if (2.0f * h < dtm) dtm = 2.0f * h;
  }
}

// Once the flow is nearly steady, finer time steps and (once) more molecules.
void molecule_number_control(EngineLevel& s) {
  Clocks& k = s.clock;
  CaseParams& cas = s.cas;
  const int32_t n = s.count.MOLECULE_COUNT;
  const int32_t d = std::abs(n - s.count.LAST_OUTPUT_MOLECULES);
  if (k.FLOW_TIME > 0.5f * k.STEADY_FLOW_TIME && cas.MOVES_PER_COLLISION_TIME < 5 &&
      static_cast<float>(d) / static_cast<float>(n) < 0.01f)
    k.STEADY_FLOW_TIME = k.FLOW_TIME / 0.85f;
  s.count.LAST_OUTPUT_MOLECULES = n;
  if (k.FLOW_TIME > 0.84f * k.STEADY_FLOW_TIME && cas.MOVES_PER_COLLISION_TIME < 5) {
    k.DTM = static_cast<float>(cas.MOVES_PER_COLLISION_TIME) * k.DTM / 6.0f;
    cas.MOVES_PER_COLLISION_TIME = 6;
    // With no molecule left there is nothing to multiply (the factor would be infinite).
    if (n > 0 && static_cast<float>(n) < 0.75f * static_cast<float>(cas.MAX_MOLECULES)) {
      const float f = 0.75f * static_cast<float>(cas.MAX_MOLECULES) / static_cast<float>(n);
      s.count.LOG_MESSAGE = "Molecules are being increased by factor " + format_fortran(f, "(G12.6)");
      SCALE_MOLECULE_NUMBER(s, f);
      cas.FNUM = cas.FNUM / f;
    }
  }
}

// A sample whose molecule number has drifted too far is started again.
void drift_test(EngineLevel& s) {
  const int32_t n = s.count.MOLECULE_COUNT;
  const float d = static_cast<float>(std::abs(n - s.count.SAMPLE_START_COUNT));
  const bool young = s.clock.FLOW_TIME - s.count.SAMPLE_START_TIME < s.count.SAMPLE_START_TIME;
  const float limit = (young ? 6.0f : 8.0f) * std::sqrt(static_cast<float>(n));
  if (d > limit) {
    s.count.LOG_MESSAGE = young ? "Sample reset due to molecule number change by six standard deviations"
                              : "Sample reset due to molecule number change by eight standard deviations";
    RESET_SAMPLE(s);
  }
}

}  // namespace

void control_run(EngineLevel& s, const std::vector<float>& collision_time) {
  renew_time_steps(s, collision_time);
  s.clock.NEXT_OUTPUT_TIME += s.clock.OUTPUT_PERIOD;
  s.clock.NEXT_SAMPLE_TIME += s.clock.SAMPLE_SKIP_TIME;
  if (s.sw.GUI_MODE == 1) molecule_number_control(s);
  drift_test(s);
}

void restart_unsteady_sample(EngineLevel& s) {
  if (s.sw.STEADY_SAMPLING == 0 || s.clock.FLOW_TIME < s.clock.STEADY_FLOW_TIME) RESET_SAMPLE(s);
}

}  // namespace kolv
