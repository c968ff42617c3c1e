#pragma once
// The flow log WL####.TXT: a copy of the case data file KOLV.DAT followed by the run's
// counters in the default text layout, written on request under FILE_NUMBER.
#include <cstdint>
#include <string>

namespace kolv {

struct ResultsLevel;

// "WL" + the file number as four digits + ".TXT" (WL0001.TXT).
std::string flow_log_name(int32_t file_number);

// The log lines after the case data: flow time, sample start, molecule counts, the
// totals, the reaction counts of a reacting gas, round-off removals, the worst
// separation ratio and the number of samples.
std::string flow_log_lines(const ResultsLevel& s);

// Writes the flow log of the current FILE_NUMBER (without advancing it) through a
// temporary name: the contents of `case_file`, or a first line saying that there was
// none, then the log lines. A file that cannot be written is tried again for about a
// second; then the log panel's message line (LOG_MESSAGE) says so and the run goes
// on. Returns true when the file was written.
bool write_flow_log(ResultsLevel& s, const std::string& case_file = "KOLV.DAT");

}  // namespace kolv
