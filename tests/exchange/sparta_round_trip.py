"""Round trips through SPARTA under mpirun -np 2: a case exported with kolv export-sparta,
run by SPARTA on short runs and imported with kolv import-sparta.

  free-molecular cylinder  drag and heat transfer within 2 % of the closed form for the
                           polygon of its elements (scripts/validate.py)
  default example          drag and stagnation-point pressure within 3 % of KOLV's own
                           run of the same case (55 outputs of sampling; SPARTA with half
                           the molecules over 15000 steps)
and the imported files load with the readers of KOLV's own (the Tecplot zones, Python's
csv module, VTK's XML readers).

SPARTA is built by scripts/build-sparta.sh into its cache (~/.cache/kolv-sparta, or
KOLV_SPARTA_DIR) from the kit or SPARTA_SRC; without either the test is skipped (status 77)
with a message saying so.

Usage: python3 sparta_round_trip.py KOLV_BINARY EXAMPLES_DIR"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import validate  # noqa: E402

SKIPPED = 77
failures = []


def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what)
    if not ok:
        failures.append(what)


def sh(args, cwd=None, env=None):
    r = subprocess.run(args, cwd=cwd, env=env, capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit("%s failed (status %d):\n%s%s" % (" ".join(args), r.returncode, r.stdout[-3000:], r.stderr[-3000:]))
    return r.stdout


def spa_mpi():
    r = subprocess.run(["bash", os.path.join(ROOT, "scripts", "build-sparta.sh")], capture_output=True, text=True)
    if r.returncode == 3:
        print("SKIPPED: the SPARTA round trips need SPARTA's source: neither SPARTA_SRC nor the kit "
              "sparta-kit.tar.gz is there (" + r.stderr.strip() + ")")
        sys.exit(SKIPPED)
    if r.returncode != 0:
        sys.exit("scripts/build-sparta.sh failed:\n" + r.stderr)
    return os.path.join(r.stdout.strip().splitlines()[-1], "spa_mpi")


def run_sparta(spa, deck, variables):
    env = dict(os.environ, OMPI_ALLOW_RUN_AS_ROOT="1", OMPI_ALLOW_RUN_AS_ROOT_CONFIRM="1")
    args = ["mpirun", "-np", "2", "--oversubscribe", spa]
    for name, value in variables.items():
        args += ["-var", name, str(value)]
    sh(args + ["-in", "in.kolv"], cwd=deck, env=env)


def surface_rows(folder):
    with open(os.path.join(folder, "VESKSU.csv"), newline="") as f:
        return [{k: float(v) for k, v in row.items()} for row in csv.DictReader(f)]


def drag_and_heat(rows):
    """Drag and net heat transfer per unit span of a body symmetric about y = 0 whose upper
    half the elements are (both halves counted)."""
    drag = sum(2 * e["element_length [m]"] * (-e["pressure [Pa]"] * e["normal_x"] +
                                              e["shear_stress_in_plane [Pa]"] * e["normal_y"]) for e in rows)
    heat = sum(2 * e["element_length [m]"] * e["net_heat_flux [W/m^2]"] for e in rows)
    return drag, heat


def deviation(value, reference):
    return 100.0 * (value / reference - 1.0)


def round_trip(kolv, spa, case, work, variables, general_data=False):
    deck = os.path.join(work, "deck")
    sh([kolv, "export-sparta", case, deck] + (["--use-general-data"] if general_data else []))
    run_sparta(spa, deck, variables)
    sh([kolv, "import-sparta", deck, case])


def free_molecular_cylinder(kolv, spa, examples, work):
    case = os.path.join(work, "case")
    shutil.copytree(os.path.join(examples, "free-molecular-cylinder"), case)
    sh([kolv, "run", case, "--use-general-data", "--steps", "0", "--quiet"])  # VESKD.TXT for the stream values
    round_trip(kolv, spa, case, work, {"nsample": 400}, general_data=True)
    n, t, u, m, tw, r = validate.stream_and_round_body(case)
    rows = surface_rows(case)
    theory_drag = theory_heat = 0.0
    for e in rows:
        p, tau, q = validate.flat_element(n, m, t, u, tw, -e["normal_x"], e["normal_y"])
        theory_drag += 2 * e["element_length [m]"] * (-p * e["normal_x"] + tau * e["normal_y"])
        theory_heat += 2 * e["element_length [m]"] * q
    drag, heat = drag_and_heat(rows)
    check(abs(deviation(drag, theory_drag)) < 2.0, "free-molecular cylinder: drag %.5g N/m, closed form %.5g "
          "(%+.2f %%)" % (drag, theory_drag, deviation(drag, theory_drag)))
    check(abs(deviation(heat, theory_heat)) < 2.0, "free-molecular cylinder: heat transfer %.5g W/m, closed form "
          "%.5g (%+.2f %%)" % (heat, theory_heat, deviation(heat, theory_heat)))
    return case


def default_example(kolv, spa, examples, work):
    own = os.path.join(work, "kolv")
    shutil.copytree(os.path.join(examples, "cylinder"), own)
    sh([kolv, "run", own, "--outputs", "80", "--quiet"])  # steady after 25 outputs, then 55 of sampling
    case = os.path.join(work, "case")
    shutil.copytree(os.path.join(examples, "cylinder"), case)
    round_trip(kolv, spa, case, work, {"fnum": 1.6e15, "nsample": 1500})
    kolv_rows, sparta_rows = surface_rows(own), surface_rows(case)
    kolv_drag, sparta_drag = drag_and_heat(kolv_rows)[0], drag_and_heat(sparta_rows)[0]
    # The stagnation point: the mean of the two elements at the end of the half circle,
    # next to the axis (about 2 % apart, each sampled with a scatter of a few per cent).
    kolv_p, sparta_p = (sum(rows[-k]["pressure [Pa]"] for k in (1, 2)) / 2 for rows in (kolv_rows, sparta_rows))
    check(abs(deviation(sparta_drag, kolv_drag)) < 3.0, "default example: drag %.5g N/m through SPARTA, %.5g by KOLV "
          "(%+.2f %%)" % (sparta_drag, kolv_drag, deviation(sparta_drag, kolv_drag)))
    check(abs(deviation(sparta_p, kolv_p)) < 3.0, "default example: stagnation-point pressure %.5g Pa through "
          "SPARTA, %.5g by KOLV (%+.2f %%)" % (sparta_p, kolv_p, deviation(sparta_p, kolv_p)))
    return case, own


def same_layout(imported, own):
    """The imported files load with the readers used for KOLV's own and have their layout:
    the Tecplot zones and columns, the CSV header, the VTK arrays."""
    for name in ("VESKSU.TEC", "VESKFF.TEC"):
        a, b = validate.tecplot_zones(os.path.join(imported, name)), validate.tecplot_zones(os.path.join(own, name))
        check(a[0] == b[0] and len(a[1][0]) > 0 and [len(r) for r in a[1][0][:1]] == [len(r) for r in b[1][0][:1]],
              "%s: columns %s as KOLV's own" % (name, ",".join(a[0])))
    check(list(surface_rows(imported)[0]) == list(surface_rows(own)[0]), "VESKSU.csv: the header of KOLV's own")
    try:
        import vtk
    except ImportError:
        check(False, "python3-vtk9 is missing: run scripts/setup.sh --tests")
        return
    for name, reader in (("VESKFF.vti", vtk.vtkXMLImageDataReader), ("VESKSU.vtp", vtk.vtkXMLPolyDataReader)):
        arrays = []
        for folder in (imported, own):
            r = reader()
            r.SetFileName(os.path.join(folder, name))
            r.Update()
            data = r.GetOutput()
            attributes = data.GetPointData() if name.endswith("vti") else data.GetCellData()
            arrays.append(([attributes.GetArrayName(i) for i in range(attributes.GetNumberOfArrays())],
                           data.GetNumberOfPoints(), data.GetNumberOfCells()))
        check(arrays[0] == arrays[1] and arrays[0][1] > 0, "%s: read by VTK with the arrays and sizes of KOLV's own "
              "(%d arrays, %d points)" % (name, len(arrays[0][0]), arrays[0][1]))


def main():
    kolv, examples = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    spa = spa_mpi()
    work = tempfile.mkdtemp(prefix="kolv_sparta_")
    try:
        free_molecular_cylinder(kolv, spa, examples, os.path.join(work, "fm"))
        imported, own = default_example(kolv, spa, examples, os.path.join(work, "default"))
        same_layout(imported, own)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d failed" % len(failures) if failures else "all passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
