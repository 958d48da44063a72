#!/usr/bin/env python3
"""An independent model of the level generator, written from the generator's
rules (not from its C++ code), used to work out the check words, draw counts
and item positions that tests/client/LevelGenerator_test.cpp expects.

    python3 tests/client/model/levelgen_model.py [prototype folder] [setting id] [seed]
    python3 tests/client/model/levelgen_model.py --cpp <folder> <id>:<seed> ...
    python3 tests/client/model/levelgen_model.py --grid <folder> <id> <seed>

With a folder only, it prints every setting of the folder for the seeds the
tests use. It reads the same XML files the tests load; it never runs the
client's code.
"""
import math
import os
import struct
import sys
import xml.etree.ElementTree as ET

CELL_KINDS = ["terrain", "inhouse", "road", "roadside", "wall", "container", "checkpoint"]
WALL_PIECES = ["wallleft", "wallright", "cornerleft", "cornerright", "cornertop", "cornerbottom", "cornercenter"]
C_MILLIONTH = struct.unpack("<f", struct.pack("<I", 0x358637BD))[0]


def f32(x):
    """Rounds a Python float to single precision (infinities beyond the range)."""
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def i16(x):
    x &= 0xFFFF
    return x - 0x10000 if x >= 0x8000 else x


def i32(x):
    x &= 0xFFFFFFFF
    return x - 0x100000000 if x >= 0x80000000 else x


def atol(text):
    t = text.lstrip(" \t\n\r\f\v")
    sign = 1
    if t[:1] in "+-" and t[:1]:
        sign = -1 if t[0] == "-" else 1
        t = t[1:]
    digits = ""
    for ch in t:
        if ch.isdigit():
            digits += ch
        else:
            break
    if not digits:
        return 0
    return max(-2**31, min(2**31 - 1, sign * int(digits)))


def atof(text):
    t = text.lstrip(" \t\n\r\f\v")
    best = 0.0
    for end in range(len(t), 0, -1):
        try:
            best = float(t[:end])
            break
        except ValueError:
            continue
    return f32(best)


def to_bool(text):
    return text.lower() in ("1", "on", "yes", "true")


class Random:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF
        self.draws = 0

    def next(self):
        self.draws += 1
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return self.state ^ (self.state >> 15)

    def next_float(self):
        r = i32(self.next())
        a = i32(-r) if r < 0 else r          # -2^31 stays -2^31
        n = int(math.fmod(a, 1000000))        # remainder with the sign of a
        return n * C_MILLIONTH                # exact in double precision

    def chance(self, p):
        return self.next_float() <= p

    def mod(self, m):
        return self.next() % (m & 0xFFFFFFFF)


def length16(dx, dy):
    sq = ((dx & 0xFFFF) ** 2 + (dy & 0xFFFF) ** 2) & 0xFFFF
    sq = i16(sq)
    if sq == 0:
        return 0.0
    if sq < 0:
        return math.nan
    return f32(math.sqrt(sq))


# ---------------------------------------------------------------- prototypes

def children(el):
    return list(el)


def text(el):
    return el.text or ""


def load_root(path, root):
    try:
        doc = ET.parse(path).getroot()
    except ET.ParseError:
        return None
    return doc if doc.tag == root else None


class ObjectProto:
    def __init__(self, path):
        self.name, self.type, self.elements = "", 0, []
        doc = load_root(path, "mapobject")
        if doc is None:
            return
        for ch in children(doc):
            if ch.tag == "name":
                self.name = text(ch)
            elif ch.tag == "type":
                self.type = atol(text(ch))
            elif ch.tag == "mapelement":
                x = y = 0
                states = []
                for f in children(ch):
                    if f.tag == "x":
                        x = i16(atol(text(f)))
                    elif f.tag == "y":
                        y = i16(atol(text(f)))
                    elif f.tag == "state" and len(states) < 3:
                        ob = 0
                        for s in children(f):
                            if s.tag == "obstacletype":
                                ob = atol(text(s))
                        states.append(ob)
                if x >= 0 and y >= 0:
                    self.elements.append((x, y, states))
        self.width = max([e[0] + 1 for e in self.elements], default=0)
        self.height = max([e[1] + 1 for e in self.elements], default=0)

    def codes(self):
        """The cell codes of state 0 as a dict (i, j) -> code."""
        grid = {(i, j): 0 for i in range(self.width) for j in range(self.height)}
        for x, y, states in self.elements:
            if not states:
                continue
            t = states[0]
            if grid[(x, y)] < t or t == -1:
                grid[(x, y)] = t
        return grid

    def valid_state0(self):
        return 0 <= self.type <= 4


class Repo:
    def __init__(self, folder):
        self.folder = folder
        self.objects = self.load("mapobject", ObjectProto)
        self.compounds = self.load("mapcompound", lambda p: Compound(p, self))
        self.grounds = self.load("mapgroundcompound", lambda p: GroundCompound(p, self))
        self.settings = self.load("mapsetting", lambda p: Setting(p, self))

    def load(self, sub, make):
        out = []
        for path in list_files(os.path.join(self.folder, sub)):
            rec = make(path)
            if rec.valid():
                out.append(rec)
        return out

    def find(self, records, name):
        for r in records:
            if r.name == name:
                return r
        return None

    def object(self, name):
        return self.find(self.objects, name)


def list_files(folder):
    out = []
    for entry in sorted(os.listdir(folder)):
        path = os.path.join(folder, entry)
        if os.path.isdir(path):
            out += list_files(path)
        elif entry.endswith(".xml"):
            out.append(path)
    return out


ObjectProto.valid = lambda self: self.name != ""


class Group:
    def __init__(self, el, repo):
        self.ox = self.oy = 0
        self.variants = []
        self.chance = f32(1.0)
        for f in children(el):
            if f.tag == "x":
                self.ox = i16(atol(text(f)))
            elif f.tag == "y":
                self.oy = i16(atol(text(f)))
            elif f.tag == "chance":
                self.chance = atof(text(f))
            elif f.tag == "mapobject":
                o = repo.object(text(f))
                if o:
                    self.variants.append(o)

    def usable(self):
        return self.variants and self.chance > 0

    def draw(self, rnd):
        if not rnd.chance(self.chance):
            return None
        return self.variants[rnd.mod(len(self.variants))]


def cell_kind(t, current):
    return CELL_KINDS.index(t) if t in CELL_KINDS else current


class CompoundBase:
    """The fields both kinds of compound share: name, groups, replaceground."""

    def __init__(self):
        self.name, self.groups, self.replace = "", [], -1

    def read_common(self, ch, repo):
        if ch.tag == "name":
            self.name = text(ch)
        elif ch.tag == "group":
            g = Group(ch, repo)
            if g.usable():
                self.groups.append(g)
        elif ch.tag == "replaceground":
            self.replace = cell_kind(text(ch), self.replace)
        else:
            return False
        return True

    def valid(self):
        return self.name != ""


class GroundCompound(CompoundBase):
    def __init__(self, path, repo):
        super().__init__()
        self.thick, self.length, self.dirs = 1, 1, [False] * 4
        doc = load_root(path, "mapgroundcompound")
        if doc is None:
            return
        for ch in children(doc):
            if self.read_common(ch, repo):
                continue
            if ch.tag == "fill_thickness":
                self.thick = atol(text(ch))
            elif ch.tag == "fill_length":
                self.length = atol(text(ch))
            elif ch.tag == "fill_direction":
                d = atol(text(ch))
                if 0 <= d <= 3:
                    self.dirs[d] = True


class Compound(CompoundBase):
    def __init__(self, path, repo):
        super().__init__()
        self.avoid_distance, self.interception = f32(0.0), True
        self.avoid_ground, self.need_ground, self.avoid_objects = [], [], []
        self.max_segments = 0
        self.pieces = [None] * 7
        doc = load_root(path, "mapcompound")
        if doc is None:
            return
        for ch in children(doc):
            if self.read_common(ch, repo):
                continue
            if ch.tag == "avoiddistance":
                self.avoid_distance = atof(text(ch))
            elif ch.tag == "enableinterception":
                self.interception = to_bool(text(ch))
            elif ch.tag in ("avoidground", "needground"):
                k = cell_kind(text(ch), -1)
                if k >= 0:
                    (self.avoid_ground if ch.tag == "avoidground" else self.need_ground).append(k)
            elif ch.tag == "avoidmapobject":
                o = repo.object(text(ch))
                if o:
                    self.avoid_objects.append(o)
            elif ch.tag == "chain":
                for f in children(ch):
                    if f.tag == "maxsegmentcount":
                        self.max_segments = atol(text(f))
                    elif f.tag in WALL_PIECES and text(f):
                        self.pieces[WALL_PIECES.index(f.tag)] = repo.object(text(f))

    def needs(self, kind):
        return not self.need_ground or kind in self.need_ground


class Setting:
    def __init__(self, path, repo):
        self.id, self.width, self.height = 0, 50, 50
        self.background = None
        self.entries, self.fixed = [], []
        doc = load_root(path, "mapsetting")
        if doc is None:
            return
        for ch in children(doc):
            if ch.tag == "id":
                self.id = i16(atol(text(ch)))
            elif ch.tag == "width":
                self.width = i16(atol(text(ch)))
            elif ch.tag == "height":
                self.height = i16(atol(text(ch)))
            elif ch.tag == "background":
                ground, elements = "/object/levelgen/ground-concrete.xml", []
                for f in children(ch):
                    if f.tag == "ground":
                        ground = text(f)
                    elif f.tag == "groundelement":
                        node, count = "", 0
                        for g in children(f):
                            if g.tag == "node":
                                node = text(g)
                            elif g.tag == "maxcount":
                                count = atol(text(g))
                        if node:
                            elements.append((node, count))
                self.background = (ground, elements)
            elif ch.tag == "compound":
                name, chance, count = "", f32(1.0), 1
                for f in children(ch):
                    if f.tag == "name":
                        name = text(f)
                    elif f.tag == "chance":
                        chance = atof(text(f))
                    elif f.tag == "maxcount":
                        count = atol(text(f))
                c = repo.find(repo.compounds, name)
                if c and chance > 0:
                    self.entries.append((c, chance, count))
            elif ch.tag == "fixedcompound":
                chance, x, y, disp, grounds = f32(1.0), -1, -1, 0, []
                for f in children(ch):
                    if f.tag == "chance":
                        chance = atof(text(f))
                    elif f.tag == "x":
                        x = i16(atol(text(f)))
                    elif f.tag == "y":
                        y = i16(atol(text(f)))
                    elif f.tag == "dispersion":
                        disp = i16(atol(text(f)))
                    elif f.tag == "groundcompound":
                        g = repo.find(repo.grounds, text(f))
                        if g:
                            grounds.append(g)
                if grounds:
                    self.fixed.append((chance, x, y, disp, grounds))

    def valid(self):
        return self.id != 0


# ---------------------------------------------------------------- generation

class Item:
    def __init__(self, x, y, proto):
        self.x, self.y, self.proto = i16(x), i16(y), proto
        # Objects of a kind outside 0..4 have no state 0: no codes at all.
        self.codes = proto.codes() if proto.valid_state0() else {}


class Level:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.ground = [[0] * max(h, 0) for _ in range(max(w, 0))]   # ground[x][y]
        self.items = []
        self.background = []

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def occupancy(self):
        """The derived grid while generating (full occupancy), threshold 1."""
        grid = {}
        for it in self.items:
            for (i, j), g in it.codes.items():
                x, y = i16(it.x + i), i16(it.y + j)
                if not self.inside(x, y):
                    continue
                cur = grid.get((x, y), 0)
                if g > cur or g == -1:
                    grid[(x, y)] = g
        return {k: v for k, v in grid.items() if v >= 1 or v == -1}


def occ_at(occ, x, y):
    return occ.get((x, y), 0)


def generate(setting, repo, seed):
    rnd = Random(seed)
    lv = Level(setting.width, setting.height)
    records, log = [], []
    if setting.background is not None:
        ground, elements = setting.background
        if ground:
            for node, count in elements:
                for _ in range(count):
                    if lv.w <= 0 or lv.h <= 0:
                        break
                    y = rnd.mod(lv.h)
                    x = rnd.mod(lv.w)
                    lv.background.append((node, x, y))

    def add(items):
        for it in items:
            lv.items.append(it)
            if it.proto.type != 0:
                records.append((it.proto.type, it.x, it.y))

    for chance, x, y, disp, grounds in setting.fixed:
        if not rnd.chance(chance):
            continue
        px, py = x, y
        if px < 0:
            px, py = int(lv.w / 2), int(lv.h / 2)
        if disp > 0:
            v = i16(math.floor(rnd.next_float() * 2 * disp + 0.5))
            px = i16(px + disp - v)
            v = i16(math.floor(rnd.next_float() * 2 * disp + 0.5))
            py = i16(py + disp - v)
        g = grounds[rnd.mod(len(grounds))]
        items = []
        for grp in g.groups:
            o = grp.draw(rnd)
            if o:
                items.append(Item(grp.ox + px, grp.oy + py, o))
        if g.replace != -1:
            steps = [(0, -1), (0, 1), (-1, 0), (1, 0)]
            for d in range(4):
                if not g.dirs[d]:
                    continue
                cx, cy, step = px, py, 0
                while lv.inside(cx, cy) and step <= g.length:
                    for i in range(cx - g.thick, cx + g.thick + 1):
                        for j in range(cy - g.thick, cy + g.thick + 1):
                            if lv.inside(i, j):
                                lv.ground[i][j] = g.replace
                    cx, cy = cx + steps[d][0], cy + steps[d][1]
                    step += 1
        add(items)

    for x in range(lv.w):
        for y in range(lv.h):
            if lv.ground[x][y] == 2:
                for i in range(x - 2, x + 3):
                    for j in range(y - 2, y + 3):
                        if lv.inside(i, j) and lv.ground[i][j] == 0:
                            lv.ground[i][j] = 3

    for compound, chance, count in setting.entries:
        for _ in range(count):
            if not rnd.chance(chance):
                continue
            occ = lv.occupancy()
            if compound.max_segments != 0:
                placed = place_chain(compound, lv, occ, rnd, log)
            else:
                placed = place_free(compound, lv, occ, rnd, repo, log)
            if placed:
                add(placed)
    return {"check": i32(rnd.state), "draws": rnd.draws, "records": records, "level": lv, "log": log}


def place_free(c, lv, occ, rnd, repo, log):
    items, sx, sy = [], 0, 0
    for grp in c.groups:
        o = grp.draw(rnd)
        if o:
            sx = max(sx, i16(grp.ox + o.width))
            sy = max(sy, i16(grp.oy + o.height))
            items.append(Item(grp.ox, grp.oy, o))
    if not items:
        return None
    fp = {}
    for it in items:
        for (i, j), v in it.codes.items():
            k = (it.x + i, it.y + j)
            if fp.get(k, 0) < v or v == -1:
                fp[k] = v
    ry, rx = lv.h - sy - 3, lv.w - sx - 3
    if rx <= 0 or ry <= 0:
        log.append("no fit: " + c.name)
        return None
    cx, cy = int(sx / 2), int(sy / 2)
    for _ in range(100):
        y = rnd.mod(ry) + 1
        x = rnd.mod(rx) + 1
        ok = True
        for i in range(sx):
            for j in range(sy):
                if not ok:
                    break
                qx, qy = x + i, y + j
                ok = (occ_at(occ, qx, qy) == 0 and c.needs(lv.ground[qx][qy])) or fp.get((i, j), 0) == 0
        cenx, ceny = i16(x + cx), i16(y + cy)
        if ok and c.avoid_ground and c.avoid_distance > 0.5:
            for gx in range(lv.w):
                for gy in range(lv.h):
                    if ok and lv.ground[gx][gy] in c.avoid_ground and \
                            length16(cenx - gx, ceny - gy) < c.avoid_distance:
                        ok = False
        if ok and c.avoid_objects and c.avoid_distance > 0.5:
            for it in lv.items:
                if length16(it.x - cenx, it.y - ceny) <= c.avoid_distance and it.proto in c.avoid_objects:
                    ok = False
                    break
        if not ok:
            continue
        if c.replace != -1:
            for i in range(sx):
                for j in range(sy):
                    lv.ground[x + i][y + j] = c.replace
        if not c.interception:
            filler = repo.object("no_gen")
            for i in range(sx):
                for j in range(sy):
                    if fp.get((i, j), 0) == 0 and occ_at(occ, x + i, y + j) == 0:
                        items.append(Item(i, j, filler))
        for it in items:
            it.x, it.y = i16(it.x + x), i16(it.y + y)
            if it.proto.type in (1, 2):
                lv.ground[it.x][it.y] = 5
        return items
    return None


def place_chain(c, lv, occ, rnd, log):
    left, right = c.pieces[0], c.pieces[1]
    if left is None or right is None:
        return None
    w1, hh = right.width, int(right.height / 2)
    W, H = lv.w, lv.h
    if w1 < 1 or int(W / 2) <= 0 or int(H / 3) * 2 <= 0:
        log.append("chain cannot be laid: " + c.name)
        return None

    def open_cell(x, y):
        return lv.inside(x, y) and occ_at(occ, x, y) == 0 and c.needs(lv.ground[x][y])

    start = None
    for _ in range(1000000):
        x = i16(rnd.mod(int(W / 2)) + int(W / 4))
        y = i16(rnd.mod(int(H / 3) * 2) + 2)
        if open_cell(x, y):
            start = (x, y)
            break
    if start is None:
        log.append("no start: " + c.name)
        return None
    path = [start]
    dirs = [(1, 0), (-1, 0), (0, 1)]
    while len(path) < 7:
        cx, cy = path[-1]
        lengths = []
        for dx, dy in dirs:
            ex, ey, count = cx, cy, 0
            while lv.inside(ex + 3 * dx, ey + 3 * dy) and open_cell(ex + dx, ey + dy):
                ex, ey, count = ex + dx, ey + dy, count + 1
            if count < w1 + 2:
                lengths.append(0)
            else:
                lengths.append(min(rnd.mod(count - w1 - 1) + w1 + 2, 3 * w1 + 2))
        if not any(lengths):
            break
        k = rnd.mod(3)
        while lengths[k] == 0:
            k = rnd.mod(3)
        path.append((cx + dirs[k][0] * lengths[k], cy + dirs[k][1] * lengths[k]))
    if len(path) < 3:
        return None
    i = 1
    while i < len(path) - 1:
        p, q, n = path[i - 1], path[i], path[i + 1]
        if (p[0] == q[0] == n[0]) or (p[1] == q[1] == n[1]):
            del path[i]
            i = 1
        else:
            i += 1
    items = []
    for i in range(1, len(path) - 1):
        p, q, n = path[i - 1], path[i], path[i + 1]
        piece = None
        if p[0] == q[0] and n[0] > q[0]:
            piece = 5
        elif p[0] == q[0] and n[0] < q[0]:
            piece = 3
        elif p[0] > q[0] and n[1] > q[1]:
            piece = 2
        elif p[0] < q[0] and n[1] > q[1]:
            piece = 4
        if piece is not None and c.pieces[piece] is not None:
            items.append(Item(q[0], q[1], c.pieces[piece]))
    sign = lambda v: (v > 0) - (v < 0)
    for s in range(len(path) - 1):
        a, b = path[s], path[s + 1]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ux, uy = sign(dx), sign(dy)
        wx, wy = a
        while True:
            for i in (-1, 0, 1):
                for j in (-1, 0, 1):
                    if lv.inside(wx + i, wy + j):
                        lv.ground[wx + i][wy + j] = 4
            wx, wy = wx + ux, wy + uy
            if not lv.inside(wx, wy) or (wx, wy) == b:
                break
        if dx > 0:
            d, length = 0, dx
        elif dx < 0:
            d, length = 1, -dx
        else:
            d, length = 2, dy
        n = int((length - 1) / w1)           # truncating, as C does
        rem = int(math.fmod(length - 1, w1))
        if n >= 4 and rem < 2:
            n, rem = n - 1, rem + w1
        px, py = a[0] + dirs[d][0], a[1] + dirs[d][1]
        for _ in range(n):
            if d == 0:
                items.append(Item(px, py - hh, right))
            elif d == 1:
                items.append(Item(px - (w1 - 1), py - hh, right))
            else:
                items.append(Item(px - hh, py, left))
            px, py = px + dirs[d][0] * w1, py + dirs[d][1] * w1
            if rem != 0:
                g = min((rnd.mod(rem)) % 3, rem)
                rem -= g
                px, py = px + dirs[d][0] * g, py + dirs[d][1] * g
    return items


def describe(result):
    lv = result["level"]
    print("  check word %d (0x%08X), %d draws" % (result["check"], result["check"] & 0xFFFFFFFF, result["draws"]))
    print("  items:", ", ".join("%s(%d,%d)" % (it.proto.name, it.x, it.y) for it in lv.items))
    print("  records:", result["records"])
    if lv.background:
        print("  background:", lv.background)
    if result["log"]:
        print("  notes:", result["log"])
    kinds = {}
    for x in range(lv.w):
        for y in range(lv.h):
            kinds[lv.ground[x][y]] = kinds.get(lv.ground[x][y], 0) + 1
    print("  ground kinds:", dict(sorted(kinds.items())))


def cpp_row(sid, seed, result):
    """One row of the generator test's table."""
    lv = result["level"]
    items = " ".join("%s(%d,%d)" % (it.proto.name, it.x, it.y) for it in lv.items)
    records = " ".join("%d(%d,%d)" % r for r in result["records"])
    kinds = [0] * 7
    for x in range(lv.w):
        for y in range(lv.h):
            kinds[lv.ground[x][y]] += 1
    return '    {%d, %du, %d, %d,\n     "%s",\n     "%s",\n     {%s}},' % (
        sid, seed, result["check"], result["draws"], items, records, ", ".join(map(str, kinds)))


def grid_rows(result):
    """The level as rows of text, one a row of cells: '#' a cell that blocks
    a unit (code 1 or more; the -1 of a no-generation mark does not), 'D' a
    door's own cell (closed), '.' open ground."""
    lv = result["level"]
    occ = lv.occupancy()
    doors = {(it.x, it.y) for it in lv.items if it.proto.type == 1}
    rows = []
    for y in range(lv.h):
        row = ""
        for x in range(lv.w):
            if (x, y) in doors:
                row += "D"
            else:
                row += "#" if occ_at(occ, x, y) >= 1 else "."
        rows.append(row)
    return rows


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--grid":
        folder, sid, seed = sys.argv[2], int(sys.argv[3]), int(sys.argv[4], 0)
        repo = Repo(folder)
        setting = next(s for s in repo.settings if s.id == sid)
        for row in grid_rows(generate(setting, repo, seed)):
            print('    "%s",' % row)
        return
    if len(sys.argv) > 1 and sys.argv[1] == "--cpp":
        folder, cases = sys.argv[2], sys.argv[3:]
        repo = Repo(folder)
        for case in cases:
            sid, seed = case.split(":")
            setting = next(s for s in repo.settings if s.id == int(sid))
            print(cpp_row(int(sid), int(seed, 0), generate(setting, repo, int(seed, 0))).replace("\\n", "\n"))
        return
    folder = sys.argv[1] if len(sys.argv) > 1 else "tests/client/fixtures/maps"
    repo = Repo(folder)
    ids = [int(sys.argv[2])] if len(sys.argv) > 2 else [s.id for s in repo.settings]
    seeds = [int(sys.argv[3], 0)] if len(sys.argv) > 3 else [1, 12345, 0xC0FFEE]
    for sid in ids:
        setting = next(s for s in repo.settings if s.id == sid)
        for seed in seeds:
            print("setting %d seed %d:" % (sid, seed))
            describe(generate(setting, repo, seed))


if __name__ == "__main__":
    main()
