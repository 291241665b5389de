#!/usr/bin/env python3
"""Expected thin-film colours for ThinFilmTextureTest, worked out in double precision straight from the texture's
definition (independently of the plug-in's code). Prints one line per case: name, red, green, blue."""
import math

M32 = 0xFFFFFFFF


def seed_constants(row):
    r1, r2, r3 = row
    return 1000 + int(9000 * r1), 100000 + int(999000 * r2), 1000000000 + int(1000000000 * r3)


ROW_215 = (0.540733, 0.1491, 0.423152)  # seed 118
ROW_162 = (0.660611, 0.593507, 0.621118)  # seed 0


def value(m, c):
    m &= M32
    k = (m ^ (m << 13)) & M32
    h = ((c[0] * k * k + c[1]) * k + c[2]) & 0x7FFFFFFF
    return 1 - h / 1073741824


def lattice(p, c):
    cells, weights, sides = [], [], []
    for x in p:
        i = int(x)  # toward zero
        cells.append(i)
        weights.append((1 - math.cos((x - i) * 3.141596)) / 2)
        sides.append(-1 if x < 0 else 1)
    n = cells[0] + 57 * cells[1] + 31 * cells[2]

    def corner(a, b, cc):
        return value(n + a * sides[0] + 57 * b * sides[1] + 31 * cc * sides[2], c)

    wx, wy, wz = weights
    e = {(b, cc): corner(0, b, cc) * (1 - wx) + wx * corner(1, b, cc) for b in (0, 1) for cc in (0, 1)}
    f = [e[(0, cc)] * (1 - wy) + wy * e[(1, cc)] for cc in (0, 1)]
    return f[0] * (1 - wz) + wz * f[1]


def fractal(p, c, octaves, omega, variation):
    total, amplitude, frequency = 0.0, 1.0, omega
    for _ in range(octaves):
        total += amplitude * lattice([x * frequency for x in p], c)
        frequency *= 2
        amplitude /= variation
    return total


def colour(direction, point, octaves=8, omega=0.15, variation=2.0, row=ROW_215,
           layer=1.33, surface=1.0, thickness=0.5, variance=0.1):
    length = math.sqrt(sum(d * d for d in direction))
    cz = direction[2] / length
    ct = math.cos(math.asin(math.sin(math.acos(cz)) / layer))
    n = fractal(point, seed_constants(row), octaves, omega, variation)
    path = 2 * layer * (variance * (2 * n - 1) + thickness) * ct
    shift = 0.5 if surface < layer else 0.0
    return [(math.cos((path / (w / layer) + shift) * 6.28318) + 1) * 0.5 for w in (0.65, 0.51, 0.475)]


CASES = [
    ("no octaves, normal incidence", colour((0, 0, 1), (0.3, 0.4, 0.5), octaves=0)),
    ("no octaves, surface denser than layer", colour((0, 0, 1), (0.3, 0.4, 0.5), octaves=0, surface=1.5)),
    ("no octaves, 45 degrees, unnormalised", colour((2, 0, 2), (0, 0, 0), octaves=0)),
    ("lattice origin, seed 118", colour((0, 0, 1), (0, 0, 0), octaves=1, omega=1)),
    ("lattice origin, seed 0", colour((0, 0, 1), (0, 0, 0), octaves=1, omega=1, row=ROW_162)),
    ("lattice point (1, 2, 3)", colour((0, 0, 1), (1, 2, 3), octaves=1, omega=1)),
    ("x = -0.25 blends cells 0 and -1", colour((0, 0, 1), (-0.25, 0, 0), octaves=1, omega=1)),
    ("defaults at a general point", colour((0.2, -0.3, 0.9), (0.7, -1.3, 2.9))),
    ("defaults, seed 0, negative point", colour((0, 0.5, 1), (-3.1, -0.4, -7.6), row=ROW_162)),
]

if __name__ == "__main__":
    for name, rgb in CASES:
        print(f'{{"{name}", {{{rgb[0]:.7f}f, {rgb[1]:.7f}f, {rgb[2]:.7f}f}}}},')
    print("noise at origin, seed 118:", 1 - 1423152000 / 1073741824)
