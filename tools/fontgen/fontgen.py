# Makes the program's two fonts, run by FontForge:
#
#     fontforge -quiet -lang=py -script fontgen.py <DATA folder> <folder of Liberation Sans>
#
# FONT.DAT  "fx8000g": the dot-matrix face of the LED tickers. Designed for a size of 16 pixels: dots
#           of one pixel on a 2-pixel grid, eight rows (the top one for the accents of capitals), so a
#           16-pixel line holds the whole grid. Character 190 (the byte the tickers fill their unlit
#           row with) is two columns of dots, 4 pixels wide; every other advance is a whole number of
#           grid columns, so lit dots always fall on unlit ones. The only face is bold, which is how
#           the tickers ask for it, so nothing is emboldened by the renderer.
# FONT2.DAT "Ombrel": the program's screen font, Liberation Sans (regular and bold, in one collection)
#           under the program's own family name.

import os
import sys

import fontforge
import psMat

data_folder = sys.argv[1]
liberation = sys.argv[2]

EM = 1024
PIXEL = EM // 16  # font units of one pixel at 16 pixels per em
PITCH = 2 * PIXEL  # one grid step

# 5 x 7 patterns, top row first; '#' is a lit dot.
GLYPHS = {
    ' ': [], '!': ["..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."],
    '"': [".#.#.", ".#.#.", ".#.#."],
    '#': [".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."],
    '$': ["..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."],
    '%': ["##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"],
    '&': [".##..", "#..#.", "#.#..", ".#...", "#.#.#", "#..#.", ".##.#"],
    "'": ["..#..", "..#..", ".#..."],
    '(': ["...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."],
    ')': [".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."],
    '*': [".....", "..#..", "#.#.#", ".###.", "#.#.#", "..#..", "....."],
    '+': [".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."],
    ',': [".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."],
    '-': [".....", ".....", ".....", "#####", ".....", ".....", "....."],
    '.': [".....", ".....", ".....", ".....", ".....", ".##..", ".##.."],
    '/': [".....", "....#", "...#.", "..#..", ".#...", "#....", "....."],
    '0': [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    '1': ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    '2': [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    '3': ["#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."],
    '4': ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    '5': ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    '6': ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    '7': ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    '8': [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    '9': [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    ':': [".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."],
    ';': [".....", ".##..", ".##..", ".....", ".##..", "..#..", ".#..."],
    '<': ["...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."],
    '=': [".....", ".....", "#####", ".....", "#####", ".....", "....."],
    '>': [".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."],
    '?': [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
    '@': [".###.", "#...#", "....#", ".##.#", "#.#.#", "#.#.#", ".###."],
    'A': [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'B': ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    'C': [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    'D': ["###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."],
    'E': ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    'F': ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    'G': [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    'H': ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    'I': [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    'J': ["..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."],
    'K': ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    'L': ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    'M': ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    'N': ["#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"],
    'O': [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'P': ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    'Q': [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'S': [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    'T': ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    'U': ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    'V': ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    'W': ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."],
    'X': ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    'Y': ["#...#", "#...#", "#...#", ".#.#.", "..#..", "..#..", "..#.."],
    'Z': ["#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"],
    '[': [".###.", ".#...", ".#...", ".#...", ".#...", ".#...", ".###."],
    '\\': [".....", "#....", ".#...", "..#..", "...#.", "....#", "....."],
    ']': [".###.", "...#.", "...#.", "...#.", "...#.", "...#.", ".###."],
    '^': ["..#..", ".#.#.", "#...#"],
    '_': [".....", ".....", ".....", ".....", ".....", ".....", "#####"],
    '`': [".#...", "..#..", "...#."],
    'a': [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    'b': ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "####."],
    'c': [".....", ".....", ".###.", "#....", "#....", "#...#", ".###."],
    'd': ["....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"],
    'e': [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    'f': ["..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."],
    'g': [".....", ".####", "#...#", "#...#", ".####", "....#", ".###."],
    'h': ["#....", "#....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    'i': ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    'j': ["...#.", ".....", "..##.", "...#.", "...#.", "#..#.", ".##.."],
    'k': ["#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."],
    'l': [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    'm': [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#...#", "#...#"],
    'n': [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    'o': [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    'p': [".....", ".....", "####.", "#...#", "####.", "#....", "#...."],
    'q': [".....", ".....", ".##.#", "#..##", ".####", "....#", "....#"],
    'r': [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    's': [".....", ".....", ".###.", "#....", ".###.", "....#", "####."],
    't': [".#...", ".#...", "###..", ".#...", ".#...", ".#..#", "..##."],
    'u': [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    'v': [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    'w': [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    'x': [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    'y': [".....", ".....", "#...#", "#...#", ".####", "....#", ".###."],
    'z': [".....", ".....", "#####", "...#.", "..#..", ".#...", "#####"],
    '{': ["...#.", "..#..", "..#..", ".#...", "..#..", "..#..", "...#."],
    '|': ["..#..", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    '}': [".#...", "..#..", "..#..", "...#.", "..#..", "..#..", ".#..."],
    '~': [".....", ".....", ".#...", "#.#.#", "...#.", ".....", "....."],
    '\u00b0': [".##..", "#..#.", ".##.."],
    '\u00a3': ["..##.", ".#..#", ".#...", "###..", ".#...", ".#..#", "#.##."],
    '\u20ac': ["..###", ".#...", "####.", ".#...", "####.", ".#...", "..###"],
    '\u00ab': [".....", "..#.#", ".#.#.", "#.#..", ".#.#.", "..#.#", "....."],
    '\u00bb': [".....", "#.#..", ".#.#.", "..#.#", ".#.#.", "#.#..", "....."],
    '\u2019': ["..#..", "..#..", ".#..."],
    '\u00bf': ["..#..", ".....", "..#..", ".#...", "#....", "#...#", ".###."],
    '\u00a1': ["..#..", ".....", "..#..", "..#..", "..#..", "..#..", "..#.."],
    '\u00e7': [".....", ".....", ".###.", "#....", "#...#", ".###.", "..##."],
    '\u00c7': [".###.", "#...#", "#....", "#....", "#...#", ".###.", "..##."],
}

# Lowercase letters keep their bodies in rows 3 to 7, so their accents take rows 1 and 2.
LOWER_ACCENTS = {
    'acute': ["...#.", "..#.."], 'grave': [".#...", "..#.."], 'circumflex': ["..#..", ".#.#."],
    'diaeresis': [".....", ".#.#."], 'tilde': [".#..#", "#.##."],
}
# Capitals use the whole cell; their accent goes into the row above it.
UPPER_ACCENTS = {
    'acute': "...#.", 'grave': ".#...", 'circumflex': "..#..", 'diaeresis': ".#.#.", 'tilde': ".##.#",
}
DOTLESS_I = [".....", ".....", ".##..", "..#..", "..#..", "..#..", ".###."]

ACCENTED = {
    'à': ('a', 'grave'), 'á': ('a', 'acute'), 'â': ('a', 'circumflex'), 'ä': ('a', 'diaeresis'),
    'è': ('e', 'grave'), 'é': ('e', 'acute'), 'ê': ('e', 'circumflex'), 'ë': ('e', 'diaeresis'),
    'ì': ('ı', 'grave'), 'í': ('ı', 'acute'), 'î': ('ı', 'circumflex'), 'ï': ('ı', 'diaeresis'),
    'ò': ('o', 'grave'), 'ó': ('o', 'acute'), 'ô': ('o', 'circumflex'), 'ö': ('o', 'diaeresis'),
    'ù': ('u', 'grave'), 'ú': ('u', 'acute'), 'û': ('u', 'circumflex'), 'ü': ('u', 'diaeresis'),
    'ñ': ('n', 'tilde'), 'ÿ': ('y', 'diaeresis'),
    'À': ('A', 'grave'), 'Á': ('A', 'acute'), 'Â': ('A', 'circumflex'), 'Ä': ('A', 'diaeresis'),
    'È': ('E', 'grave'), 'É': ('E', 'acute'), 'Ê': ('E', 'circumflex'), 'Ë': ('E', 'diaeresis'),
    'Ì': ('I', 'grave'), 'Í': ('I', 'acute'), 'Î': ('I', 'circumflex'), 'Ï': ('I', 'diaeresis'),
    'Ò': ('O', 'grave'), 'Ó': ('O', 'acute'), 'Ô': ('O', 'circumflex'), 'Ö': ('O', 'diaeresis'),
    'Ù': ('U', 'grave'), 'Ú': ('U', 'acute'), 'Û': ('U', 'circumflex'), 'Ü': ('U', 'diaeresis'),
    'Ñ': ('N', 'tilde'),
}

UNLIT_DOT = 0x00BE  # the byte 190 of the tickers' character set


def dot(pen, column, row):
    """One lit dot; row 0 is the accent row above the 5 x 7 cell, rows 1..7 the cell."""
    x = column * PITCH
    top = EM - row * PITCH
    pen.moveTo((x, top))
    pen.lineTo((x + PIXEL, top))
    pen.lineTo((x + PIXEL, top - PIXEL))
    pen.lineTo((x, top - PIXEL))
    pen.closePath()


def rows_of(char):
    """The glyph as 8 rows (accent row first) of 5 columns."""
    if char in ACCENTED:
        base, accent = ACCENTED[char]
        body = DOTLESS_I if base == 'ı' else GLYPHS[base]
        body = (body + ["....."] * 7)[:7]
        if base.islower() or base == 'ı':
            return ["....."] + LOWER_ACCENTS[accent] + body[2:]
        return [UPPER_ACCENTS[accent]] + body
    return ["....."] + (GLYPHS[char] + ["....."] * 7)[:7]


def add_dot_glyph(font, codepoint, rows, space_columns=3):
    glyph = font.createChar(codepoint)
    lit = [(c, r) for r, line in enumerate(rows) for c, mark in enumerate(line) if mark == '#']
    if not lit:
        glyph.width = space_columns * PITCH
        return
    first = min(c for c, _ in lit)
    last = max(c for c, _ in lit)
    # Digits keep one width, so counters do not jump; other glyphs are as wide as their dots.
    if chr(codepoint).isdigit():
        first, last = 0, 4
    pen = glyph.glyphPen()
    for c, r in lit:
        dot(pen, c - first, r)
    pen = None
    glyph.width = (last - first + 2) * PITCH


def make_dot_matrix_font(path):
    font = fontforge.font()
    font.encoding = 'UnicodeFull'
    font.em = EM
    font.fontname = 'fx8000g-Bold'
    font.familyname = 'fx8000g'
    font.fullname = 'fx8000g Bold'
    font.weight = 'Bold'
    font.os2_weight = 700
    font.macstyle = 1
    font.copyright = 'Made for Brevalune by its font generator.'
    font.ascent = EM
    font.descent = 0
    for attribute in ('os2_winascent', 'os2_typoascent', 'hhea_ascent'):
        setattr(font, attribute, EM)
    for attribute in ('os2_windescent', 'os2_typodescent', 'hhea_descent', 'os2_typolinegap', 'hhea_linegap'):
        setattr(font, attribute, 0)
    font.os2_winascent_add = 0
    font.os2_windescent_add = 0
    font.os2_typoascent_add = 0
    font.os2_typodescent_add = 0
    font.hhea_ascent_add = 0
    font.hhea_descent_add = 0
    for char in list(GLYPHS) + list(ACCENTED):
        add_dot_glyph(font, ord(char), rows_of(char))
    # The unlit dot: two columns of the whole grid.
    glyph = font.createChar(UNLIT_DOT)
    pen = glyph.glyphPen()
    for column in (0, 1):
        for row in range(8):
            dot(pen, column, row)
    pen = None
    glyph.width = 2 * PITCH
    font.appendSFNTName('English (US)', 'SubFamily', 'Bold')
    font.generate(path, flags=('opentype',))


def make_screen_font(path):
    faces = []
    for style in ('Regular', 'Bold'):
        face = fontforge.open(f'{liberation}/LiberationSans-{style}.ttf')
        # The family gets the program's own name (a renamed copy may not keep the original's).
        face.fontname = f'Ombrel-{style}'
        face.familyname = 'Ombrel'
        face.fullname = 'Ombrel' if style == 'Regular' else 'Ombrel Bold'
        face.sfnt_names = tuple(
            name for name in face.sfnt_names if name[1] not in
            ('Family', 'SubFamily', 'Fullname', 'UniqueID', 'PostScriptName', 'Preferred Family',
             'Preferred Styles', 'Compatible Full', 'WWS Family', 'WWS Subfamily'))
        face.appendSFNTName('English (US)', 'Family', 'Ombrel')
        face.appendSFNTName('English (US)', 'SubFamily', style)
        face.appendSFNTName('English (US)', 'Fullname', face.fullname)
        face.appendSFNTName('English (US)', 'UniqueID', f'Brevalune: Ombrel {style}')
        faces.append(face)
    faces[0].generateTtc(path, faces[1:], ttcflags=('merge',), layer=faces[0].activeLayer)


# FontForge picks the format from the file's extension; each file is then renamed into place, so a
# failed run never leaves half a font behind.
make_dot_matrix_font(f'{data_folder}/FONT.DAT.part.ttf')
os.replace(f'{data_folder}/FONT.DAT.part.ttf', f'{data_folder}/FONT.DAT')
make_screen_font(f'{data_folder}/FONT2.DAT.part.ttc')
os.replace(f'{data_folder}/FONT2.DAT.part.ttc', f'{data_folder}/FONT2.DAT')
