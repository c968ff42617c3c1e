#pragma once
// The GUI toolkit the program calls, by role: the main window and its raster canvas,
// dialogs from templates (modal and modeless), message boxes, the open-file dialog and
// the event poll. Two back-ends implement it: the window one (FLTK) and the headless
// one (no display; modal dialogs answered from a script or by their presets).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/reporter.h"
#include "ui/toolkit/canvas.h"
#include "ui/toolkit/dialog.h"

namespace kolv {

struct Event {
  // ScreenImage: the user asked for an image of the main window (the Print key in the
  // main window). Key: a letter typed in the main window outside its fields.
  enum Kind { None, MousePress, Redraw, Close, ScreenImage, Key } kind = None;
  int button = 0;  // 1 left, 3 right
  int x = 0, y = 0;  // window units
  char key = 0;      // the letter of a Key event, in lower case
};

struct WindowSpec {
  int style = 67;
  int x = 0, y = 0;  // -1 centres
  int width = 0, height = 0;  // pixels
  std::string caption;
};

enum class ShowMode { Modal = 1, Modeless = 2 };

class Toolkit {
 public:
  virtual ~Toolkit() = default;

  // ---- main window
  virtual int screen_width() = 0;
  // Opens the main window; the canvas takes its pixel size.
  virtual void open_main_window(const WindowSpec& window) = 0;
  Canvas& canvas() { return canvas_; }
  // Takes at most one event from the window.
  virtual Event poll_event() = 0;
  // The keep-alive poll of long set-up phases: a close request ends the run.
  void keep_alive();
  // Tells the back-end that the canvas changed and may be shown again.
  virtual void refresh() {}
  // True once the display that showed the window has gone away; the run goes on
  // without it and should end at its next output, so that no work is lost.
  virtual bool display_lost() const { return false; }
  // On while the time loop runs: a stop request (a first SIGTERM or SIGINT) then ends the
  // run at its next step, which keeps the restart set of the last output; off during the
  // set-up and the conversion, where it ends the program at once.
  virtual void stop_at_step(bool) {}
  // False for a toolkit without a display, whose panels no user can change.
  virtual bool has_display() const { return true; }

  // ---- dialogs: load makes a dialog current; field operations act on the current one.
  // Loading a dialog that is already loaded only makes it current again.
  Dialog& load_dialog(int32_t number);
  Dialog& select_dialog(int32_t number);
  void unload_dialog(int32_t number);
  Dialog& current();
  bool loaded(int32_t number) const { return dialogs_.count(number) != 0; }
  // A loaded dialog, without making it current; nullptr when it is not loaded.
  Dialog* find_dialog(int32_t number);
  // Shows the current dialog at window units x, y (-1, -1 centres on the main window).
  // A modal showing returns when an exit button is pressed; a modeless one returns at
  // once and the dialog stays up as a panel.
  virtual void show_dialog(int x, int y, int focus_field, ShowMode mode) = 0;

  // False when the dialogs are answered from a script: a modeless dialog then changes
  // only when it is shown, and nothing waits for a user.
  virtual bool waits_for_user() const { return true; }
  // Whether a dialog shown again after a refused answer can get another answer (always
  // from a user; from a script only while it has lines left).
  virtual bool can_answer_again() const { return true; }
  // Why no further answer can come, for the message that ends the run on a refused
  // answer: the script ended (before or after answering the dialog last shown), or the
  // window went away.
  virtual std::string why_no_answer() const { return "the window was closed"; }

  // ---- messages and files
  virtual void message_box(const std::string& text, const std::string& title, Icon icon) = 0;
  // Returns the chosen file name, or "" when the user cancels.
  virtual std::string open_file_dialog(const std::string& filter, const std::string& title) = 0;

 protected:
  // Called by unload_dialog before the dialog is destroyed (a back-end drops its widgets).
  virtual void dialog_unloading(int32_t number) {}

  Canvas canvas_;
  std::map<int32_t, std::unique_ptr<Dialog>> dialogs_;
  int32_t current_ = 0;
};

// A message box without a display: one line on standard error,
// "KOLV message (<title>): <text>".
void message_to_stderr(const std::string& text, const std::string& title);

// The template of a dialog by number from the registered families (templates.h); a
// fatal error when there is none.
const DialogTemplate& dialog_template(int32_t number);

}  // namespace kolv
