#!/usr/bin/python3
"""Draws the installer's pictures into resources/img/ and a contact sheet.

Every picture the skin draws also comes at double size (name@2x.png beside
name.png), drawn from the same paths for high-density displays.

Usage: /usr/bin/python3 scripts/make_pictures.py [--sheet docs/pictures.png]

Deterministic: every random choice comes from a fixed seed, so the same
python3-cairo and fonts (fonts-noto-core) give the same files. Run it after
changing a picture's design and commit the PNGs it writes. The files are
written by our own encoder (png_bytes), which tries the usual PNG filter
choices at zlib level 9 and keeps the smallest: they travel inside every
installer. It takes about a minute.
"""

import argparse
import math
import os
import random
import struct
import zlib

import cairo

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
IMG = os.path.join(ROOT, "resources", "img")

ORANGE = (0xF8 / 255, 0x94 / 255, 0x00 / 255)
HOT_ORANGE = (0xFA / 255, 0xAD / 255, 0x15 / 255)
WHITE = (1, 1, 1)


def rgb(hex_text):
    hex_text = hex_text.lstrip("#")
    return tuple(int(hex_text[i:i + 2], 16) / 255 for i in (0, 2, 4))


# Device pixels per picture pixel: 1 for the pictures, 2 for their
# double-density twins (name@2x.png), drawn from the same paths.
SCALE = 1


def surface(width, height):
    return cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)


def canvas(width, height):
    """A picture of width x height at the current SCALE, and its context."""
    surf = surface(width * SCALE, height * SCALE)
    cr = cairo.Context(surf)
    cr.scale(SCALE, SCALE)
    return surf, cr


def rounded_rect(cr, x, y, w, h, r):
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def vertical_gradient(y0, y1, stops):
    gradient = cairo.LinearGradient(0, y0, 0, y1)
    for offset, colour in stops:
        gradient.add_color_stop_rgba(offset, *colour)
    return gradient


# --- Key art ---------------------------------------------------------------

ART_W, ART_H, BAND_TOP = 920, 496, 443
HORIZON = 262
SUN = (585, 212)


def ridge(rng, x0, x1, base, amplitude, step):
    """Points of a jagged mountain ridge between x0 and x1."""
    points = []
    height = 0.0
    x = x0
    while x <= x1 + step:
        height += rng.uniform(-1, 1) * amplitude * 0.35
        height = max(-amplitude, min(amplitude, height * 0.92))
        points.append((x, base - amplitude - height))
        x += step
    return points


def draw_sky(cr):
    cr.set_source(vertical_gradient(0, HORIZON, [
        (0.0, rgb("#070d1c") + (1,)),
        (0.35, rgb("#14254a") + (1,)),
        (0.6, rgb("#3b3f6e") + (1,)),
        (0.82, rgb("#b4566a") + (1,)),
        (0.93, rgb("#f08a3c") + (1,)),
        (1.0, rgb("#ffc46b") + (1,)),
    ]))
    cr.rectangle(0, 0, ART_W, HORIZON)
    cr.fill()
    glow = cairo.RadialGradient(SUN[0], SUN[1], 0, SUN[0], SUN[1], 330)
    glow.add_color_stop_rgba(0, 1.0, 0.86, 0.55, 0.85)
    glow.add_color_stop_rgba(0.12, 1.0, 0.62, 0.25, 0.55)
    glow.add_color_stop_rgba(1, 1.0, 0.45, 0.2, 0)
    cr.set_source(glow)
    cr.rectangle(0, 0, ART_W, HORIZON)
    cr.fill()
    disc = cairo.RadialGradient(SUN[0], SUN[1] - 4, 2, SUN[0], SUN[1], 24)
    disc.add_color_stop_rgb(0, 1.0, 0.98, 0.85)
    disc.add_color_stop_rgb(0.7, 1.0, 0.83, 0.45)
    disc.add_color_stop_rgb(1, 1.0, 0.66, 0.3)
    cr.set_source(disc)
    cr.arc(SUN[0], SUN[1], 23, 0, 2 * math.pi)
    cr.fill()


def draw_stars(cr, rng):
    for _ in range(140):
        x, y = rng.uniform(0, ART_W), rng.uniform(0, 150) ** 1.0
        alpha = rng.uniform(0.15, 0.8) * (1 - y / 170)
        cr.set_source_rgba(1, 1, 1, alpha)
        cr.arc(x, y, rng.uniform(0.4, 1.1), 0, 2 * math.pi)
        cr.fill()


def draw_clouds(cr, rng):
    for _ in range(16):
        cx, cy = rng.uniform(-50, ART_W + 50), rng.uniform(120, 225)
        w, h = rng.uniform(90, 260), rng.uniform(5, 12)
        lit = 1 - abs(cx - SUN[0]) / 700
        cr.save()
        cr.translate(cx, cy)
        cr.scale(w, h)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
        cr.set_source_rgba(0.35 + 0.55 * lit, 0.22 + 0.25 * lit, 0.3, 0.35)
        cr.fill()


def draw_mountains(cr, rng):
    layers = [
        (HORIZON - 10, 34, rgb("#5a4a72"), 0.75),
        (HORIZON - 2, 20, rgb("#3b3552"), 0.95),
    ]
    for base, amplitude, colour, alpha in layers:
        points = ridge(rng, -10, ART_W + 10, base, amplitude, 14)
        cr.move_to(-10, HORIZON + 2)
        for x, y in points:
            cr.line_to(x, y)
        cr.line_to(ART_W + 10, HORIZON + 2)
        cr.close_path()
        cr.set_source_rgba(*colour, alpha)
        cr.fill()


def draw_sea(cr, rng):
    cr.set_source(vertical_gradient(HORIZON, BAND_TOP, [
        (0.0, rgb("#4a3d5c") + (1,)),
        (0.15, rgb("#1d2b45") + (1,)),
        (0.6, rgb("#0c1627") + (1,)),
        (1.0, rgb("#04070d") + (1,)),
    ]))
    cr.rectangle(0, HORIZON, ART_W, BAND_TOP - HORIZON)
    cr.fill()
    # The sun's path on the water: short strokes that widen towards the viewer.
    for _ in range(520):
        t = rng.random() ** 1.6
        y = HORIZON + 2 + t * (BAND_TOP - HORIZON - 10)
        spread = 18 + t * 150
        x = SUN[0] + rng.gauss(0, spread / 2.2)
        length = rng.uniform(4, 14) * (1 + t * 2.5)
        alpha = (1 - t) * 0.75 * math.exp(-((x - SUN[0]) / (spread * 1.2)) ** 2)
        cr.set_source_rgba(1.0, 0.72 + 0.2 * (1 - t), 0.38, alpha)
        cr.set_line_width(1 + t * 1.5)
        cr.move_to(x - length / 2, y)
        cr.line_to(x + length / 2, y)
        cr.stroke()
    # Cold glints across the rest of the sea.
    for _ in range(260):
        t = rng.random()
        y = HORIZON + 4 + t * (BAND_TOP - HORIZON - 10)
        x = rng.uniform(0, ART_W)
        cr.set_source_rgba(0.55, 0.65, 0.85, 0.10 * (1 - t) + 0.03)
        cr.set_line_width(1)
        cr.move_to(x, y)
        cr.line_to(x + rng.uniform(5, 22), y)
        cr.stroke()


def draw_warship(cr, x0, waterline, scale):
    """An ironclad cruiser in silhouette, bow to the right."""
    dark = rgb("#0a0e18")

    def px(x):
        return x0 + x * scale

    def py(y):
        return waterline - y * scale

    cr.set_source_rgb(*dark)
    # Hull with a ram bow and a rounded stern.
    cr.move_to(px(0), py(9))
    cr.line_to(px(8), py(17))
    cr.line_to(px(250), py(17))
    cr.line_to(px(268), py(19))
    cr.line_to(px(262), py(0))
    cr.line_to(px(14), py(0))
    cr.close_path()
    cr.fill()
    blocks = [
        (40, 17, 70, 27),    # aft turret barbette
        (78, 17, 168, 31),   # deckhouse
        (98, 31, 150, 40),   # upper deck
        (176, 17, 210, 27),  # fore turret barbette
        (150, 31, 166, 50),  # bridge
    ]
    for left, bottom, right, top in blocks:
        cr.rectangle(px(left), py(top), (right - left) * scale, (top - bottom) * scale)
        cr.fill()
    # Turrets with their guns.
    for cx, direction in ((55, -1), (193, 1)):
        rounded_rect(cr, px(cx - 13), py(35), 26 * scale, 9 * scale, 3 * scale)
        cr.fill()
        cr.set_line_width(2.2 * scale)
        cr.move_to(px(cx), py(31))
        cr.line_to(px(cx + direction * 36), py(32.5))
        cr.stroke()
    # Funnels and masts.
    for fx in (108, 130):
        cr.rectangle(px(fx), py(64), 10 * scale, 24 * scale)
        cr.fill()
    cr.set_line_width(1.6 * scale)
    for mx, height in ((86, 88), (158, 96)):
        cr.move_to(px(mx), py(31))
        cr.line_to(px(mx), py(height))
        cr.stroke()
        cr.move_to(px(mx - 9), py(height - 14))
        cr.line_to(px(mx + 9), py(height - 14))
        cr.stroke()
    cr.set_line_width(0.8 * scale)
    cr.move_to(px(2), py(12))
    cr.line_to(px(86), py(88))
    cr.line_to(px(158), py(96))
    cr.line_to(px(266), py(19))
    cr.stroke()
    # Portholes catching the sunset.
    cr.set_source_rgba(1.0, 0.7, 0.35, 0.8)
    for i in range(14):
        cr.arc(px(30 + i * 15), py(10), 0.9 * scale, 0, 2 * math.pi)
        cr.fill()


def draw_smoke(cr, rng, x, y):
    """A soft plume drifting aft from the funnels."""
    for i in range(60):
        t = i / 59
        cx = x - t * 120 + rng.uniform(-5, 5)
        cy = y - t * 40 - math.sin(t * 2.5) * 8 + rng.uniform(-3, 3)
        radius = 5 + t * 22
        puff = cairo.RadialGradient(cx, cy, 0, cx, cy, radius)
        puff.add_color_stop_rgba(0, 0.16, 0.15, 0.2, 0.16 * (1 - t) + 0.02)
        puff.add_color_stop_rgba(1, 0.16, 0.15, 0.2, 0)
        cr.set_source(puff)
        cr.arc(cx, cy, radius, 0, 2 * math.pi)
        cr.fill()


def draw_distant_ship(cr, x, waterline):
    cr.set_source_rgba(0.12, 0.1, 0.16, 0.9)
    cr.move_to(x, waterline - 3)
    cr.line_to(x + 46, waterline - 3)
    cr.line_to(x + 42, waterline)
    cr.line_to(x + 3, waterline)
    cr.close_path()
    cr.fill()
    cr.rectangle(x + 12, waterline - 8, 20, 5)
    cr.fill()
    cr.rectangle(x + 18, waterline - 13, 4, 5)
    cr.fill()
    cr.set_line_width(0.8)
    cr.move_to(x + 26, waterline - 8)
    cr.line_to(x + 26, waterline - 19)
    cr.stroke()


def draw_foreground_waves(cr, rng):
    """Long swells in the foreground, catching a little light."""
    for row in range(26):
        y = 318 + row * 4.6 + rng.uniform(-1, 1)
        x = rng.uniform(-80, 40)
        while x < 620:
            length = rng.uniform(30, 90)
            alpha = 0.05 + 0.09 * rng.random() * (1 - row / 30)
            warm = math.exp(-((x + length / 2 - SUN[0]) / 160) ** 2)
            cr.set_source_rgba(0.35 + 0.6 * warm, 0.45 + 0.25 * warm, 0.7 - 0.3 * warm, alpha)
            cr.set_line_width(1.2)
            cr.move_to(x, y)
            cr.curve_to(x + length * 0.3, y - 2, x + length * 0.7, y - 2, x + length, y)
            cr.stroke()
            x += length + rng.uniform(10, 60)


def draw_reflection(cr, rng, x0, x1, waterline, depth):
    for i in range(int(depth / 3)):
        y = waterline + 2 + i * 3
        alpha = 0.5 * (1 - i * 3 / depth)
        left = x0 + rng.uniform(-6, 6) + i * 0.6
        right = x1 + rng.uniform(-6, 6) - i * 1.5
        cr.set_source_rgba(0.02, 0.03, 0.06, alpha)
        cr.rectangle(left, y, right - left, 1.8)
        cr.fill()


def draw_harbour(cr, rng):
    """Gantry cranes, warehouses and the quay on the right."""
    dark = rgb("#070a12")
    quay = 338
    # Warehouses.
    cr.set_source_rgb(*rgb("#0d111c"))
    for left, width, height in ((640, 70, 38), (702, 90, 52), (785, 60, 44), (838, 90, 60)):
        cr.rectangle(left, quay - height, width, height)
        cr.fill()
        cr.move_to(left - 2, quay - height)
        cr.line_to(left + width / 2, quay - height - 10)
        cr.line_to(left + width + 2, quay - height)
        cr.close_path()
        cr.fill()
    # Lit windows.
    for _ in range(40):
        wx, wy = rng.uniform(645, 915), rng.uniform(quay - 50, quay - 8)
        cr.set_source_rgba(1.0, 0.78, 0.4, rng.uniform(0.35, 0.9))
        cr.rectangle(int(wx), int(wy), 2, 2)
        cr.fill()
    # Gantry cranes.
    cr.set_source_rgb(*dark)
    cr.set_line_width(3)
    for base_x, height, boom in ((700, 150, 110), (820, 175, 130)):
        top = quay - height
        for leg in (-18, 18):
            cr.move_to(base_x + leg, quay)
            cr.line_to(base_x + leg * 0.4, top)
            cr.stroke()
        cr.set_line_width(1.3)
        for k in range(5):
            y = quay - (k + 1) * height / 6
            cr.move_to(base_x - 18 + 10.8 * (k + 1) / 6, y)
            cr.line_to(base_x + 18 - 10.8 * (k + 1) / 6, y - height / 6)
            cr.stroke()
        cr.set_line_width(3)
        cr.rectangle(base_x - 14, top - 16, 28, 16)
        cr.fill()
        cr.move_to(base_x - boom, top - 6)
        cr.line_to(base_x + 40, top - 6)
        cr.stroke()
        cr.set_line_width(1)
        cr.move_to(base_x, top - 16)
        cr.line_to(base_x - boom, top - 6)
        cr.stroke()
        cr.move_to(base_x - boom + 16, top - 6)
        cr.line_to(base_x - boom + 16, top + 40)
        cr.stroke()
        cr.set_line_width(3)
        # Warning light.
        cr.set_source_rgba(1, 0.25, 0.15, 0.95)
        cr.arc(base_x, top - 19, 2, 0, 2 * math.pi)
        cr.fill()
        cr.set_source_rgb(*dark)
    # Quay wall and bollards.
    cr.rectangle(600, quay, ART_W - 600, BAND_TOP - quay)
    cr.fill()
    cr.move_to(560, BAND_TOP)
    cr.line_to(600, quay)
    cr.line_to(610, BAND_TOP)
    cr.close_path()
    cr.fill()
    cr.set_source_rgba(1.0, 0.6, 0.3, 0.35)
    cr.set_line_width(1)
    cr.move_to(600, quay + 0.5)
    cr.line_to(ART_W, quay + 0.5)
    cr.stroke()


def draw_lighthouse(cr):
    """A lighthouse on the rocks at the far left, under the logo."""
    dark = rgb("#080b14")
    cr.set_source_rgb(*dark)
    cr.move_to(0, 300)
    for x, y in ((20, 286), (46, 280), (70, 288), (92, 296), (118, 306), (130, 312)):
        cr.line_to(x, y)
    cr.line_to(130, 318)
    cr.line_to(0, 318)
    cr.close_path()
    cr.fill()
    cr.move_to(38, 282)
    cr.line_to(44, 200)
    cr.line_to(58, 200)
    cr.line_to(64, 282)
    cr.close_path()
    cr.fill()
    cr.rectangle(41, 186, 20, 14)
    cr.fill()
    cr.move_to(39, 186)
    cr.line_to(51, 176)
    cr.line_to(63, 186)
    cr.close_path()
    cr.fill()
    beam = cairo.LinearGradient(51, 192, 330, 150)
    beam.add_color_stop_rgba(0, 1, 0.93, 0.7, 0.45)
    beam.add_color_stop_rgba(1, 1, 0.93, 0.7, 0)
    cr.set_source(beam)
    cr.move_to(54, 190)
    cr.line_to(330, 130)
    cr.line_to(330, 190)
    cr.close_path()
    cr.fill()
    cr.set_source_rgba(1, 0.95, 0.75, 1)
    cr.arc(51, 193, 4, 0, 2 * math.pi)
    cr.fill()


def anchor_path(cr, cx, cy, size):
    """Strokes an anchor centred on (cx, cy), `size` pixels tall."""
    s = size / 100
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_width(9 * s)
    cr.arc(cx, cy - 38 * s, 9 * s, 0, 2 * math.pi)
    cr.stroke()
    cr.move_to(cx, cy - 29 * s)
    cr.line_to(cx, cy + 44 * s)
    cr.stroke()
    cr.move_to(cx - 24 * s, cy - 16 * s)
    cr.line_to(cx + 24 * s, cy - 16 * s)
    cr.stroke()
    cr.arc(cx, cy + 8 * s, 38 * s, math.radians(20), math.radians(160))
    cr.stroke()
    for side in (-1, 1):
        tip_x = cx + side * 38 * s * math.cos(math.radians(20))
        tip_y = cy + 8 * s + 38 * s * math.sin(math.radians(20))
        cr.move_to(tip_x - side * 9 * s, tip_y + 1 * s)
        cr.line_to(tip_x + side * 3 * s, tip_y - 12 * s)
        cr.line_to(tip_x + side * 7 * s, tip_y + 6 * s)
        cr.close_path()
        cr.fill()


def steel_gradient(y0, y1):
    return vertical_gradient(y0, y1, [
        (0.0, (0.97, 0.97, 0.99, 1)),
        (0.45, (0.78, 0.80, 0.85, 1)),
        (0.55, (0.56, 0.59, 0.66, 1)),
        (1.0, (0.86, 0.88, 0.92, 1)),
    ])


def draw_logo(cr):
    """The game's logo in the top-left corner: an anchor badge and the name."""
    badge_x, badge_y, radius = 62, 76, 40
    cr.set_source_rgba(0, 0, 0, 0.45)
    cr.arc(badge_x + 2, badge_y + 3, radius + 3, 0, 2 * math.pi)
    cr.fill()
    badge = cairo.RadialGradient(badge_x - 12, badge_y - 14, 4, badge_x, badge_y, radius)
    badge.add_color_stop_rgb(0, *rgb("#ffb23f"))
    badge.add_color_stop_rgb(1, *rgb("#c25a00"))
    cr.set_source(badge)
    cr.arc(badge_x, badge_y, radius, 0, 2 * math.pi)
    cr.fill()
    cr.set_source_rgba(1, 0.92, 0.75, 0.9)
    cr.set_line_width(2.5)
    cr.arc(badge_x, badge_y, radius - 5, 0, 2 * math.pi)
    cr.stroke()
    cr.set_source_rgb(*rgb("#1a1006"))
    anchor_path(cr, badge_x, badge_y + 1, 54)

    cr.select_font_face("Noto Serif Display", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(50)
    words_x = 116
    for text, y, size, spacing in (("IRON", 74, 50, 6), ("HARBOR", 114, 34, 5.2)):
        cr.set_font_size(size)
        x = words_x
        glyph_positions = []
        for letter in text:
            glyph_positions.append((letter, x))
            x += cr.text_extents(letter).x_advance + spacing
        for dx, dy, source in ((3, 3, (0, 0, 0, 0.6)), (0, 0, None)):
            for letter, lx in glyph_positions:
                cr.move_to(lx + dx, y + dy)
                cr.text_path(letter)
            if source:
                cr.set_source_rgba(*source)
                cr.fill()
            else:
                cr.set_source(steel_gradient(y - size * 0.75, y))
                cr.fill_preserve()
                cr.set_source_rgb(*rgb("#3a2208"))
                cr.set_line_width(1.2)
                cr.stroke()
    # Rule and tagline under the name.
    cr.set_source_rgba(*ORANGE, 0.95)
    cr.rectangle(words_x + 2, 124, 196, 2)
    cr.fill()
    cr.select_font_face("Noto Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(11)
    cr.move_to(words_x + 3, 141)
    cr.set_source_rgba(1, 0.86, 0.62, 0.95)
    tagline = "NAVAL STRATEGY ONLINE"
    for letter in tagline:
        cr.show_text(letter)
        cr.rel_move_to(2.4, 0)


def draw_back_img():
    rng = random.Random(443)
    surf, cr = canvas(ART_W, ART_H)
    draw_sky(cr)
    draw_stars(cr, rng)
    draw_clouds(cr, rng)
    draw_mountains(cr, rng)
    draw_sea(cr, rng)
    waterline = 300
    draw_distant_ship(cr, 455, HORIZON + 3)
    draw_foreground_waves(cr, rng)
    draw_smoke(cr, rng, 238, 226)
    draw_warship(cr, 120, waterline, 1.08)
    draw_reflection(cr, rng, 132, 405, waterline, 34)
    draw_lighthouse(cr)
    draw_harbour(cr, rng)
    # Darken the edges so the logo, the small buttons and the texts stand out.
    vignette = cairo.RadialGradient(ART_W / 2, 230, 200, ART_W / 2, 230, 640)
    vignette.add_color_stop_rgba(0, 0, 0, 0, 0)
    vignette.add_color_stop_rgba(1, 0, 0, 0, 0.55)
    cr.set_source(vignette)
    cr.rectangle(0, 0, ART_W, BAND_TOP)
    cr.fill()
    cr.set_source(vertical_gradient(0, 60, [(0, (0, 0, 0, 0.45)), (1, (0, 0, 0, 0))]))
    cr.rectangle(0, 0, ART_W, 60)
    cr.fill()
    cr.set_source(vertical_gradient(370, BAND_TOP, [(0, (0, 0, 0, 0)), (1, (0, 0, 0, 0.85))]))
    cr.rectangle(0, 370, ART_W, BAND_TOP - 370)
    cr.fill()
    draw_logo(cr)
    # The band behind the install-path row and the status texts.
    cr.set_source_rgb(0, 0, 0)
    cr.rectangle(0, BAND_TOP, ART_W, ART_H - BAND_TOP)
    cr.fill()
    return surf


# --- Start button ------------------------------------------------------------

def draw_start_button(top, bottom, edge, text_colour):
    surf, cr = canvas(241, 60)
    # The skin draws the left 240 columns; the last one stays transparent.
    rounded_rect(cr, 1, 1, 238, 58, 10)
    cr.set_source(vertical_gradient(1, 59, [(0, top + (1,)), (1, bottom + (1,))]))
    cr.fill_preserve()
    cr.set_source_rgb(*edge)
    cr.set_line_width(1.5)
    cr.stroke()
    rounded_rect(cr, 4, 4, 232, 24, 8)
    cr.set_source(vertical_gradient(4, 28, [(0, (1, 1, 1, 0.45)), (1, (1, 1, 1, 0.06))]))
    cr.fill()
    cr.select_font_face("Noto Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    cr.set_font_size(26)
    label = "START"
    spacing = 3
    width = sum(cr.text_extents(c).x_advance for c in label) + spacing * (len(label) - 1)
    x = 120 - width / 2
    for dy, colour in ((1.5, (1, 1, 1, 0.45)), (0, text_colour + (1,))):
        cr.set_source_rgba(*colour)
        lx = x
        for letter in label:
            cr.move_to(lx, 40 + dy)
            cr.show_text(letter)
            lx += cr.text_extents(letter).x_advance + spacing
    return surf


# --- Small glyphs -------------------------------------------------------------

def glyph_strip(draw_glyph):
    """36 x 18: the normal glyph at x 0..18, the hot one at x 18..36."""
    surf, cr = canvas(36, 18)
    for index, hot in enumerate((False, True)):
        cr.save()
        cr.translate(index * 18, 0)
        draw_glyph(cr, hot)
        cr.restore()
    return surf


def minimise_glyph(cr, hot):
    if hot:
        cr.set_source_rgba(1, 1, 1, 0.22)
        cr.arc(9, 9, 9, 0, 2 * math.pi)
        cr.fill()
    cr.set_source_rgba(1, 1, 1, 1 if hot else 0.85)
    cr.rectangle(4, 11, 10, 2)
    cr.fill()


def close_glyph(cr, hot):
    if hot:
        cr.set_source_rgb(*rgb("#e0352b"))
        cr.arc(9, 9, 9, 0, 2 * math.pi)
        cr.fill()
    cr.set_source_rgba(1, 1, 1, 1 if hot else 0.85)
    cr.set_line_width(2)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for x0, y0, x1, y1 in ((5, 5, 13, 13), (13, 5, 5, 13)):
        cr.move_to(x0, y0)
        cr.line_to(x1, y1)
        cr.stroke()


def chevron(up, colour):
    surf, cr = canvas(16, 16)
    cr.set_source_rgb(*colour)
    cr.set_line_width(2.2)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    if up:
        points = ((3.5, 10.5), (8, 6), (12.5, 10.5))
    else:
        points = ((3.5, 6), (8, 10.5), (12.5, 6))
    cr.move_to(*points[0])
    for point in points[1:]:
        cr.line_to(*point)
    cr.stroke()
    return surf


def folder(back, front):
    surf, cr = canvas(30, 24)
    cr.set_source_rgb(*back)
    rounded_rect(cr, 3, 3, 11, 6, 1.5)
    cr.fill()
    rounded_rect(cr, 3, 5, 24, 16, 2)
    cr.fill()
    cr.set_source_rgb(*front)
    cr.move_to(5, 9)
    cr.line_to(29, 9)
    cr.line_to(26, 21)
    cr.line_to(3, 21)
    cr.close_path()
    cr.fill()
    cr.set_source_rgba(1, 1, 1, 0.35)
    cr.set_line_width(1)
    cr.move_to(5.5, 9.5)
    cr.line_to(28.5, 9.5)
    cr.stroke()
    return surf


def shadow_frame():
    """40 x 140; the window covers the middle, corners are 7 pixels."""
    width, height, size = 40, 140, 6
    surf, cr = canvas(width, height)
    for step in range(size):
        inset = step + 0.5
        alpha = 0.05 + 0.06 * step
        rounded_rect(cr, inset, inset, width - 2 * inset, height - 2 * inset, 7 - step * 0.5)
        cr.set_source_rgba(0, 0, 0, alpha)
        cr.set_line_width(1)
        cr.stroke()
    return surf


def progress_dot():
    surf, cr = canvas(20, 20)
    glow = cairo.RadialGradient(10, 10, 2, 10, 10, 10)
    glow.add_color_stop_rgba(0, *ORANGE, 0.55)
    glow.add_color_stop_rgba(1, *ORANGE, 0)
    cr.set_source(glow)
    cr.paint()
    cr.set_line_width(2.5)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    segments = 12
    for i in range(segments):
        angle = 2 * math.pi * i / segments
        cr.set_source_rgba(*ORANGE, 0.15 + 0.85 * i / (segments - 1))
        cr.move_to(10 + 4.5 * math.cos(angle), 10 + 4.5 * math.sin(angle))
        cr.line_to(10 + 8 * math.cos(angle), 10 + 8 * math.sin(angle))
        cr.stroke()
    return surf


# --- PNG files -----------------------------------------------------------------

def png_rows(surf):
    """The picture's rows as a PNG stores them, and the bytes per pixel: RGB
    when every pixel is opaque, else RGBA with the colour unpremultiplied as
    cairo's own writer rounds it."""
    surf.flush()
    width, height, stride = surf.get_width(), surf.get_height(), surf.get_stride()
    data = bytes(surf.get_data())  # B, G, R, A per pixel (little-endian ARGB32)
    opaque = all(data[y * stride + 3:y * stride + 4 * width:4] == b"\xff" * width
                 for y in range(height))
    rows = []
    for y in range(height):
        pixels = data[y * stride:y * stride + 4 * width]
        if opaque:
            row = bytearray(3 * width)
            row[0::3], row[1::3], row[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
        else:
            row = bytearray(4 * width)
            for x in range(width):
                b, g, r, a = pixels[4 * x:4 * x + 4]
                if a:
                    row[4 * x:4 * x + 4] = bytes(((r * 255 + a // 2) // a, (g * 255 + a // 2) // a,
                                                  (b * 255 + a // 2) // a, a))
        rows.append(bytes(row))
    return rows, 3 if opaque else 4


def filtered_rows(row, prior, bpp):
    """The row under each of the five PNG filters (none, sub, up, average,
    Paeth), given the row above it."""
    n = len(row)
    left = bytes(bpp) + row[:n - bpp]
    up_left = bytes(bpp) + prior[:n - bpp]
    sub = bytes((row[i] - left[i]) & 255 for i in range(n))
    up = bytes((row[i] - prior[i]) & 255 for i in range(n))
    average = bytes((row[i] - ((left[i] + prior[i]) >> 1)) & 255 for i in range(n))
    paeth = bytearray(n)
    for i in range(n):
        a, b, c = left[i], prior[i], up_left[i]
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
        paeth[i] = (row[i] - predictor) & 255
    return [row, sub, up, average, bytes(paeth)]


def row_entropy(data):
    counts = [0] * 256
    for value in data:
        counts[value] += 1
    return -sum(c * math.log2(c / len(data)) for c in counts if c)


def deflate(chunks, strategy):
    compressor = zlib.compressobj(9, zlib.DEFLATED, 15, 9, strategy)
    return b"".join(compressor.compress(chunk) for chunk in chunks) + compressor.flush()


def greedy_deflate(candidates, strategy):
    """Each row with the filter whose bytes the stream so far compresses best."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, 15, 9, strategy)
    out = []
    for filters in candidates:
        def cost(kind):
            trial = compressor.copy()
            data = bytes([kind]) + filters[kind]
            return len(trial.compress(data)) + len(trial.flush(zlib.Z_SYNC_FLUSH))
        kind = min(range(5), key=cost)
        out.append(compressor.compress(bytes([kind]) + filters[kind]))
    out.append(compressor.flush())
    return b"".join(out)


def png_bytes(surf):
    """The picture as the smallest PNG of the usual filter choices (one filter
    for all rows, the least sum of differences or entropy per row, or the row
    filter that compresses best so far), each deflated at zlib level 9 with
    the default and the filtered strategy. Lossless: the same pixels as
    cairo's own writer."""
    rows, bpp = png_rows(surf)
    candidates = []
    prior = bytes(len(rows[0]))
    for row in rows:
        candidates.append(filtered_rows(row, prior, bpp))
        prior = row
    choices = [[kind] * len(rows) for kind in range(5)]
    choices.append([min(range(5), key=lambda k, f=f: sum(v if v < 128 else 256 - v for v in f[k]))
                    for f in candidates])
    choices.append([min(range(5), key=lambda k, f=f: row_entropy(f[k])) for f in candidates])
    streams = []
    for strategy in (zlib.Z_DEFAULT_STRATEGY, zlib.Z_FILTERED):
        for kinds in choices:
            streams.append(deflate([bytes([k]) + f[k] for k, f in zip(kinds, candidates)],
                                   strategy))
        streams.append(greedy_deflate(candidates, strategy))
    idat = min(streams, key=len)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    header = struct.pack(">IIBBBBB", surf.get_width(), surf.get_height(), 8,
                         2 if bpp == 3 else 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", idat) +
            chunk(b"IEND", b""))


def write_png(surf, path):
    with open(path, "wb") as out:
        out.write(png_bytes(surf))


# --- All pictures and the contact sheet -----------------------------------

def pictures():
    grey, light_grey = rgb("#9b9b9b"), rgb("#c4c4c4")
    return [
        ("back_img.png", draw_back_img()),
        ("button_normal.png",
         draw_start_button(rgb("#ffe27a"), rgb("#f7b500"), rgb("#b07c00"), rgb("#3d2600"))),
        ("button_hover.png",
         draw_start_button(rgb("#ffb561"), rgb("#f07800"), rgb("#a34e00"), rgb("#2e1300"))),
        ("btn_mini.png", glyph_strip(minimise_glyph)),
        ("btn_close.png", glyph_strip(close_glyph)),
        ("open_set.png", chevron(False, WHITE)),
        ("open_set_hover.png", chevron(False, HOT_ORANGE)),
        ("close_set.png", chevron(True, WHITE)),
        ("close_set_hover.png", chevron(True, HOT_ORANGE)),
        ("save_normal.png", folder(tuple(c * 0.8 for c in grey), grey)),
        ("save_hover.png", folder(tuple(c * 0.85 for c in light_grey), light_grey)),
        ("shadow.png", shadow_frame()),
        ("progress.png", progress_dot()),
    ]


def contact_sheet(items, path):
    """All pictures on one sheet: the key art on top, the rest zoomed below."""
    margin, label_height, width = 16, 24, 952
    placed = []
    x, y, row_height = margin, margin, 0
    for name, surf in items:
        w, h = surf.get_width(), surf.get_height()
        scale = 1 if w > 200 else (2 if h > 100 else (3 if w > 30 else 4))
        cell_w = max(w * scale, 205)
        if x + cell_w > width - margin:
            x, y, row_height = margin, y + row_height + margin, 0
        placed.append((name, surf, scale, x, y))
        x += cell_w + margin
        row_height = max(row_height, h * scale + label_height)
    height = y + row_height + margin
    sheet = surface(width, height)
    cr = cairo.Context(sheet)
    cr.set_source_rgb(*rgb("#2b2d31"))
    cr.paint()
    for name, surf, scale, x, y in placed:
        w, h = surf.get_width() * scale, surf.get_height() * scale
        # Checkerboard behind the picture so transparency shows.
        for cy in range(0, h, 8):
            for cx in range(0, w, 8):
                shade = 0.42 if (cx // 8 + cy // 8) % 2 else 0.5
                cr.set_source_rgb(shade, shade, shade)
                cr.rectangle(x + cx, y + cy, min(8, w - cx), min(8, h - cy))
                cr.fill()
        cr.save()
        cr.translate(x, y)
        cr.scale(scale, scale)
        cr.set_source_surface(surf, 0, 0)
        cr.get_source().set_filter(cairo.FILTER_NEAREST)
        cr.paint()
        cr.restore()
        cr.select_font_face("Noto Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
        cr.set_font_size(12)
        cr.set_source_rgb(0.9, 0.9, 0.9)
        cr.move_to(x, y + h + 16)
        zoom = "" if scale == 1 else "  (x%d)" % scale
        cr.show_text("%s  %d x %d%s" % (name, surf.get_width(), surf.get_height(), zoom))
    sheet.write_to_png(path)


# Drawn by the window's host, not by the skin: no double-density twin.
ONLY_1X = ("shadow.png", "progress.png")


def main():
    global SCALE
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--sheet", help="also write a contact sheet of all pictures here")
    args = parser.parse_args()
    os.makedirs(IMG, exist_ok=True)
    items = pictures()
    for name, surf in items:
        write_png(surf, os.path.join(IMG, name))
    SCALE = 2
    for name, surf in pictures():
        if name not in ONLY_1X:
            write_png(surf, os.path.join(IMG, name.replace(".png", "@2x.png")))
    SCALE = 1
    if args.sheet:
        contact_sheet(items, args.sheet)


if __name__ == "__main__":
    main()
