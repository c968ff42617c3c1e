#!/usr/bin/env python3
"""Validation of KOLV against answers known from kinetic theory.

  free-molecular-cylinder  a diffuse cylinder in a collisionless stream: drag and heat
                           transfer against their closed forms
  free-molecular-sphere    a diffuse sphere (axially symmetric) in a collisionless stream:
                           drag and heat transfer against their closed forms
  closed-box               a gas at rest in a closed box: collision rate and temperatures
                           against their equilibrium values
  fourier                  a gas at rest between walls at two temperatures: the heat
                           conductivity against the Chapman-Enskog value
  wedge                    a specular wedge in a Mach 6 stream of nitrogen: the oblique
                           shock angle against the theta-beta-Mach relation
  reacting-box             real nitrogen started at 10000 K in a closed box: the
                           dissociation rate against the gas model's equilibrium rate
                           (shown, not judged: the reacting gas is not in equilibrium)

Each case runs from its hand-prepared VESKD.DAT (kolv run --use-general-data) with
unsteady sampling, so that every output is an independent batch; the result is the mean
over the batches and its standard error is the batches' standard deviation over the
square root of their number. The script prints result, theory, deviation and standard
error, and exits with status 1 when a deviation of a judged case exceeds three standard errors.

Usage: scripts/validate.py [--kolv build/kolv] [--outputs N] [--keep DIR] [CASE ...]
The derivations are in docs/validation.md."""
import argparse
import csv
import glob
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
K = 1.3806e-23  # Boltzmann's constant as the program has it, J/K


# ---- reading the program's files

def tecplot_zones(path):
    """The column names of a Tecplot file and the rows of each of its zones."""
    names, zones = [], []
    for line in open(path):
        if line.startswith("VARIABLES"):
            names = [n.strip('"') for n in line.split("=", 1)[1].strip().split(",")]
        elif line.startswith("ZONE"):
            zones.append([])
        elif line.strip():
            zones[-1].append([float(v) for v in line.split()])
    return names, zones


def summary_numbers(folder, text):
    """The numbers that follow the text on the line of VESKD.TXT that starts with it, up to
    the first word that is not a number."""
    for line in open(os.path.join(folder, "VESKD.TXT")):
        if line.strip().startswith(text):
            numbers = []
            for word in line.strip()[len(text):].replace(",", " ").split():
                try:
                    numbers.append(float(word))
                except ValueError:
                    break
            return numbers
    raise ValueError("VESKD.TXT has no line '%s'" % text)


def summary_value(folder, text):
    """The first number after the text on the line of VESKD.TXT that starts with it."""
    return summary_numbers(folder, text)[0]


def stream_and_molecule(folder):
    """The stream's number density, temperature and speed, and the molecular mass."""
    return (summary_value(folder, "The number density of the stream or reference gas is"),
            summary_value(folder, "The stream temperature is"),
            summary_value(folder, "The velocity component in the x direction is"),
            summary_value(folder, "The molecular mass of species           1 is"))


def stream_and_round_body(folder):
    """The stream and molecular mass, and the wall temperature and radius of a diffuse
    round body whose one segment starts at (r, 0)."""
    return stream_and_molecule(folder) + (
        summary_value(folder, "Surface           1 is diffusely reflecting at temperature"),
        summary_value(folder, "The segment starts at"))


def molecular_model(folder):
    """The reference diameter, reference temperature and viscosity-temperature exponent of
    species 1 (variable hard sphere)."""
    return (summary_value(folder, "The reference diameter of species           1 is"),
            summary_value(folder, "The reference temperature of species           1 is"),
            summary_value(folder, "The viscosity-temperature power law of species           1 is"))


def batches(folder, prefix, skip):
    """The zones of the numbered files AF####.TEC or AS####.TEC, one batch per output,
    after the first `skip` outputs."""
    files = sorted(glob.glob(os.path.join(folder, prefix + "[0-9][0-9][0-9][0-9].TEC")))[skip:]
    return [tecplot_zones(f) for f in files]


def csv_batches(folder, skip):
    """The rows of the numbered surface tables AS####.csv, one batch per output, after the
    first `skip` outputs; each row a dict of the header's names to numbers."""
    files = sorted(glob.glob(os.path.join(folder, "AS[0-9][0-9][0-9][0-9].csv")))[skip:]
    batches = []
    for f in files:
        with open(f, newline="") as handle:
            batches.append([{k: float(v) for k, v in row.items()} for row in csv.DictReader(handle)])
    return batches


def mean_and_error(values):
    n = len(values)
    m = sum(values) / n
    sd = math.sqrt(sum((v - m) ** 2 for v in values) / (n - 1))
    return m, sd / math.sqrt(n)


# ---- kinetic theory

def bessel_i(order, x):
    """Modified Bessel function I0 or I1 by its power series."""
    term = (x / 2) ** order / math.factorial(order)
    total, k = term, 0
    while term > 1e-17 * total:
        k += 1
        term *= (x / 2) ** 2 / (k * (k + order))
        total += term
    return total


def flux_moments(x):
    """J0..J3(x) = (1/sqrt(pi)) integral over w > 0 of w^k exp(-(w - x)^2) dw: the moments
    of the velocity towards a wall of a stream whose speed ratio towards it is x."""
    j0 = 0.5 * (1 + math.erf(x))
    j1 = math.exp(-x * x) / (2 * math.sqrt(math.pi)) + x * j0
    j2 = 0.5 * j0 + x * j1
    j3 = j1 + x * j2
    return j0, j1, j2, j3


def flat_element(n, m, t, u, tw, cos_in, sin_along):
    """Pressure, shear stress and net heat flux on a flat diffuse element at rest at tw in
    a collisionless Maxwellian stream (number density n, molecular mass m, temperature t,
    speed u); cos_in is the cosine between the stream and the element's inward normal,
    sin_along that between the stream and the element's tangent."""
    beta, beta_w = math.sqrt(m / (2 * K * t)), math.sqrt(m / (2 * K * tw))
    sn, st = beta * u * cos_in, beta * u * sin_along
    _, j1, j2, j3 = flux_moments(sn)
    flux = n * j1 / beta                                   # molecules per unit area and time
    pressure = n * m * j2 / beta ** 2 + m * flux * math.sqrt(math.pi) / (2 * beta_w)
    shear = m * flux * st / beta
    incident = n * m / (2 * beta ** 3) * (j3 + (st * st + 1) * j1)
    return pressure, shear, incident - 2 * K * tw * flux


def cylinder_closed_form(n, m, t, u, tw, r):
    """Drag and net heat transfer per unit span of a whole diffuse cylinder of radius r at
    rest at tw in a collisionless Maxwellian stream (see docs/validation.md)."""
    beta = math.sqrt(m / (2 * K * t))
    s = beta * u
    z = s * s / 2
    i0, i1 = bessel_i(0, z), bessel_i(1, z)
    e = math.exp(-z)
    cd = math.sqrt(math.pi) / s * e * ((s * s + 1.5) * i0 + (s * s + 0.5) * i1) + \
        math.pi ** 1.5 / (4 * s) * math.sqrt(tw / t)
    mean_r = math.sqrt(math.pi) / (2 * beta) * e * ((1 + 2 * z) * i0 + 2 * z * i1)
    mean_r3 = math.sqrt(math.pi) / beta ** 3 * e * ((0.75 + 3 * z + 2 * z * z) * i0 + 2 * z * (1 + z) * i1)
    incident = 2 * r * n * 0.5 * m * (mean_r3 + mean_r / (2 * beta * beta))
    reflected = 2 * r * n * mean_r * 2 * K * tw
    return cd * n * m * u * u * r, incident - reflected


def speed_moment(k, beta, u):
    """<|c|^k> of a Maxwellian drifting at speed u, by Simpson's rule over the speed
    distribution (beta / (u sqrt(pi))) c (exp(-beta^2 (c - u)^2) - exp(-beta^2 (c + u)^2))."""
    top, n = u + 8 / beta, 4000
    h = top / n
    f = lambda c: c ** (k + 1) * (math.exp(-(beta * (c - u)) ** 2) - math.exp(-(beta * (c + u)) ** 2))
    total = f(0) + f(top) + sum((4 if i % 2 else 2) * f(i * h) for i in range(1, n))
    return beta / (u * math.sqrt(math.pi)) * total * h / 3


def sphere_closed_form(n, m, t, u, tw, r):
    """Drag and net heat transfer of a whole diffuse sphere of radius r at rest at tw in a
    collisionless Maxwellian stream of a monatomic gas (see docs/validation.md)."""
    beta = math.sqrt(m / (2 * K * t))
    s = beta * u
    cd = (2 * s * s + 1) / (math.sqrt(math.pi) * s ** 3) * math.exp(-s * s) + \
        (4 * s ** 4 + 4 * s * s - 1) / (2 * s ** 4) * math.erf(s) + 2 * math.sqrt(math.pi) / (3 * s) * math.sqrt(tw / t)
    area = math.pi * r * r
    # A convex body: the molecules of velocity c strike it at the rate n f(c) |c| times
    # its projected area, pi r^2 in every direction for the sphere.
    incident = area * n * 0.5 * m * speed_moment(3, beta, u)
    reflected = area * n * speed_moment(1, beta, u) * 2 * K * tw
    return cd * 0.5 * n * m * u * u * area, incident - reflected


# ---- the cases

def cylinder(folder, skip):
    n, t, u, m, tw, r = stream_and_round_body(folder)
    drag, heat = [], []
    for names, zones in batches(folder, "AS", skip):
        rows = zones[0]
        ne = len(rows)
        chord = 2 * r * math.sin(math.pi / (2 * ne))
        pr, ssp, et = names.index("PR"), names.index("SSP"), names.index("ET")
        # Element j of the half circle, anticlockwise from (r, 0): outward normal at
        # angle phi, tangent (sin phi, -cos phi). Both halves of the cylinder: twice.
        d = q = 0.0
        for j, row in enumerate(rows):
            phi = math.pi * (j + 0.5) / ne
            d += chord * (-row[pr] * math.cos(phi) + row[ssp] * math.sin(phi))
            q += chord * row[et]
        drag.append(2 * d)
        heat.append(2 * q)
    # Theory for the polygon of elements the program uses, and for the true circle.
    polygon_drag = polygon_heat = 0.0
    for j in range(ne):
        phi = math.pi * (j + 0.5) / ne
        p, tau, qe = flat_element(n, m, t, u, tw, -math.cos(phi), math.sin(phi))
        polygon_drag += 2 * chord * (-p * math.cos(phi) + tau * math.sin(phi))
        polygon_heat += 2 * chord * qe
    circle_drag, circle_heat = cylinder_closed_form(n, m, t, u, tw, r)
    scale_d, scale_q = n * m * u * u * r, n * m * u ** 3 * r  # 1/2 rho U^2 (2r), 1/2 rho U^3 (2r)
    print("Free-molecular diffuse cylinder: speed ratio %.4f, wall %.0f K, stream %.0f K, %d elements, "
          "%d batches" % (u * math.sqrt(m / (2 * K * t)), tw, t, ne, len(drag)))
    print("  closed form for the circle: drag coefficient %.5f, heat transfer coefficient %.5f"
          % (circle_drag / scale_d, circle_heat / scale_q))
    return [("drag coefficient", drag, polygon_drag, scale_d),
            ("heat transfer coefficient", heat, polygon_heat, scale_q)]


def sphere(folder, skip):
    n, t, u, m, tw, r = stream_and_round_body(folder)
    # Each element of the half circle is the frustum of a cone about the axis y = 0, of
    # area 2 pi y L (y its middle's radius, L its length); its outward normal n and the
    # tangent (n_y, -n_x) of the in-plane shear.
    ring = lambda e: 2 * math.pi * e["y [m]"] * e["element_length [m]"]
    drag, heat = [], []
    batches = csv_batches(folder, skip)
    for rows in batches:
        drag.append(sum(ring(e) * (-e["pressure [Pa]"] * e["normal_x"] + e["shear_stress_in_plane [Pa]"] *
                                   e["normal_y"]) for e in rows))
        heat.append(sum(ring(e) * e["net_heat_flux [W/m^2]"] for e in rows))
    # Theory for the frustums of the program's polygon, and for the true sphere. On a
    # frustum about the stream's axis every point sees the stream at the same angle, so
    # the flat-element forms hold on it exactly.
    polygon_drag = polygon_heat = 0.0
    for e in batches[0]:
        nx, ny = e["normal_x"], e["normal_y"]
        p, tau, qe = flat_element(n, m, t, u, tw, -nx, ny)
        polygon_drag += ring(e) * (-p * nx + tau * ny)
        polygon_heat += ring(e) * qe
    sphere_drag, sphere_heat = sphere_closed_form(n, m, t, u, tw, r)
    scale_d, scale_q = 0.5 * n * m * u * u * math.pi * r * r, 0.5 * n * m * u ** 3 * math.pi * r * r
    print("Free-molecular diffuse sphere (axially symmetric): speed ratio %.4f, wall %.0f K, stream %.0f K, "
          "%d elements, %d batches" % (u * math.sqrt(m / (2 * K * t)), tw, t, len(batches[0]), len(drag)))
    print("  closed form for the sphere: drag coefficient %.5f, heat transfer coefficient %.5f"
          % (sphere_drag / scale_d, sphere_heat / scale_q))
    return [("drag coefficient", drag, polygon_drag, scale_d),
            ("heat transfer coefficient", heat, polygon_heat, scale_q)]


def intercept(xs, ys):
    """The value at x = 0 of the least-squares line through the points."""
    n, mx, my = len(xs), sum(xs) / len(xs), sum(ys) / len(ys)
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return my - slope * mx


def flat_plate(folder, skip):
    n, t, u, m = stream_and_molecule(folder)
    d, tref, omega = molecular_model(folder)
    tw = summary_value(folder, "Surface           1 is diffusely reflecting at temperature")
    # The mean free path of the stream (variable hard sphere gas).
    mfp = math.gamma(2.5 - omega) / (math.sqrt(2) * math.pi * d * d * n * (tref / t) ** (omega - 0.5))
    # The leading edge is at x = 0; the elements within a fifth of a mean free path of it
    # give the values at x = 0 by a straight line through them, batch by batch.
    near = lambda rows: [e for e in rows if e["x [m]"] < 0.2 * mfp]
    columns = ("pressure [Pa]", "shear_stress_in_plane [Pa]", "net_heat_flux [W/m^2]")
    edge = {c: [] for c in columns}
    batches = csv_batches(folder, skip)
    for rows in batches:
        for c in columns:
            edge[c].append(intercept([e["x [m]"] for e in near(rows)], [e[c] for e in near(rows)]))
    p, tau, q = flat_element(n, m, t, u, tw, 0.0, 1.0)
    print("Flat plate at zero incidence: speed ratio %.4f, wall %.0f K, stream %.0f K, mean free path %.4f m, "
          "plate %.3f m, %d elements within %.4f m of the leading edge, %d batches"
          % (u * math.sqrt(m / (2 * K * t)), tw, t, mfp, max(e["x [m]"] + e["element_length [m]"] / 2 for e in
             batches[0]), len(near(batches[0])), 0.2 * mfp, len(batches)))
    return [("leading-edge pressure, Pa", edge["pressure [Pa]"], p, 1.0),
            ("leading-edge shear stress, Pa", edge["shear_stress_in_plane [Pa]"], tau, 1.0),
            ("leading-edge heat flux, W/m2", edge["net_heat_flux [W/m^2]"], q, 1.0)]


def closed_box(folder, skip):
    t = summary_value(folder, "The stream temperature is")
    m = summary_value(folder, "The molecular mass of species           1 is")
    d, tref, omega = molecular_model(folder)
    zeta = 3 + summary_value(folder, "Species           1 has")  # translational + rotational
    ratio, ttr, trt, tov, lag, count = [], [], [], [], [], 0
    for names, zones in batches(folder, "AF", skip):
        rows = zones[0]
        col = {name: names.index(name) for name in ("ND", "TTR", "TRT", "TOV", "MC", "MCT")}
        mc = [row[col["MC"]] for row in rows]
        count = sum(mc)
        avg = lambda name: sum(w * row[col[name]] for w, row in zip(mc, rows)) / count
        # Collisions per molecule and second: each collision counts for both partners.
        rate = sum(w / row[col["MCT"]] for w, row in zip(mc, rows)) / count
        # Equilibrium collision rate of the variable hard sphere gas at the batch's own
        # density and translational temperature.
        theory = 4 * d * d * avg("ND") * math.sqrt(math.pi * K * tref / m) * (avg("TTR") / tref) ** (1 - omega)
        ratio.append(rate / theory)
        ttr.append(avg("TTR"))
        trt.append(avg("TRT"))
        tov.append(avg("TOV"))
        lag.append(avg("TRT") - avg("TTR"))
    # The box keeps the energy of its initial fill, whose temperature differs from the
    # stream temperature by a relative standard deviation of sqrt(2 / (zeta N)).
    fill = t * math.sqrt(2 / (zeta * count))
    print("Closed box at rest: %.0f K, %d molecules, %d batches; temperatures include the initial fill's "
          "standard deviation %.3f K" % (t, count, len(ratio), fill))
    return [("collision rate / equilibrium rate", ratio, 1.0, 1.0),
            ("translational temperature, K", ttr, t, 1.0, fill),
            ("rotational temperature, K", trt, t, 1.0, fill),
            ("overall temperature, K", tov, t, 1.0, fill),
            ("rotational - translational, K", lag, 0.0, 1.0)]


def fourier(folder, skip):
    """A monatomic hard-sphere gas at rest between two diffuse walls at different
    temperatures: its heat conductivity, the heat flux through the walls over the
    temperature gradient in the middle half of the gap, against the Chapman-Enskog value.
    The conductivity of hard spheres grows as sqrt(T), kappa = A sqrt(T), so a constant
    heat flux q = -A sqrt(T) dT/dy makes T^(3/2) linear in y, and A = -1.5 q / (dT^1.5/dy)."""
    n, t, _, m = stream_and_molecule(folder)
    d, _, omega = molecular_model(folder)
    if omega != 0.5:
        raise ValueError("the heat conduction case needs hard spheres (viscosity exponent 0.5)")
    # Chapman-Enskog: kappa = (75/64) (k / d^2) sqrt(kT / (pi m)) in the first approximation,
    # times 1.02513 for hard spheres to the third.
    a_theory = 1.02513 * 75 / 64 * K / d ** 2 * math.sqrt(K / (math.pi * m))
    height = summary_numbers(folder, "y limits of flowfield are")[1]
    interval = summary_value(folder, "Results are output at intervals of") * \
        summary_value(folder, "The reference time is")
    # Six times the decay time of the slowest mode of the initial uniform temperature
    # (thermal diffusivity kappa / (1.5 n k) at constant volume).
    settled = math.ceil(6 * height ** 2 / (math.pi ** 2 * a_theory * math.sqrt(t) / (1.5 * n * K)) / interval)
    fluxes, slopes = [], []
    for (names, zones), walls in zip(batches(folder, "AF", settled), csv_batches(folder, settled)):
        iy, it = names.index("Y"), names.index("TTR")
        middle = [(r[iy], r[it] ** 1.5) for r in zones[0] if height / 4 < r[iy] < 3 * height / 4]
        ys, ts = [y for y, _ in middle], [v for _, v in middle]
        my, mt = sum(ys) / len(ys), sum(ts) / len(ts)
        slopes.append(sum((y - my) * (v - mt) for y, v in zip(ys, ts)) / sum((y - my) ** 2 for y in ys))
        flux = {1: [], 2: []}
        for e in walls:
            flux[int(e["surface"])].append(e["net_heat_flux [W/m^2]"])
        # The heat the lower wall takes in and the upper wall gives out, in the direction of -y.
        fluxes.append(0.5 * (sum(flux[1]) / len(flux[1]) - sum(flux[2]) / len(flux[2])))
    # The ratio of the mean flux to the mean slope, batch by batch in its linear form
    # (q_i / s - q (s_i - s) / s^2, means q and s): their mean is the ratio, their spread
    # its error, without the bias of a mean of ratios of noisy batches.
    q, slope = sum(fluxes) / len(fluxes), sum(slopes) / len(slopes)
    ratios = [1.5 / a_theory * (qi / slope - q * (si - slope) / slope ** 2) for qi, si in zip(fluxes, slopes)]
    print("Heat conduction between plates: hard spheres, walls at %.0f K and %.0f K, %.3f m apart, mean free path "
          "%.4f m at %.0f K, %d batches after the first %d" % (
              summary_value(folder, "Surface           1 is diffusely reflecting at temperature"),
              summary_value(folder, "Surface           2 is diffusely reflecting at temperature"), height,
              1 / (math.sqrt(2) * math.pi * d * d * n), t, len(ratios), settled))
    return [("conductivity / Chapman-Enskog", ratios, 1.0, 1.0)]


def oblique_shock_angle(mach, theta, gamma):
    """The weak oblique shock angle of a wedge of half-angle theta in a stream of this Mach
    number (the theta-beta-Mach relation), by bisection between the Mach angle and the
    angle of the largest deflection."""
    deflection = lambda b: math.atan(2 / math.tan(b) * (mach ** 2 * math.sin(b) ** 2 - 1) /
                                     (mach ** 2 * (gamma + math.cos(2 * b)) + 2))
    lo, hi = math.asin(1 / mach), math.radians(64.0)
    for _ in range(60):
        mid = 0.5 * (lo + hi)
        lo, hi = (mid, hi) if deflection(mid) < theta else (lo, mid)
    return lo


def shock_angle(rows, names, n1, x_edge, x_end, theta, beta_guess):
    """The angle of the shock over a wedge from one flowfield table: in columns 2 mm wide,
    the height where the number density, coming down from the stream, passes halfway to
    its value between the shock and the wedge; then the least-squares line through those
    heights."""
    ix, iy, ind = names.index("X"), names.index("Y"), names.index("ND")
    xs, ys = [], []
    width = 0.002
    x0 = x_edge + (x_end - x_edge) / 3
    while x0 + width <= x_end:
        column = sorted((r[iy], r[ind]) for r in rows if x0 <= r[ix] < x0 + width)
        x = x0 + width / 2
        wall, layer = (x - x_edge) * math.tan(theta), (x - x_edge) * (math.tan(beta_guess) - math.tan(theta))
        behind = sorted(nd for y, nd in column if wall + 0.2 * layer < y < wall + 0.6 * layer)
        half = 0.5 * (n1 + behind[len(behind) // 2])
        top = column[::-1]
        for (ya, na), (yb, nb) in zip(top, top[1:]):
            if na < half <= nb:
                xs.append(x)
                ys.append(ya + (half - na) * (yb - ya) / (nb - na))
                break
        x0 += width
    mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)
    return math.atan(slope)


def wedge(folder, skip):
    """A specular wedge in a hypersonic stream of nitrogen (rotation, no vibration): the
    angle of its attached shock, measured where the flow has left the leading edge's
    disturbance behind, against the inviscid theta-beta-Mach relation."""
    n, t, u, m = stream_and_molecule(folder)
    (x1, y1), (x2, y2) = summary_numbers(folder, "The segment starts at"), summary_numbers(folder, "The segment ends at")
    theta = math.atan2(abs(y1 - y2), abs(x1 - x2))
    x_edge, x_end = min(x1, x2), summary_numbers(folder, "x limits of flowfield are")[1]
    gamma = 7.0 / 5.0  # three translational and two rotational degrees of freedom
    mach = u / math.sqrt(gamma * K * t / m)
    beta = oblique_shock_angle(mach, theta, gamma)
    interval = summary_value(folder, "Results are output at intervals of") * \
        summary_value(folder, "The reference time is")
    # The batches after three and a half passages of the stream through the section.
    settled = math.ceil(3.5 * x_end / u / interval)
    angles = [math.degrees(shock_angle(zones[0], names, n, x_edge, x_end - 0.005, theta, beta))
              for names, zones in batches(folder, "AF", settled)]
    print("Specular wedge: half-angle %.2f deg, Mach %.3f, stream %.0f K, %d batches after the first %d" %
          (math.degrees(theta), mach, t, len(angles), settled))
    return [("shock angle, deg", angles, math.degrees(beta), 1.0)]


# Real nitrogen as its gas model has it. Species: reference diameter (m), viscosity-
# temperature exponent, mass (kg); reference temperature 273 K. Dissociations: the two
# reactant species, the internal squared-term pairs whose energy contributes, activation
# energy (J), pre-exponential parameter (m^3/s) and temperature exponent of the rate
# coefficient k(T) = pre T^eta exp(-Ea / kT).
NITROGEN_SPECIES = {"N2": (4.17e-10, 0.74, 4.65e-26), "N": (3.0e-10, 0.8, 2.325e-26)}
NITROGEN_TREF = 273.0
NITROGEN_DISSOCIATION = (("N2", "N2", 1.0, 1.561e-18, 0.007968e-10, -0.5),
                         ("N2", "N", 1.0, 1.561e-18, 690.0e-10, -1.5))


def dissociation_coefficient(first, second, zeta, ea, pre, eta, t):
    """The rate coefficient of a dissociation with the total-collision-energy model in a
    gas in equilibrium at t (m^3/s, dissociations per unit volume and time over n_A n_B).
    The model's reaction probability C (Ec - Ea)^(zeta + eta + 0.5) / Ec^(zeta + 1.5 - omega),
    with Ec the pair's translational energy plus the rotational energy of zeta squared-term
    pairs, has the Arrhenius rate k(T) as its equilibrium mean; but as a probability it
    cannot exceed 1, and at a few kT above Ea in a hot gas C makes it larger. The returned
    coefficient is k(T) times the mean of min(P, 1) over the mean of P."""
    (d1, w1, m1), (d2, w2, m2) = NITROGEN_SPECIES[first], NITROGEN_SPECIES[second]
    omega, sigma, mr = (w1 + w2) / 2, math.pi / 4 * (d1 + d2) ** 2, m1 * m2 / (m1 + m2)
    like = 2.0 if first == second else 1.0
    x = like * math.sqrt(math.pi) * pre * NITROGEN_TREF ** eta / (2 * sigma) * \
        math.sqrt(mr / (2 * K * NITROGEN_TREF))
    shape, p1, p2 = zeta + 2.5 - omega, zeta + eta + 0.5, zeta + 1.5 - omega
    c = math.gamma(shape) * x / math.gamma(zeta + eta + 1.5) * (t / NITROGEN_TREF) ** (eta + omega - 1)
    a = ea / (K * t)  # energies in units of kT: Ec has the gamma distribution of this shape
    n, width = 2000, 40.0
    h = width / n
    capped = uncapped = 0.0
    for i in range(n):
        e = a + (i + 0.5) * h
        prob = c * (e - a) ** p1 / e ** p2
        weight = e ** (shape - 1) * math.exp(-e) / math.gamma(shape)
        capped += min(prob, 1.0) * weight
        uncapped += prob * weight
    return pre * t ** eta * math.exp(-a) * capped / uncapped


def dissociation_rate(nd, x_n2, x_n, t):
    """Dissociations per unit volume and time of real nitrogen in equilibrium at t."""
    densities = {"N2": nd * x_n2, "N": nd * x_n}
    return sum(dissociation_coefficient(*reaction, t) * densities[reaction[0]] * densities[reaction[1]]
               for reaction in NITROGEN_DISSOCIATION)


def reacting_box(folder, skip):
    """Real nitrogen at rest in a closed box, started hot: the dissociation rate, measured
    from the growth of the atoms' number density between two successive batches, against
    the gas model's rate at the batches' own density, composition and temperatures."""
    interval = summary_value(folder, "Results are output at intervals of") * \
        summary_value(folder, "The reference time is")
    rows = []
    for names, zones in batches(folder, "AF", 0):
        col = {name: names.index(name) for name in ("ND", "TTR", "TRT", "F1", "F2")}
        mean = lambda name: sum(row[col[name]] for row in zones[0]) / len(zones[0])
        rows.append((mean("ND"), mean("F1") / 100, mean("F2") / 100, mean("TTR")))
    # Disjoint pairs of batches, so that the counts of two ratios are independent.
    ratios = []
    for first, second in zip(rows[0::2], rows[1::2]):
        measured = (second[0] * second[2] - first[0] * first[2]) / (2 * interval)  # two atoms a dissociation
        ratios.append(measured / (0.5 * (dissociation_rate(*first) + dissociation_rate(*second))))
    t0 = summary_value(folder, "The stream temperature is")
    n2 = NITROGEN_DISSOCIATION[0]
    print("Reacting box: real nitrogen from %.0f K, %d batches, %.2f %% of the molecules atoms at the end; "
          "probabilities capped at 1 leave %.3f of the N2 + N2 Arrhenius rate at %.0f K (shown, not judged)" % (
              t0, len(rows), 100 * rows[-1][2], dissociation_coefficient(*n2, t0) / (n2[4] * t0 ** n2[5] *
              math.exp(-n2[3] / (K * t0))), t0))
    return [("dissociation rate / model's rate", ratios, 1.0, 1.0)]


CASES = {"free-molecular-cylinder": cylinder, "free-molecular-sphere": sphere, "flat-plate": flat_plate,
         "closed-box": closed_box, "fourier": fourier, "wedge": wedge, "reacting-box": reacting_box}
# Cases whose reference is not the answer for the simulated flow: their deviations are
# printed but do not fail the validation. In the reacting box the collisions just above
# the activation energy react with a probability of 0.3 to 0.6, faster than collisions
# refill that tail of the energy distribution, so the rate stays below the equilibrium
# rate; the equilibrium rate constant itself is checked by the heat-bath test of the
# engine's test suite, whose pairs are drawn afresh from the equilibrium.
SHOWN_NOT_JUDGED = {"reacting-box"}


def report(rows):
    """Prints the table and returns the number of deviations beyond three standard errors."""
    print("  %-36s %12s %12s %11s %11s %6s" % ("quantity", "KOLV", "theory", "deviation", "std error", "ratio"))
    bad = 0
    for row in rows:
        name, values, theory, scale = row[:4]
        mean, error = mean_and_error(values)
        if len(row) > 4:
            error = math.hypot(error, row[4])
        mean, theory, error = mean / scale, theory / scale, error / scale
        dev = mean - theory
        rel = lambda v: "%+10.3f%%" % (100 * v / theory) if theory else "%+11.4f" % v
        ratio = abs(dev) / error if error > 0 else float("inf")
        bad += ratio > 3
        print("  %-36s %12.6g %12.6g %11s %11s %6.2f%s" % (name, mean, theory, rel(dev),
              rel(error).replace("+", " "), ratio, "  BEYOND 3 STANDARD ERRORS" if ratio > 3 else ""))
    return bad


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--kolv", default=os.path.join(ROOT, "build", "kolv"))
    ap.add_argument("--outputs", type=int, default=200, help="outputs (batches) per case")
    ap.add_argument("--keep", help="run the cases in folders under this one and keep them")
    ap.add_argument("cases", nargs="*", default=list(CASES))
    args = ap.parse_args()
    bad = 0
    for case in args.cases:
        base = args.keep or tempfile.mkdtemp(prefix="kolv_validate_")
        folder = os.path.join(base, case)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        shutil.copy(os.path.join(ROOT, "examples", case, "VESKD.DAT"), folder)
        run = subprocess.run([args.kolv, "run", folder, "--use-general-data", "--outputs", str(args.outputs),
                              "--quiet"], capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit("kolv run failed for %s: %s" % (case, run.stderr))
        try:
            deviations = report(CASES[case](folder, skip=1))
            bad += 0 if case in SHOWN_NOT_JUDGED else deviations
        finally:
            if not args.keep:
                shutil.rmtree(base)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
