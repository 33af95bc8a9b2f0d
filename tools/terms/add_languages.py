#!/usr/bin/env python3
"""Writes the translated columns into the game's term tables.

The translations live in tools/terms/translations.tsv (tab separated: Key, the English they were made from, then
one column per language). This script appends those columns to assets/terms/terms.csv and to the service's
assets/server/Loc.txt, keeping each row's key, English text and any other column exactly as they are written.
Run it again after new English terms arrive: terms without a translation are listed, and so are terms whose
English changed since they were translated.

    tools/terms/add_languages.py            rewrite the tables
    tools/terms/add_languages.py --check    only report, exit 1 when anything is missing or stale
"""
import argparse
import csv
import io
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TRANSLATIONS = ROOT / "tools" / "terms" / "translations.tsv"
TABLES = [ROOT / "assets" / "terms" / "terms.csv", ROOT / "assets" / "server" / "Loc.txt"]


def read_translations():
    with open(TRANSLATIONS, encoding="utf-8", newline="") as f:
        rows = [line.rstrip("\r\n").split("\t") for line in f if line.strip()]
    header = rows[0]
    if header[:2] != ["Key", "English"]:
        sys.exit(f"{TRANSLATIONS}: the header must start with Key, English")
    languages = header[2:]
    table = {}
    for number, row in enumerate(rows[1:], start=2):
        if len(row) != len(header):
            sys.exit(f"{TRANSLATIONS}:{number}: {len(row)} fields where the header has {len(header)}")
        table[row[0]] = row[1:]
    return languages, table


def split_records(text):
    """Splits CSV text into records, each a list of raw field texts (quotes kept) and its line ending."""
    records, fields, field, quoted, i = [], [], [], False, 0
    while i < len(text):
        c = text[i]
        if quoted:
            field.append(c)
            if c == '"':
                if i + 1 < len(text) and text[i + 1] == '"':
                    field.append('"')
                    i += 1
                else:
                    quoted = False
        elif c == '"':
            quoted = True
            field.append(c)
        elif c == ",":
            fields.append("".join(field))
            field = []
        elif c in "\r\n":
            ending = "\r\n" if text.startswith("\r\n", i) else c
            fields.append("".join(field))
            records.append((fields, ending))
            fields, field = [], []
            i += len(ending)
            continue
        else:
            field.append(c)
        i += 1
    if field or fields:
        fields.append("".join(field))
        records.append((fields, ""))
    return records


def value(raw):
    return next(csv.reader(io.StringIO(raw))) [0] if raw else ""


def quote(text):
    if any(c in text for c in ',"\r\n') or text != text.strip():
        return '"' + text.replace('"', '""') + '"'
    return text


def rewrite(path, languages, translations, report):
    original = path.read_text(encoding="utf-8")
    prefix = ""
    body = original
    if path.name == "Loc.txt":  # the service's table starts with its version line
        first_end = original.find("\n") + 1
        prefix, body = original[:first_end], original[first_end:]
    bom = "\ufeff" if body.startswith("\ufeff") else ""
    records = split_records(body[len(bom):])
    header = [value(f) for f in records[0][0]]
    keep = [i for i, name in enumerate(header) if name not in languages]
    out = []
    for number, (fields, ending) in enumerate(records):
        kept = [fields[i] if i < len(fields) else "" for i in keep]
        if number == 0:
            added = languages
        elif not value(fields[0]).strip():
            added = [""] * len(languages)
        else:
            key = value(fields[0]).strip()
            english = value(fields[1]) if len(fields) > 1 else ""
            row = translations.get(key)
            if row is None:
                report.append(f"{path.name}: no translation for \"{key}\"")
                added = [""] * len(languages)
            else:
                if row[0] != english:
                    report.append(f"{path.name}: \"{key}\" was translated from \"{row[0]}\" but now reads \"{english}\"")
                added = row[1:]
        out.append(",".join(kept + [quote(t) for t in added]) + ending)
    text = prefix + bom + "".join(out)
    return text, text != original


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    languages, translations = read_translations()
    report, changed = [], []
    for path in TABLES:
        text, differs = rewrite(path, languages, translations, report)
        if differs:
            changed.append(path)
            if not args.check:
                path.write_text(text, encoding="utf-8", newline="")
    for line in report:
        print(line)
    if args.check:
        for path in changed:
            print(f"{path.relative_to(ROOT)} is not up to date with the translations")
        return 1 if report or changed else 0
    for path in changed:
        print(f"wrote {path.relative_to(ROOT)}")
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
