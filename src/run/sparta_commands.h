#pragma once
// The commands of the exchange with SPARTA: `kolv export-sparta` writes a case's deck,
// `kolv import-sparta` brings SPARTA's results back as KOLV's result files and, on
// request, the picture of the displays a run would show at that output.
#include <string>

namespace kolv {

class Toolkit;

// Writes the deck of the case in case_dir into out_dir and prints where it is and how to
// run it. A FatalError when the case cannot be exported (nothing is then written).
void export_sparta_command(const std::string& case_dir, const std::string& out_dir, bool use_general_data);

// Writes KOLV's result files of SPARTA's run of the deck in out_dir into case_dir; with
// a toolkit also KOLV0001.PNG, the main window with the displays of those results.
void import_sparta_command(const std::string& out_dir, const std::string& case_dir, Toolkit* pictures);

}  // namespace kolv
