#pragma once
// The headless back-end: the same toolkit with no display. The main window is only its
// raster canvas; modal dialogs and the open-file dialog take their answers from a script
// (the answers file), or close with their current values when it has none left; message
// boxes go to standard error; SIGINT and SIGTERM arrive as a close request in the time
// loop and end the program at once in the set-up (status EXIT_INTERRUPTED).
//
// screen_width() reports 1280 pixels, so the program picks its large screen class
// (a 1020 x 715 main window) as on a usual desktop.
//
// Answers file: one line per modal showing, in the order the program shows them.
//   # a comment; blank lines are skipped as well
//   116 radio=1074                  dialog number first, then settings:
//   137 1007=30 1008=70 radio=1023    FIELD=VALUE sets a field (a check box takes 0 or 1),
//                                     radio=FIELD switches that radio button on
//   137 1007="two words"            a value with blanks goes in double quotes
//   file cases/wing.txt             the answer to an open-file dialog ("file" alone: cancel)
// A modeless dialog takes the next line when that line names it (the wizard's stream
// dialog: its fields and "radio=1005" for its OK button).
//   panel 124 radio=1037            settings of an in-run panel, applied when the panel
//                                   is first shown, before the time loop; these lines may
//                                   stand anywhere and are not part of the sequence
// A line for another dialog than the one shown, or naming a field the dialog lacks, is
// a fatal error naming the answers file and the line.
#include <csignal>
#include <string>
#include <vector>

#include "ui/toolkit/toolkit.h"

namespace kolv {

class HeadlessToolkit : public Toolkit {
 public:
  // answers_path "" means no script: every dialog keeps its presets. The main window's
  // picture is image_scale times its size (1: the program's own window size).
  explicit HeadlessToolkit(const std::string& answers_path = "", double image_scale = 1.0);
  ~HeadlessToolkit() override;

  int screen_width() override { return 1280; }
  bool has_display() const override { return false; }
  void open_main_window(const WindowSpec& window) override;
  Event poll_event() override;
  void show_dialog(int x, int y, int focus_field, ShowMode mode) override;
  void message_box(const std::string& text, const std::string& title, Icon icon) override;
  std::string open_file_dialog(const std::string& filter, const std::string& title) override;
  bool waits_for_user() const override { return false; }
  void stop_at_step(bool on) override;
  bool can_answer_again() const override { return next_ < answers_.size(); }
  std::string why_no_answer() const override;

  // Quiet: information boxes are left out; warnings and errors still go to standard error.
  void set_quiet(bool quiet) { quiet_ = quiet; }

  // True once SIGINT or SIGTERM has arrived.
  static bool close_requested();

 private:
  struct Answer {
    int line = 0;
    std::vector<std::string> words;
  };
  // The next answer line, or nullptr when the script is used up.
  const Answer* next_answer();
  [[noreturn]] void fail(const Answer& a, const std::string& what) const;
  void apply(Dialog& d, const Answer& a) const;

  std::string path_;
  double image_scale_ = 1.0;
  std::vector<Answer> answers_;
  std::vector<Answer> panel_answers_;  // words from the panel number on; cleared once applied
  size_t next_ = 0;
  std::string last_modal_;            // the dialog of the last modal showing: number and caption
  const Answer* last_answer_ = nullptr;  // the line it took, or nullptr (its presets)
  bool quiet_ = false;
  struct sigaction old_int_ {}, old_term_ {};
};

}  // namespace kolv
