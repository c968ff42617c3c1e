#pragma once
// Stream molecules entering across the open stream sides, entry interval by interval.
namespace kolv {

struct EngineLevel;

void STREAM_ENTRY(EngineLevel& s);

}  // namespace kolv
