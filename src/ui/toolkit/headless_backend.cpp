#include "ui/toolkit/headless_backend.h"

#include <unistd.h>

#include <cmath>
#include <fstream>

#include "core/errors.h"
#include "core/scratch_files.h"

namespace kolv {

namespace {

volatile std::sig_atomic_t close_signal = 0;
volatile std::sig_atomic_t stepping = 0;  // the time loop runs: a first signal waits for the step

void say(const char* text, size_t n) { [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, n); }

// In the time loop the first SIGINT or SIGTERM asks the run to end after its current
// step; a second one ends the program at once (a step may take long). In the set-up and
// the conversion, which have no restart set of their own to protect, the first one ends
// it at once. Either way no scratch files are left and the restart files of the last
// output are kept.
extern "C" void on_close_signal(int) {
  if (close_signal == 0 && stepping != 0) {
    close_signal = 1;
    return;
  }
  remove_scratch_files();
  static const char in_set_up[] = "kolv: stopped at once by an interrupt during the set-up; the restart files of the "
                                  "last output are kept\n";
  static const char second[] = "kolv: stopped at once by a second interrupt; the restart files of the last output "
                               "are kept\n";
  if (close_signal == 0) {
    say(in_set_up, sizeof in_set_up - 1);
    ::_exit(EXIT_INTERRUPTED);
  }
  say(second, sizeof second - 1);
  ::_exit(EXIT_FAILED);
}

// Splits a line into words at blanks; double quotes keep blanks inside a word and are
// dropped. Everything from a '#' outside quotes is a comment.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::string w;
  bool quoted = false, in_word = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && c == '#') {
      break;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      if (in_word) words.push_back(w);
      w.clear();
      in_word = false;
    } else {
      w += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(w);
  return words;
}

}  // namespace

HeadlessToolkit::HeadlessToolkit(const std::string& answers_path, double image_scale)
    : path_(answers_path), image_scale_(image_scale) {
  close_signal = 0;  // a close request belongs to the toolkit that saw it
  stepping = 0;
  if (!path_.empty()) {
    std::ifstream in(path_);
    if (!in) throw FatalError("CANNOT OPEN THE ANSWERS FILE " + path_);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      Answer a{n, split_words(line)};
      if (a.words.empty()) continue;
      if (a.words[0] != "panel") {
        answers_.push_back(std::move(a));
        continue;
      }
      a.words.erase(a.words.begin());  // "panel N ...": kept for panel N
      if (a.words.empty()) fail(a, "expected a panel number after \"panel\"");
      panel_answers_.push_back(std::move(a));
    }
  }
  struct sigaction sa {};
  sa.sa_handler = on_close_signal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, &old_int_);
  sigaction(SIGTERM, &sa, &old_term_);
}

HeadlessToolkit::~HeadlessToolkit() {
  sigaction(SIGINT, &old_int_, nullptr);
  sigaction(SIGTERM, &old_term_, nullptr);
}

bool HeadlessToolkit::close_requested() { return close_signal != 0; }

void HeadlessToolkit::stop_at_step(bool on) { stepping = on ? 1 : 0; }

void HeadlessToolkit::open_main_window(const WindowSpec& window) {
  canvas_.resize(static_cast<int>(std::lround(window.width * image_scale_)),
                 static_cast<int>(std::lround(window.height * image_scale_)));
  canvas_.set_scale(image_scale_);
}

Event HeadlessToolkit::poll_event() {
  Event e;
  if (close_requested()) e.kind = Event::Close;
  return e;
}

const HeadlessToolkit::Answer* HeadlessToolkit::next_answer() {
  return next_ < answers_.size() ? &answers_[next_++] : nullptr;
}

void HeadlessToolkit::fail(const Answer& a, const std::string& what) const {
  throw FatalError("answers file " + path_ + " line " + std::to_string(a.line) + ": " + what);
}

void HeadlessToolkit::show_dialog(int, int, int, ShowMode mode) {
  Dialog& d = current();
  if (mode != ShowMode::Modal) {  // a panel stays loaded; it takes its panel lines when first
                                  // shown, and the next line of the sequence when that names it
    for (Answer& a : panel_answers_)
      if (!a.words.empty() && a.words[0] == std::to_string(d.number())) {
        apply(d, a);
        a.words.clear();
      }
    if (next_ < answers_.size() && answers_[next_].words[0] == std::to_string(d.number())) apply(d, answers_[next_++]);
    return;
  }
  const Answer* a = next_answer();
  last_modal_ = std::to_string(d.number()) + " (\"" + d.tmpl().caption + "\")";
  last_answer_ = a;
  if (!a) return;  // the script is used up: the dialog closes with its current values
  if (a->words[0] != std::to_string(d.number()))
    fail(*a, "expected an answer for dialog " + std::to_string(d.number()) + " (\"" + d.tmpl().caption +
                 "\"), found \"" + a->words[0] + "\"");
  apply(d, *a);
}

void HeadlessToolkit::apply(Dialog& d, const Answer& a) const {
  for (size_t k = 1; k < a.words.size(); ++k) {
    const std::string& w = a.words[k];
    const size_t eq = w.find('=');
    if (eq == std::string::npos || eq == 0) fail(a, "expected FIELD=VALUE or radio=FIELD, found \"" + w + "\"");
    const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
    const bool radio = key == "radio";
    int32_t field = 0;
    try {
      size_t used = 0;
      field = std::stoi(radio ? value : key, &used);
      if (used != (radio ? value : key).size()) throw std::invalid_argument(w);
    } catch (const std::exception&) {
      fail(a, "expected a field number in \"" + w + "\"");
    }
    size_t i = 0;
    try {
      i = d.index_of(field);
    } catch (const FatalError&) {
      fail(a, "dialog " + std::to_string(d.number()) + " has no field " + std::to_string(field));
    }
    const ControlKind kind = d.tmpl().controls[i].kind;
    if (radio) {
      if (kind != ControlKind::Radio) fail(a, "field " + std::to_string(field) + " is not a radio button");
      d.set_on_at(i, true);
    } else if (kind == ControlKind::CheckBox || kind == ControlKind::Radio) {
      if (value != "0" && value != "1") fail(a, "a button takes 0 or 1, found \"" + w + "\"");
      d.set_on_at(i, value == "1");
    } else {
      d.set_text(field, value);
    }
  }
  const size_t refused = d.refused_field();
  if (refused < d.size()) fail(a, d.entry_refusal(refused));
}

std::string HeadlessToolkit::why_no_answer() const {
  const std::string source = path_.empty() ? "no answers file was given (--answers)" : "the answers file " + path_;
  if (!last_answer_)
    return source + (path_.empty() ? "" : " ended") + " before dialog " + last_modal_ +
           " was answered, and the dialog's preset values are refused";
  return source + " ends at line " + std::to_string(last_answer_->line) + ", which answered dialog " + last_modal_ +
         ", with no other answer after it";
}

void HeadlessToolkit::message_box(const std::string& text, const std::string& title, Icon icon) {
  if (quiet_ && icon == Icon::Information) return;
  message_to_stderr(text, title);
}

std::string HeadlessToolkit::open_file_dialog(const std::string&, const std::string& title) {
  const Answer* a = next_answer();
  if (!a) return "";
  if (a->words[0] != "file") fail(*a, "expected \"file NAME\" for the open-file dialog \"" + title + "\"");
  if (a->words.size() > 2) fail(*a, "a file name with blanks goes in double quotes");
  return a->words.size() == 2 ? a->words[1] : "";
}

}  // namespace kolv
