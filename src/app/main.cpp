// The kolv command: the desktop program in a window, or `kolv run` without a display.
#include <unistd.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/memory.h"
#include "core/processors.h"
#include "core/textio.h"
#include "core/thread_pool.h"
#include "engine/parallel_step.h"
#include "run/state.h"
#include "run/dialog_families.h"
#include "run/run_cycle.h"
#include "run/sparta_commands.h"
#include "ui/toolkit/headless_backend.h"
#include "ui/toolkit/window_backend.h"

namespace {

struct CommandLine {
  std::string case_dir = ".";
  std::string answers;
  bool cont = false, new_sample = false, new_run = false, general_data = false, quiet = false, wizard = false;
  bool log_at_end = false;
  bool images = false;
  double image_scale = 1.0;
  int64_t steps = -1;
  int32_t outputs = -1;
  std::string steps_text, outputs_text, threads_text, image_scale_text;  // as given, turned into the numbers after parsing
  int32_t threads = 0;  // 0: the default
};

// A usage error: its message goes to standard error and the status is 2.
struct UsageError {
  std::string message;
};

// The whole number of a numeric option of at least `least`, or a usage error that says
// what the option expects.
int64_t count_option(const std::string& name, const std::string& text, int64_t least, int64_t most) {
  char* end = nullptr;
  errno = 0;
  const long long v = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < least || v > most)
    throw UsageError{"kolv: " + name + " expects a whole number of at least " + std::to_string(least) + ", not \"" + text +
                     "\""};
  return v;
}

// The scale of --image-scale: a number from 1 to 8, or a usage error that says so.
double scale_option(const std::string& text) {
  char* end = nullptr;
  const double v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v >= 1.0 && v <= 8.0))
    throw UsageError{"kolv: --image-scale expects a number from 1 to 8 (such as 2 or 1.5), not \"" + text + "\""};
  return v;
}

// The number of single-character edits that turn one word into the other.
size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The known word nearest to `word`, or "" when none is near (fewer than half its
// letters changed).
std::string nearest(const std::string& word, const std::vector<std::string>& known) {
  std::string best;
  size_t best_distance = word.size() / 2 + 1;
  for (const std::string& k : known) {
    const size_t d = edit_distance(word, k);
    if (d < best_distance) best = k, best_distance = d;
  }
  return best;
}

// The names of the options of a (sub)command, long forms only.
std::vector<std::string> option_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* o : app.get_options())
    for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
  return names;
}

// The arguments the parser did not take are refused; an option that is not known names
// the nearest known one.
void refuse_unexpected_arguments(const CLI::App& where) {
  const std::vector<std::string> left = where.remaining();
  for (const std::string& a : left) {
    if (a.rfind("-", 0) != 0) continue;
    const std::string name = a.substr(0, a.find('='));
    const std::string near = nearest(name, option_names(where));
    throw UsageError{"kolv: unknown option " + name + (near.empty() ? "" : " (did you mean " + near + "?)")};
  }
  if (!left.empty()) throw UsageError{"kolv: unexpected argument \"" + left.front() + "\""};
}

bool is_folder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The first argument of `kolv` is the command `run`, an option, or a case folder: a word
// that is none of these is refused before it is taken as a folder to open.
void check_command_word(int argc, char** argv) {
  if (argc < 2) return;
  const std::string word = argv[1];
  const std::vector<std::string> commands = {"run", "export-sparta", "import-sparta"};
  if (word.empty() || word[0] == '-' || is_folder(word)) return;
  for (const std::string& c : commands)
    if (word == c) return;
  const std::string near = nearest(word, commands);
  throw UsageError{"kolv: \"" + word + "\" is neither a command nor a case folder" +
                   (near.empty() ? std::string(" (the commands are run, export-sparta and import-sparta)")
                                 : " (did you mean \"" + near + "\"?)")};
}

// The status of a run that ended without an error: a run stopped by a signal or by the
// loss of its display says so, since it did not reach what was asked of it.
int stop_status(const kolv::Toolkit& ui, const kolv::RunSummary& r) {
  if (kolv::HeadlessToolkit::close_requested() && !ui.has_display()) {
    std::fprintf(stderr, "kolv: stopped by an interrupt after step %lld; the restart files of the last output are kept\n",
                 static_cast<long long>(r.steps));
    return kolv::EXIT_INTERRUPTED;
  }
  if (ui.display_lost()) {
    std::fprintf(stderr, "kolv: the display of the window went away; the run ended after step %lld and the restart "
                         "files of the last output are kept\n",
                 static_cast<long long>(r.steps));
    return kolv::EXIT_DISPLAY_LOST;
  }
  return kolv::EXIT_DONE;
}

// One run per case folder: an advisory lock on the folder itself (no file is made for
// it), held as long as the process lives and released by the system when it ends, in
// whatever way. False when another run holds it.
bool lock_case_folder() {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;  // a folder that cannot be opened so is locked by no run either
  // Kept open: the lock lasts until the process ends. A file system without such locks
  // (an error other than "held") cannot keep two runs apart, and is no reason to refuse.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return true;
  ::close(fd);
  return false;
}

// The processors this process may run on (its affinity mask, which a batch system or
// taskset may narrow), at least 1 and at most the threads a run may have.
int32_t usable_cores() {
  long n = static_cast<long>(kolv::startup_processors().size());
  if (n < 1) n = static_cast<long>(std::thread::hardware_concurrency());
  return static_cast<int32_t>(std::clamp<long>(n, 1, kolv::MAX_THREADS));
}

// The number of threads when --threads does not give one: KOLV_THREADS when set, else
// every processor the process may use; `source` says which. 0 when KOLV_THREADS is not a
// number of threads.
int32_t default_threads(std::string& source) {
  const char* env = std::getenv("KOLV_THREADS");
  if (env == nullptr) {
    source = "the processors this process may use";
    return usable_cores();
  }
  source = "KOLV_THREADS";
  char* end = nullptr;
  const long n = std::strtol(env, &end, 10);
  if (*env == '\0' || *end != '\0' || n < 1 || n > kolv::MAX_THREADS) return 0;
  return static_cast<int32_t>(n);
}

// The threads of the run, from --threads or the default; said on standard error unless
// quiet. 0 after a message when KOLV_THREADS is wrong.
int32_t chosen_threads(const CommandLine& cl) {
  std::string source = "--threads";
  const int32_t n = cl.threads > 0 ? cl.threads : default_threads(source);
  if (n == 0) {
    std::fprintf(stderr, "kolv: KOLV_THREADS=%s: expected a whole number of threads from 1 to %d\n",
                 std::getenv("KOLV_THREADS"), kolv::MAX_THREADS);
    return 0;
  }
  if (!cl.quiet) std::fprintf(stderr, "kolv: the time step runs on %d thread%s (%s)\n", n, n == 1 ? "" : "s", source.c_str());
  return n;
}

int run_case(const CommandLine& cl, std::unique_ptr<kolv::Toolkit> ui, bool batch) {
  if (chdir(cl.case_dir.c_str()) != 0) {
    std::fprintf(stderr, "kolv: cannot enter the case folder %s\n", cl.case_dir.c_str());
    return kolv::EXIT_FAILED;
  }
  if (!lock_case_folder()) {
    char here[4096];
    std::fprintf(stderr,
                 "kolv: the case folder %s is in use by another run of KOLV; wait for it to end, or run this case "
                 "in a copy of the folder\n",
                 getcwd(here, sizeof here) ? here : cl.case_dir.c_str());
    return kolv::EXIT_FAILED;
  }
  kolv::remove_leftover_temporaries();
  const int32_t threads = chosen_threads(cl);
  if (threads == 0) return kolv::EXIT_USAGE;
  kolv::register_dialog_families();
  auto s = std::make_unique<kolv::State>();
  kolv::RunRequest req;
  if (batch)
    req.run_type = cl.cont ? kolv::RunType::Continue
                   : cl.new_sample ? kolv::RunType::NewSample
                   : cl.wizard ? kolv::RunType::NewData
                               : kolv::RunType::NewRun;
  req.use_general_data = cl.general_data;
  req.max_steps = cl.steps;
  req.max_outputs = cl.outputs;
  req.log_at_end = cl.log_at_end;
  if (batch && !cl.quiet) req.progress = isatty(STDERR_FILENO) ? kolv::Progress::Live : kolv::Progress::Lines;
  req.images = cl.images;
  req.threads = threads;
  req.displays = !batch || cl.images;
  kolv::RunSummary r;
  try {
    r = kolv::run_program(*s, *ui, req);
    if (batch) std::printf("%s\n", kolv::summary_line(*s, r).c_str());
  } catch (const kolv::RunEnded&) {
  } catch (const kolv::FatalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kolv::EXIT_FAILED;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "PROGRAM COULD NOT ALLOCATE MEMORY FOR THE CASE\n");
    return kolv::EXIT_FAILED;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kolv: the run stopped on an unexpected error: %s\n", e.what());
    return kolv::EXIT_FAILED;
  }
  return stop_status(*ui, r);
}

// `kolv export-sparta` or `kolv import-sparta`: status 0 when done, 1 with the message of
// what could not be done.
int sparta_command(bool exporting, const CommandLine& cl, const std::string& deck_dir, bool use_general_data) {
  try {
    if (exporting) {
      kolv::export_sparta_command(cl.case_dir, deck_dir, use_general_data);
    } else {
      std::unique_ptr<kolv::HeadlessToolkit> ui;
      if (cl.images) ui = std::make_unique<kolv::HeadlessToolkit>("");
      kolv::import_sparta_command(deck_dir, cl.case_dir, ui.get());
    }
  } catch (const kolv::FatalError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kolv::EXIT_FAILED;
  }
  return kolv::EXIT_DONE;
}

}  // namespace

int main(int argc, char** argv) {
  kolv::keep_freed_memory();
  CLI::App app{"KOLV: DSMC simulation of a rarefied-gas wind-tunnel test", "kolv"};
  app.set_version_flag("--version", std::string("kolv ") + KOLV_VERSION);
  CommandLine cl;
  app.add_option("CASE_DIR", cl.case_dir, "case folder (default: the current folder)");
  const std::string threads_help = "threads of the time step (default: KOLV_THREADS, else every processor the process may use)";
  app.add_option("--threads", cl.threads_text, threads_help);

  CLI::App* run = app.add_subcommand("run", "run a case without a display");
  run->add_option("CASE_DIR", cl.case_dir, "case folder (default: the current folder)");
  auto* o_new = run->add_flag("--new", cl.new_run, "new run from KOLV.DAT (the default)");
  auto* o_cont = run->add_flag("--continue", cl.cont, "continue the current run from its restart files");
  auto* o_sample = run->add_flag("--new-sample", cl.new_sample, "continue from the restart files with a new sample");
  auto* o_general = run->add_flag("--use-general-data", cl.general_data,
                                  "new run from the general case data VESKD.DAT as it stands (no conversion)");
  auto* o_wizard = run->add_flag("--wizard", cl.wizard,
                                 "define or modify KOLV.DAT with the data entry wizard (dialogs answered from "
                                 "--answers), then a new run");
  o_wizard->excludes(o_new)->excludes(o_cont)->excludes(o_sample)->excludes(o_general);
  o_new->excludes(o_cont)->excludes(o_sample);
  o_cont->excludes(o_sample);
  o_general->excludes(o_cont)->excludes(o_sample);
  run->add_option("--outputs", cl.outputs_text, "end after N outputs of this execution (N at least 1)");
  run->add_option("--steps", cl.steps_text, "end after N time steps of this execution (0: set the case up and stop)");
  run->add_flag("--quiet", cl.quiet, "only errors, warnings and the summary line: no progress, no information boxes");
  run->add_flag("--log-at-end", cl.log_at_end, "write the flow log WL####.TXT at the end of the run (with --images also WF, WS and W####.BMP)");
  run->add_option("--answers", cl.answers, "file of answers for the dialogs")->check(CLI::ExistingFile);
  run->add_option("--threads", cl.threads_text, threads_help);
  run->add_flag("--images", cl.images, "write a picture of the displays, KOLV####.PNG, at every output");
  run->add_option("--image-scale", cl.image_scale_text,
                  "draw the pictures (KOLV####.PNG and the BMP images) F times larger, F from 1 to 8 (default 1)");

  std::string deck_dir;
  bool export_general = false;
  CLI::App* exporter = app.add_subcommand("export-sparta", "write a SPARTA deck of a case (see README.txt in OUT_DIR)");
  exporter->add_option("CASE_DIR", cl.case_dir, "case folder")->required();
  exporter->add_option("OUT_DIR", deck_dir, "folder for the deck (made when missing)")->required();
  exporter->add_flag("--use-general-data", export_general, "the case from VESKD.DAT as it stands (no conversion)");
  CLI::App* importer = app.add_subcommand("import-sparta", "KOLV's result files from SPARTA's run of an exported deck");
  importer->add_option("OUT_DIR", deck_dir, "folder of the deck and of SPARTA's dumps")->required();
  importer->add_option("CASE_DIR", cl.case_dir, "case folder, where the result files go")->required();
  importer->add_flag("--images", cl.images, "also KOLV0001.PNG, the displays of the results");

  run->allow_extras();
  exporter->allow_extras();
  importer->allow_extras();
  app.allow_extras();
  try {
    check_command_word(argc, argv);
    app.parse(argc, argv);
    refuse_unexpected_arguments(*run ? *run : *exporter ? *exporter : *importer ? *importer : app);
    if (run->count("--steps") > 0) cl.steps = count_option("--steps", cl.steps_text, 0, INT64_MAX);
    if (run->count("--outputs") > 0)
      cl.outputs = static_cast<int32_t>(count_option("--outputs", cl.outputs_text, 1, INT32_MAX));
    if (run->count("--image-scale") > 0) cl.image_scale = scale_option(cl.image_scale_text);
    if (app.count("--threads") + run->count("--threads") > 0)
      cl.threads = static_cast<int32_t>(count_option("--threads", cl.threads_text, 1, kolv::MAX_THREADS));
  } catch (const CLI::ParseError& e) {
    int rc = app.exit(e);
    return rc == 0 ? kolv::EXIT_DONE : kolv::EXIT_USAGE;
  } catch (const UsageError& e) {
    std::fprintf(stderr, "%s\nRun with --help for more information.\n", e.message.c_str());
    return kolv::EXIT_USAGE;
  }

  if (*exporter || *importer) return sparta_command(exporter->parsed(), cl, deck_dir, export_general);
  if (*run) {
    std::unique_ptr<kolv::HeadlessToolkit> ui;
    try {
      ui = std::make_unique<kolv::HeadlessToolkit>(cl.answers, cl.image_scale);
      ui->set_quiet(cl.quiet);
    } catch (const kolv::FatalError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return kolv::EXIT_FAILED;
    }
    return run_case(cl, std::move(ui), true);
  }
  std::unique_ptr<kolv::Toolkit> ui = kolv::make_window_toolkit();
  if (!ui) {
    std::fprintf(stderr,
                 "kolv: no display is available to open the KOLV window.\n"
                 "Run a case without a display with:  kolv run [CASE_DIR]\n");
    return kolv::EXIT_USAGE;
  }
  return run_case(cl, std::move(ui), false);
}
