#pragma once
// The program's dialogs: every family of dialog templates, given to the toolkit's registry.

namespace kolv {

// Registers every family of dialog templates, once per process (later calls do nothing);
// called before the first dialog is loaded.
void register_dialog_families();

}  // namespace kolv
