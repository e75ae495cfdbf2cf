#!/usr/bin/env python3
"""Compares rows of text in two screenshots glyph by glyph, where the two may
be drawn in different faces: each row must split into as many glyphs as the
native one, each glyph must look like its native one once both are scaled to
one box (their overlap, intersection over union, averaged over the row, at
least MEAN_OVERLAP), and glyphs that differ natively must differ here too, so
that a row of boxes or of one repeated glyph fails.

    CompareGlyphs.py <shot.png> <native.png> <x,y,height>...

Rows are given in screen pixels and read doubled from 640 x 480 windows, from
their x to the right edge. Prints one line per row; exit 1 on a mismatch."""

import subprocess
import sys

MEAN_OVERLAP = 0.55
SAME = 0.9
BOX = (12, 16)


def load(path):
    data = subprocess.run(["convert", path, "-colorspace", "gray", "-depth", "8", "pgm:-"],
                          capture_output=True, check=True).stdout
    magic, width, height, _, pixels = data.split(maxsplit=4)
    if magic != b"P5":
        raise SystemExit("CompareGlyphs: %s did not convert to a grey map" % path)
    return int(width), int(height), pixels


def lit(image, left, top, right, bottom):
    width, _, pixels = image
    return [[pixels[y * width + x] != 0 for x in range(left, right)] for y in range(top, bottom)]


def glyphs(grid):
    """Runs of columns with lit pixels, separated by empty columns."""
    columns = [any(row[x] for row in grid) for x in range(len(grid[0]))]
    runs, start = [], None
    for x, on in enumerate(columns + [False]):
        if on and start is None:
            start = x
        elif not on and start is not None:
            runs.append((start, x))
            start = None
    return runs


def shape(grid, run):
    """The glyph's lit pixels within its own bounds, scaled onto BOX."""
    left, right = run
    rows = [y for y, row in enumerate(grid) if any(row[left:right])]
    top, bottom = rows[0], rows[-1] + 1
    width, height = right - left, bottom - top
    cells = []
    for j in range(BOX[1]):
        y0, y1 = top + j * height // BOX[1], top + max((j + 1) * height // BOX[1], j * height // BOX[1] + 1)
        for i in range(BOX[0]):
            x0, x1 = left + i * width // BOX[0], left + max((i + 1) * width // BOX[0], i * width // BOX[0] + 1)
            cells.append(any(grid[y][x] for y in range(y0, y1) for x in range(x0, x1)))
    return cells


def overlap(a, b):
    both = sum(1 for p, q in zip(a, b) if p and q)
    either = sum(1 for p, q in zip(a, b) if p or q)
    return both / either if either else 1.0


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    shot, native = load(sys.argv[1]), load(sys.argv[2])
    failed = False
    for row in sys.argv[3:]:
        x, y, height = (int(n) for n in row.split(","))
        area = (2 * x, 2 * y, 640, 2 * (y + height))
        shot_grid, native_grid = lit(shot, *area), lit(native, *area)
        shot_glyphs, native_glyphs = glyphs(shot_grid), glyphs(native_grid)
        if not native_glyphs:
            raise SystemExit("CompareGlyphs: the native row at %d holds no text" % y)
        if len(shot_glyphs) != len(native_glyphs):
            print("  row at y %d: %d glyphs, the native row %d" % (y, len(shot_glyphs), len(native_glyphs)))
            failed = True
            continue
        shot_shapes = [shape(shot_grid, run) for run in shot_glyphs]
        native_shapes = [shape(native_grid, run) for run in native_glyphs]
        overlaps = [overlap(a, b) for a, b in zip(shot_shapes, native_shapes)]
        mean = sum(overlaps) / len(overlaps)
        merged = [(i, j) for i in range(len(native_shapes)) for j in range(i + 1, len(native_shapes))
                  if overlap(native_shapes[i], native_shapes[j]) < SAME
                  and overlap(shot_shapes[i], shot_shapes[j]) >= SAME]
        print("  row at y %d: %d glyphs as natively, overlap with the native ones %.2f on average (least %.2f), "
              "%d pairs of different glyphs alike" % (y, len(overlaps), mean, min(overlaps), len(merged)))
        failed = failed or mean < MEAN_OVERLAP or bool(merged)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
