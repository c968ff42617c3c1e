#pragma once
// Flow initialisation at zero time: stream quantities, pair constants, time steps, entry
// rates, the fill of every cell with stream molecules, and the run clocks.
namespace kolv {

struct EngineLevel;

void INITIALISE_FLOW(EngineLevel& s);
// The stream values and constants derived from the gas and the stream (steps before the
// fill): VMP, the stream figures, PAIR_DATA, reaction coefficients, collision rates,
// mean free path and collision time.
void set_stream_constants(EngineLevel& s);
void SET_REACTION_COEFFICIENTS(EngineLevel& s);

}  // namespace kolv
