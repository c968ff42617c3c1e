/*
 * Reads free-format numbers line by line, lays numbers out in fields of fixed width and replaces
 * files through a temporary name. In a read, begin() finds a value line and the get calls take
 * tokens from it by moving pos_; the next read, or finish(), first checks that nothing is left
 * over on that line. what_ keeps the name of the current read, so that a failure deep in the
 * parsing can say what was expected. In writing, the form helpers turn a number into text, and
 * put_item() gathers the items until save() writes them.
 */
#include "core/textio.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "core/errors.h"

namespace kolv {

// ---------------------------------------------------------------- reading

TextReader::TextReader(const std::string& path, TextLines text_lines)
    : path_(path), in_(path), text_lines_(text_lines) {
  if (!in_) throw FatalError(path + ": cannot open the file for reading (" + std::strerror(errno) + ")");
}

// The detail follows the name of the current read, as in "expected time step (the file ends before
// it)". If no line was read, line_no_ is still 0 and the file is reported as empty.
void TextReader::fail(const std::string& detail) const {
  fail_input(path_, line_no_, what_ + " (" + detail + ")");
}

std::string shown_token(const std::string& token) {
  constexpr size_t SHOWN = 40;
  std::string t;
  for (size_t i = 0; i < token.size() && i < SHOWN; ++i) {
    const unsigned char c = static_cast<unsigned char>(token[i]);
    t += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  }
  if (token.size() > SHOWN) t += "...";
  return "\"" + t + "\"";
}

void TextReader::check_line_used_up() {
  if (!value_line_) return;
  // The next token is only looked at: pos_ goes back, so the check does not use anything up. A
  // comma after the last value gives an empty token and passes.
  const size_t save = pos_;
  const std::string rest = next_token();
  pos_ = save;
  if (rest.empty()) return;
  // Digits on both sides of a comma ("1,5") are a number written with a decimal comma.
  const bool decimal_comma = save > 0 && save + 1 < line_.size() && line_[save] == ',' &&
                             std::isdigit(static_cast<unsigned char>(line_[save - 1])) &&
                             std::isdigit(static_cast<unsigned char>(line_[save + 1]));
  if (decimal_comma) {
    // Walks back to the start of the number, so that for "1,5" the message shows "1,5" and not
    // just the 5 left over.
    size_t start = save;
    while (start > 0 && line_[start - 1] != ' ' && line_[start - 1] != '\t' && line_[start - 1] != ',') --start;
    fail("a decimal point, found a comma in " + shown_token(line_.substr(start, save + 1 - start) + rest));
  }
  fail("a value alone, found " + shown_token(rest) + " after it on its line");
}

void TextReader::finish() {
  check_line_used_up();
  pos_ = line_.size();
}

bool TextReader::next_line() {
  if (!std::getline(in_, line_)) {
    // The old text is cleared so that a later next_token() returns "" at the end of the file;
    // line_no_ stays at the last line read.
    line_.clear();
    pos_ = 0;
    value_line_ = false;
    return false;
  }
  // Lines that end in CR LF would otherwise carry the CR into their last token, which would then
  // not read as a number.
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  ++line_no_;
  pos_ = 0;
  value_line_ = false;
  return true;
}

// Passes blanks, at most one comma and blanks again, then takes the characters up to the next
// separator. After the 1 of "1 , 2" it returns "2" and leaves pos_ behind it.
std::string TextReader::next_token() {
  auto sep = [](char c) { return c == ' ' || c == '\t' || c == ','; };
  while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  if (pos_ < line_.size() && line_[pos_] == ',') ++pos_;  // one comma ends an item
  while (pos_ < line_.size() && (line_[pos_] == ' ' || line_[pos_] == '\t')) ++pos_;
  size_t start = pos_;
  while (pos_ < line_.size() && !sep(line_[pos_])) ++pos_;
  return line_.substr(start, pos_ - start);
}

bool is_number_token(const std::string& t) {
  if (t.empty()) return false;
  std::string s = t;
  for (char& c : s)
    if (c == 'd' || c == 'D') c = 'e';
  const char* b = s.c_str();
  char* e = nullptr;
  std::strtod(b, &e);
  // The whole token must be used: "1.5x" stops at the x and is refused. Size is not judged here,
  // so 1e999 passes and get_double() refuses it as not finite.
  if (e != b + s.size()) return false;
  // strtod also takes "inf", "nan" and hexadecimal forms, which no data file holds.
  for (char c : s)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
      return false;
  return true;
}

void TextReader::begin(const std::string& what) {
  // Comes before what_ changes, so that a leftover is reported under the name of the read that
  // left it.
  check_line_used_up();
  what_ = what;
  for (;;) {
    if (!next_line()) fail("the file ends before it");
    size_t save = pos_;
    std::string first = next_token();
    // Puts the token back for the get call that follows.
    pos_ = save;
    if (first.empty()) continue;              // blank line
    if (is_number_token(first)) {  // a value line
      value_line_ = true;
      return;
    }
    if (text_lines_ == TextLines::Refuse) fail("a number, found " + shown_token(first));
    // A text line unless it begins like a number that is malformed.
    char c = first[0];
    // "1x5", "-.5q" and a title such as "2D flow" stop the run here, while a rule of dashes or a
    // lone "-" passes as text.
    if (std::isdigit(static_cast<unsigned char>(c)) || ((c == '-' || c == '+' || c == '.') && first.size() > 1 &&
                                                        (std::isdigit(static_cast<unsigned char>(first[1])) || first[1] == '.')))
      fail("found " + shown_token(first));
  }
}

// Crosses blank lines but does not skip text lines: the first word of one goes to the caller,
// which refuses it as no number.
std::string TextReader::token_or_next_line() {
  for (;;) {
    std::string t = next_token();
    if (!t.empty()) return t;
    if (!next_line()) fail("the file ends before it");
    // next_line() has cleared the flag; set again, it has the leftovers of this line checked too.
    value_line_ = true;
  }
}

int32_t TextReader::get_int() {
  std::string t = token_or_next_line();
  const char* b = t.c_str();
  char* e = nullptr;
  // strtol sets errno on overflow but does not clear it, so an older error would look like one of
  // this token.
  errno = 0;
  long v = std::strtol(b, &e, 10);
  // "12.0" is refused because parsing stops at the point. The INT32 limits matter where long has
  // 64 bits and strtol itself sees no overflow.
  if (e != b + t.size() || errno == ERANGE || v > INT32_MAX || v < INT32_MIN)
    fail("an integer, found " + shown_token(t));
  return static_cast<int32_t>(v);
}

double TextReader::get_double() {
  std::string t = token_or_next_line();
  if (!is_number_token(t)) fail("a number, found " + shown_token(t));
  for (char& c : t)
    if (c == 'd' || c == 'D') c = 'e';
  double v = std::strtod(t.c_str(), nullptr);
  if (!std::isfinite(v)) fail("a finite number, found " + shown_token(t));
  return v;
}

float TextReader::get_real() {
  double v = get_double();
  // Tested as a double, since converting a value beyond the range of float is undefined. The limit
  // lies just below the largest float, about 3.4028e38.
  if (std::fabs(v) > 3.4e38) fail("a number within single precision");
  return static_cast<float>(v);
}

int32_t TextReader::read_int_in(const std::string& what, int32_t lo, int32_t hi) {
  int32_t v = read_int(what);
  if (v < lo || v > hi)
    reject(what + " from " + std::to_string(lo) + " to " + std::to_string(hi) + " (found " + std::to_string(v) + ")");
  return v;
}

float TextReader::read_real_in(const std::string& what, float lo, float hi) {
  const float v = read_real(what);
  if (!(v >= lo && v <= hi))
    reject(what + " from " + short_real(lo) + " to " + short_real(hi) + " (found " + short_real(v) + ")");
  return v;
}

float TextReader::read_positive(const std::string& what, float hi) {
  const float v = read_real(what);
  if (!(v > 0.0f && v <= hi)) reject(what + " above 0 and at most " + short_real(hi) + " (found " + short_real(v) + ")");
  return v;
}

void TextReader::reject(const std::string& expected) const { fail_input(path_, line_no_, expected); }

void TextReader::fail_here(const std::string& text) const {
  throw FatalError(path_ + ", line " + std::to_string(line_no_) + ": " + text);
}

void TextReader::skip_lines(int n) {
  check_line_used_up();
  // Running past the end is no error here; the next begin() or read_line() reports it.
  for (int i = 0; i < n; ++i) next_line();
}

std::string TextReader::read_line(const std::string& what) {
  check_line_used_up();
  what_ = what;
  if (!next_line()) fail("the file ends before it");
  // The line is handed out whole, so a get call after it starts on the following line.
  pos_ = line_.size();
  return line_;
}

// ---------------------------------------------------------------- number forms

namespace {

std::string stars(int w) { return std::string(static_cast<size_t>(w), '*'); }

std::string right(const std::string& s, int w) {
  // A number too long for its field becomes asterisks rather than being cut, which would show a
  // different number.
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

// A number right-justified in w characters, without the optional zero before the
// decimal point when it would not fit otherwise ("-.400000" in eight characters).
std::string right_number(std::string s, int w) {
  const size_t z = s.find("0.");
  // Only a leading zero goes: "0.5" may become ".5", but in "10.5" the "0." follows a digit and
  // stays.
  if (static_cast<int>(s.size()) > w && (z == 0 || (z == 1 && s[0] == '-'))) s.erase(z, 1);
  return right(s, w);
}

// Decimal exponent e of |v| rounded to `digits` significant digits (1 <= m < 10).
int rounded_exponent(double a, int digits) {
  char buf[64];
  // Printing does the rounding: 9.999996 to 6 digits gives 1.00000e+01, so the exponent is 1, not
  // 0.
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, a);
  return std::atoi(std::strchr(buf, 'e') + 1);
}

// Exponent form 0.ddddE+xx with `digits` mantissa digits and `exp_digits` exponent digits.
std::string exponent_form(double v, int digits, char letter, int exp_digits) {
  // Zero needs its own form, since the shift of the exponent below would show it as 0.000E+01.
  if (v == 0.0) {
    std::string s = "0." + std::string(static_cast<size_t>(digits), '0') + letter + "+" +
                    std::string(static_cast<size_t>(exp_digits), '0');
    return s;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", digits - 1, std::fabs(v));
  std::string mant;
  for (const char* p = buf; *p != 'e'; ++p)
    if (*p != '.') mant += *p;
  // The point moves one place left, so the exponent grows by one: 1234.5 with 6 digits prints as
  // 1.23450e+03 and becomes 0.123450E+04.
  int e = std::atoi(std::strchr(buf, 'e') + 1) + 1;
  char ex[16];
  std::snprintf(ex, sizeof ex, "%c%0*d", e < 0 ? '-' : '+', exp_digits, e < 0 ? -e : e);
  return std::string(v < 0 ? "-" : "") + "0." + mant + letter + ex;
}

std::string fixed_form(double v, int decimals) {
  // Wide enough for the 309 digits that the largest double has before its point.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);  // no "-0.00"
  if (decimals == 0) s += '.';
  return s;
}

// The G rule: fixed form in (w - blanks) characters followed by `blanks` blanks when the
// value rounded to d digits lies in [0.1, 10^d) or is zero, else exponent form.
std::string general_form(double v, int w, int d, int blanks, char letter, int exp_digits) {
  if (!std::isfinite(v)) return stars(w);  // no number to show; no reader takes it for one
  double a = std::fabs(v);
  if (a == 0.0) return right(fixed_form(0.0, d - 1), w - blanks) + std::string(static_cast<size_t>(blanks), ' ');
  int e = rounded_exponent(a, d);
  // With d = 6, 123.456 has e = 2 and gets 6 - 1 - 2 = 3 decimals. 0.05 has e = -2 and becomes
  // 0.500000E-01; 999999.7 rounds up to e = 6 and takes the exponent form too.
  if (e >= -1 && e <= d - 1)
    return right_number(fixed_form(v, d - 1 - e), w - blanks) + std::string(static_cast<size_t>(blanks), ' ');
  return right_number(exponent_form(v, d, letter, exp_digits), w);
}

}  // namespace

std::string layout_int(int32_t v) { return right(std::to_string(v), 12); }
// The four blanks take the room of "E+xx", so the digits of both forms end in the same column;
// layout_double() keeps five for "D+xxx".
std::string layout_real(float v) { return general_form(v, 15, 6, 4, 'E', 2); }
std::string layout_double(double v) { return general_form(v, 25, 15, 5, 'D', 3); }

std::string short_real(float v) {
  std::string t = layout_real(v);
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

std::string format_fortran(double v, const std::string& format) {
  std::string f;
  for (char c : format)
    if (c != '(' && c != ')' && c != ' ') f += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (f.size() < 2) throw FatalError("bad number format \"" + format + "\"");
  char kind = f[0];
  // atoi stops at the point: "(g12.6)" has become "G12.6", which gives w = 12 and d = 6.
  int w = std::atoi(f.c_str() + 1);
  size_t dot = f.find('.');
  int d = dot == std::string::npos ? 0 : std::atoi(f.c_str() + dot + 1);
  if (!std::isfinite(v)) return stars(w);
  switch (kind) {
    case 'I': {
      // Cuts toward zero: 2.9 prints as 2.
      double t = std::trunc(v);
      if (std::fabs(t) > 2147483647.0) return stars(w);
      return right(std::to_string(static_cast<long long>(t)), w);
    }
    case 'F':
      return right_number(fixed_form(v, d), w);
    case 'E':
    case 'D':
      return right_number(exponent_form(v, d, kind, 2), w);
    case 'G':
      // Four characters are kept for blanks, so G12.6 leaves 8 for the fixed form, and -0.4 fits
      // only as "-.400000".
      return general_form(v, w, d, 4, 'E', 2);
    default:
      throw FatalError("bad number format \"" + format + "\"");
  }
}

// ---------------------------------------------------------------- writing

void TextWriter::put_item(const std::string& item) {
  int len = static_cast<int>(item.size());
  // Five reals fill 75 columns; a sixth would reach 90 and starts a new line. An item that ends
  // exactly at 80 still fits, and one longer than a line is not broken.
  if (record_open_ && column_ > 0 && column_ + len > 80) {
    text_ += '\n';
    column_ = 0;
  }
  text_ += item;
  column_ += len;
  record_open_ = true;
}

void TextWriter::put_int(int32_t v) { put_item(layout_int(v)); }
void TextWriter::put_real(float v) { put_item(layout_real(v)); }
void TextWriter::put_double(double v) { put_item(layout_double(v)); }
void TextWriter::put_text(const std::string& text) { put_item(text); }

void TextWriter::end_record() {
  text_ += '\n';
  column_ = 0;
  record_open_ = false;
}

void put_line(TextWriter& w, int32_t v) {
  w.put_int(v);
  w.end_record();
}

void put_line(TextWriter& w, float v) {
  w.put_real(v);
  w.end_record();
}

void put_line(TextWriter& w, const std::string& text) {
  w.put_text(text);
  w.end_record();
}

bool TextWriter::save(const std::string& path) const {
  // The missing line end goes into a copy, so the open record can still take more items after a
  // save.
  std::string all = text_;
  if (record_open_) all += '\n';
  return save_file_atomically(path, all);
}

void remove_leftover_temporaries() {
  // With an error code, a folder that cannot be opened gives no entries instead of an exception.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    const std::string name = entry.path().filename().string();
    const size_t at = name.rfind(".tmp");
    // "KOLV.CFG.tmp1234" goes on to removal; ".tmp12" and "a.tmp" are left here, and "a.tmp1x" by
    // the digit test below.
    if (at == std::string::npos || at == 0 || at + 4 == name.size()) continue;
    if (name.find_first_not_of("0123456789", at + 4) != std::string::npos) continue;
    if (entry.is_regular_file(ec)) std::remove(name.c_str());
  }
}

bool save_file_atomically(const std::string& path, const std::string& contents) {
  // The process number keeps two running programs from writing the same temporary file.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
  // The call stands before && ok, so flush, fsync and close run even after a failure and the file
  // does get closed.
  ok = (std::fflush(f) == 0) && ok;
  ok = (::fsync(::fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  // Renamed only once fsync has succeeded, so that `path` does not come to name a file whose
  // contents were not written out.
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace kolv
