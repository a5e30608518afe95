#!/usr/bin/env python3
"""Writes a copy of an .xlsx file as LibreOffice Calc computes it: every formula recalculated.

Usage: recalc_xlsx.py IN.xlsx OUT.xlsx. Calc runs headless with a profile of its own, told to
recalculate every formula on load (by default it keeps the cached results of a workbook written
elsewhere). Exit status 77 when LibreOffice is not installed.
"""
import os
import shutil
import subprocess
import sys
import tempfile

PROFILE = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry"
           xmlns:xs="http://www.w3.org/2001/XMLSchema"
           xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load">
<prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
"""


def main(source, target):
    soffice = shutil.which("soffice")
    if soffice is None:
        print("soffice not found", file=sys.stderr)
        return 77
    with tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(work, "profile", "user"))
        with open(os.path.join(work, "profile", "user", "registrymodifications.xcu"), "w") as f:
            f.write(PROFILE)
        copy = os.path.join(work, "in.xlsx")
        shutil.copyfile(source, copy)
        out = os.path.join(work, "out")
        result = subprocess.run(
            [soffice, "-env:UserInstallation=file://" + os.path.join(work, "profile"), "--headless",
             "--norestore", "--convert-to", "xlsx", "--outdir", out, copy],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
        converted = os.path.join(out, "in.xlsx")
        if result.returncode != 0 or not os.path.exists(converted):
            sys.stderr.write(result.stderr.decode("utf-8", "replace"))
            return 1
        shutil.copyfile(converted, target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
