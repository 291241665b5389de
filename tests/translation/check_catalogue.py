#!/usr/bin/env python3
"""Every text the GUI library marks for translation (_(), wxTRANSLATE,
wxGetTranslation) has a French translation in resources/Languages/fr/orvelle.po.

Usage: check_catalogue.py XGETTEXT SOURCE_DIR
       check_catalogue.py --self-test
"""
import pathlib
import subprocess
import sys
import tempfile


def unquote(text):
    body = text[text.index('"') + 1:text.rindex('"')]
    out, i = [], 0
    while i < len(body):
        if body[i] == '\\' and i + 1 < len(body):
            i += 1
            out.append({'n': '\n', 't': '\t'}.get(body[i], body[i]))
        else:
            out.append(body[i])
        i += 1
    return ''.join(out)


def entries(po_text):
    """(msgid, msgstr, fuzzy) of each entry, the header left out."""
    found, msgid, msgstr, current, fuzzy, next_fuzzy = [], None, None, None, False, False

    def flush():
        if msgid:
            found.append((msgid, msgstr or '', fuzzy))

    for line in po_text.splitlines():
        if line.startswith('#,') and 'fuzzy' in line:
            next_fuzzy = True
        elif line.startswith('msgid '):
            flush()
            msgid, msgstr, current, fuzzy, next_fuzzy = unquote(line), None, 'id', next_fuzzy, False
        elif line.startswith('msgstr '):
            msgstr, current = unquote(line), 'str'
        elif line.startswith('"') and current == 'id':
            msgid += unquote(line)
        elif line.startswith('"') and current == 'str':
            msgstr += unquote(line)
    flush()
    return found


def missing(marked, catalogue):
    translated = {i: s for i, s, fuzzy in catalogue if s and not fuzzy}
    return sorted(m for m in marked if m not in translated)


def marked_texts(xgettext, source):
    files = sorted(str(p) for p in (source / 'gui').rglob('*.cpp'))
    with tempfile.TemporaryDirectory() as folder:
        template = pathlib.Path(folder) / 'orvelle.pot'
        subprocess.run([xgettext, '--from-code=UTF-8', '--keyword=_', '--keyword=wxTRANSLATE',
                        '--keyword=wxGetTranslation', '--keyword=wxPLURAL:1,2', '-o', str(template)] + files,
                       check=True)
        return [i for i, _, _ in entries(template.read_text(encoding='utf-8'))]


def self_test():
    po = ('msgid ""\nmsgstr "Content-Type: text/plain; charset=UTF-8\\n"\n\n'
          'msgid "Open"\nmsgstr "Ouvrir"\n\n'
          '#, fuzzy\nmsgid "Close"\nmsgstr "Fermer"\n\n'
          'msgid "Two "\n"lines\\n"\nmsgstr ""\n"Deux lignes\\n"\n\n'
          'msgid "Empty"\nmsgstr ""\n')
    catalogue = entries(po)
    assert ('Two lines\n', 'Deux lignes\n', False) in catalogue, catalogue
    gaps = missing(['Open', 'Close', 'Two lines\n', 'Empty', 'Absent'], catalogue)
    assert gaps == ['Absent', 'Close', 'Empty'], gaps
    print('self-test passed')
    return 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    xgettext, source = argv[1], pathlib.Path(argv[2])
    catalogue = entries((source / 'resources/Languages/fr/orvelle.po').read_text(encoding='utf-8'))
    gaps = missing(marked_texts(xgettext, source), catalogue)
    for text in gaps:
        print('no French for: %r' % text)
    print('%d marked texts without French' % len(gaps))
    return 1 if gaps else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
