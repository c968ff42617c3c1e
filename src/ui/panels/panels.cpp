#include "ui/panels/panels.h"

#include <unistd.h>

#include "core/textio.h"
#include "ui/displays/streamlines.h"
#include "ui/displays/selector_templates.h"
#include "ui/panels/panel_templates.h"
#include "ui/panels/point_query.h"
#include "ui/toolkit/screen_image.h"
#include "ui/toolkit/toolkit.h"

namespace kolv {

namespace {

constexpr const char* REACTION_TYPES[23] = {
    " is O2+N->2O+N",  " is O2+NO->2O+NO", " is O2+N2->2O+N2", " is 2O2->2O+O2",   " is O2+O->3O",
    " is N2+O->2N+O",  " is N2+O2->2N+O2", " is N2+NO->2N+NO", " is 2N2->2N+N2",   " is N2+N->3N",
    " is NO+N2->N+O+N2", " is NO+O2->N+O+O2", " is 2NO->N+O+NO", " is NO+O->N+2O", " is NO+N->2N+O",
    " is NO+O->O2+N",  " is N2+O->NO+N",   " is O2+N->NO+O",   " is NO+N->N2+O",   " is O+O+M1->O2+M1",
    " is N+N+M2->N2+M2", " is 3N->N2+N",   " is N+O+M3->NO+M3"};

// Takes a value read from a panel into a selection: true when it differs from the
// previous copy (both copies then hold it).
bool take(Selection& sel, int32_t v) {
  if (v == sel.prev) return false;
  sel.set(v);
  return true;
}

// A spin or number field kept within 1..hi: an entry out of range (a blank reads as
// -999) is replaced by the selection's last valid value, which is written back.
int32_t read_in_range(Dialog& d, int32_t field, int32_t hi, const Selection& sel) {
  const int32_t v = d.read_int(field);
  if (v >= 1 && v <= hi) return v;
  d.set_int(field, sel.prev);
  return sel.prev;
}

// Switches on the button at `position` of the run of radio buttons starting at `first`.
void set_group(Dialog& d, int32_t first, int32_t position) { d.set_on_at(d.index_of(first) + position - 1, true); }

bool any_vibration(const ResultsLevel& s) { return s.gas.MAX_VIB_MODES > 0; }

// The message line after "Output Selected Files": the files written and the folder
// they are in (where the result files of every output are as well).
std::string files_notice(const std::vector<std::string>& written) {
  char here[4096];
  const std::string folder = ::getcwd(here, sizeof here) ? here : ".";
  if (written.empty()) return "No file written (no box ticked); the result files are in " + folder;
  std::string names;
  for (const std::string& n : written) names += (names.empty() ? "" : ", ") + n;
  return names + " written in " + folder;
}

}  // namespace

const char* reaction_type_text(int32_t type) { return type >= 1 && type <= 23 ? REACTION_TYPES[type - 1] : ""; }

// ---- creation

RunPanels::RunPanels(ResultsLevel& s, Toolkit& ui)
    : s_(s),
      ui_(ui),
      layout_(panel_layout(s)),
      commence_("Flowfield and surface displays will commence at time   " +
                format_fortran(s.clock.OUTPUT_PERIOD, "(G12.6)")) {
  previous_units_ = s.display.UNIT_DISPLAY;
  create_log();
  create_output();
  create_selectors();
  create_force_and_units();
  if (s.count.SAMPLE_COUNT == 0) set_default_selections(s.display);
}

Dialog& RunPanels::panel(int32_t number) { return ui_.select_dialog(number); }

void RunPanels::create_log() {
  Dialog& d = ui_.load_dialog(layout_.log.dialog);
  const bool reactions = s_.gas.REACTION_COUNT > 0;
  for (int32_t f : {LOG_REACTIONS, LOG_REACTION_TYPE, LOG_TYPE_LABEL, LOG_REACTIONS_LABEL}) d.enable(f, reactions);
  if (reactions) d.set_int(LOG_REACTION_TYPE, s_.display.REACTION_TYPE.cur);
  ui_.show_dialog(layout_.log.x, layout_.log.y, 0, ShowMode::Modeless);
}

void RunPanels::create_output() {
  Dialog& d = ui_.load_dialog(layout_.output.dialog);
  d.set_int(OUT_FILE_NUMBER, s_.display.FILE_NUMBER);
  d.set_radio(OUT_BLACK);
  d.set_radio(OUT_IDLE);
  if (layout_.large) {
    // In the window Tecplot output stays off until the user enables it; without a
    // display nobody could, so it is on (an answers file may switch it off).
    d.set_radio(ui_.has_display() ? OUT_TECPLOT_DISABLED : OUT_TECPLOT_ENABLED);
    d.set_check(OUT_SCREEN_IMAGE, true);
  } else {
    d.set_check(OUT_FLOW_IMAGE, true);
  }
  ui_.show_dialog(layout_.output.x, layout_.output.y, 0, ShowMode::Modeless);
}

void RunPanels::create_selectors() {
  Dialog& f = ui_.load_dialog(layout_.flow.dialog);
  f.set_radio(FLOW_LINEAR);
  f.set_radio(FLOW_PRESSURE);
  f.set_radio(FLOW_STREAMLINES_IDLE);
  f.enable(FLOW_VIBRATIONAL_T, any_vibration(s_));
  ui_.show_dialog(layout_.flow.x, layout_.flow.y, 0, ShowMode::Modeless);
  if (!layout_.surface.dialog) return;
  Dialog& p = ui_.load_dialog(layout_.surface.dialog);
  p.set_radio(SURFACE_PRESSURE);
  p.set_radio(SURFACE_LINEAR);
  p.set_radio(SURFACE_HEAT_ALL);
  const bool several = s_.cas.SURFACE_COUNT > 1;
  p.enable(SURFACE_NUMBER_SPIN, several);
  p.enable(SURFACE_NUMBER_LABEL, several);
  ui_.show_dialog(layout_.surface.x, layout_.surface.y, 0, ShowMode::Modeless);
}

// Shows the three members of a family at one place, the one of the current units last,
// so that it lies on top.
void RunPanels::show_on_top(const int32_t (&members)[4], int x, int y) {
  const int32_t units = code_of(s_.display.UNIT_DISPLAY);
  for (int u : {1, 2, 3, units}) {
    if (u == units && ui_.current().number() == members[units]) continue;
    ui_.select_dialog(members[u]);
    ui_.show_dialog(x, y, 0, ShowMode::Modeless);
  }
}

void RunPanels::create_force_and_units() {
  const DisplayState& d = s_.display;
  const bool several = s_.cas.SURFACE_COUNT > 1;
  for (int u = 1; u <= 3 && layout_.force[u]; ++u) {
    Dialog& p = ui_.load_dialog(layout_.force[u]);
    if (!layout_.large) set_group(p, FORCE_UNITS_SI, code_of(d.UNIT_DISPLAY));
    if (layout_.half_choice) p.set_radio(layout_.half_radio);
    p.enable(FORCE_SURFACE_SPIN, several);
    p.enable(FORCE_SURFACE_LABEL, several);
  }
  if (layout_.force[1]) show_on_top(layout_.force, layout_.force_x, layout_.force_y);
  if (!layout_.large) return;
  set_group(ui_.load_dialog(layout_.units.dialog), UNITS_SI, code_of(d.UNIT_DISPLAY));
  ui_.show_dialog(layout_.units.x, layout_.units.y, 0, ShowMode::Modeless);
  for (int u = 1; u <= 3; ++u) {
    Dialog& q = ui_.load_dialog(layout_.query_panel[u]);
    q.set_radio(QUERY_CLICKED_POINT);
    q.set_int(QUERY_SPECIES_SPIN, 1);
  }
  show_on_top(layout_.query_panel, QUERY_PANEL_X, QUERY_PANEL_Y);
}

// ---- the dispatcher

// The letters of the run window choose the flow properties people look at most: the
// choice is the flow selector's, as if its button had been clicked.
void RunPanels::shortcut(char key) {
  static constexpr struct {
    char key;
    int32_t button;
  } SHORTCUTS[] = {{'p', FLOW_PRESSURE}, {'t', FLOW_TEMPERATURE}, {'m', FLOW_MACH_NUMBER}, {'d', FLOW_DENSITY}};
  for (const auto& k : SHORTCUTS)
    if (k.key == key) panel(layout_.flow.dialog).set_radio(k.button);
}

bool RunPanels::dispatch() {
  const Event e = ui_.poll_event();
  switch (e.kind) {
    case Event::Close: return false;
    case Event::MousePress: press(e); break;
    case Event::Redraw:
      if (layout_.force[1]) force_.forget();
      redraw(REDRAW_FLOW | REDRAW_SURFACE | REDRAW_HISTORY);
      break;
    case Event::ScreenImage: screen_image_request(s_, ui_); break;
    case Event::Key: shortcut(e.key); break;
    case Event::None: break;
  }
  const int changed = poll();
  if (changed) redraw(changed);
  if (query_pending_) {
    query_pending_ = false;
    point_query(s_, ui_, query_x_, query_y_, AS_CLICKED);
  }
  return true;
}

// A press in the flowfield display, converted to flow coordinates with the plot's
// user ranges and mirrored into the working section for the lower-half and full-flow
// displays. The right button stores a streamline start point, the others ask for the
// point query.
void RunPanels::press(const Event& e) {
  const DisplayState& d = s_.display;
  const CaseParams& c = s_.cas;
  if (e.x < 5000 || e.y < 4000 || e.y > 9000 || !(d.PLOT_X_RIGHT > d.PLOT_X_LEFT)) return;
  const float x = d.PLOT_X_LEFT + (d.PLOT_X_RIGHT - d.PLOT_X_LEFT) * static_cast<float>(e.x - 5000) / 5000.0f;
  const float y = d.PLOT_Y_BOTTOM + (d.PLOT_Y_TOP - d.PLOT_Y_BOTTOM) * static_cast<float>(9000 - e.y) / 5000.0f;
  int mode = AS_CLICKED;
  float ym = y;
  if (d.DISPLAY_HALF == HALF_FULL && y < 0) mode = BELOW_AXIS, ym = -y;
  else if (d.DISPLAY_HALF == HALF_LOWER) mode = LOWER_HALF, ym = c.YMIN + c.YMAX - y;  // as the lower half is drawn
  if (x < c.XMIN || x > c.XMAX || ym < c.YMIN || ym > c.YMAX) return;
  if (e.button != 3) {
    point_query(s_, ui_, x, ym, mode);
    return;
  }
  if (!store_streamline_start(s_.display, x, ym)) return;
  if (y > 0 || s_.sw.SIDE_TYPE[SIDE_MIN_Y] == SideType::Stream) {
    if (select_flow_plot(s_, ui_.canvas())) draw_streamline(s_, ui_.canvas(), x, ym);
    ui_.refresh();
  }
}

int RunPanels::poll() {
  int redraw = poll_half();
  redraw |= poll_units();
  if (s_.count.OUTPUT_COUNT > 0) redraw |= poll_flow();
  redraw |= poll_surface();
  if (layout_.large) poll_query();
  poll_reaction();
  return redraw | poll_output();
}

int RunPanels::poll_half() {
  if (!layout_.half_choice) return 0;
  DisplayState& d = s_.display;
  const int32_t half = panel(layout_.force[code_of(d.UNIT_DISPLAY)]).read_radio(layout_.half_radio);
  if (half < 1 || half == d.DISPLAY_HALF) return 0;
  d.DISPLAY_HALF = half;
  for (int u = 1; u <= 3; ++u) set_group(panel(layout_.force[u]), layout_.half_radio, half);
  return REDRAW_FLOW;
}

// Units from the unit selector (large layouts) or the force panel on top (small).
int RunPanels::poll_units() {
  DisplayState& d = s_.display;
  const int32_t source = layout_.large ? layout_.units.dialog : layout_.force[code_of(d.UNIT_DISPLAY)];
  if (!source) return 0;
  const int32_t chosen = panel(source).read_radio(layout_.large ? UNITS_SI : FORCE_UNITS_SI);
  if (chosen < 1 || chosen > 3 || chosen == code_of(d.UNIT_DISPLAY)) return 0;
  const Units units = static_cast<Units>(chosen);
  if (units == Units::NonDimensional && s_.cas.STREAM_SPEED < 0.001f) {
    ui_.message_box("Cannot choose \"Non-dimensional\" for zero stream speed", "Option not available",
                    Icon::Exclamation);
    set_units(d.UNIT_DISPLAY);
    return 0;
  }
  previous_units_ = d.UNIT_DISPLAY;
  set_units(units);
  return REDRAW_FLOW | (layout_.surface.dialog ? REDRAW_SURFACE : 0);
}

// Sets the units and every radio group that shows them; the query panel of the units
// comes on top.
void RunPanels::set_units(Units units) {
  s_.display.UNIT_DISPLAY = units;
  if (layout_.large) {
    set_group(panel(layout_.units.dialog), UNITS_SI, code_of(units));
    ui_.select_dialog(layout_.query_panel[code_of(units)]);
    ui_.show_dialog(QUERY_PANEL_X, QUERY_PANEL_Y, 0, ShowMode::Modeless);
  } else {
    for (int u = 1; u <= 3 && layout_.force[u]; ++u) set_group(panel(layout_.force[u]), FORCE_UNITS_SI, code_of(units));
  }
}

int RunPanels::poll_flow() {
  DisplayState& d = s_.display;
  Dialog& f = panel(layout_.flow.dialog);
  int redraw = 0;
  const int32_t scale = f.read_radio(FLOW_LINEAR), property = f.read_radio(FLOW_FIRST_PROPERTY);
  if (scale >= 1 && take(d.FLOW_SCALE, scale)) redraw = REDRAW_FLOW;
  if (property >= 1 && take(d.FLOW_PROPERTY, property)) redraw = REDRAW_FLOW;
  if (take(d.FLOW_SPECIES, read_in_range(f, FLOW_SPECIES_SPIN, s_.gas.SPECIES_COUNT, d.FLOW_SPECIES)) &&
      d.FLOW_PROPERTY.cur == 18)
    redraw = REDRAW_FLOW;
  if (take(d.COLOUR_MAP, read_in_range(f, FLOW_COLOUR_MAP_SPIN, 3, d.COLOUR_MAP))) redraw = REDRAW_FLOW;
  d.STREAMLINE_CLEAR = f.read_radio(FLOW_CLEAR_STREAMLINES);
  if (d.STREAMLINE_CLEAR == CLEAR_PRESSED) {
    f.set_radio(FLOW_STREAMLINES_IDLE);  // the command button goes off again, points stored or not
    d.STREAMLINE_CLEAR = CLEAR_IDLE;
    if (d.STREAMLINE_COUNT > 0) {
      d.STREAMLINE_COUNT = 0;
      redraw = REDRAW_FLOW;
    }
  }
  return redraw;
}

int RunPanels::poll_surface() {
  if (!layout_.surface.dialog) return 0;
  DisplayState& d = s_.display;
  Dialog& p = panel(layout_.surface.dialog);
  int redraw = 0;
  if (take(d.SURFACE_NUMBER, read_in_range(p, SURFACE_NUMBER_SPIN, s_.cas.SURFACE_COUNT, d.SURFACE_NUMBER)))
    redraw = REDRAW_SURFACE;
  const bool adiabatic = wall_model_of(s_.surf.SURF_TEMP(d.SURFACE_NUMBER.cur)) == WallModel::Adiabatic;
  if (p.enabled(SURFACE_ADIABATIC_T) != adiabatic) p.enable(SURFACE_ADIABATIC_T, adiabatic);
  const int32_t scale = p.read_radio(SURFACE_LINEAR), property = p.read_radio(SURFACE_NUMBER_FLUX);
  const int32_t heat = p.read_radio(SURFACE_HEAT_NET);
  if (scale >= 1 && take(d.SURFACE_SCALE, scale)) redraw = REDRAW_SURFACE;
  if (property >= 1 && take(d.SURFACE_PROPERTY, property)) redraw = REDRAW_SURFACE;
  if (take(d.SURFACE_SPECIES, read_in_range(p, SURFACE_SPECIES_SPIN, s_.gas.SPECIES_COUNT, d.SURFACE_SPECIES)))
    redraw = REDRAW_SURFACE;
  if (heat >= 1 && take(d.HEAT_COMPONENTS, heat) && d.SURFACE_PROPERTY.cur == 4) redraw = REDRAW_SURFACE;
  Dialog& f = panel(layout_.force[code_of(d.UNIT_DISPLAY)]);
  if (take(d.FORCE_SURFACE, read_in_range(f, FORCE_SURFACE_SPIN, s_.cas.SURFACE_COUNT, d.FORCE_SURFACE)))
    for (int u = 1; u <= 3; ++u) panel(layout_.force[u]).set_int(FORCE_SURFACE_SPIN, d.FORCE_SURFACE.cur);
  return redraw;
}

// The point-query panel of the current units: a new species queries the point shown
// again; "Above x,y after on-screen edit" queries the typed point and switches back.
void RunPanels::poll_query() {
  DisplayState& d = s_.display;
  Dialog& q = panel(layout_.query_panel[code_of(d.UNIT_DISPLAY)]);
  const int32_t species_read = read_in_range(q, QUERY_SPECIES_SPIN, s_.gas.SPECIES_COUNT, d.QUERY_SPECIES);
  const bool species = take(d.QUERY_SPECIES, species_read);
  const bool typed = q.read_radio(QUERY_TYPED_POINT) == 1;
  if (!species && !typed) return;
  float x = q.read_real(QUERY_X), y = q.read_real(QUERY_Y);
  if (d.UNIT_DISPLAY == Units::US) x *= 0.3048f, y *= 0.3048f;
  if (d.UNIT_DISPLAY == Units::NonDimensional) x *= s_.cas.XMAX - s_.cas.XMIN, y *= s_.cas.YMAX - s_.cas.YMIN;
  if (typed) q.set_radio(QUERY_CLICKED_POINT);
  if (species)
    for (int u = 1; u <= 3; ++u) panel(layout_.query_panel[u]).set_int(QUERY_SPECIES_SPIN, d.QUERY_SPECIES.cur);
  query_pending_ = true;
  query_x_ = x, query_y_ = y;
}

void RunPanels::poll_reaction() {
  if (s_.gas.REACTION_COUNT <= 0) return;
  Selection& type = s_.display.REACTION_TYPE;
  if (!take(type, read_in_range(panel(layout_.log.dialog), LOG_REACTION_TYPE, s_.gas.REACTION_COUNT, type))) return;
  message("Reaction type " + format_fortran(type.cur, "(I4)") + reaction_type_text(type.cur));
}

int RunPanels::poll_output() {
  DisplayState& d = s_.display;
  Dialog& o = panel(layout_.output.dialog);
  int redraw = 0;
  if (layout_.large) {
    const int32_t tecplot = o.read_radio(OUT_TECPLOT_DISABLED);
    if (tecplot >= 1) d.TECPLOT_OUTPUT = tecplot;
  }
  const int32_t background = o.read_radio(OUT_BLACK);
  if (background >= 1 && take(d.BACKGROUND, background))
    redraw = REDRAW_FLOW | (layout_.surface.dialog ? REDRAW_SURFACE : 0);
  if (o.read_radio(OUT_OUTPUT) == 1) {
    FileRequest files;
    files.flow = o.read_check(OUT_FLOW_IMAGE);
    files.surface = o.read_check(OUT_SURFACE_IMAGE);
    files.log = o.read_check(OUT_LOG);
    files.screen = layout_.large && o.read_check(OUT_SCREEN_IMAGE);
    notice_ = files_notice(numbered_files_request(s_, ui_, files));
    notice_until_ = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    message(notice_);
    o.set_int(OUT_FILE_NUMBER, d.FILE_NUMBER);
    o.set_radio(OUT_IDLE);
  }
  return redraw;
}

void RunPanels::redraw(int which) {
  if (ui_.has_display()) redraw_displays(s_, ui_, which);
}

// ---- the time loop's share

void RunPanels::update() {
  update_log();
  const Clocks& c = s_.clock;
  if (c.FLOW_TIME < c.OUTPUT_PERIOD) message(commence_);
  if (!layout_.force[1]) return;
  if (!force_.refresh(s_, ui_, layout_, previous_units_)) {
    set_units(s_.display.UNIT_DISPLAY);  // the reference was refused: the units went back
    redraw(REDRAW_FLOW | REDRAW_SURFACE);
  }
}

void RunPanels::after_flow(bool sampled) {
  if (sampled) message(std::chrono::steady_clock::now() < notice_until_ ? notice_ : "");
  if (s_.count.LOG_MESSAGE.empty()) return;
  message(s_.count.LOG_MESSAGE);
  s_.count.LOG_MESSAGE.clear();
}

void RunPanels::message(const std::string& text) {
  Dialog& log = panel(layout_.log.dialog);
  if (log.read_text(LOG_MESSAGE_LINE) != text) log.set_text(LOG_MESSAGE_LINE, text);
}

// The progressive log; a field is written only when its value changed.
void RunPanels::update_log() {
  const Counters& n = s_.count;
  const Clocks& c = s_.clock;
  const bool reactions = s_.gas.REACTION_COUNT > 0;
  const struct {
    int32_t field;
    const char* format;  // nullptr: an integer
    double value;
  } fields[12] = {
      {LOG_FLOW_TIME, "(G13.7)", c.FLOW_TIME},
      {LOG_SAMPLE_START_TIME, "(G11.5)", n.SAMPLE_START_TIME},
      {LOG_MOLECULES, nullptr, static_cast<double>(n.MOLECULE_COUNT)},
      {LOG_SAMPLE_START_COUNT, nullptr, static_cast<double>(n.SAMPLE_START_COUNT)},
      {LOG_MOVES, "(F13.0)", n.TOTAL_MOVES},
      {LOG_COLLISIONS, "(F12.0)", n.TOTAL_COLLISIONS},
      {LOG_SURFACE_HITS, "(F10.0)", n.TOTAL_SURFACE_HITS},
      {LOG_ENTERED, "(F10.0)", n.TOTAL_ENTERED},
      {LOG_REACTIONS, "(F7.0)", reactions ? n.REACTION_TALLY(s_.display.REACTION_TYPE.cur) : 0.0},
      {LOG_ROUNDOFF_REMOVALS, nullptr, static_cast<double>(n.ROUNDOFF_REMOVALS)},
      {LOG_WORST_SEPARATION, "(G10.3)", n.WORST_SEPARATION_RATIO},
      {LOG_SAMPLES, nullptr, static_cast<double>(n.SAMPLE_COUNT)},
  };
  Dialog& log = panel(layout_.log.dialog);
  for (int i = 0; i < 12; ++i) {
    const double v = fields[i].value;
    if (log_known_ && v == log_shown_[i]) continue;
    if (fields[i].field == LOG_REACTIONS && !reactions) continue;
    log_shown_[i] = v;
    if (fields[i].format) log.set_double(fields[i].field, v, fields[i].format);
    else log.set_int(fields[i].field, static_cast<int32_t>(v));
  }
  log_known_ = true;
}

}  // namespace kolv
