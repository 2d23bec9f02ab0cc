#!/usr/bin/env python3
"""Paints the sample photos in samples/: small procedural landscapes in
landscape, portrait and square shapes, written as PPM and turned into JPEG or
PNG by ffmpeg. Run it from the repository root; the output is committed."""
import math
import os
import subprocess
import sys
import tempfile

# name, width, height, palette (sky top, sky bottom, sun, near hill, far hill), sun position
SAMPLES = [
    ("lakeside.jpg", 1280, 853, ((40, 90, 170), (250, 200, 150), (255, 240, 190), (30, 90, 50), (80, 120, 140)), (0.72, 0.30)),
    ("dunes.jpg", 1024, 768, ((250, 150, 80), (255, 230, 170), (255, 255, 220), (190, 120, 60), (220, 160, 100)), (0.25, 0.22)),
    ("tower.jpg", 720, 960, ((10, 20, 60), (90, 60, 140), (250, 250, 255), (20, 30, 40), (60, 50, 90)), (0.60, 0.18)),
    ("meadow.png", 900, 900, ((120, 190, 255), (220, 240, 255), (255, 250, 200), (60, 150, 40), (110, 170, 90)), (0.30, 0.25)),
    ("harbour.png", 1280, 853, ((200, 80, 60), (250, 180, 120), (255, 220, 150), (30, 40, 70), (90, 70, 90)), (0.50, 0.45)),
]


def lerp(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def paint(width, height, palette, sun):
    sky_top, sky_bottom, sun_colour, near, far = palette
    sun_x, sun_y, sun_r = sun[0] * width, sun[1] * height, 0.08 * min(width, height)
    rows = []
    for y in range(height):
        t = y / (height - 1)
        sky = lerp(sky_top, sky_bottom, t)
        row = bytearray()
        for x in range(width):
            far_line = height * (0.55 + 0.06 * math.sin(x / width * 7.0 + 1.3))
            near_line = height * (0.72 + 0.08 * math.sin(x / width * 4.1) + 0.02 * math.sin(x / 23.0))
            if y > near_line:
                shade = 0.75 + 0.25 * math.sin((x + 2 * y) / 17.0)
                c = tuple(int(v * shade) for v in near)
            elif y > far_line:
                c = lerp(far, sky, 0.25 * (near_line - y) / height)
            elif (x - sun_x) ** 2 + (y - sun_y) ** 2 < sun_r * sun_r:
                c = sun_colour
            else:
                c = sky
            row += bytes(c)
        rows.append(bytes(row))
    return b"".join(rows)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "samples"
    os.makedirs(out_dir, exist_ok=True)
    for name, width, height, palette, sun in SAMPLES:
        with tempfile.NamedTemporaryFile(suffix=".ppm") as ppm:
            ppm.write(b"P6 %d %d 255\n" % (width, height) + paint(width, height, palette, sun))
            ppm.flush()
            quality = ["-q:v", "4"] if name.endswith(".jpg") else []
            subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", ppm.name, *quality,
                            os.path.join(out_dir, name)], check=True)
        print(os.path.join(out_dir, name))


if __name__ == "__main__":
    main()
