#!/usr/bin/env python3
"""Paints the pictures of the transition options dialog into src/ui/pictures/:
the two 140x140 sample photos its live sample plays between, and the
decorative 193x49 film strip beside the durations. The landscapes are those
of make_samples.py; PNG by ffmpeg. Run it from the repository root; the
output is committed."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_samples import paint  # noqa: E402

# sky top, sky bottom, sun, near hill, far hill; sun position
MORNING = (((90, 160, 230), (255, 225, 170), (255, 250, 210), (50, 130, 60), (120, 160, 150)), (0.30, 0.32))
DUSK = (((50, 30, 100), (240, 120, 90), (255, 210, 140), (40, 40, 60), (110, 70, 100)), (0.66, 0.40))

STRIP_W, STRIP_H = 193, 49
FRAME_W, FRAME_H, FRAME_TOP = 55, 31, 9
FRAME_LEFTS = (6, 69, 132)


def write_png(path, width, height, pixels):
    with tempfile.NamedTemporaryFile(suffix=".ppm") as ppm:
        ppm.write(b"P6 %d %d 255\n" % (width, height) + pixels)
        ppm.flush()
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", ppm.name, path], check=True)
    print(path)


def film_strip():
    """A strip of film: sprocket holes along both edges and three frames, the
    first showing the morning, the last the dusk, the middle one half way
    through a wipe from one to the other."""
    rows = [[(28, 26, 30)] * STRIP_W for _ in range(STRIP_H)]
    for top in (2, STRIP_H - 7):
        for left in range(3, STRIP_W - 4, 10):
            for y in range(top, top + 5):
                for x in range(left, left + 5):
                    rows[y][x] = (215, 210, 200)
    morning = paint(FRAME_W, FRAME_H, *MORNING)
    dusk = paint(FRAME_W, FRAME_H, *DUSK)
    for n, frame_left in enumerate(FRAME_LEFTS):
        for y in range(FRAME_H):
            for x in range(FRAME_W):
                shown = dusk if n == 2 or (n == 1 and x < FRAME_W // 2) else morning
                i = 3 * (y * FRAME_W + x)
                rows[FRAME_TOP + y][frame_left + x] = tuple(shown[i:i + 3])
    return b"".join(bytes(c) for row in rows for c in row)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "src/ui/pictures"
    os.makedirs(out_dir, exist_ok=True)
    write_png(os.path.join(out_dir, "photo_1.png"), 140, 140, paint(140, 140, *MORNING))
    write_png(os.path.join(out_dir, "photo_2.png"), 140, 140, paint(140, 140, *DUSK))
    write_png(os.path.join(out_dir, "film_strip.png"), STRIP_W, STRIP_H, film_strip())


if __name__ == "__main__":
    main()
