#!/usr/bin/env python3
"""The CSV of the demo files, read back with Python's csv module.

Runs zirkano-export on demo/training.tra (with demo/training.trd beside it)
and demo/touren.tou, compares the output with the golden files byte for
byte, then reads it with csv.reader and checks every value against the data
files themselves, read here on their own: the fields in code page 437
without their padding, numbers with a decimal point, readable dates as
ISO 8601, the details of a ride found by the key of its record.

Usage: readback.py ZIRKANO-EXPORT DEMO-FOLDER GOLDEN-FOLDER
"""
import csv
import datetime
import io
import os
import re
import subprocess
import sys

failures = []


def fail(message):
    failures.append(message)


def records(data, count):
    """The records of a data file whose fields are all double-quoted."""
    data = data.split(b"\x1a", 1)[0]
    fields = re.findall(rb'"([^"]*)"\s*(?:,|\r\n|$)', data)
    return [fields[i:i + count] for i in range(0, len(fields) - count + 1, count)]


def key(record):
    """FNV-1a 64 over each field's length (four bytes) and bytes."""
    h = 14695981039346656037
    for field in record:
        for byte in len(field).to_bytes(4, "little") + field:
            h = ((h ^ byte) * 1099511628211) % 2**64
    return "%016x" % h


def text(field):
    return field.decode("cp437").strip(" ")


def number(field):
    t = text(field)
    if re.fullmatch(r"[+-]?(?=[.,]?\d)\d*[.,]?\d*", t):
        return t.replace(",", ".")
    return t


def date(field):
    t = text(field)
    m = re.fullmatch(r"(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})", t)
    if m:
        year = int(m.group(3))
        if len(m.group(3)) == 2:
            year += 2000 if year < 80 else 1900
        try:
            if year >= 1000:
                return datetime.date(year, int(m.group(2)), int(m.group(1))).isoformat()
        except ValueError:
            pass
    return t


TRAINING = [text, date, number, number, number, text]
DETAILS = [text] + [number] * 9 + [text]
TOURS = [text, text, text, text, number, date] + [text] * 9


def check(export, demo, golden, name, kinds, companion=None):
    out = subprocess.run([export, os.path.join(demo, name)], capture_output=True, check=False)
    if out.returncode != 0 or out.stderr:
        fail("%s: status %d, %s" % (name, out.returncode, out.stderr.decode()))
    with open(os.path.join(golden, os.path.splitext(name)[0] + ".csv"), "rb") as f:
        if out.stdout != f.read():
            fail("%s: not the golden file" % name)
    with open(os.path.join(demo, name), "rb") as f:
        source = records(f.read(), len(kinds))
    details = {}
    if companion:
        with open(os.path.join(demo, companion), "rb") as f:
            details = {line[0].decode(): line[1:] for line in records(f.read(), 12)}
    rows = list(csv.reader(io.StringIO(out.stdout.decode("utf-8"), newline="")))
    width = len(kinds) + (11 if companion else 0)
    if len(rows) != len(source) + 1:
        fail("%s: %d rows for %d records" % (name, len(rows) - 1, len(source)))
    for number_, (row, record) in enumerate(zip(rows[1:], source), 1):
        expected = [kind(field) for kind, field in zip(kinds, record)]
        if companion:
            line = details.get(key(record))
            expected += [kind(f) for kind, f in zip(DETAILS, line)] if line else [""] * 11
        if len(row) != width or row != expected:
            fail("%s, record %d: %r, expected %r" % (name, number_, row, expected))
    return len(source)


def main():
    export, demo, golden = sys.argv[1:4]
    rides = check(export, demo, golden, "training.tra", TRAINING, "training.trd")
    tours = check(export, demo, golden, "touren.tou", TOURS)
    if rides == 0 or tours == 0:
        fail("no records read")
    for message in failures:
        print("FAIL:", message, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
