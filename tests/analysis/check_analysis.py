#!/usr/bin/env python3
"""Checks every horizontal and vertical analysis figure against the statement's own lines.

Usage: check_analysis.py STATEMENT.pdf ANALYSIS.pdf WORKBOOK.xlsx RECALCULATED.xlsx BASE

The statement's lines come from its PDF (pdftotext -layout): classification, each year's amount
and its D/C. From them this script works the figures out on its own, in decimal arithmetic:
AH R$ (this year less the year before in the line's nature; the signed difference with its own
D/C when the nature changed), AH % (n.s. when the year before is zero or the nature changed), AV %
of the base line (negative against a base of the other nature; n.s. against a base of zero),
percentages to one decimal half away from zero. It then compares them with every line of the
analysis PDF and with the workbook's sheet "DRE", as written and as LibreOffice recalculated it.
Prints each difference and exits 1 when there is any.
"""
import io
import re
import subprocess
import sys
from decimal import Decimal, ROUND_HALF_UP

import openpyxl

AMOUNT = r"([\d.]+,\d\d)\s+([CD0])"
PERCENT = r"(-?[\d.]+,\d|n\.s\.)"


def text_of(pdf):
    return subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")


def number(text):
    return Decimal(text.replace(".", "").replace(",", "."))


def signed(amount, nature):
    """Debit positive, credit negative; 0 for a nature of "0"."""
    return -amount if nature == "C" else amount


def nature_of(value):
    return "D" if value > 0 else "C" if value < 0 else ""


def tenth(value):
    return value.quantize(Decimal("0.1"), rounding=ROUND_HALF_UP)


def figures(atual, anterior, base_atual, base_anterior):
    """(AH R$ signed in the line's nature or the difference's magnitude, its D/C, AH %, AV %, AV %)
    from signed amounts; None for n.s."""
    a, b = abs(atual), abs(anterior)
    changed = atual != 0 and anterior != 0 and nature_of(atual) != nature_of(anterior)
    if changed:
        difference = atual - anterior
        ah, ah_nature = abs(difference), nature_of(difference)
    else:
        ah, ah_nature = a - b, nature_of(atual) or nature_of(anterior) or "0"
    ah_percent = None if b == 0 or changed else tenth((a - b) * 100 / b)

    def share(value, base):
        if base == 0:
            return None
        magnitude = tenth(abs(value) * 100 / abs(base))
        return -magnitude if value != 0 and nature_of(value) != nature_of(base) else magnitude

    return ah, ah_nature, ah_percent, share(atual, base_atual), share(anterior, base_anterior)


def statement_lines(pdf):
    """Each line of the statement and its result line, keyed "Resultado": (classification, amount
    this year, its D/C as printed, amount the year before, its D/C)."""
    text = text_of(pdf)
    pattern = re.compile(r"^\s*(\d[\d.]*)\s+(.*?)\s+" + AMOUNT + r"\s+" + AMOUNT + r"\s*$", re.M)
    result = re.compile(r"^\s*(Resultado)()\s+" + AMOUNT + r"\s+" + AMOUNT + r"\s*$", re.M)
    lines = []
    for m in list(pattern.finditer(text)) + list(result.finditer(text)):
        lines.append((m.group(1), signed(number(m.group(3)), m.group(4)), m.group(4),
                      signed(number(m.group(5)), m.group(6)), m.group(6)))
    return lines


def percent_text(value):
    if value is None:
        return "n.s."
    integer, decimal = f"{abs(value):.1f}".split(".")
    grouped = f"{int(integer):,}".replace(",", ".")
    return ("-" if value < 0 else "") + grouped + "," + decimal


def amount_text(value):
    integer, decimal = f"{abs(value):.2f}".split(".")
    return ("-" if value < 0 else "") + f"{int(integer):,}".replace(",", ".") + "," + decimal


def main(statement_pdf, analysis_pdf, workbook, recalculated, base):
    errors = []
    lines = statement_lines(statement_pdf)
    if len(lines) < 10 or lines[-1][0] != "Resultado":
        print(f"the statement's PDF gave {len(lines)} lines, the last {lines[-1:]}")
        return 1
    bases = [line for line in lines if line[0] == base]
    base_atual, base_anterior = (bases[0][1], bases[0][3]) if bases else (Decimal(0), Decimal(0))
    expected = {}
    for classificacao, atual, sigla_atual, anterior, sigla_anterior in lines:
        expected[classificacao] = (atual, sigla_atual, anterior, sigla_anterior,
                                   figures(atual, anterior, base_atual, base_anterior))

    # The analysis PDF: every line of the statement and the result line, each with its figures.
    row = re.compile(r"^\s*(\d[\d.]*|Resultado)(?:\s+.*?)?\s+" + AMOUNT + r"\s+" + PERCENT + r"\s+" +
                     AMOUNT + r"\s+" + PERCENT + r"\s+(-?[\d.]+,\d\d)\s+([CD0])\s+" + PERCENT + r"\s*$")
    printed = {}
    for line in text_of(analysis_pdf).splitlines():
        m = row.match(line)
        if m:
            printed[m.group(1)] = m.groups()[1:]
    if sorted(printed) != sorted(expected):
        errors.append(f"analysis PDF lines {sorted(printed)} != statement lines {sorted(expected)}")
    for classificacao, (atual, sigla_atual, anterior, sigla_anterior, f) in expected.items():
        got = printed.get(classificacao)
        if got is None:
            continue
        ah, ah_nature, ah_percent, av_atual, av_anterior = f
        want = (amount_text(abs(atual)), sigla_atual, percent_text(av_atual), amount_text(abs(anterior)),
                sigla_anterior, percent_text(av_anterior), amount_text(ah), ah_nature, percent_text(ah_percent))
        if tuple(got) != want:
            errors.append(f"PDF {classificacao}: {got} != {want}")

    # The workbook, as written and as recalculated: H AH R$, I D/C AH, J AH %, K and L AV %.
    for name, path in (("written", workbook), ("recalculated", recalculated)):
        with open(path, "rb") as f:
            sheet = openpyxl.load_workbook(io.BytesIO(f.read()), data_only=True)["DRE"]
        seen = 0
        for r in range(2, sheet.max_row + 1):
            classificacao = sheet.cell(r, 1).value
            if classificacao is None and sheet.cell(r, 2).value == "Resultado":
                classificacao = "Resultado"
            if classificacao is None:
                continue
            seen += 1
            want = expected.get(classificacao, (None,) * 5)[4]
            if want is None:
                errors.append(f"{name} row {r}: {classificacao} is not a line of the statement")
                continue
            got = [sheet.cell(r, c).value for c in range(8, 13)]
            want_cells = [want[0], want[1]] + ["n.s." if v is None else v for v in want[2:]]
            for column, g, w in zip("HIJKL", got, want_cells):
                same = g == w if isinstance(w, str) else (
                    isinstance(g, (int, float)) and abs(Decimal(repr(g)) - w) < Decimal("0.0000001"))
                if not same:
                    errors.append(f"{name} {column}{r} ({classificacao}): {g!r} != {w}")
        if seen != len(expected):
            errors.append(f"{name}: {seen} rows != {len(expected)} lines")
    for error in errors:
        print(error)
    print(f"{len(expected)} lines checked, {len(errors)} differences")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:6]))
