#!/usr/bin/env python3
"""Reads an ECD J150 fragment from the file format alone and checks its counts and sums.

Prints a JSON summary on success; on the first inconsistency prints it on stderr and exits 1.
Usage: read_ecd.py FILE
"""
import datetime
import json
import re
import sys

LINE = re.compile(rb'^\|([^|\r\n]*\|)+\r\n$')
MONEY = re.compile(r'^[0-9]+(,[0-9]{1,2})?$')


# Per record type, each field after REG: 'C' text, 'N' digits, 'D' date ddmmaaaa, 'V' amount,
# lower case when the field may be empty; a number after the letter is an exact size.
LAYOUT = {
    '0000': 'C4 D D C C14 C2 c n7 c n1 N1 N1 N1 c40 N1 N1 c14 C1 C1 N1 N1 c',
    '0001': 'N1', 'I001': 'N1', 'J001': 'N1', '9001': 'N1',
    '0990': 'N', 'I990': 'N', 'J990': 'N', '9990': 'N', '9999': 'N',
    'I010': 'C1 C',
    'I030': 'C17 N C N C n11 C14 d d c D',
    'J005': 'D D N1 c',
    'J150': 'N C C1 N c C v c V C1 C1 c',
    'J900': 'C21 N C C N D D',
    'J930': 'C C C C3 c c c c c d C1',
    '9900': 'C4 N',
}


def check_field(kind, value, where):
    letter, size = kind[0], kind[1:]
    if value == '':
        if letter.isupper():
            fail('%s: campo obrigatório vazio' % where)
        return
    letter = letter.upper()
    if size and len(value) != int(size):
        fail('%s: %r não tem %s caracteres' % (where, value, size))
    if letter == 'N' and not value.isdigit():
        fail('%s: %r não é numérico' % (where, value))
    if letter == 'V' and not MONEY.match(value):
        fail('%s: %r não é um valor' % (where, value))
    if letter == 'D':
        try:
            datetime.datetime.strptime(value, '%d%m%Y')
        except ValueError:
            fail('%s: %r não é uma data' % (where, value))
        if len(value) != 8:
            fail('%s: %r não é uma data ddmmaaaa' % (where, value))


def fail(message):
    sys.stderr.write(message + '\n')
    sys.exit(1)


def cents(text, side):
    if not MONEY.match(text) or side not in ('D', 'C'):
        fail('valor ilegível: %r %r' % (text, side))
    whole, _, dec = text.partition(',')
    value = int(whole) * 100 + int((dec + '00')[:2])
    return value if side == 'D' else -value


def main(path):
    data = open(path, 'rb').read()
    raw_lines = data.split(b'\n')
    records = []
    for raw in raw_lines:
        if raw == b'':
            continue
        line = raw + b'\n'
        if not LINE.match(line):
            fail('linha %d malformada: %r' % (len(records) + 1, line))
        fields = line[1:-3].decode('latin-1').split('|')
        layout = LAYOUT.get(fields[0])
        if layout is None:
            fail('linha %d: registro %s inesperado' % (len(records) + 1, fields[0]))
        if len(fields) - 1 != len(layout.split()):
            fail('linha %d: %s com %d campos' % (len(records) + 1, fields[0], len(fields) - 1))
        for index, kind in enumerate(layout.split()):
            check_field(kind, fields[index + 1], 'linha %d, %s campo %02d' % (len(records) + 1, fields[0], index + 2))
        records.append(fields)
        if fields[0] == '9999':
            break
    if not data.endswith(b'\r\n'):
        fail('o arquivo não termina com CR LF')
    types = [r[0] for r in records]
    if types[0] != '0000' or types[-1] != '9999':
        fail('o arquivo não vai de 0000 a 9999')

    def one(kind):
        found = [r for r in records if r[0] == kind]
        if len(found) != 1:
            fail('%s ocorre %d vezes' % (kind, len(found)))
        return found[0]

    total = len(records)
    for closing in ('0990', 'I990', 'J990', '9990'):
        block_lines = sum(1 for t in types if t[0] == closing[0])
        if int(one(closing)[1]) != block_lines:
            fail('%s = %s, o bloco tem %d linhas' % (closing, one(closing)[1], block_lines))
    if int(one('9999')[1]) != total:
        fail('9999 = %s, o arquivo tem %d linhas' % (one('9999')[1], total))
    if int(one('I030')[4]) != total or int(one('J900')[5]) != total:
        fail('QTD_LIN do I030 ou do J900 difere do total %d' % total)
    present = {}
    for t in types:
        present[t] = present.get(t, 0) + 1
    listed = {}
    for r in records:
        if r[0] == '9900':
            if r[1] in listed:
                fail('9900 repetido para %s' % r[1])
            listed[r[1]] = int(r[2])
    if listed != present:
        fail('9900 %r difere dos tipos presentes %r' % (listed, present))

    lines = [r for r in records if r[0] == 'J150']
    by_code = {}
    for r in lines:
        if len(r) != 13:
            fail('J150 com %d campos' % (len(r) - 1))
        by_code[r[2]] = r
    sums = {}
    for column, (value, side) in (('ini', (7, 8)), ('fin', (9, 10))):
        children = {}
        for r in lines:
            if r[5]:
                children.setdefault(r[5], 0)
                children[r[5]] += cents(r[value], r[side])
        for r in lines:
            if r[3] == 'T' and children.get(r[2], 0) != cents(r[value], r[side]):
                fail('%s da linha %s: %d, soma das filhas %d'
                     % (column, r[2], cents(r[value], r[side]), children.get(r[2], 0)))
        root = [r for r in lines if r[4] == '1']
        if len(root) != 1:
            fail('%d linhas de nível 1' % len(root))
        sums[column] = cents(root[0][value], root[0][side])
    print(json.dumps({'lines': total, 'j150': len(lines), 'j930': present.get('J930', 0),
                      'root_ini': sums['ini'], 'root_fin': sums['fin'],
                      'details': {r[2]: cents(r[9], r[10]) for r in lines if r[3] == 'D'}}, sort_keys=True))


if __name__ == '__main__':
    main(sys.argv[1])
