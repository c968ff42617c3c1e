"""VESKSU.csv of a short run of the default example, read by Python's csv module: the
header of names with units, one row per element of VESKSU.TEC with its columns, and
each element's x and y on the cylinder.

Usage: python3 csv_readback.py KOLV_BINARY EXAMPLES_DIR"""
import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from validate import tecplot_zones  # noqa: E402

HEADER = ["surface", "element", "x [m]", "y [m]", "normal_x", "normal_y", "element_length [m]",
          "distance_along_surface [m]", "number_flux [1/(m^2 s)]", "pressure [Pa]", "shear_stress_in_plane [Pa]",
          "shear_stress_out_of_plane [Pa]", "incident_energy_flux [W/m^2]", "reflected_energy_flux [W/m^2]",
          "net_heat_flux [W/m^2]", "surface_temperature [K]", "O2_strikes", "N2_strikes", "O_strikes"]


def main():
    kolv, examples = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="kolv_csv_")
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)
            print("FAILED:", what)

    try:
        shutil.copy(os.path.join(examples, "cylinder", "KOLV.DAT"), folder)
        r = subprocess.run([kolv, "run", folder, "--quiet", "--outputs", "2"], capture_output=True, text=True)
        check(r.returncode == 0, "the run ends well: " + r.stderr)
        with open(os.path.join(folder, "VESKSU.csv"), newline="") as f:
            table = list(csv.reader(f))
        check(table[0] == HEADER, "header " + str(table[0]))
        rows = [[float(v) for v in row] for row in table[1:]]
        _, zones = tecplot_zones(os.path.join(folder, "VESKSU.TEC"))
        tec = [row for zone in zones for row in zone]
        check(len(rows) == len(tec) > 0, "one row per surface element")
        for e, (row, t) in enumerate(zip(rows, tec)):
            check(row[:2] == [1, e + 1], "surface and element numbers of row %d" % e)
            x, y, length = row[2], row[3], row[6]
            # The middle of a chord of the circle of radius 0.1 about the origin.
            check(abs(math.hypot(x, y) - math.sqrt(0.01 - length * length / 4)) < 1e-6, "row %d on the cylinder" % e)
            for k, v in enumerate(t):
                expect = 500.0 if HEADER[7 + k] == "surface_temperature [K]" and v == 0 else v
                check(abs(row[7 + k] - expect) <= 1e-4 * abs(expect) + 1e-30, "row %d column %s" % (e, HEADER[7 + k]))
    finally:
        shutil.rmtree(folder)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
