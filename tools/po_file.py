"""A reader of gettext catalogues (.po), enough for the voice maker and the catalogue checks:
each entry's flags, context, msgid, msgid_plural and translated forms."""
import re


def unquote(s):
    s = s.strip()
    if not (s.startswith('"') and s.endswith('"')):
        raise ValueError(f"not a quoted string: {s}")
    out, i, body = [], 0, s[1:-1]
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            out.append({"n": "\n", "t": "\t", '"': '"', "\\": "\\"}.get(n, "\\" + n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def entries(path):
    """[(flags, context, msgid, msgid_plural, [msgstr...])] of a .po file, in file order."""
    out, cur, field = [], None, None

    def flush():
        if cur and "msgid" in cur:
            forms = [cur[k] for k in sorted(k for k in cur if k.startswith("msgstr"))]
            out.append((cur.get("flags", ""), cur.get("msgctxt"), cur["msgid"],
                        cur.get("msgid_plural"), forms))

    for line in open(path, encoding="utf-8").read().split("\n") + [""]:
        if not line.strip():
            flush()
            cur, field = None, None
            continue
        cur = cur if cur is not None else {}
        if line.startswith("#,"):
            cur["flags"] = line[2:]
        elif line.startswith("#"):
            continue
        else:
            m = re.match(r"(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?) (.*)", line)
            if m:
                field = m.group(1)
                cur[field] = unquote(m.group(2))
            elif field:
                cur[field] += unquote(line)
    return out


def translations(path, context=None):
    """{msgid: msgstr} of the entries in `context` that are translated and not fuzzy."""
    return {mid: forms[0] for flags, ctx, mid, _, forms in entries(path)
            if ctx == context and mid and forms and forms[0] and "fuzzy" not in flags}
