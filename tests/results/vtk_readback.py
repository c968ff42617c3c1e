"""The VTK files of a short run of the default example, read back with VTK's own XML
readers: arrays under their long names and sizes, the values at lattice points against
the cells of the Tecplot files with NaN where those carry no value (no samples, no
collisions), the surface elements' places, the hidden points against the body, and a
failed write that leaves the previous file intact.

Usage: python3 vtk_readback.py KOLV_BINARY EXAMPLES_DIR (Debian's python3 with python3-vtk9)."""
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile

try:
    import vtk
except ImportError:
    sys.exit("python3-vtk9 is missing: run scripts/setup.sh --tests")

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from validate import tecplot_zones  # noqa: E402

HIDDEN_POINT = 2
SURFACE_NAMES = ["distance_along_surface [m]", "number_flux [1/(m^2 s)]", "pressure [Pa]",
                 "shear_stress_in_plane [Pa]", "shear_stress_out_of_plane [Pa]", "incident_energy_flux [W/m^2]",
                 "reflected_energy_flux [W/m^2]", "net_heat_flux [W/m^2]", "surface_temperature [K]"]
FLOWFIELD_NAMES = ["cell_centroid_x [m]", "cell_centroid_y [m]", "number_density [1/m^3]", "density [kg/m^3]",
                   "velocity_x [m/s]", "velocity_y [m/s]", "pressure [Pa]", "translational_temperature [K]",
                   "rotational_temperature [K]", "vibrational_temperature [K]", "overall_temperature [K]",
                   "mach_number", "molecules_per_cell", "mean_collision_time [s]", "mean_free_path [m]",
                   "collision_separation_per_mean_free_path"]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what)


def read(reader_class, path):
    r = reader_class()
    r.SetFileName(path)
    r.Update()
    return r.GetOutput()


def arrays(attributes):
    return [attributes.GetArrayName(i) for i in range(attributes.GetNumberOfArrays())]


def same(a, b):
    """Equal to the five digits of the Tecplot file."""
    return abs(a - b) <= 1.0e-4 * max(abs(a), abs(b)) + 1e-30


def agree(a, b):
    """Both undefined, or equal to the five digits of the Tecplot file."""
    return math.isnan(a) and math.isnan(b) or same(a, b)


def run(kolv, folder, *args):
    return subprocess.run([kolv, "run", folder, "--quiet", *args], capture_output=True, text=True)


def inside(polygon, x, y):
    """Point in polygon by the crossing count of a ray in +x."""
    n, odd = len(polygon), False
    for k in range(n):
        (x1, y1), (x2, y2) = polygon[k], polygon[(k + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            odd = not odd
    return odd


def distance_to_edges(polygon, x, y):
    best = float("inf")
    for k in range(len(polygon)):
        (x1, y1), (x2, y2) = polygon[k], polygon[(k + 1) % len(polygon)]
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        best = min(best, ((x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2) ** 0.5)
    return best


def main():
    kolv, examples = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="kolv_vtk_")
    try:
        shutil.copy(os.path.join(examples, "cylinder", "KOLV.DAT"), folder)
        r = run(kolv, folder, "--outputs", "2")
        check(r.returncode == 0, "the run ends well: " + r.stderr)
        file = lambda name: os.path.join(folder, name)

        # Surface file: one line cell per element, the columns of VESKSU.TEC.
        su_names, su_zones = tecplot_zones(file("VESKSU.TEC"))
        su = read(vtk.vtkXMLPolyDataReader, file("VESKSU.vtp"))
        rows = [row for zone in su_zones for row in zone]
        check(su.GetNumberOfLines() == len(rows) > 0, "one line cell per surface element")
        su_long = SURFACE_NAMES + ["O2_strikes", "N2_strikes", "O_strikes"]
        places = ["surface_number", "element_number", "x [m]", "y [m]", "outward_normal", "element_length [m]"]
        check(arrays(su.GetCellData()) == su_long + places, "surface arrays " + str(arrays(su.GetCellData())))
        for k, name in enumerate(su_long):
            a = su.GetCellData().GetArray(name)
            # The isothermal wall: its set temperature where the Tecplot file has 0.
            expect = [rows[e][k] or (500.0 if name == "surface_temperature [K]" else 0.0) for e in range(len(rows))]
            check(all(same(a.GetValue(e), expect[e]) for e in range(len(rows))), "surface column " + name)
        # Each element's middle on the chord of the circle, its normal out of the body,
        # the lengths adding up to the polygon's perimeter.
        cd = su.GetCellData()
        total = 0.0
        for e in range(len(rows)):
            x, y = cd.GetArray("x [m]").GetValue(e), cd.GetArray("y [m]").GetValue(e)
            nx, ny, nz = cd.GetArray("outward_normal").GetTuple3(e)
            length = cd.GetArray("element_length [m]").GetValue(e)
            total += length
            chord_middle = (0.1 ** 2 - (length / 2) ** 2) ** 0.5
            check(abs((x * x + y * y) ** 0.5 - chord_middle) < 1e-6, "element %d middle on its chord" % e)
            check(abs(nx * x + ny * y - chord_middle) < 1e-6 and nz == 0, "element %d normal out of the body" % e)
        check(abs(total - 2 * len(rows) * 0.1 * math.sin(math.pi / (2 * len(rows)))) < 1e-5, "element lengths")
        # The elements join into the half circle of radius 0.1 from (0.1, 0) to (-0.1, 0).
        polygon = [su.GetPoint(p)[:2] for p in range(su.GetNumberOfPoints())]
        check(all(abs((x * x + y * y) ** 0.5 - 0.1) < 1e-6 for x, y in polygon), "surface points on the circle")

        # Flowfield image: four points per grid cell width, the columns of VESKFF.TEC.
        ff_names, ff_zones = tecplot_zones(file("VESKFF.TEC"))
        ff = read(vtk.vtkXMLImageDataReader, file("VESKFF.vti"))
        nx, ny = divisions(file("VESKD.TXT"))
        check(ff.GetDimensions() == (4 * nx + 1, 4 * ny + 1, 1), "lattice size " + str(ff.GetDimensions()))
        ff_long = FLOWFIELD_NAMES + ["O2_percent [%]", "N2_percent [%]", "O_percent [%]"]
        check(arrays(ff.GetPointData()) == ff_long + ["vtkGhostType"], "flowfield arrays")
        cells = {}
        for row in ff_zones[0]:
            cells.setdefault((row[0], row[1]), row)
        ghost = ff.GetPointData().GetArray("vtkGhostType")
        columns = [ff.GetPointData().GetArray(n) for n in ff_long]
        # No sentinel anywhere: a cell without sampled collisions has no mean collision
        # time, mean free path or separation ratio, a hidden point no value at all.
        mct, mfp, sof = (ff_long.index(n) for n in ("mean_collision_time [s]", "mean_free_path [m]",
                                                    "collision_separation_per_mean_free_path"))
        without = 0
        for p in range(ff.GetNumberOfPoints()):
            values = [c.GetValue(p) for c in columns]
            if ghost.GetValue(p) == HIDDEN_POINT:
                check(all(math.isnan(v) for v in values), "hidden point %d without values" % p)
                continue
            check(math.isnan(values[mct]) or 0 < values[mct] < 1.0, "point %d: a mean collision time" % p)
            if math.isnan(values[mct]):
                without += 1
                check(math.isnan(values[mfp]) and math.isnan(values[sof]), "point %d: no free path" % p)
        check(without > 0, "some points lie in cells without sampled collisions after two outputs")
        open_points = [p for p in range(ff.GetNumberOfPoints()) if ghost.GetValue(p) == 0]
        random.seed(7)
        sample = random.sample(open_points, 300)
        matched = 0
        cell_size = 0.0097 * 2 ** 0.5
        for p in sample:
            x, y, _ = ff.GetPoint(p)
            key = (float("%.4e" % columns[0].GetValue(p)), float("%.4e" % columns[1].GetValue(p)))
            row = cells.get(key)
            if row is None:
                continue  # a cell too sparsely sampled for the Tecplot file
            matched += 1
            expect = list(row)
            if row[ff_names.index("MCT")] >= 1e9:  # no collisions sampled: NaN in VTK
                expect[mct] = expect[mfp] = expect[sof] = float("nan")
            check(all(agree(columns[k].GetValue(p), expect[k]) for k in range(len(ff_names))), "values at point %d" % p)
            check(((x - row[0]) ** 2 + (y - row[1]) ** 2) ** 0.5 < 2 * cell_size, "point %d near its cell" % p)
        check(matched >= 0.9 * len(sample), "lattice points found in the Tecplot cells: %d" % matched)

        # Hidden points: exactly those inside the half cylinder (closed along the axis),
        # apart from points within a hair of its outline.
        wrong = 0
        for p in range(ff.GetNumberOfPoints()):
            x, y, _ = ff.GetPoint(p)
            near = x * x + y * y < 0.0102  # within 0.101 of the centre
            if near and distance_to_edges(polygon, x, y) < 1e-5:
                continue
            body = near and inside(polygon, x, y)
            if (ghost.GetValue(p) == HIDDEN_POINT) != body:
                print("point", p, x, y, "hidden" if body else "shown", distance_to_edges(polygon, x, y))
                wrong += 1
        check(wrong == 0, "%d points hidden outside the body or shown inside it" % wrong)

        # A file that cannot be written stops the run and leaves the previous one.
        before = open(file("VESKFF.vti"), "rb").read()
        os.mkdir(file("VESKFF.vti.tmp"))
        r = run(kolv, folder, "--continue", "--outputs", "1")
        check(r.returncode == 1 and "VESKFF.vti" in r.stderr, "failed write reported: " + r.stderr)
        check(open(file("VESKFF.vti"), "rb").read() == before, "the previous VESKFF.vti is intact")
    finally:
        shutil.rmtree(folder)
    sys.exit(1 if failures else 0)


def divisions(summary):
    """X_DIVISIONS, Y_DIVISIONS from the line 'nx , ny divisions in the x,y directions'."""
    for line in open(summary):
        if "divisions in the x,y directions" in line:
            a, b = line.split("divisions")[0].split(",")
            return int(a), int(b)
    raise ValueError("no divisions line in " + summary)


if __name__ == "__main__":
    main()
