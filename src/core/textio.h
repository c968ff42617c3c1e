#pragma once
// Text files of the program.
//
// TextReader reads the free-format data files (KOLV.CFG, KOLV.DAT, VESKD.DAT): every
// read starts on a new line, numbers are separated by blanks or commas, a line whose
// first item is not a number is a text line and is skipped whole, and whatever follows
// the values a read takes from a line is ignored. A read that needs more values than
// its line holds goes on to the following lines.
//
// TextWriter writes the default text layout (integers in 12 characters, reals in 15,
// doubles in 25, items wrapped before column 80) and saves the file through a
// temporary name so that a failed run never leaves a half-written file.
//
// format_fortran() writes one number in an explicit field such as "(G12.6)", "(F13.0)",
// "(E11.3)" or "(I4)". A value that is not finite fills its field with asterisks, a
// form that no reader of the program takes for a number.
#include <cstdint>
#include <fstream>
#include <string>

namespace kolv {

// How a read treats a line that does not begin with a number: Skip passes over it as a
// text line; Refuse makes it an error (files whose text lines are skipped explicitly
// with skip_lines, so that every value line must hold its value).
enum class TextLines { Skip, Refuse };

class TextReader {
 public:
  // Opens the file; a missing or unreadable file is a fatal error naming it.
  explicit TextReader(const std::string& path, TextLines text_lines = TextLines::Skip);

  // Starts a new read: moves to the next line that holds a number (blank lines are
  // passed over; text lines skipped or refused). `what` names the value expected, for
  // the error message.
  void begin(const std::string& what);
  // The next number of the current read (from further lines when the line is used up).
  int32_t get_int();
  float get_real();
  double get_double();

  // Shorthands for a read of one value.
  int32_t read_int(const std::string& what) { begin(what); return get_int(); }
  float read_real(const std::string& what) { begin(what); return get_real(); }
  double read_double(const std::string& what) { begin(what); return get_double(); }
  // A read of one integer that must lie in lo..hi (counts, codes).
  int32_t read_int_in(const std::string& what, int32_t lo, int32_t hi);
  // A read of one real that must lie in lo..hi.
  float read_real_in(const std::string& what, float lo, float hi);
  // A read of one real above 0 and at most hi.
  float read_positive(const std::string& what, float hi);

  // Rejects the value just read: names the file, its line and what was expected.
  [[noreturn]] void reject(const std::string& expected) const;
  // A problem with what was read up to here: "file, line N: " and the text.
  [[noreturn]] void fail_here(const std::string& text) const;

  // Ends the reading: the last value line must hold nothing after its values.
  void finish();

  // Skips the next n lines whatever they hold (the header of KOLV.DAT).
  void skip_lines(int n);
  // Reads the next line as text (for files that hold a title line).
  std::string read_line(const std::string& what);

  const std::string& path() const { return path_; }
  int line_number() const { return line_no_; }

 private:
  bool next_line();                 // false at end of file
  // A value line holds only the values read from it: "1,5" or "0.5 m" where one value
  // is expected is refused rather than read as 1 or 0.5.
  void check_line_used_up();
  std::string next_token();         // "" when the current line is used up
  std::string token_or_next_line();
  [[noreturn]] void fail(const std::string& detail) const;

  std::string path_;
  std::ifstream in_;
  std::string line_;
  size_t pos_ = 0;
  int line_no_ = 0;
  bool value_line_ = false;  // the current line holds values being read
  std::string what_;
  TextLines text_lines_;
};

// A token as a message shows it: in double quotes, at most 40 characters, bytes that
// are not printable shown as '?'.
std::string shown_token(const std::string& token);

// True when a token reads as a number in free format (integer or real, with optional
// sign, decimal point and exponent letter E or D).
bool is_number_token(const std::string& token);

class TextWriter {
 public:
  void put_int(int32_t v);
  void put_real(float v);
  void put_double(double v);
  void put_text(const std::string& text);
  // Ends the current record (one WRITE of the program): the next item starts a line.
  void end_record();

  const std::string& text() const { return text_; }
  // Writes the text to `path` through a temporary file in the same folder and renames
  // it into place. Returns false (and leaves any old file as it was) when that fails.
  bool save(const std::string& path) const;

 private:
  void put_item(const std::string& item);
  std::string text_;
  int column_ = 0;
  bool record_open_ = false;
};

// One value, or one text, as a record of its own.
void put_line(TextWriter& w, int32_t v);
void put_line(TextWriter& w, float v);
void put_line(TextWriter& w, const std::string& text);

// The default-layout forms of single numbers.
std::string layout_int(int32_t v);
std::string layout_real(float v);
std::string layout_double(double v);
// A real in its default-layout form without the layout blanks, for messages.
std::string short_real(float v);

// One number in an explicit Fortran-style format: "(Iw)", "(Fw.d)", "(Ew.d)",
// "(Gw.d)" or "(Dw.d)" (parentheses optional). A value that does not fit fills the
// field with asterisks, as such formats do.
std::string format_fortran(double v, const std::string& format);

// Replaces `path` with `contents` through a temporary file and a rename.
bool save_file_atomically(const std::string& path, const std::string& contents);
// Removes, in the current folder, the temporary files (NAME.tmpPID) that a run killed
// while saving a file left behind. Only for a run that holds the folder's lock, so that
// no other run is writing them.
void remove_leftover_temporaries();

}  // namespace kolv
