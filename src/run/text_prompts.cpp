/*
 * Asks on a text stream for changes to a continued run and applies them to the State as it goes.
 * The sample question comes first, then the time step, then density and molecule number; an answer
 * other than 1 to a yes-or-no question ends the dialogue and keeps the changes already made.
 */
#include "run/text_prompts.h"

#include <istream>
#include <ostream>

#include "core/textio.h"
#include "engine/sampling.h"
#include "engine/store.h"

namespace kolv {

namespace {

// Reads one answer; the end of the input (or an unreadable answer) counts as 0.
template <class T>
T answer(std::istream& in) {
  T v{};
  if (!(in >> v)) {
    // Without clear() every later read would fail; dropping the rest of the line keeps a bad word
    // from answering the next question.
    in.clear();
    in.ignore(1 << 20, '\n');
    return T{};
  }
  return v;
}

}  // namespace

void text_prompt_changes(State& s, std::istream& in, std::ostream& out) {
  out << "Input 1 for new sample, 0 to continue current sample :-\n";
  if (answer<int>(in) != 1) return;
  RESET_SAMPLE(s);
  out << "Input 0 retain current value of (moves / mean collision time), or\n"
      << "a new integer value for this quantity, (current value =" << layout_int(s.cas.MOVES_PER_COLLISION_TIME)
      << ")  :-\n";
  int m = answer<int>(in);
  if (m > 0) {
    float old_dtm = s.clock.DTM;
    // Moves times DTM stays constant, so the old move count is needed here and replaced only
    // afterwards: 4 moves at 1e-6 s become 8 at 5e-7 s.
    s.clock.DTM = static_cast<float>(s.cas.MOVES_PER_COLLISION_TIME) * s.clock.DTM / static_cast<float>(m);
    out << "DTM changes from" << layout_real(old_dtm) << " to" << layout_real(s.clock.DTM) << "\n";
    s.cas.MOVES_PER_COLLISION_TIME = m;
  }
  out << "Input 0 to retain the current density and number of molecules,\n"
      << "or input 1 to change density and/or number of simulated molecules :-\n";
  if (answer<int>(in) != 1) return;
  out << "Input the (real) factor to change the stream or reference density :-\n";
  float f = answer<float>(in);
  out << "Input the (real) factor to change the number :-\n";
  float g = answer<float>(in);
  if (f <= 0 || g <= 0) {
    out << "The factors must be above zero; the density and the number are kept\n";
    return;
  }
  s.cas.STREAM_MASS_DENSITY *= f;
  s.cas.STREAM_PRESSURE *= f;
  s.cas.STREAM_DENSITY *= f;
  if (g > 1) out << "Molecules will be duplicated, sampling should be reset again later\n";
  SCALE_MOLECULE_NUMBER(s, g);
  // Density goes as molecule number times FNUM, so f = 2 with g = 4 halves FNUM.
  s.cas.FNUM = s.cas.FNUM * f / g;
}

}  // namespace kolv
