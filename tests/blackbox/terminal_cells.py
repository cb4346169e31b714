#!/usr/bin/env python3
"""Compares two captures of tmux panes (capture-pane -p -e) cell by cell.

Usage: terminal_cells.py OURS THEIRS LEFT WIDTH HEIGHT
THEIRS is a picture printed at column 0; OURS has it at column LEFT. Prints the share of
cells of the picture whose colours agree: the background, and the foreground where the
cell shows a symbol. Also: terminal_cells.py --lit CAPTURE prints the number of cells that
show anything but the default colours.
"""
import re
import sys

SGR = re.compile(r'\x1b\[([0-9;]*)m')


def cells(text):
    rows = []
    for line in text.split('\n'):
        rows.append(line)
    grid = []
    fg, bg = 'd', 'd'
    for line in rows:
        row = []
        i = 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                codes = [c for c in m.group(1).split(';') if c != ''] or ['0']
                j = 0
                while j < len(codes):
                    c = int(codes[j])
                    if c == 0:
                        fg, bg = 'd', 'd'
                    elif c in (38, 48) and j + 2 < len(codes) and codes[j + 1] == '5':
                        if c == 38:
                            fg = codes[j + 2]
                        else:
                            bg = codes[j + 2]
                        j += 2
                    elif c == 39:
                        fg = 'd'
                    elif c == 49:
                        bg = 'd'
                    elif 30 <= c <= 37 or 90 <= c <= 97:
                        fg = str(c - 30 if c < 90 else c - 82)
                    elif 40 <= c <= 47 or 100 <= c <= 107:
                        bg = str(c - 40 if c < 100 else c - 92)
                    j += 1
                i = m.end()
                continue
            if line[i] == '\x1b':  # another sequence: skip it
                i += 1
                continue
            row.append((line[i], fg, bg))
            i += 1
        grid.append(row)
    return grid


# Black is black whichever way a terminal names it.
BLACK = {'d', '0', '16'}


def look(cell):
    char, fg, bg = cell
    bg = 'black' if bg in BLACK else bg
    if char == ' ':
        return (bg,)
    fg = 'black' if fg in BLACK else fg
    return (char, fg, bg)


def main():
    if sys.argv[1] == '--lit':
        grid = cells(open(sys.argv[2], encoding='utf-8').read())
        print(sum(1 for row in grid for c in row if look(c) != ('black',)))
        return
    ours = cells(open(sys.argv[1], encoding='utf-8').read())
    theirs = cells(open(sys.argv[2], encoding='utf-8').read())
    left, width, height = map(int, sys.argv[3:6])
    agree = 0
    for y in range(height):
        for x in range(width):
            a = ours[y][left + x] if y < len(ours) and left + x < len(ours[y]) else (' ', 'd', 'd')
            b = theirs[y][x] if y < len(theirs) and x < len(theirs[y]) else (' ', 'd', 'd')
            agree += look(a) == look(b)
    print(f'{agree / (width * height):.3f}')


main()
