#pragma once
// Stream molecules entering across the open stream sides, entry interval by interval.
namespace kolv {

struct State;

void STREAM_ENTRY(State& s);

}  // namespace kolv
