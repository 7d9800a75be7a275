#!/usr/bin/env python3
"""Copies a UTF-8 C++ source with every non-ASCII character written as the
\\x escapes of its code page 932 bytes, so that a compiler without
-fexec-charset=CP932 (clang) gives the same Shift-JIS strings as g++ with it.
Comments are converted too, harmlessly. Not for raw string literals.

    sjis_literals.py INPUT OUTPUT
"""
import re
import sys


def convert(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if ord(c) < 0x80:
            out.append(c)
            i += 1
            continue
        j = i
        while j < len(text) and ord(text[j]) >= 0x80:
            j += 1
        out.append(''.join('\\x%02X' % b for b in text[i:j].encode('cp932')))
        # A hex digit right after an escape would extend it: end the
        # literal there and let concatenation join the rest.
        if j < len(text) and re.match(r'[0-9A-Fa-f]', text[j]):
            out.append('""')
        i = j
    return ''.join(out)


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding='utf-8') as f:
        text = f.read()
    with open(target, 'w', encoding='ascii', newline='') as f:
        f.write(convert(text))


if __name__ == '__main__':
    main()
