#include "results/vtk.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "results/results_state.h"
#include "geometry/cell_location.h"
#include "results/output_files.h"
#include "results/properties.h"

namespace kolv {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the VTK files are declared little-endian");

namespace {

// vtkDataSetAttributes::HIDDENPOINT: ParaView and VisIt leave out the cells around it.
constexpr uint8_t HIDDEN_POINT = 2;

// The XML head of a file and its appended binary blocks: every data array is declared
// in the head with the offset of its block, a 64-bit byte count followed by the bytes.
// The arrays are declared first; then the file's text is laid out once, the head, the
// blocks and the end, and the blocks are filled in place.
class Appended {
 public:
  // Declares an array of `bytes` bytes, filled later through block(); returns its number.
  int array(const char* type, const std::string& name, int components, size_t bytes) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "<DataArray type=\"%s\" Name=\"%s\" NumberOfComponents=\"%d\" "
                  "format=\"appended\" offset=\"%zu\"/>\n", type, name.c_str(), components, bytes_);
    head += buf;
    blocks_.push_back({bytes_, bytes, nullptr});
    bytes_ += sizeof(uint64_t) + bytes;
    return static_cast<int>(blocks_.size()) - 1;
  }
  // Declares an array with the values of v, copied into its block by text().
  template <typename T>
  void array(const char* type, const std::string& name, int components, const std::vector<T>& v) {
    const int b = array(type, name, components, v.size() * sizeof(T));
    blocks_[static_cast<size_t>(b)].source = v.data();
  }

  // The file's text: `start` (all before the appended data), the blocks with their byte
  // counts and the declared values, and the end of the file.
  std::string& text(const std::string& start) {
    text_.reserve(start.size() + bytes_ + std::strlen(FILE_END));
    text_ = start;
    data_ = text_.size();
    text_.resize(data_ + bytes_);
    text_ += FILE_END;
    for (const Block& b : blocks_) {
      const uint64_t count = b.bytes;
      std::memcpy(&text_[data_ + b.offset], &count, sizeof count);
      if (b.source != nullptr && b.bytes > 0) std::memcpy(&text_[data_ + b.offset + sizeof count], b.source, b.bytes);
    }
    return text_;
  }
  // Where the values of array `b` go, once text() has laid the file out.
  char* block(int b) { return &text_[data_ + blocks_[static_cast<size_t>(b)].offset + sizeof(uint64_t)]; }

  std::string head;

 private:
  static constexpr const char* FILE_END = "\n</AppendedData>\n</VTKFile>\n";
  struct Block {
    size_t offset, bytes;
    const void* source;
  };
  std::vector<Block> blocks_;
  size_t bytes_ = 0;  // the blocks' total
  std::string text_;
  size_t data_ = 0;   // where the blocks begin in text_
};

std::string file_start(const char* type) {
  return std::string("<?xml version=\"1.0\"?>\n<VTKFile type=\"") + type +
         "\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">\n";
}

// The flow time as the dataset's TimeValue, which ParaView shows and animates by.
std::string time_value(const ResultsLevel& s) {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "<FieldData>\n<DataArray type=\"Float64\" Name=\"TimeValue\" NumberOfTuples=\"1\" "
                "format=\"ascii\">%.9g</DataArray>\n</FieldData>\n",
                static_cast<double>(s.clock.FLOW_TIME));
  return buf;
}

constexpr const char* APPENDED_START = "<AppendedData encoding=\"raw\">\n_";

void write_image(ResultsLevel& s, OutputFiles& out) {
  const FlowLattice& l = s.res.VTK_LATTICE;
  const std::vector<std::string> names = flowfield_long_names(s.gas);
  const size_t ncol = names.size();
  // The columns of every cell once, row 0 (all undefined) for the points without flow.
  std::vector<float> table((static_cast<size_t>(s.geom.CELL_COUNT) + 1) * ncol);
  for (int32_t c = 0; c <= s.geom.CELL_COUNT; ++c) flowfield_values(s, c, &table[static_cast<size_t>(c) * ncol]);
  const size_t n = l.cell.size();
  Appended a;
  for (size_t k = 0; k < ncol; ++k) a.array("Float32", names[k], 1, n * sizeof(float));
  const int ghost = a.array("UInt8", "vtkGhostType", 1, n);
  char buf[400];
  std::snprintf(buf, sizeof buf,
                "<ImageData WholeExtent=\"0 %d 0 %d 0 0\" Origin=\"%.9g %.9g 0\" Spacing=\"%.9g %.9g 1\" "
                "Direction=\"1 0 0 0 1 0 0 0 1\">\n",
                l.nx - 1, l.ny - 1, static_cast<double>(l.x0), static_cast<double>(l.y0), static_cast<double>(l.dx),
                static_cast<double>(l.dy));
  std::string head = file_start("ImageData") + buf + time_value(s);
  std::snprintf(buf, sizeof buf, "<Piece Extent=\"0 %d 0 %d 0 0\">\n<PointData Scalars=\"pressure [Pa]\">\n", l.nx - 1, l.ny - 1);
  head += buf + a.head + "</PointData>\n<CellData>\n</CellData>\n</Piece>\n</ImageData>\n" + APPENDED_START;
  std::string& text = a.text(head);
  for (size_t k = 0; k < ncol; ++k) {
    char* column = a.block(static_cast<int>(k));
    for (size_t p = 0; p < n; ++p)
      std::memcpy(column + p * sizeof(float), &table[static_cast<size_t>(l.cell[p]) * ncol + k], sizeof(float));
  }
  char* hidden = a.block(ghost);
  for (size_t p = 0; p < n; ++p) hidden[p] = static_cast<char>(l.cell[p] > 0 ? 0 : HIDDEN_POINT);
  out.push_back({flowfield_file_name(s.sw.STEADY_SAMPLING, s.count.OUTPUT_COUNT, ".vti"), std::move(text)});
}

void write_surfaces(ResultsLevel& s, OutputFiles& out) {
  const GeometryState& g = s.geom;
  const std::vector<std::string> names = surface_long_names(s.gas);
  const size_t ncol = names.size();
  std::vector<float> points;
  for (int32_t p = 1; p <= g.POINT_COUNT; ++p) points.insert(points.end(), {g.PT_X(p), g.PT_Y(p), 0.0f});
  std::vector<int64_t> connectivity, offsets;
  std::vector<int32_t> surface_of, element_of;
  std::vector<float> middle_x, middle_y, normal, length;
  std::vector<float> columns;  // element by element
  std::vector<float> rec(ncol);
  for (int32_t surf = 1; surf <= s.cas.SURFACE_COUNT; ++surf) {
    for (int32_t j = 1; j <= g.SURF_ELEMENT_COUNT(1, surf); ++j) {
      const int32_t e = g.SURF_ELEMENT_COUNT(2, surf) + j;
      connectivity.insert(connectivity.end(), {g.EL_PTS(EP_FIRST, e) - 1, g.EL_PTS(EP_SECOND, e) - 1});
      offsets.push_back(static_cast<int64_t>(connectivity.size()));
      surface_of.push_back(surf);
      element_of.push_back(j);
      const ElementPlace place = element_place(g, e);
      middle_x.push_back(place.x);
      middle_y.push_back(place.y);
      normal.insert(normal.end(), {place.nx, place.ny, 0.0f});
      length.push_back(place.length);
      surface_values(s, surf, j, e, rec.data());
      columns.insert(columns.end(), rec.begin(), rec.end());
    }
  }
  const size_t lines = offsets.size();
  Appended a;
  a.array("Float32", "Points", 3, points);
  const std::string point_head = a.head;
  a.head.clear();
  a.array("Int64", "connectivity", 1, connectivity);
  a.array("Int64", "offsets", 1, offsets);
  const std::string line_head = a.head;
  a.head.clear();
  // The columns one after the other, each kept until the text is laid out.
  std::vector<std::vector<float>> by_column(ncol, std::vector<float>(lines));
  for (size_t k = 0; k < ncol; ++k) {
    for (size_t e = 0; e < lines; ++e) by_column[k][e] = columns[e * ncol + k];
    a.array("Float32", names[k], 1, by_column[k]);
  }
  a.array("Int32", "surface_number", 1, surface_of);
  a.array("Int32", "element_number", 1, element_of);
  a.array("Float32", "x [m]", 1, middle_x);
  a.array("Float32", "y [m]", 1, middle_y);
  a.array("Float32", "outward_normal", 3, normal);
  a.array("Float32", "element_length [m]", 1, length);
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "<Piece NumberOfPoints=\"%d\" NumberOfVerts=\"0\" NumberOfLines=\"%zu\" NumberOfStrips=\"0\" "
                "NumberOfPolys=\"0\">\n",
                g.POINT_COUNT, lines);
  const std::string head = file_start("PolyData") + "<PolyData>\n" + time_value(s) + buf + "<Points>\n" +
                           point_head + "</Points>\n<Lines>\n" + line_head + "</Lines>\n<CellData Scalars=\"pressure [Pa]\">\n" +
                           a.head + "</CellData>\n</Piece>\n</PolyData>\n" + APPENDED_START;
  out.push_back({surface_file_name(s.sw.STEADY_SAMPLING, s.count.OUTPUT_COUNT, ".vtp"), std::move(a.text(head))});
}

// A lattice point in the flow whose cell number is not active (the sliver of a grid
// cell that the layer cells of a surface leave, too small to be a cell of its own).
constexpr int32_t UNRESOLVED = -1;

// Such a point takes the cell of a neighbouring point, as a molecule there stays in the
// cell it came from; pass after pass until no point changes.
void resolve_slivers(FlowLattice& l) {
  const int32_t offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (bool changed = true; changed;) {
    changed = false;
    for (int32_t j = 0; j < l.ny; ++j) {
      for (int32_t i = 0; i < l.nx; ++i) {
        int32_t& c = l.cell[static_cast<size_t>(i) + static_cast<size_t>(l.nx) * static_cast<size_t>(j)];
        if (c != UNRESOLVED) continue;
        for (const auto& o : offsets) {
          const int32_t a = i + o[0], b = j + o[1];
          if (a < 0 || a >= l.nx || b < 0 || b >= l.ny) continue;
          const int32_t n = l.cell[static_cast<size_t>(a) + static_cast<size_t>(l.nx) * static_cast<size_t>(b)];
          if (n > 0) {
            c = n;
            changed = true;
            break;
          }
        }
      }
    }
  }
  for (int32_t& c : l.cell)
    if (c == UNRESOLVED) c = 0;
}

}  // namespace

void build_flow_lattice(const ResultsLevel& s, FlowLattice& l) {
  const double nx = s.cas.X_DIVISIONS, ny = s.cas.Y_DIVISIONS;
  // (p nx + 1)(p ny + 1) stays within p^2 (nx + 1)(ny + 1) for p >= 1.
  double per_cell = 4.0;
  if ((per_cell * nx + 1) * (per_cell * ny + 1) > static_cast<double>(VTK_LATTICE_MAX_POINTS))
    per_cell = std::sqrt(static_cast<double>(VTK_LATTICE_MAX_POINTS) / ((nx + 1) * (ny + 1)));
  l.nx = static_cast<int32_t>(per_cell * nx) + 1;
  l.ny = static_cast<int32_t>(per_cell * ny) + 1;
  l.x0 = s.cas.XMIN;
  l.y0 = s.cas.YMIN;
  l.dx = (s.cas.XMAX - s.cas.XMIN) / static_cast<float>(l.nx - 1);
  l.dy = (s.cas.YMAX - s.cas.YMIN) / static_cast<float>(l.ny - 1);
  l.cell.assign(static_cast<size_t>(l.nx) * static_cast<size_t>(l.ny), 0);
  for (int32_t j = 0; j < l.ny; ++j) {
    for (int32_t i = 0; i < l.nx; ++i) {
      int32_t n = -1;
      FIND_CELL(s, n, l.x0 + static_cast<float>(i) * l.dx, l.y0 + static_cast<float>(j) * l.dy);
      int32_t c = n >= 1 ? s.geom.ICELL(2, n) : 0;
      if (n >= 1 && c == 0) c = UNRESOLVED;
      // A cell before the flow disturbance boundary holds no flow.
      if (c > 0 && !(s.geom.RCELL(RC_VOLUME, c) > 0.0f)) c = 0;
      l.cell[static_cast<size_t>(i) + static_cast<size_t>(l.nx) * static_cast<size_t>(j)] = c;
    }
  }
  resolve_slivers(l);
}

void write_vtk_files(ResultsLevel& s, OutputFiles& out) {
  if (s.res.VTK_LATTICE.cell.empty()) build_flow_lattice(s, s.res.VTK_LATTICE);
  write_surfaces(s, out);
  write_image(s, out);
}

}  // namespace kolv
