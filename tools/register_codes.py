#!/usr/bin/env python3
"""The register's refusal codes as a Markdown table, read from the sources the
server and the client are built from: the SQL scripts and the lockout module
(what the server raises), common/error_text.cpp (the client's Slovak text for
a code) and common/db/errors.cpp (which standard SQLSTATE the client reads as
which code).

  register_codes.py ROOT            prints the table
  register_codes.py ROOT --check F  fails when F's table (between the lines
                                    <!-- codes:begin --> and <!-- codes:end -->)
                                    is not the one printed
"""
import pathlib
import re
import sys

PERSON = "Osoba s rodným eíslom RC1/RC2 "


def sql_literal(text, at):
    """The SQL string literal starting at text[at] == "'", unescaped."""
    out, i = [], at + 1
    while True:
        j = text.index("'", i)
        out.append(text[i:j])
        if text[j + 1:j + 2] == "'":
            out.append("'")
            i = j + 2
        else:
            return "".join(out)


def server_codes(root):
    codes = {}
    files = sorted(root.glob("population-db/**/*.sql")) + sorted(root.glob("codelist-db/**/*.sql")) + \
        sorted(root.glob("common/db/sql/*.sql"))
    for f in files:
        text = f.read_text(encoding="utf-8")
        for m in re.finditer(r"ERRCODE\s*=\s*'R(\d{4})'", text):
            rest = text[m.end():m.end() + 400]
            msg = re.search(r"MESSAGE\s*=\s*(?:format\()?\s*'", rest)
            if not msg:
                continue
            literal = sql_literal(rest, msg.end() - 1)
            after = rest[msg.end() - 1:]
            after = after[after.index("'", 1):]
            while after.startswith("''"):
                after = after[after.index("'", 2):]
            if after[1:].lstrip().startswith("||"):
                literal += "…"
            codes.setdefault(m.group(1), set()).add(literal.replace("%s", "…"))
        for m in re.finditer(r"odmietni_osobu\('R(\d{4})',[^']*'", text):
            codes.setdefault(m.group(1), set()).add(PERSON + sql_literal(text, m.end() - 1))
    module = (root / "pgext/robyv_lockout/robyv_lockout.c").read_text(encoding="utf-8")
    names = {n: "".join(parts) for n, *parts in re.findall(
        r"#define (ERRCODE_\w+) MAKE_SQLSTATE\('(\w)', '(\w)', '(\w)', '(\w)', '(\w)'\)", module)}
    for name, msg in re.findall(r"errcode\((ERRCODE_\w+)\),\s*errmsg\(\"([^\"]*)\"", module):
        if name in names and names[name].startswith("R"):
            codes.setdefault(names[name][1:], set()).add(msg.replace("%s", "…").replace("%d", "…"))
    return codes


def client_texts(root):
    text = (root / "common/error_text.cpp").read_text(encoding="utf-8")
    texts = {c: t + c + "]" for c, t in re.findall(r"\{(\d{4}),\s*\"([^\"]*)\"\}", text)}
    for c, body in re.findall(r"case (\d{4}):\s*(?:\{[^}]*?)?return ([^;]*);", text):
        texts[c] = re.sub(r"\s*\+\s*", "", re.sub(r"birthNumber\(context\)", "\"RC1/RC2\"",
                          re.sub(r"\bid\b", "\"IdAdresa\"", body))).replace("number", "\"" + c + "]\"").replace('""', "").strip('"')
    return texts


def mapped_states(root):
    names = dict(re.findall(r'constexpr const char\* (k\w+) = "(\w{5})";',
                            (root / "common/db/errors.h").read_text(encoding="utf-8")))
    text = (root / "common/db/errors.cpp").read_text(encoding="utf-8")
    body = text[text.index("int NativeCodeOf"):text.index("int ConnectCodeOf")]
    out = []
    for states, code in re.findall(r'if \((s == sqlstate::\w+(?: \|\| s == sqlstate::\w+)*)\) return (\d+);', body):
        out += [(names[n], code) for n in re.findall(r'sqlstate::(\w+)', states)]
    return out


def table(root):
    codes, texts = server_codes(root), client_texts(root)
    lines = ["| Code | SQLSTATE | Server's text (… a value) | Client's text (`AdsErrorText`) |",
             "|---|---|---|---|"]
    for code in sorted(codes):
        for i, msg in enumerate(sorted(codes[code])):
            client = texts.get(code, "[Kód: " + code + "]") if i == 0 else "〃"
            lines.append(f"| {code} | `R{code}` | {msg} | {client} |")
    lines.append("")
    lines.append("Standard SQLSTATEs that the client reads as a code of its own:")
    lines.append("")
    lines.append("| SQLSTATE | Code | Client's text |")
    lines.append("|---|---|---|")
    for state, code in mapped_states(root):
        lines.append(f"| `{state}` | {code} | {texts.get(code, '[Kód: ' + code + ']')} |")
    return "\n".join(lines) + "\n"


def main():
    root = pathlib.Path(sys.argv[1])
    want = table(root)
    if len(sys.argv) == 4 and sys.argv[2] == "--check":
        doc = pathlib.Path(sys.argv[3]).read_text(encoding="utf-8")
        begin, end = "<!-- codes:begin -->\n", "<!-- codes:end -->"
        have = doc[doc.index(begin) + len(begin):doc.index(end)]
        if have != want:
            sys.stdout.write(f"{sys.argv[3]}: the table of codes is not the sources'; it should read:\n{want}")
            return 1
        return 0
    sys.stdout.write(want)
    return 0


if __name__ == "__main__":
    sys.exit(main())
