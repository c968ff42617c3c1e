/*
 * Runs the toolkit without a screen, with a script of answers in place of the user and signals in
 * place of a closed window. Each modal dialog or file dialog takes the next answer line, so the
 * script must follow the order in which dialogs are shown. A signal ends the program at once
 * unless stop_at_step(true) was called, in which case the first one turns into a close event and
 * only a second one ends the process.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "core/errors.h"
#include "core/scratch_files.h"
#include "scratch_dir.h"
#include "ui/toolkit/headless_backend.h"

namespace kolv {
namespace {

std::string write_answers(const std::string& text) {
  const std::string path = ::testing::TempDir() + "answers.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before a
  // toolkit opens it. Each call overwrites the same file.
  std::ofstream(path) << text;
  return path;
}

TEST(Headless, AnswersSetFieldsAndButtonsInOrder) {
  // Comment lines, blank lines and trailing comments use up no answer. A line may set several
  // fields and one button in each radio group.
  HeadlessToolkit tk(write_answers(
      "# options first\n"
      "116 radio=1074\n"
      "\n"
      "137 1007=30 1008=\"70.0\" 1015=0 radio=1006 radio=1069  # trailing comment\n"
      "file \"my case.txt\"\n"));
  Dialog& run = tk.load_dialog(116);
  run.set_radio(1069);
  tk.show_dialog(-1, -1, 0, ShowMode::Modal);
  EXPECT_EQ(run.read_radio(1069), 5);

  Dialog& opt = tk.load_dialog(137);
  opt.set_radio(1005);
  opt.set_radio(1023);
  tk.show_dialog(-1, -1, 0, ShowMode::Modal);
  EXPECT_EQ(opt.read_real(1007), 30.0f);
  EXPECT_EQ(opt.read_real(1008), 70.0f);
  EXPECT_EQ(opt.read_real(1009), 0.0f);  // preset kept
  EXPECT_EQ(opt.read_int(1015), 0);
  EXPECT_EQ(opt.read_radio(1005), 2);
  EXPECT_EQ(opt.read_radio(1023), 2);

  EXPECT_EQ(tk.open_file_dialog("Text|*.txt", "Surface"), "my case.txt");
  // Used up: the dialog closes with what it holds.
  tk.select_dialog(116);
  // With no answers left, button 1091 stays on and reads as position 3; a reused first answer
  // would give 5.
  run.set_radio(1091);
  tk.show_dialog(-1, -1, 0, ShowMode::Modal);
  EXPECT_EQ(run.read_radio(1069), 3);
}

TEST(Headless, BadAnswerLinesNameTheFileAndLine) {
  struct Case { const char* script; const char* message_part; } cases[] = {
      {"# c\n151 radio=1005\n", "line 2: expected an answer for dialog 116"},
      {"116 radio=1007\n", "line 1: dialog 116 has no field 1007"},
      {"116 1074\n", "line 1: expected FIELD=VALUE"},
      {"116 radio=1\n", "line 1: field 1 is not a radio button"},
  };
  for (const Case& c : cases) {
    const std::string path = write_answers(c.script);
    HeadlessToolkit tk(path);
    tk.load_dialog(116);
    try {
      tk.show_dialog(-1, -1, 0, ShowMode::Modal);
      ADD_FAILURE() << c.script;
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
    }
  }
}

TEST(Headless, MessagesGoToStandardError) {
  HeadlessToolkit tk;
  ::testing::internal::CaptureStderr();
  tk.message_box("Percentages must total 100, try again", "Data Error", Icon::Exclamation);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "KOLV message (Data Error): Percentages must total 100, try again\n");
}

TEST(Headless, SignalInTheTimeLoopBecomesACloseRequest) {
  HeadlessToolkit tk;
  tk.open_main_window({67, -1, 0, 1020, 715, "caption"});
  EXPECT_EQ(tk.canvas().width(), 1020);
  EXPECT_EQ(tk.poll_event().kind, Event::None);
  tk.keep_alive();
  // Without this call the signal raised next would end the test program itself.
  tk.stop_at_step(true);
  std::raise(SIGTERM);
  EXPECT_EQ(tk.poll_event().kind, Event::Close);
  // Once the close request is made, keep_alive throws, although the same call returned normally
  // before the signal.
  EXPECT_THROW(tk.keep_alive(), RunEnded);
}

// A second signal does not wait for the step to end: the program ends at once, and
// the molecule store's scratch files go with it.
TEST(Headless, SecondSignalEndsAtOnceWithoutScratchFiles) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  for (const char* name : {SCRATCH_MOLECULES, SCRATCH_INDEX}) std::ofstream(name) << "molecules";
  // The block runs in a child process, so the signals do not end the tests. Status 3 would mean
  // that the first signal gave no close event, 4 that the second one returned; the parent then
  // looks for the files.
  EXPECT_EXIT(
      {
        HeadlessToolkit tk;
        tk.stop_at_step(true);
        std::raise(SIGINT);
        if (tk.poll_event().kind != Event::Close) std::_Exit(3);
        std::raise(SIGTERM);
        std::_Exit(4);  // not reached
      },
      ::testing::ExitedWithCode(1), "stopped at once by a second interrupt");
  for (const char* name : {SCRATCH_MOLECULES, SCRATCH_INDEX}) EXPECT_FALSE(std::ifstream(name).good()) << name;
}

// In the set-up there is no restart set of the run's own to protect: the first signal
// ends the program at once, with its own status and without scratch files.
TEST(Headless, SignalInTheSetUpEndsAtOnce) {
  test::ScratchDir dir{test::ScratchDir::Enter};
  std::ofstream(SCRATCH_MOLECULES) << "molecules";
  // Here stop_at_step is not called, so the first signal ends the child with EXIT_INTERRUPTED. If
  // it were ignored, the child would leave with 0 and fail the check.
  EXPECT_EXIT(
      {
        HeadlessToolkit tk;
        std::raise(SIGTERM);
        std::_Exit(0);  // not reached
      },
      ::testing::ExitedWithCode(EXIT_INTERRUPTED), "stopped at once by an interrupt during the set-up");
  EXPECT_FALSE(std::ifstream(SCRATCH_MOLECULES).good());
}

}  // namespace
}  // namespace kolv
