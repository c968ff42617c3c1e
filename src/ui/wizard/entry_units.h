#pragma once
// The wizard's units of data entry, shared by its dialogs and its drawings.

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

}  // namespace kolv
