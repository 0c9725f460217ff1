#!/usr/bin/env python3
"""Fails when a Qt connection in our sources has no context object.

connect(sender, signal, functor) keeps the functor for as long as the sender lives, whatever the
functor captured; connect(sender, signal, context, functor) ends the connection with the context. Qt
6.7 and later refuse the first form under QT_NO_CONTEXTLESS_CONNECT (set on the Qt backend); Qt 6.4,
which we build with, does not know that macro, so this check keeps the rule: every connect() call
with three arguments is reported, with its file and line.

Usage: check-qt-connect.py [folder...]   (default: src)
"""
import pathlib
import re
import sys

CALL = re.compile(r"(?<![\w:])(?:QObject::)?connect\s*\(")
OPENERS, CLOSERS = "([{", ")]}"


def strip_comments_and_strings(text):
    """The text with comments and literals blanked out, line breaks kept (so line numbers hold)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def argument_count(text, start):
    """Number of top-level arguments of the call whose '(' is at text[start - 1]."""
    depth, commas, empty = 0, 0, True
    for i in range(start, len(text)):
        c = text[i]
        if c in OPENERS:
            depth += 1
        elif c in CLOSERS:
            if depth == 0:
                return 0 if empty else commas + 1
            depth -= 1
        elif c == "," and depth == 0:
            commas += 1
        if not c.isspace():
            empty = False
    return -1


def main(folders):
    findings = 0
    for folder in folders or ["src"]:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.suffix not in (".cpp", ".h") or not path.is_file():
                continue
            code = strip_comments_and_strings(path.read_text(encoding="utf-8"))
            for match in CALL.finditer(code):
                if argument_count(code, match.end()) == 3:
                    line = code.count("\n", 0, match.start()) + 1
                    print(f"{path}:{line}: Qt connection without a context object")
                    findings += 1
    if findings:
        print(f"{findings} connection(s) without a context object", file=sys.stderr)
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
