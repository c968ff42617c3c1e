// The SPARTA deck of a case, read back from its files: the surfaces, boundaries, species,
// wall types and stream of the default example, of its axially symmetric variant and of a
// reacting case are those of the case as KOLV sets it up; a case SPARTA cannot represent
// is refused with a message naming the feature, and nothing is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "case/gas_models.h"
#include "core/errors.h"
#include "exchange/exchange_case.h"
#include "exchange/sparta_export.h"
#include "scratch_dir.h"

namespace kolv {
namespace {

using test::read_text;
using test::ScratchDir;
using test::write_text;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// The words of every line of the deck that starts with `command` (the command itself
// first), in their order.
std::vector<std::vector<std::string>> commands(const std::string& deck, const std::string& command) {
  std::vector<std::vector<std::string>> found;
  for (const std::string& l : lines_of(deck)) {
    const std::vector<std::string> w = words(l.substr(0, l.find('#')));
    if (!w.empty() && w[0] == command) found.push_back(w);
  }
  return found;
}

std::vector<std::string> command(const std::string& deck, const std::string& name) {
  const auto found = commands(deck, name);
  if (found.size() != 1) ADD_FAILURE() << "expected one " << name << " command, found " << found.size();
  return found.empty() ? std::vector<std::string>{} : found[0];
}

double number(const std::string& w) { return std::stod(w); }

// A case folder with the default example's KOLV.DAT, its lines (from 1) replaced as given.
void write_case(const ScratchDir& dir, const std::map<int, std::string>& replaced) {
  std::vector<std::string> lines = lines_of(read_text(KOLV_EXAMPLES "/cylinder/KOLV.DAT"));
  for (const auto& [n, text] : replaced) lines[static_cast<size_t>(n - 1)] = text;
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  write_text(dir.file("KOLV.DAT"), text);
}

// The case as KOLV sets it up, and its deck written by the export and read back.
struct Exported {
  std::unique_ptr<ResultsLevel> s = std::make_unique<ResultsLevel>();
  std::map<std::string, std::string> files;
};

Exported export_case(const ScratchDir& dir) {
  Exported x;
  read_exchange_case(*x.s, dir.path(), "");
  set_up_exchange_flow(*x.s);
  export_sparta(dir.path(), dir.file("deck"), false);
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("deck")))
    x.files[entry.path().filename().string()] = read_text(entry.path().string());
  return x;
}

// The boundaries, the box and grid, the stream and the species of the deck are those
// of the case.
void expect_case_in_deck(const Exported& x, const std::string& boundary) {
  const ResultsLevel& s = *x.s;
  const std::string& deck = x.files.at("in.kolv");
  EXPECT_EQ(command(deck, "boundary"), (std::vector<std::string>{"boundary", boundary.substr(0, 2), boundary.substr(3, 2), "p"}));
  const auto box = command(deck, "create_box");
  EXPECT_FLOAT_EQ(number(box[1]), s.cas.XMIN);
  EXPECT_FLOAT_EQ(number(box[2]), s.cas.XMAX);
  EXPECT_FLOAT_EQ(number(box[3]), s.cas.YMIN);
  EXPECT_FLOAT_EQ(number(box[4]), s.cas.YMAX);
  const auto grid = command(deck, "create_grid");
  EXPECT_EQ(std::stoi(grid[1]), s.cas.X_DIVISIONS);
  EXPECT_EQ(std::stoi(grid[2]), s.cas.Y_DIVISIONS);
  const auto density = commands(deck, "global")[1];
  ASSERT_EQ(density[1], "nrho");
  EXPECT_NEAR(number(density[2]), s.cas.STREAM_DENSITY, 1e-5 * s.cas.STREAM_DENSITY);
  const std::vector<std::string> names = sparta_species(s);
  const auto mixtures = commands(deck, "mixture");
  ASSERT_EQ(mixtures.size(), names.size() + 1);
  const auto& stream = mixtures[0];
  const size_t v = static_cast<size_t>(std::find(stream.begin(), stream.end(), "vstream") - stream.begin());
  ASSERT_LT(v + 5, stream.size());
  EXPECT_FLOAT_EQ(number(stream[v + 1]), s.cas.STREAM_U);
  EXPECT_FLOAT_EQ(number(stream[v + 2]), s.cas.STREAM_V);
  EXPECT_FLOAT_EQ(number(stream[v + 5]), s.cas.STREAM_TEMPERATURE);
  for (int32_t L = 1; L <= s.gas.SPECIES_COUNT; ++L) {
    EXPECT_EQ(mixtures[static_cast<size_t>(L)][2], names[static_cast<size_t>(L - 1)]);
    EXPECT_NEAR(number(mixtures[static_cast<size_t>(L)][4]), s.gas.STREAM_FRACTION(L), 1e-6);
  }
  // The species file: each species by name with KOLV's mass and rotational degrees of freedom.
  std::map<std::string, std::vector<std::string>> species;
  for (const std::string& l : lines_of(x.files.at("kolv.species")))
    if (!l.empty() && l[0] != '#') species[words(l)[0]] = words(l);
  for (int32_t L = 1; L <= s.gas.SPECIES_COUNT; ++L) {
    const auto& w = species.at(names[static_cast<size_t>(L - 1)]);
    EXPECT_NEAR(number(w[2]), s.gas.SPECIES_DATA(SD_MASS, L), 1e-5 * s.gas.SPECIES_DATA(SD_MASS, L));
    EXPECT_EQ(std::stoi(w[3]), s.gas.SPECIES_INT(SI_ROTATIONAL_DOF, L));
  }
}

// Every surface element is one line of data.kolv, of type its surface, whose flow side
// (SPARTA's normal z x (p2 - p1)) is KOLV's flow side, and whose ends are the element's.
void expect_surfaces_in_deck(const Exported& x) {
  const GeometryState& g = x.s->geom;
  const std::vector<std::string> lines = lines_of(x.files.at("data.kolv"));
  std::vector<std::pair<double, double>> points;
  size_t k = 0;
  while (k < lines.size() && lines[k] != "Points") ++k;
  for (k += 2; k < lines.size() && !lines[k].empty(); ++k)
    points.emplace_back(number(words(lines[k])[1]), number(words(lines[k])[2]));
  ASSERT_EQ(static_cast<int32_t>(points.size()), g.POINT_COUNT);
  while (k < lines.size() && lines[k] != "Lines") ++k;
  int32_t e = 0;
  for (k += 2; k < lines.size() && !lines[k].empty(); ++k) {
    const auto w = words(lines[k]);
    e = std::stoi(w[0]);
    EXPECT_EQ(std::stoi(w[1]), g.PT_SURF(g.EL_PTS(EP_FIRST, e)));
    const auto& p1 = points[static_cast<size_t>(std::stoi(w[2]) - 1)];
    const auto& p2 = points[static_cast<size_t>(std::stoi(w[3]) - 1)];
    const double dx = p2.first - p1.first, dy = p2.second - p1.second, len = std::hypot(dx, dy);
    EXPECT_NEAR(-dy / len, g.EL_DATA(ED_NX, e), 1e-4) << "element " << e;
    EXPECT_NEAR(dx / len, g.EL_DATA(ED_NY, e), 1e-4) << "element " << e;
    EXPECT_NEAR(p2.first, g.PT_X(g.EL_PTS(EP_FIRST, e)), 2 * g.GEOMETRY_TOLERANCE);
    EXPECT_NEAR(p2.second, g.PT_Y(g.EL_PTS(EP_FIRST, e)), 2 * g.GEOMETRY_TOLERANCE);
  }
  EXPECT_EQ(e, g.ELEMENT_COUNT);
}

TEST(SpartaExport, DefaultExampleDeckHoldsItsSurfacesBoundariesStreamAndGas) {
  ScratchDir dir;
  write_case(dir, {});
  const Exported x = export_case(dir);
  expect_case_in_deck(x, "oo ro");  // stream sides in x, symmetry plane at y = 0, stream above
  expect_surfaces_in_deck(x);
  const std::string& deck = x.files.at("in.kolv");
  EXPECT_EQ(commands(deck, "fix")[0], (std::vector<std::string>{"fix", "kin", "emit/face", "stream", "xlo", "xhi", "yhi"}));
  EXPECT_EQ(command(deck, "surf_collide"), (std::vector<std::string>{"surf_collide", "w1", "diffuse", "500", "1.0"}));
  EXPECT_FLOAT_EQ(number(command(deck, "timestep")[1]), x.s->clock.INITIAL_DTM);
  EXPECT_TRUE(commands(deck, "react").empty());
  EXPECT_EQ(command(deck, "collide_modify")[2], "discrete");  // vibration in quantum levels, as KOLV's
}

TEST(SpartaExport, WallTypesBecomeTheirSurfaceCollisionModels) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"500.0", {"diffuse", "500", "1.0"}}, {"-1.0", {"specular"}}, {"-2.0", {"adiabatic"}}};
  for (const auto& [code, model] : cases) {
    ScratchDir dir;
    write_case(dir, {{52, code}});
    const Exported x = export_case(dir);
    std::vector<std::string> expected = {"surf_collide", "w1"};
    expected.insert(expected.end(), model.begin(), model.end());
    EXPECT_EQ(command(x.files.at("in.kolv"), "surf_collide"), expected) << code;
  }
}

TEST(SpartaExport, AxiallySymmetricCaseHasTheAxisAndRadialWeighting) {
  ScratchDir dir;
  write_case(dir, {{7, "1"}, {21, "1"}});
  const Exported x = export_case(dir);
  ASSERT_EQ(x.s->sw.AXISYMMETRIC, 1);
  expect_case_in_deck(x, "oo ao");
  expect_surfaces_in_deck(x);
  const std::string& deck = x.files.at("in.kolv");
  EXPECT_EQ(commands(deck, "global")[2], (std::vector<std::string>{"global", "weight", "cell", "radius/only"}));
  // A SPARTA molecule at radius r stands for fnum r real ones, a KOLV one for
  // FNUM r / WEIGHTING_RADIUS (after the increase of the molecules).
  const auto fnum = commands(deck, "variable")[0];
  ASSERT_EQ(fnum[1], "fnum");
  const double kolv_fnum = x.s->cas.FNUM * x.s->count.MOLECULE_COUNT / (0.75 * x.s->cas.MAX_MOLECULES);
  EXPECT_NEAR(number(fnum[3]) * x.s->cas.WEIGHTING_RADIUS, kolv_fnum, 1e-5 * kolv_fnum);
}

TEST(SpartaExport, ReactingCaseHasKolvsReactions) {
  ScratchDir dir;
  write_case(dir, {{60, "4000.0"}});  // stagnation temperature above 3000 K: real air
  const Exported x = export_case(dir);
  const GasState& g = x.s->gas;
  ASSERT_EQ(g.REACTION_COUNT, 23);
  expect_case_in_deck(x, "oo ro");
  const std::vector<std::string> names = sparta_species(*x.s);
  EXPECT_EQ(names, (std::vector<std::string>{"O2", "N2", "O", "N", "NO"}));
  EXPECT_EQ(command(x.files.at("in.kolv"), "react"), (std::vector<std::string>{"react", "tce", "kolv.tce"}));
  // Every reaction of the file: reactants and products of a KOLV reaction, a
  // recombination once per third body of non-zero efficiency.
  std::vector<std::string> lines;
  for (const std::string& l : lines_of(x.files.at("kolv.tce")))
    if (!l.empty() && l[0] != '#') lines.push_back(l);
  int expected = 0;
  for (int32_t r = 1; r <= g.REACTION_COUNT; ++r) {
    if (g.PRODUCT_COUNT(1, r) + g.PRODUCT_COUNT(2, r) >= 2) {
      ++expected;
      continue;
    }
    for (int32_t L = 1; L <= g.SPECIES_COUNT; ++L)
      expected += g.PRODUCTS(2, r, 1) > 0 ? (L == g.PRODUCTS(2, r, 1)) : (g.THIRD_BODY(-g.PRODUCTS(2, r, 1), L) > 0.0f);
  }
  ASSERT_EQ(static_cast<int>(lines.size()), 2 * expected);
  // Reaction 1: O2 + N dissociates O2 into two O, N unchanged; reaction 16 an exchange.
  EXPECT_EQ(lines[0], "O2 + N --> O + O + N");
  EXPECT_EQ(words(lines[1])[0], "D");
  EXPECT_NEAR(number(words(lines[1])[4]), 5.993e-12, 1e-15);
  EXPECT_EQ(lines[30], "NO + O --> O2 + N");
  EXPECT_EQ(words(lines[31])[0], "E");
}

// Cases SPARTA cannot represent: the message names the feature and the deck's folder
// is not made.
TEST(SpartaExport, RefusesWhatSpartaCannotRepresentAndWritesNothing) {
  struct Refused {
    const char* feature;
    bool general_data;
    std::function<void(const ScratchDir&)> write;
  };
  auto general = [](const ScratchDir& dir, const std::string& after, const std::string& value) {
    std::vector<std::string> lines = lines_of(read_text(KOLV_EXAMPLES "/free-molecular-cylinder/VESKD.DAT"));
    const auto at = std::find(lines.begin(), lines.end(), after);
    ASSERT_NE(at, lines.end());
    *(at + 1) = value;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    write_text(dir.file("VESKD.DAT"), text);
  };
  const Refused cases[] = {
      {"flow cut-off line", false,
       [](const ScratchDir& dir) {
         write_case(dir, {{54, "1\nThe y coordinate of the cut-off at the minimum x is\n0.4\n"
                               "The x coordinate of the cut-off at the maximum y is\n-0.2"}});
       }},
      {"moving wall of surface 1", true, [&](const ScratchDir& dir) { general(dir, "400.0", "50.0"); }},
      {"rotational degrees of freedom", true, [&](const ScratchDir& dir) { general(dir, "6.63E-26", "4\n5"); }},
  };
  for (const Refused& r : cases) {
    ScratchDir dir;
    r.write(dir);
    try {
      export_sparta(dir.path(), dir.file("deck"), r.general_data);
      ADD_FAILURE() << r.feature << ": exported";
    } catch (const FatalError& e) {
      EXPECT_NE(std::string(e.what()).find(r.feature), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("deck"))) << r.feature;
  }
}

}  // namespace
}  // namespace kolv
