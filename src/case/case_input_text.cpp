/*
 * Turns a CaseInput into the full text of KOLV.DAT, built in memory and returned as a string
 * without touching a file. The order is fixed: heading, memory, flow type, four sides, surfaces
 * with their segments, cut-off, then the stream. read_case_input skips explanation lines by count
 * and does not check their wording, so adding, dropping or splitting a line here shifts every
 * later value unless the reader changes with it.
 */
#include "case/case_input_text.h"

#include "core/textio.h"

namespace kolv {

namespace {

// A text line with numbers inside it: "Segment", k, " of surface", s, " is a ...".
void counted(TextWriter& w, const std::string& a, int32_t m, const std::string& b, int32_t n = -1,
             const std::string& c = "") {
  w.put_text(a);
  w.put_int(m);
  w.put_text(b);
  // The default -1 leaves out the second number and the text c with it; callers pass numbers
  // counted from 1.
  if (n >= 0) {
    w.put_int(n);
    w.put_text(c);
  }
  w.end_record();
}

// Makes two records, matching the reader's pairs of skip_lines(1) and one read.
void labelled(TextWriter& w, const std::string& label, float v) {
  put_line(w, label);
  put_line(w, v);
}

void put_segment(TextWriter& w, const Segment& seg, int32_t s, int32_t k) {
  counted(w, "Segment", k, " of surface", s, seg.type == 1 ? " is a straight line" : " is a circular arc");
  put_line(w, seg.type);
  put_line(w, "The above code is 1 for a line, or +/- 2 for an arc.");
  // The reader branches on the type it has just read, so a line must go without centre records.
  if (seg.type != 1) {
    labelled(w, "The x coordinate of the center of the arc is", seg.xc);
    labelled(w, "The y coordinate of the center of the arc is", seg.yc);
  }
  // Later segments start at the previous segment's end, which the reader copies, so their own xs
  // and ys are not written.
  if (k == 1) {
    labelled(w, "The x coordinate of the first point is", seg.xs);
    labelled(w, "The y coordinate of the first point is", seg.ys);
  }
  labelled(w, "The x coordinate of the second point is", seg.xe);
  labelled(w, "The y coordinate of the second point is", seg.ye);
}

}  // namespace

std::string case_input_text(const CaseInput& in) {
  static const char* const LIMITS[4] = {"The minimum x coordinate is", "The maximum x coordinate is",
                                        "The minimum y coordinate is", "The maximum y coordinate is"};
  const float limit[4] = {in.xmin, in.xmax, in.ymin, in.ymax};
  TextWriter w;
  // Four heading lines and the megabytes label make up the five lines the reader skips first.
  put_line(w, "Data for program KOLV");
  put_line(w, "The numerical data may be altered with a text editor as long as");
  put_line(w, "the number of data items does not change. (Re-run to add items)");
  put_line(w, "All data items are in base SI units.");
  labelled(w, "The number of Megabytes for the calculation is", in.megabytes);
  put_line(w, in.flow_type);
  put_line(w, "The above code is 0 for plane flow, 1 for axi-symmetric flow");
  for (int i = 0; i < 4; ++i) {
    labelled(w, LIMITS[i], limit[i]);
    put_line(w, in.side[i]);
    put_line(w, "The above code is 2 for plane of symmetry, 3 for an interface");
    put_line(w, "with the stream, or 4 for an interface with a vacuum");
  }
  // Three lines of rules and the count's label: the reader skips exactly four here.
  put_line(w, "The flow may contain a number of open or closed surfaces.");
  put_line(w, "An open surface must begin and end on a flow boundary.");
  put_line(w, "The initial and final points on a closed surface must be coincident.");
  put_line(w, "The number of unconnected surfaces is");
  put_line(w, static_cast<int32_t>(in.surfaces.size()));
  for (size_t s = 0; s < in.surfaces.size(); ++s) {
    const auto n = static_cast<int32_t>(s + 1);
    const CaseSurface& surface = in.surfaces[s];
    counted(w, "The number of segments on surface", n, " is");
    put_line(w, static_cast<int32_t>(surface.segments.size()));
    for (size_t k = 0; k < surface.segments.size(); ++k) put_segment(w, surface.segments[k], n, static_cast<int32_t>(k + 1));
    counted(w, "The temperature of surface", n, " is");
    put_line(w, surface.temperature);
  }
  put_line(w, "The following code is 0 for no flow cut-off, 1 for cut-off");
  put_line(w, in.cutoff);
  // With code 0 the stream density label follows at once; the reader expects the two cut-off
  // values only after code 1.
  if (in.cutoff == 1) {
    labelled(w, "The y coordinate at which the cut-off line meets the minimum x boundary is", in.cut_y);
    labelled(w, "The x coordinate at which the cut-off line meets the maximum y boundary is", in.cut_x);
  }
  labelled(w, "The stream number density is", in.density);
  labelled(w, "The stream temperature is", in.temperature);
  labelled(w, "The stream velocity component in the x direction is", in.u);
  labelled(w, "The stream velocity component in the y direction is", in.v);
  return w.text();
}

}  // namespace kolv
