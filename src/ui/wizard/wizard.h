#pragma once
// The data entry wizard: a fixed sequence of dialogs that defines a new case, or
// modifies the case of KOLV.DAT, drawing the working section and the surfaces on the
// main window as they are entered. The answers are collected for a whole pass and
// KOLV.DAT is replaced (through a temporary file) only when the pass is complete, so a
// wizard abandoned at any step leaves the previous KOLV.DAT as it was.
#include "core/state.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

// The units of data entry: metric (SI), or US engineering units (feet, ft/s, per cubic
// foot, degrees F). KOLV.DAT always holds SI values.
struct EntryUnits {
  bool us = false;
  float length_si(float v) const { return us ? v * 0.3048f : v; }
  float length_entry(float si) const { return us ? si / 0.3048f : si; }
  float density_si(float v) const { return us ? v / 0.02831685f : v; }
  float density_entry(float si) const { return us ? si * 0.02831685f : si; }
  float temperature_si(float v) const { return us ? (v + 459.4f) / 1.8f : v; }
  float temperature_entry(float si) const { return us ? 1.8f * si - 459.4f : si; }
  const char* length_word() const { return us ? "feet" : "metres"; }
};

// Rough properties of a stream of the options' gas composition, shown while the stream
// is entered: mean free path (m; 1.E20 when the density or temperature is too small to
// tell), Mach number (0 below 1 K) and Reynolds number per metre.
struct StreamEstimates {
  float mean_free_path = 0;
  float mach = 0;
  float reynolds_per_metre = 0;
};
StreamEstimates stream_estimates(const Options& opt, float density, float temperature, float u, float v);

// Runs the wizard in the current folder with the options' entry units, the dialogs at
// s.display.DIALOG_X, DIALOG_Y, until the user proceeds from "The Data Set is Complete".
// In modify mode KOLV.DAT is first copied to KOLV.OLD, whose values preset the dialogs.
void DATA_WIZARD(State& s, Toolkit& ui);

}  // namespace kolv
