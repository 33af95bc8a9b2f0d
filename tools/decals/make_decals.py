#!/usr/bin/python3
"""Writes the livery editor's decal library: white-on-transparent SVG pictures under assets/decals/ and their
catalogue assets/data/dBDecal.json. Letters, digits and the lettering of the logos are outlines of the game's own
Play Bold font. Needs python3-fonttools. Run from the repository's root: tools/decals/make_decals.py"""
import json
import math
import os

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "decals")
FONT = TTFont(os.path.join(ROOT, "assets", "fonts", "Play-Bold.ttf"))
GLYPHS = FONT.getGlyphSet()
CMAP = FONT.getBestCmap()
W = "#ffffff"


def svg(width, height, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">{("<defs>" + defs + "</defs>") if defs else ""}{body}</svg>\n')


def text_path(text, height, spacing=0.06):
    """The outline of a line of text, `height` units from baseline to cap top, its left end at x = 0 and its baseline
    at y = 0 (y down). Returns (path data, width)."""
    cap = FONT["OS/2"].sCapHeight or 700
    scale = height / cap
    pieces, x = [], 0.0
    for ch in text:
        if ch == " ":
            x += FONT["hmtx"]["space"][0] * scale
            continue
        name = CMAP[ord(ch)]
        pen = SVGPathPen(GLYPHS)
        GLYPHS[name].draw(TransformPen(pen, (scale, 0, 0, -scale, x, 0)))
        pieces.append(pen.getCommands())
        x += GLYPHS[name].width * scale + spacing * height
    return " ".join(pieces), x - spacing * height


def glyph_box(text, height):
    cap = FONT["OS/2"].sCapHeight or 700
    scale = height / cap
    pen = BoundsPen(GLYPHS)
    x = 0.0
    for ch in text:
        name = CMAP[ord(ch)]
        GLYPHS[name].draw(TransformPen(pen, (scale, 0, 0, -scale, x, 0)))
        x += GLYPHS[name].width * scale
    return pen.bounds  # xMin, yMin, xMax, yMax with y down


def centred_text(text, width, height, cap, y=None, extra=""):
    path, w = text_path(text, cap)
    x0 = (width - w) / 2
    base = (height + cap) / 2 if y is None else y
    return f'<path fill="{W}" transform="translate({x0:.2f},{base:.2f})" d="{path}"{extra}/>'


def poly(points, fill=W, extra=""):
    return f'<polygon fill="{fill}" points="{" ".join(f"{x:.2f},{y:.2f}" for x, y in points)}"{extra}/>'


def regular(n, r, cx=128, cy=128, start=-90, inner=None):
    pts = []
    for i in range(n * (2 if inner else 1)):
        radius = inner if inner and i % 2 else r
        a = math.radians(start + i * 360 / (n * (2 if inner else 1)))
        pts.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return pts


# ---------------------------------------------------------------------------------------------------------------------
# Shapes, 256 x 256.

def shapes():
    s = 256
    out = []
    add = lambda name, tags, body: out.append((name, tags, svg(s, s, body)))
    add("square", "square, box", f'<rect fill="{W}" x="8" y="8" width="240" height="240"/>')
    add("band", "band, block, plain", f'<rect fill="{W}" x="0" y="0" width="256" height="256"/>')
    add("circle", "circle, round, dot", f'<circle fill="{W}" cx="128" cy="128" r="120"/>')
    add("triangle", "triangle", poly(regular(3, 124, cy=146)))
    add("star", "star, sparkle", poly(regular(5, 124, cy=136, inner=50)))
    add("ring", "ring, round, circle", f'<circle fill="none" stroke="{W}" stroke-width="28" cx="128" cy="128" r="104"/>')
    add("rounded_square", "square, rounded", f'<rect fill="{W}" x="12" y="12" width="232" height="232" rx="44"/>')
    add("diamond", "diamond, rhombus", poly([(128, 6), (250, 128), (128, 250), (6, 128)]))
    add("pentagon", "pentagon", poly(regular(5, 122, cy=134)))
    add("hexagon", "hexagon, honeycomb", poly(regular(6, 122, start=0)))
    add("octagon", "octagon", poly(regular(8, 122, start=22.5)))
    add("star_six", "star, sparkle, six", poly(regular(6, 124, inner=64)))
    add("star_burst", "star, burst, sparkle", poly(regular(12, 124, inner=80)))
    add("sparkle", "sparkle, star, shine", poly(regular(4, 124, start=-90, inner=28)))
    add("half_circle", "circle, half, round", f'<path fill="{W}" d="M8 168 A120 120 0 0 1 248 168 Z"/>')
    add("quarter_circle", "circle, quarter, corner", f'<path fill="{W}" d="M8 248 L8 8 A240 240 0 0 1 248 248 Z"/>')
    add("crescent", "moon, crescent, night",
        f'<path fill="{W}" fill-rule="evenodd" d="M128 8 A120 120 0 1 0 128 248 A120 120 0 1 0 128 8 Z '
        f'M170 20 A100 100 0 1 1 170 236 A100 100 0 1 1 170 20 Z"/>')
    add("heart", "heart, love",
        f'<path fill="{W}" d="M128 236 C40 170 8 128 8 84 C8 40 40 14 78 14 C102 14 118 28 128 46 '
        f'C138 28 154 14 178 14 C216 14 248 40 248 84 C248 128 216 170 128 236 Z"/>')
    add("drop", "drop, tear, water",
        f'<path fill="{W}" d="M128 6 C160 70 212 118 212 164 A84 84 0 0 1 44 164 C44 118 96 70 128 6 Z"/>')
    add("flame", "flame, fire, hot",
        f'<path fill="{W}" d="M120 250 C56 250 22 206 30 150 C36 110 64 92 70 52 C96 78 100 108 98 128 '
        f'C112 96 128 56 118 6 C186 44 234 112 226 172 C220 222 180 250 120 250 Z"/>')
    add("bolt", "lightning, bolt, power", poly([(150, 4), (46, 142), (116, 142), (92, 252), (210, 100), (138, 100), (176, 4)]))
    add("arrow", "arrow, direction", poly([(8, 96), (150, 96), (150, 36), (248, 128), (150, 220), (150, 160), (8, 160)]))
    add("chevron", "chevron, arrow, direction", poly([(40, 8), (136, 8), (232, 128), (136, 248), (40, 248), (136, 128)]))
    add("double_chevron", "chevron, arrow, speed",
        poly([(8, 16), (72, 16), (152, 128), (72, 240), (8, 240), (88, 128)]) +
        poly([(104, 16), (168, 16), (248, 128), (168, 240), (104, 240), (184, 128)]))
    add("cross", "cross, x", poly([(40, 8), (128, 96), (216, 8), (248, 40), (160, 128), (248, 216), (216, 248),
                                   (128, 160), (40, 248), (8, 216), (96, 128), (8, 40)]))
    add("plus", "plus, cross", poly([(96, 8), (160, 8), (160, 96), (248, 96), (248, 160), (160, 160), (160, 248),
                                    (96, 248), (96, 160), (8, 160), (8, 96), (96, 96)]))
    add("shield", "shield, badge, crest",
        f'<path fill="{W}" d="M128 6 L238 40 C238 150 196 214 128 250 C60 214 18 150 18 40 Z"/>')
    add("wing", "wing, feather, fly",
        f'<path fill="{W}" d="M8 200 C60 120 150 60 248 40 L232 76 L176 86 L220 104 L160 124 L196 144 L132 160 '
        f'L156 180 L84 190 C60 196 32 204 8 200 Z"/>')
    add("gear", "gear, cog, mechanic", gear())
    add("target", "target, ring, round",
        f'<circle fill="none" stroke="{W}" stroke-width="22" cx="128" cy="128" r="110"/>'
        f'<circle fill="none" stroke="{W}" stroke-width="22" cx="128" cy="128" r="66"/>'
        f'<circle fill="{W}" cx="128" cy="128" r="24"/>')
    add("paw", "paw, animal",
        f'<ellipse fill="{W}" cx="128" cy="176" rx="70" ry="58"/>' + "".join(
            f'<ellipse fill="{W}" cx="{x}" cy="{y}" rx="26" ry="34"/>' for x, y in [(46, 104), (96, 52), (160, 52), (210, 104)]))
    add("skull", "skull, danger",
        f'<path fill="{W}" fill-rule="evenodd" d="M128 10 C196 10 236 56 236 116 C236 150 218 170 196 180 L196 222 '
        f'L164 222 L164 200 L144 200 L144 222 L112 222 L112 200 L92 200 L92 222 L60 222 L60 180 C38 170 20 150 20 116 '
        f'C20 56 60 10 128 10 Z M86 96 A26 26 0 1 0 86 148 A26 26 0 1 0 86 96 Z M170 96 A26 26 0 1 0 170 148 '
        f'A26 26 0 1 0 170 96 Z M128 150 L114 178 L142 178 Z"/>')
    add("crown", "crown, king",
        poly([(12, 220), (12, 70), (70, 130), (128, 40), (186, 130), (244, 70), (244, 220)]))
    add("leaf", "leaf, nature",
        f'<path fill="{W}" d="M20 236 C20 110 90 24 240 16 C236 160 160 236 40 236 L80 196 L60 196 Z"/>')
    add("cloud", "cloud, weather",
        f'<path fill="{W}" d="M60 200 A48 48 0 0 1 58 106 A64 64 0 0 1 176 84 A54 54 0 0 1 204 200 Z"/>')
    add("splat", "splat, paint, splash", splat())
    return out


def gear():
    pts = []
    teeth = 10
    for i in range(teeth * 4):
        a = math.radians(i * 360 / (teeth * 4))
        r = 124 if i % 4 in (1, 2) else 96
        pts.append((128 + r * math.cos(a), 128 + r * math.sin(a)))
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts) + " Z M128 82 A46 46 0 1 0 128 174 A46 46 0 1 0 128 82 Z"
    return f'<path fill="{W}" fill-rule="evenodd" d="{d}"/>'


def splat():
    pts = []
    for i in range(28):
        a = math.radians(i * 360 / 28)
        r = 70 + (50 if i % 3 == 0 else 18 if i % 3 == 1 else 30)
        pts.append((128 + r * math.cos(a), 128 + r * math.sin(a)))
    dots = "".join(f'<circle fill="{W}" cx="{x}" cy="{y}" r="{r}"/>' for x, y, r in
                   [(28, 40, 12), (232, 60, 9), (220, 226, 14), (36, 214, 8)])
    return poly(pts) + dots


# ---------------------------------------------------------------------------------------------------------------------
# Stripes, 512 x 128 (or 512 x 512 for the wide ones).

def stripes():
    out = []
    add = lambda name, tags, w, h, body, defs="": out.append((name, tags, svg(w, h, body, defs)))
    add("stripe", "stripe, line, band", 512, 128, f'<rect fill="{W}" x="0" y="40" width="512" height="48"/>')
    add("stripe_double", "stripe, double, racing", 512, 128,
        f'<rect fill="{W}" x="0" y="16" width="512" height="36"/><rect fill="{W}" x="0" y="76" width="512" height="36"/>')
    add("stripe_triple", "stripe, triple", 512, 128, "".join(
        f'<rect fill="{W}" x="0" y="{y}" width="512" height="24"/>' for y in (12, 52, 92)))
    add("stripe_pin", "stripe, pinstripe, thin", 512, 128,
        f'<rect fill="{W}" x="0" y="52" width="512" height="8"/><rect fill="{W}" x="0" y="68" width="512" height="8"/>')
    add("stripe_fat_thin", "stripe, racing, double", 512, 128,
        f'<rect fill="{W}" x="0" y="12" width="512" height="64"/><rect fill="{W}" x="0" y="92" width="512" height="16"/>')
    add("stripe_taper", "stripe, taper, speed", 512, 128, poly([(0, 20), (512, 58), (512, 70), (0, 108)]))
    add("stripe_slash", "stripe, slash, diagonal", 512, 128, "".join(
        poly([(x, 128), (x + 48, 0), (x + 80, 0), (x + 32, 128)]) for x in range(-32, 512, 64)))
    add("stripe_hazard", "stripe, hazard, warning", 512, 128,
        "".join(poly([(x, 128), (x + 64, 0), (x + 112, 0), (x + 48, 128)]) for x in range(-64, 512, 96)))
    add("stripe_dashed", "stripe, dashed, line", 512, 128, "".join(
        f'<rect fill="{W}" x="{x}" y="48" width="48" height="32" rx="6"/>' for x in range(8, 512, 72)))
    add("stripe_dotted", "stripe, dots, line", 512, 128, "".join(
        f'<circle fill="{W}" cx="{x}" cy="64" r="20"/>' for x in range(32, 512, 64)))
    add("stripe_zigzag", "stripe, zigzag, saw", 512, 128,
        f'<polyline fill="none" stroke="{W}" stroke-width="22" stroke-linejoin="miter" points="' +
        " ".join(f"{x},{32 if (x // 64) % 2 == 0 else 96}" for x in range(0, 513, 64)) + '"/>')
    add("stripe_wave", "stripe, wave, curve", 512, 128,
        f'<path fill="none" stroke="{W}" stroke-width="24" d="M0 64 ' +
        " ".join(f"Q{x + 32} {16 if (x // 64) % 2 == 0 else 112} {x + 64} 64" for x in range(0, 512, 64)) + '"/>')
    add("stripe_checker", "stripe, checker, chequered, flag", 512, 128, "".join(
        f'<rect fill="{W}" x="{x * 32}" y="{y * 32}" width="32" height="32"/>'
        for x in range(16) for y in range(4) if (x + y) % 2 == 0))
    add("stripe_speed", "stripe, speed, lines", 512, 128, "".join(
        f'<rect fill="{W}" x="{x}" y="{y}" width="{w}" height="10" rx="5"/>'
        for x, y, w in [(40, 14, 472), (140, 36, 372), (0, 58, 512), (100, 80, 412), (220, 102, 292)]))
    add("stripe_fade_bars", "stripe, bars, fade", 512, 128, "".join(
        f'<rect fill="{W}" x="{x}" y="16" width="{max(4, 40 - i * 3)}" height="96"/>'
        for i, x in enumerate(range(0, 512, 44))))
    add("stripe_arrow", "stripe, arrow, direction", 512, 128,
        poly([(0, 40), (400, 40), (400, 8), (512, 64), (400, 120), (400, 88), (0, 88)]))
    add("stripe_swoosh", "stripe, swoosh, curve", 512, 128,
        f'<path fill="{W}" d="M0 116 C140 116 300 80 512 8 C340 104 180 128 0 128 Z"/>')
    add("stripe_tribal", "stripe, tribal, flame", 512, 128, tribal())
    add("stripe_flames", "stripe, flames, fire, hot", 512, 128, flames())
    add("stripe_stars", "stripe, stars", 512, 128, "".join(
        poly(regular(5, 28, cx=x, cy=64, inner=12)) for x in range(40, 512, 72)))
    return out


def tribal():
    d = "M0 70 "
    for i, x in enumerate(range(0, 512, 128)):
        d += f"C{x + 40} 70 {x + 70} 20 {x + 128} 6 C{x + 100} 40 {x + 90} 80 {x + 128} 90 "
    d += "L512 128 L0 128 Z"
    return f'<path fill="{W}" d="{d}"/>'


def flames():
    d = "M0 128 L0 80 "
    for x in range(0, 512, 64):
        d += f"C{x + 10} 40 {x + 40} 50 {x + 30} 8 C{x + 60} 30 {x + 70} 60 {x + 64} 80 "
    d += "L512 128 Z"
    return f'<path fill="{W}" d="{d}"/>'


# ---------------------------------------------------------------------------------------------------------------------
# Gradients, 256 x 256 (fades run through the alpha; the tint gives the colour).

def gradients():
    """Fades are drawn as many thin steps of falling opacity: the rasteriser's gradients are not relied on."""
    out = []
    add = lambda name, tags, body, w=256, h=256: out.append((name, tags, svg(w, h, body)))
    steps = 64

    def bands(length, across, opacity, w=256, h=256):
        body = ""
        for i in range(steps):
            a = opacity((i + 0.5) / steps)
            if a <= 0.003:
                continue
            start, size = length * i / steps, length / steps + 0.6
            x, y, bw, bh = (start, 0, size, h) if across else (0, start, w, size)
            body += f'<rect fill="#ffffff" fill-opacity="{a:.3f}" x="{x:.2f}" y="{y:.2f}" width="{bw:.2f}" height="{bh:.2f}"/>'
        return body

    def rings(opacity, r=128):
        body = ""
        for i in range(steps, 0, -1):
            t = i / steps
            # Drawn outside in: the j-th disc adds 1/(steps - j + 1) of what is left, so the total falls off linearly.
            body += f'<circle fill="#ffffff" fill-opacity="{opacity(t):.3f}" cx="128" cy="128" r="{r * t:.2f}"/>'
        return body

    add("fade_down", "gradient, fade, linear", bands(256, False, lambda t: 1 - t))
    add("fade_across", "gradient, fade, linear", bands(256, True, lambda t: 1 - t))
    add("fade_both", "gradient, fade, band", bands(256, False, lambda t: 1 - abs(2 * t - 1)))
    add("fade_radial", "gradient, glow, radial, round", rings(lambda t: min(1.0, 1 / (t * steps))))
    add("fade_ring", "gradient, glow, ring",
        "".join(f'<circle fill="none" stroke="#ffffff" stroke-opacity="{max(0.0, 1 - abs(i - 16) / 16):.3f}" '
                f'stroke-width="3.2" cx="128" cy="128" r="{60 + i * 2:.1f}"/>' for i in range(33)))
    add("fade_corner", "gradient, fade, corner", "".join(
        f'<polygon fill="#ffffff" fill-opacity="{1 - (i + 0.5) / 32:.3f}" points="{i * 16},0 {(i + 1) * 16 + 1},0 0,{(i + 1) * 16 + 1} 0,{i * 16}"/>'
        for i in range(32)))
    add("fade_steps", "gradient, steps, bars", "".join(
        f'<rect fill="#ffffff" fill-opacity="{1 - i / 8:.3f}" x="0" y="{i * 32}" width="256" height="32"/>'
        for i in range(8)))
    add("fade_halftone", "gradient, halftone, dots", "".join(
        f'<circle fill="#ffffff" cx="{x * 16 + 8 + (8 if y % 2 else 0)}" cy="{y * 16 + 8}" r="{7 * (1 - y / 16):.2f}"/>'
        for y in range(16) for x in range(16) if 7 * (1 - y / 16) > 0.6))
    add("fade_stripe", "gradient, stripe, fade",
        bands(512, True, lambda t: min(1.0, min(t, 1 - t) * 5), 512, 128), 512, 128)
    add("fade_sunrise", "gradient, sun, rays", "".join(
        poly([(128, 128), (128 + 128 * math.cos(math.radians(a - 6)), 128 + 128 * math.sin(math.radians(a - 6))),
              (128 + 128 * math.cos(math.radians(a + 6)), 128 + 128 * math.sin(math.radians(a + 6)))])
        for a in range(0, 360, 30)) + f'<circle fill="{W}" cx="128" cy="128" r="40"/>')
    add("fade_dots", "gradient, dots, halftone, radial", "".join(
        f'<circle fill="#ffffff" cx="{x * 16 + 8}" cy="{y * 16 + 8}" r="{r:.2f}"/>'
        for y in range(16) for x in range(16)
        for r in [7.5 * max(0.0, 1 - math.hypot(x - 7.5, y - 7.5) / 9)] if r > 0.6))
    return out


# ---------------------------------------------------------------------------------------------------------------------
# Letters and digits, 256 high.

def letter(ch):
    box = glyph_box(ch, 210)
    w = max(64, int(math.ceil(box[2] - box[0])) + 24)
    path, _ = text_path(ch, 210)
    return svg(w, 256, f'<path fill="{W}" transform="translate({12 - box[0]:.2f},233)" d="{path}"/>')


# ---------------------------------------------------------------------------------------------------------------------
# Invented logos.

def logos():
    out = []
    add = lambda name, tags, w, h, body: out.append((name, tags, svg(w, h, body)))
    # Oval badge with lettering cut through.
    def badge(name, text, tags):
        path, tw = text_path(text, 70)
        # Lettering knocked out of the oval: drawn as a hole with an even-odd outline.
        out.append((name, tags, svg(512, 256,
                    f'<path fill="{W}" fill-rule="evenodd" d="M8 128 A248 120 0 1 0 504 128 A248 120 0 1 0 8 128 Z '
                    f'{shift(path, 256 - tw / 2, 163)}"/>')))
    def wordmark(name, text, tags, cap=96, slant=-12, under=True):
        path, tw = text_path(text, cap)
        w = int(tw + 48 + abs(slant) * cap / 40)
        h = int(cap * 1.8)
        body = (f'<g transform="translate({24 + abs(slant) * cap / 80:.1f},{cap + 16:.1f}) skewX({slant})">'
                f'<path fill="{W}" d="{path}"/></g>')
        if under:
            body += poly([(16, cap + 34), (w - 8, cap + 34), (w - 24, cap + 50), (0, cap + 50)])
        add(name, tags, w, h, body)
    def stacked(name, top, bottom, tags):
        p1, w1 = text_path(top, 80)
        p2, w2 = text_path(bottom, 40, 0.2)
        w = int(max(w1, w2) + 48)
        body = (f'<path fill="{W}" d="{shift(p1, (w - w1) / 2, 104)}"/>'
                f'<rect fill="{W}" x="16" y="120" width="{w - 32}" height="8"/>'
                f'<path fill="{W}" d="{shift(p2, (w - w2) / 2, 184)}"/>')
        add(name, tags, w, 200, body)
    wordmark("kazeno", "KAZENO", "logo, sponsor, kazeno, wind")
    badge("okabe", "OKABE", "logo, sponsor, okabe, badge")
    wordmark("sideways_society", "SIDEWAYS", "logo, club, sideways", under=False)
    stacked("apex_hunters", "APEX", "HUNTERS", "logo, club, apex")
    wordmark("smoke_lab", "SMOKELAB", "logo, smoke, lab", cap=84)
    stacked("night_harbour", "NIGHT", "HARBOUR", "logo, night, harbour")
    badge("dockside", "DOCKSIDE", "logo, track, dockside, badge")
    wordmark("torque_town", "TORQUETOWN", "logo, torque", cap=72)
    stacked("grip_works", "GRIP", "WORKS", "logo, grip, tyres")
    wordmark("redline_oil", "REDLINE", "logo, oil, redline")
    badge("bolt_garage", "GARAGE", "logo, garage, badge")
    stacked("clutch_kick", "CLUTCH", "KICK CLUB", "logo, club, clutch")
    wordmark("lockstop", "LOCKSTOP", "logo, steering, lock", slant=0)
    stacked("tandem_team", "TANDEM", "TEAM", "logo, team, tandem")
    wordmark("countersteer", "COUNTERSTEER", "logo, countersteer, game", cap=64)
    # Emblems without lettering.
    add("emblem_wings", "logo, emblem, wings", 512, 256,
        f'<path fill="{W}" d="M256 60 L296 128 L256 196 L216 128 Z"/>' +
        "".join(poly([(200 - i * 40, 90 + i * 20), (20 + i * 10, 60 + i * 34), (60 + i * 10, 100 + i * 34),
                      (200 - i * 40, 120 + i * 20)]) for i in range(3)) +
        "".join(poly([(312 + i * 40, 90 + i * 20), (492 - i * 10, 60 + i * 34), (452 - i * 10, 100 + i * 34),
                      (312 + i * 40, 120 + i * 20)]) for i in range(3)))
    add("emblem_piston", "logo, emblem, piston, engine", 256, 256,
        f'<rect fill="{W}" x="64" y="20" width="128" height="90" rx="10"/>'
        f'<rect fill="{W}" x="64" y="118" width="128" height="10"/><rect fill="{W}" x="64" y="136" width="128" height="10"/>'
        f'<path fill="{W}" d="M112 150 L144 150 L176 236 L80 236 Z"/>')
    add("emblem_tyre", "logo, emblem, tyre, wheel", 256, 256,
        f'<path fill="{W}" fill-rule="evenodd" d="M128 8 A120 120 0 1 0 128 248 A120 120 0 1 0 128 8 Z '
        f'M128 62 A66 66 0 1 1 128 194 A66 66 0 1 1 128 62 Z"/>' +
        "".join(f'<rect fill="#ffffff" transform="rotate({a} 128 128)" x="122" y="70" width="12" height="116"/>'
                for a in (0, 60, 120)) + f'<circle fill="{W}" cx="128" cy="128" r="22"/>')
    add("emblem_dragon_eye", "logo, emblem, eye", 512, 256,
        f'<path fill="{W}" fill-rule="evenodd" d="M8 128 C120 20 392 20 504 128 C392 236 120 236 8 128 Z '
        f'M256 60 C296 90 296 166 256 196 C216 166 216 90 256 60 Z"/>')
    add("emblem_mountain", "logo, emblem, mountain, touge", 512, 256,
        poly([(0, 240), (150, 50), (220, 140), (300, 30), (512, 240)]) +
        poly([(150, 50), (180, 90), (160, 84), (140, 98), (126, 80)], fill="#000000"))
    return out


def shift(path, dx, dy):
    """Moves a path by (dx, dy) (absolute commands only, as the pens write them)."""
    tokens, out, i = path.replace(",", " ").split(), [], 0
    import re
    parts = re.findall(r"[A-Za-z]|-?[0-9.]+(?:e-?[0-9]+)?", path)
    cmd, idx = None, 0
    for p in parts:
        if p.isalpha():
            cmd, idx = p, 0
            out.append(p)
            continue
        v = float(p)
        if cmd == "H":
            v += dx
        elif cmd == "V":
            v += dy
        else:
            v += dx if idx % 2 == 0 else dy
        idx += 1
        out.append(f"{v:.1f}")
    return " ".join(out)


def main():
    letters_fixed = {2004: "G", 2005: "R", 2008: "I", 2015: "M", 2017: "B", 2021: "E"}
    free_ids = [i for i in range(2000, 2030) if i not in letters_fixed]
    rest = [c for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ" if c not in letters_fixed.values()]
    letter_ids = dict(letters_fixed)
    for ch, i in zip(rest, free_ids):
        letter_ids[i] = ch
    folders = []

    def folder(name, category, body, glass, start, items, price=20):
        os.makedirs(os.path.join(OUT, name), exist_ok=True)
        decals = []
        for i, (file, tags, text) in enumerate(items):
            ident = start + i if isinstance(start, int) else start[i]
            with open(os.path.join(OUT, name, file + ".svg"), "w") as f:
                f.write(text)
            decals.append({"valid": True, "id": ident, "path": f"_Decals/{name}/{file}.png", "coins": price,
                           "gems": 0, "tags": tags})
        folders.append({"folder": f"_Decals/{name}", "category": category, "validBody": body, "validGlass": glass,
                        "idstarter": max(d["id"] for d in decals), "decals": decals})

    folder("Shapes", "Shapes", True, True, 1, shapes())
    folder("Stripes", "Stripes", True, True, 100, stripes())
    folder("Gradients", "Gradients", True, True, 200, gradients())
    letters = sorted(letter_ids.items(), key=lambda kv: kv[1])
    folder("Letters", "Letters", True, True, [i for i, _ in letters],
           [(f"letter_{c.lower()}", "letter, text", letter(c)) for _, c in letters])
    folder("Digits", "Digits", True, True, 2100, [(f"digit_{d}", "digit, number", letter(str(d))) for d in range(10)])
    folder("Logos", "Logos", True, False, 3001, logos(), price=60)
    with open(os.path.join(OUT, "default_icon.svg"), "w") as f:
        f.write(svg(128, 128, f'<rect fill="none" stroke="{W}" stroke-width="10" stroke-dasharray="18 10" x="10" y="10" '
                               f'width="108" height="108" rx="12"/>' + centred_text("?", 128, 128, 64)))
    with open(os.path.join(ROOT, "assets", "data", "dBDecal.json"), "w") as f:
        json.dump({"decalFolders": folders}, f, indent=2)
        f.write("\n")
    print(sum(len(f["decals"]) for f in folders), "decals")


if __name__ == "__main__":
    main()
