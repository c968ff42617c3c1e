/*
 * Builds the text of a run's flow log in memory and then stores it as one file. write_flow_log
 * takes the name from FILE_NUMBER, puts the case data in front, appends what flow_log_lines makes
 * from the clock and the counters, and hands the whole to save_file_atomically. The counters are
 * read as they stand: the worst separation ratio, for one, is the value make_flow_table stores,
 * not one worked out here. A failed write ends in a message in LOG_MESSAGE, not in an exception.
 */
#include "results/flow_log.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "results/results_state.h"
#include "core/textio.h"
#include "results/output_files.h"

namespace kolv {

namespace {

// The reactions of the real-air gas model (gas option 4), by reaction number.
const char* const AIR_REACTIONS[23] = {
    "Number of  O2 + N  -> 2O + N    reactions is",    "Number of  O2 + NO -> 2O + NO   reactions is",
    "Number of  O2 + N2 -> 2O + N2   reactions is",    "Number of      2O2 -> 2O + O2   reactions is",
    "Number of  O2 + O  -> 3O        reactions is",    "Number of  N2 + O  -> 2N + O    reactions is",
    "Number of  N2 + O2 -> 2N + O2   reactions is",    "Number of  N2 + NO -> 2N + NO   reactions is",
    "Number of      2N2 -> 2N + N2   reactions is",    "Number of  N2 + N  -> 3N        reactions is",
    "Number of  NO + N2 -> N  + O + N2  reactions is", "Number of  NO + O2 -> N  + O + O2  reactions is",
    "Number of      2NO -> N  + O + NO  reactions is", "Number of  NO + O  -> N  + 2O   reactions is",
    "Number of  NO + N  -> 2N + O    reactions is",    "Number of  NO + O  -> O2 + N    reactions is",
    "Number of  N2 + O  -> NO + N    reactions is",    "Number of  O2 + N  -> NO + O    reactions is",
    "Number of  NO + N  -> N2 + O    reactions is",    "Number of  2O + M1 -> O2 + M1   reactions is",
    "Number of  2N + M2 -> N2 + M2   reactions is",    "Number of       3N -> N2 + N    reactions is",
    "Number of  N + O + M3 -> NO + M3  reactions is",
};
constexpr int32_t REAL_AIR_OPTION = 4;

// One line per reaction: the 23 named reactions of real air, or for another reacting
// gas "Number of reactions of type k is" for each of its own reactions.
void put_reaction_lines(const ResultsLevel& s, TextWriter& w) {
  const int32_t n = s.gas.REACTION_COUNT;
  // The count is tested as well as the option because the names are a table of fixed length: with
  // more reactions than names the index below would run past its end.
  const bool air = s.gas.GAS_OPTION == REAL_AIR_OPTION && n == 23;
  // Reaction numbers start at 1 and the table at 0, so reaction 16 takes AIR_REACTIONS[15], "NO +
  // O -> O2 + N". The names must therefore stay in the order of REACTION_TALLY. A gas without
  // reactions gets no lines.
  for (int32_t k = 1; k <= n; ++k) {
    w.put_text(air ? AIR_REACTIONS[k - 1] : "Number of reactions of type " + std::to_string(k) + " is");
    w.put_double(s.count.REACTION_TALLY(k));
    w.end_record();
  }
}

// The case data file whole, or "" when it cannot be read.
bool read_whole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  // An empty file sets the fail bit of `all`, not of `in`, so it still counts as read and gives an
  // empty text.
  all << in.rdbuf();
  text = all.str();
  return !in.bad();
}

}  // namespace

// A number above 9999 makes the name longer instead of being cut: 12345 gives WL12345.TXT.
std::string flow_log_name(int32_t file_number) { return "WL" + output_number_text(file_number) + ".TXT"; }

std::string flow_log_lines(const ResultsLevel& s) {
  const Counters& c = s.count;
  TextWriter w;
  auto line = [&w](const std::string& text) {
    w.put_text(text);
    w.end_record();
  };
  line("");
  line("");
  line("Current Flow Log :-");
  line("");
  // The comma operator runs the puts from left to right, so the items land in the record in the
  // order written here, and end_record must come last.
  w.put_text("Flow time"), w.put_real(s.clock.FLOW_TIME), w.put_text(" seconds"), w.end_record();
  w.put_text("Flow and surface properties were reset at time"), w.put_real(c.SAMPLE_START_TIME);
  w.put_text(" sec"), w.end_record();
  w.put_text("Current number of molecules"), w.put_int(c.MOLECULE_COUNT), w.end_record();
  w.put_text("The number at the start of the sample was"), w.put_int(c.SAMPLE_START_COUNT), w.end_record();
  w.put_text("The total number of moves (since zero time)"), w.put_double(c.TOTAL_MOVES), w.end_record();
  w.put_text("The total number of collisions"), w.put_double(c.TOTAL_COLLISIONS), w.end_record();
  w.put_text("The total number of surface interactions"), w.put_double(c.TOTAL_SURFACE_HITS), w.end_record();
  w.put_text("The total number of molecules to have entered"), w.put_double(c.TOTAL_ENTERED), w.end_record();
  put_reaction_lines(s, w);
  w.put_text("Number of molecule removals due to round-off errors is"), w.put_int(c.ROUNDOFF_REMOVALS);
  w.end_record();
  line("Worst (in any cell) ratio of mean collisional separation ");
  w.put_text("                          to local mean free path is"), w.put_real(c.WORST_SEPARATION_RATIO);
  w.end_record();
  w.put_text("Number os samples in the current results"), w.put_int(c.SAMPLE_COUNT), w.end_record();
  return w.text();
}

bool write_flow_log(ResultsLevel& s, const std::string& case_file) {
  const std::string name = flow_log_name(s.display.FILE_NUMBER);
  std::string text;
  // read_whole may have filled the text before it reports a failed read; the assignment below
  // replaces such a part instead of adding to it.
  if (!read_whole(case_file, text))
    text = "No case data file " + case_file + " was present: the run was set up from the general case data\n";
  text += flow_log_lines(s);
  // Another program (an editor, a viewer) may hold the file for a moment.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (save_file_atomically(name, text)) return true;
    // Ten pauses of a tenth of a second: the caller is held up for about a second at worst.
    usleep(100000);
  }
  s.count.LOG_MESSAGE = "The flow log " + name + " could not be written";
  return false;
}

}  // namespace kolv
