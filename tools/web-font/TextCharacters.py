"""The characters a program can draw, from the C string literals of its
text files (code page 932 bytes, as the program draws them), with every
printable ASCII character, which its formats may print; written as UTF-8.
    python3 TextCharacters.py <output> <text file>...
"""
import re
import sys

LITERAL = re.compile(rb'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(rb'\\(x[0-9A-Fa-f]+|[0-7]{1,3}|.)')
SIMPLE = {b'n': b'\n', b't': b'\t', b'r': b'\r', b'0': b'\0', b'\\': b'\\', b'"': b'"', b"'": b"'"}


def unescape(match):
    code = match.group(1)
    if code.startswith(b'x'):
        return bytes([int(code[1:], 16) & 0xFF])
    if code[:1].isdigit():
        return bytes([int(code, 8) & 0xFF])
    return SIMPLE.get(code, code)


def main():
    output, sources = sys.argv[1], sys.argv[2:]
    characters = set(chr(c) for c in range(0x20, 0x7F))
    for source in sources:
        with open(source, 'rb') as file:
            for line in file:
                # Each line's literals join up, as adjacent literals do in C.
                joined = b''.join(ESCAPE.sub(unescape, m.group(1)) for m in LITERAL.finditer(line))
                characters.update(joined.decode('cp932', errors='strict'))
    characters.discard('\0')
    with open(output, 'w', encoding='utf-8') as file:
        file.write(''.join(sorted(c for c in characters if c >= ' ')))


main()
