#!/usr/bin/env python3
"""Works out the manual's verification examples from the formulas, by hand.

    tools/verification_examples.py           every panel, as plain text
    tools/verification_examples.py --html    the panels' tables for help/index.html

The metric panels are converted as the manual's chapter on metric units
says (metres / 0.3048 and millimetres / 25.4, exactly, rounded once to
single precision; results in mm as inches * 254 / 10), with fractions.

Written from the manual's chapters "What Korvane computes" and
"Verification" (which gives the order of the operations), not from the
program: the inputs are held in single precision, the arithmetic is
Python's, which is IEEE double precision, and each rounding to single
precision goes through struct. Run it by hand when the examples change and
paste the blocks --html prints over those of the chapter; a test compares
the chapter with this script and with the program.
"""

import math
import struct
import sys
from fractions import Fraction

# The sheet's single-precision pi: one step below the float nearest to pi.
PI = struct.unpack(">f", bytes.fromhex("40490fda"))[0]

# Each panel: its id in the chapter, and its inputs as typed, in the order
# of the options --side-a, --side-b, --thickness, --correction, --poisson.
PANELS = [
    ("defaults", ("10", "20", "0.375", "0.8", "0.3")),
    ("square", ("12", "12", "0.5", "0.8", "0.3")),
    ("tall", ("20", "10", "0.375", "0.8", "0.3")),
    ("thick", ("12", "24", "1.25", "0.8", "0.3")),
    ("k-low", ("10", "20", "0.375", "0.67", "0.3")),
    ("k-high", ("10", "20", "0.375", "1.10", "0.3")),
    # The plate thickness that puts the single diagonal's area on the step
    # from 22 to 24 in, then the next smaller thickness a float holds.
    ("step", ("11.75", "18", "0.515625", "0.75", "0.3")),
    ("below-step", ("11.75", "18", "0.51562495", "0.75", "0.3")),
    ("small", ("1", "2", "0.0093", "0.8", "0.3")),
]

# Metric panels: sides in metres and the thickness in millimetres, as typed
# with --units metric.
METRIC_PANELS = [
    ("metric-defaults", ("3.048", "6.096", "9.525", "0.8", "0.3")),
    ("metric-panel", ("3.05", "6.1", "9.5", "0.8", "0.3")),
    ("metric-roof", ("9.14", "3.66", "12.7", "0.8", "0.3")),
]

INPUTS = (
    ("side-a", "<i>a</i> (ft)"),
    ("side-b", "<i>b</i> (ft)"),
    ("thickness", "<i>t<sub>p</sub></i> (in)"),
    ("correction", "<i>k</i>"),
    ("poisson", "<i>&nu;</i>"),
)


def single(x):
    """x rounded to single precision, to nearest; beyond the range, infinite."""
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def single_bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def from_bits(n):
    return struct.unpack("<f", struct.pack("<I", n))[0]


def read_single(text):
    """The single-precision number nearest to a decimal text, ties to even.

    Through a double first, then the float's neighbours compared exactly, so
    that the double's own rounding cannot tip a near tie the wrong way."""
    exact = Fraction(text.strip())
    x = single(float(text))  # float() keeps the sign of a zero
    if not math.isfinite(x) or x == 0.0:
        return x
    bits = single_bits(x)
    candidates = [c for c in (from_bits(bits + d) for d in (-1, 0, 1)) if math.isfinite(c)]
    return min(candidates, key=lambda c: (abs(Fraction(c) - exact), single_bits(c) & 1))


def sqrt(x):
    """IEEE square root: the root of a negative number is not a number."""
    return math.nan if x < 0.0 else math.sqrt(x)


def div(x, y):
    """IEEE division: by zero it gives an infinity, or not a number for 0/0."""
    if y != 0.0 or math.isnan(y):
        return x / y
    if x == 0.0 or math.isnan(x):
        return math.nan
    return math.copysign(math.inf, x) * math.copysign(1.0, y)


def tube(q):
    """(sqrt(20q/pi) + 0.9, even diameter D, wall t) for a member of area q."""
    s = q * 20.0
    s = s / PI
    s = sqrt(s)
    step = s + 0.9
    half = step * 0.5
    # D = 2n for the whole part n of half; where there is none (not a
    # number, infinite, beyond 32 bits) D is 0.
    n = math.trunc(half) if math.isfinite(half) and -2147483649.0 < half < 2147483648.0 else 0
    d = float(n + n)
    solid = q * 4.0
    solid = solid / PI
    root = sqrt(d * d - solid) * 0.5
    return step, d, d * 0.5 - root


def work_out(texts):
    """Every value of one panel, from its five input texts."""
    a, b, tp, k, nu = held = tuple(read_single(t) for t in texts)
    length = sqrt(a * a + b * b)
    x = length * k
    x = x * length
    x = x * length
    x = x * tp
    x = x * 0.5
    x = div(x, nu + 1.0)
    x = div(x, a)
    x = div(x, b)
    x = x * 12.0
    area = single(x)
    values = {"held": held, "L": length, "A": area}
    for member, q in (("single", area), ("pair", area * 0.5)):
        values[member] = dict(zip(("Q", "step", "D", "t"), (q,) + tube(q)))
    values["lines"] = (
        "Use   %8.0f x %8.3f for a single diagonal, or" % (values["single"]["D"], values["single"]["t"]),
        "Use   %8.0f x %8.3f for two double X members." % (values["pair"]["D"], values["pair"]["t"]),
    )
    return values


def nearest_single(exact):
    """The single-precision number nearest to an exact fraction, ties to even."""
    if exact == 0:
        return 0.0
    x = single(float(exact))
    if not math.isfinite(x):
        return x
    bits = single_bits(abs(x))
    sign = -1.0 if exact < 0 else 1.0
    candidates = [sign * c for c in (from_bits(bits + d) for d in (-1, 0, 1) if bits + d >= 0) if math.isfinite(c)]
    return min(candidates, key=lambda c: (abs(Fraction(c) - exact), single_bits(c) & 1))


def millimetres(inches):
    """A result in inches as the metric sheet gives it: times 254, then divided by 10."""
    return inches * 254.0 / 10.0


def work_out_metric(texts):
    """A metric panel: the metres and millimetres held in single precision,
    each divided exactly by 0.3048 or 25.4 and rounded once to single
    precision, then the US arithmetic on those feet and inches."""
    m_a, m_b, mm, k, nu = metric = tuple(read_single(t) for t in texts)
    feet_a = nearest_single(Fraction(m_a) / Fraction("0.3048"))
    feet_b = nearest_single(Fraction(m_b) / Fraction("0.3048"))
    inches = nearest_single(Fraction(mm) / Fraction("25.4"))
    values = work_out(tuple(repr(x) for x in (feet_a, feet_b, inches, k, nu)))
    values["metric"] = metric
    values["A-mm2"] = values["A"] * 64516.0 / 100.0
    for member in ("single", "pair"):
        values[member]["D-mm"] = millimetres(values[member]["D"])
        values[member]["t-mm"] = millimetres(values[member]["t"])
    values["lines"] = (
        "Use   %8.1f x %8.2f mm for a single diagonal, or" % (values["single"]["D-mm"], values["single"]["t-mm"]),
        "Use   %8.1f x %8.2f mm for two double X members." % (values["pair"]["D-mm"], values["pair"]["t-mm"]),
    )
    return values


def full(x):
    """A double in full: the shortest decimal that reads back to it."""
    if math.isnan(x):
        return "nan"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    if x == int(x) and abs(x) < 1e16:
        return "%d" % x
    return repr(x)


def with_sign(line):
    """A result line as the sheet shows it: the diameter sign in the blanks after "Use"."""
    return line[:6] + "\u03c6" + line[7:]


def html(ident, texts):
    v = work_out(texts)
    out = ['<div class="panel" id="panel-%s">' % ident,
           '<table class="inputs">',
           "<tr><th></th><th>value</th><th>in full</th></tr>"]
    for (key, label), text, held in zip(INPUTS, texts, v["held"]):
        out.append('<tr><td>%s</td><td class="num" data-key="%s">%s</td><td class="num" data-key="%s-held">%s</td></tr>'
                   % (label, key, text, key, full(held)))
    for key, label in (("L", "<i>L</i> (ft)"), ("A", "<i>A</i> (in&sup2;)")):
        out.append('<tr><td>%s</td><td class="num" data-key="%s-rounded">%.6f</td><td class="num" data-key="%s">%s</td></tr>'
                   % (label, key, v[key], key, full(v[key])))
    out += ["</table>",
            '<table class="tubes">',
            '<tr><th></th><th colspan="2">single diagonal</th><th colspan="2">each X member</th></tr>',
            "<tr><th></th><th>rounded</th><th>in full</th><th>rounded</th><th>in full</th></tr>"]
    for key, label, decimals in (("Q", "area <i>Q</i> (in&sup2;)", 6),
                                 ("step", "&radic;(20 <i>Q</i> / &pi;) + 0.9", 6),
                                 ("D", "diameter <i>D</i> (in)", 0),
                                 ("t", "wall <i>t</i> (in)", 3)):
        cells = "".join('<td class="num" data-key="%s-%s-rounded">%.*f</td><td class="num" data-key="%s-%s">%s</td>'
                        % (member, key, decimals, v[member][key], member, key, full(v[member][key]))
                        for member in ("single", "pair"))
        out.append("<tr><td>%s</td>%s</tr>" % (label, cells))
    out += ["</table>",
            '<pre class="sheet" data-key="lines">%s\n%s</pre>' % tuple(with_sign(line) for line in v["lines"]),
            "</div>"]
    return "\n".join(out)


METRIC_INPUTS = (
    ("side-a", "<i>a</i> (m)"),
    ("side-b", "<i>b</i> (m)"),
    ("thickness", "<i>t<sub>p</sub></i> (mm)"),
    ("correction", "<i>k</i>"),
    ("poisson", "<i>&nu;</i>"),
)


def html_metric(ident, texts):
    v = work_out_metric(texts)
    us = ("side-a-ft", "side-b-ft", "thickness-in")
    out = ['<div class="panel" id="panel-%s">' % ident,
           '<p class="units">Units: <span data-key="units">metric</span></p>',
           '<table class="inputs">',
           "<tr><th></th><th>value</th><th>in full</th><th>in feet or inches</th></tr>"]
    for i, ((key, label), text, held) in enumerate(zip(METRIC_INPUTS, texts, v["metric"])):
        converted = ('<td class="num" data-key="%s">%s</td>' % (us[i], full(v["held"][i]))) if i < 3 else "<td></td>"
        out.append('<tr><td>%s</td><td class="num" data-key="%s">%s</td><td class="num" data-key="%s-held">%s</td>%s</tr>'
                   % (label, key, text, key, full(held), converted))
    out.append('<tr><td><i>A</i> (in&sup2;)</td><td class="num" data-key="A-rounded">%.6f</td>'
               '<td class="num" data-key="A">%s</td><td></td></tr>' % (v["A"], full(v["A"])))
    out.append('<tr><td><i>A</i> (mm&sup2;)</td><td class="num" data-key="A-mm2-rounded">%.2f</td>'
               '<td class="num" data-key="A-mm2">%s</td><td></td></tr>' % (v["A-mm2"], full(v["A-mm2"])))
    out += ["</table>",
            '<table class="tubes">',
            '<tr><th></th><th colspan="2">single diagonal</th><th colspan="2">each X member</th></tr>',
            "<tr><th></th><th>in</th><th>mm, in full</th><th>in</th><th>mm, in full</th></tr>"]
    for key, label in (("D", "diameter <i>D</i>"), ("t", "wall <i>t</i>")):
        cells = "".join('<td class="num" data-key="%s-%s">%s</td><td class="num" data-key="%s-%s-mm">%s</td>'
                        % (member, key, full(v[member][key]), member, key, full(v[member][key + "-mm"]))
                        for member in ("single", "pair"))
        out.append("<tr><td>%s</td>%s</tr>" % (label, cells))
    out += ["</table>",
            '<pre class="sheet" data-key="lines">%s\n%s</pre>' % tuple(with_sign(line) for line in v["lines"]),
            "</div>"]
    return "\n".join(out)


def text_metric(ident, texts):
    v = work_out_metric(texts)
    out = ["%s: a = %s m, b = %s m, tp = %s mm, k = %s, nu = %s" % ((ident,) + texts),
           "  held in single precision: " + ", ".join(full(x) for x in v["metric"]),
           "  in feet and inches: " + ", ".join(full(x) for x in v["held"][:3]),
           "  A = %s in2 = %s mm2" % (full(v["A"]), full(v["A-mm2"]))]
    for member in ("single", "pair"):
        m = v[member]
        out.append("  %-6s D = %s in = %s mm, t = %s in = %s mm" % (member, full(m["D"]), full(m["D-mm"]),
                                                                full(m["t"]), full(m["t-mm"])))
    out += ["  " + with_sign(line) for line in v["lines"]]
    return "\n".join(out)


def text(ident, texts):
    v = work_out(texts)
    out = ["%s: a = %s ft, b = %s ft, tp = %s in, k = %s, nu = %s" % ((ident,) + texts),
           "  held in single precision: " + ", ".join(full(x) for x in v["held"]),
           "  L = %s ft, A = %s in2" % (full(v["L"]), full(v["A"]))]
    for member in ("single", "pair"):
        m = v[member]
        out.append("  %-6s Q = %s, sqrt(20Q/pi) + 0.9 = %s, D = %s, t = %s"
                   % (member, full(m["Q"]), full(m["step"]), full(m["D"]), full(m["t"])))
    out += ["  " + with_sign(line) for line in v["lines"]]
    return "\n".join(out)


def main(argv):
    if argv not in ([], ["--html"]):
        sys.stderr.write("usage: verification_examples.py [--html]\n")
        return 2
    render, render_metric = (html, html_metric) if argv else (text, text_metric)
    print("\n\n".join([render(ident, texts) for ident, texts in PANELS] +
                      [render_metric(ident, texts) for ident, texts in METRIC_PANELS]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
