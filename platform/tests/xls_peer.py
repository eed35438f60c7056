#!/usr/bin/python3
"""Peer programs for the workbook tests: xlrd reads, xlwt writes.

    xls_peer.py dump FILE OUT [--formatting]   cells (and formatting) as read by xlrd
    xls_peer.py make-values FILE EXPECTED      a workbook written by xlwt, and what it holds
    xls_peer.py make-template FILE             a formatted header template written by xlwt
    xls_peer.py make-small FILE                a small workbook of every value kind (fuzz seeds)
    xls_peer.py make-rows FILE                 records with formulas (same sheet, other sheet, HYPERLINK)
    xls_peer.py objects FILE                   comments, hyperlinks, names and formulas as read by xlrd
    xls_peer.py time-open FILE                 seconds xlrd needs to open FILE

Output lines are tab-separated; texts are escaped (backslash, tab, newline,
carriage return as \\\\, \\t, \\n, \\r); numbers are written with repr().
"""
import sys
import time


def esc(text):
    return (text.replace('\\', '\\\\').replace('\t', '\\t')
            .replace('\n', '\\n').replace('\r', '\\r'))


def value_text(ctype, value):
    # xlrd cell types: 1 text, 2 number, 3 date, 4 boolean, 5 error, 6 blank
    if ctype == 1:
        return esc(value)
    if ctype in (2, 3):
        return repr(float(value))
    if ctype in (4, 5):
        return str(int(value))
    return ''


def dump(path, out_path, formatting):
    import xlrd
    book = xlrd.open_workbook(path, formatting_info=formatting)
    lines = []
    for si in range(book.nsheets):
        sheet = book.sheet_by_index(si)
        lines.append('sheet\t%d\t%s\t%d\t%d' % (si, esc(sheet.name), sheet.nrows, sheet.ncols))
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                if cell.ctype == 0:
                    continue
                lines.append('cell\t%d\t%d\t%d\t%d\t%s' % (si, r, c, cell.ctype, value_text(cell.ctype, cell.value)))
                if formatting:
                    lines.append('cellxf\t%d\t%d\t%d\t%d' % (si, r, c, cell.xf_index))
        if formatting:
            for c in sorted(sheet.colinfo_map):
                info = sheet.colinfo_map[c]
                lines.append('colinfo\t%d\t%d\t%d\t%d\t%d' % (si, c, info.width, info.xf_index, info.hidden))
            for r in sorted(sheet.rowinfo_map):
                info = sheet.rowinfo_map[r]
                lines.append('rowinfo\t%d\t%d\t%d\t%d\t%d' % (si, r, info.height, info.has_default_height,
                                                           info.xf_index if info.has_default_xf_index else -1))
            for rlo, rhi, clo, chi in sorted(sheet.merged_cells):
                lines.append('merged\t%d\t%d\t%d\t%d\t%d' % (si, rlo, rhi, clo, chi))
            lines.append('freeze\t%d\t%d\t%d\t%d' % (si, sheet.panes_are_frozen, sheet.horz_split_pos,
                                                     sheet.vert_split_pos))
    if formatting:
        for i, font in enumerate(book.font_list):
            lines.append('font\t%d\t%s\t%d\t%d\t%d\t%d\t%d' % (i, esc(font.name), font.height, font.bold,
                                                            font.italic, font.colour_index, font.underline_type))
        for key in sorted(book.format_map):
            lines.append('format\t%d\t%s' % (key, esc(book.format_map[key].format_str or '')))
        for i, xf in enumerate(book.xf_list):
            lines.append('xf\t%d\t%d\t%d\t%d\t%d\t%d\t%d' % (
                i, xf.font_index, xf.format_key, xf.alignment.hor_align, xf.alignment.vert_align,
                xf.background.pattern_colour_index, xf.border.bottom_line_style))
    with open(out_path, 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines) + '\n')


def make_values(path, expected_path):
    import xlwt
    book = xlwt.Workbook(encoding='utf-8')
    expected = []

    def put(sheet_index, sheet, r, c, value):
        sheet.write(r, c, value)
        if isinstance(value, bool):
            expected.append('cell\t%d\t%d\t%d\t4\t%d' % (sheet_index, r, c, int(value)))
        elif value == '':
            expected.append('cell\t%d\t%d\t%d\t6\t' % (sheet_index, r, c))  # xlwt writes a blank cell
        elif isinstance(value, (int, float)):
            expected.append('cell\t%d\t%d\t%d\t2\t%s' % (sheet_index, r, c, repr(float(value))))
        else:
            expected.append('cell\t%d\t%d\t%d\t1\t%s' % (sheet_index, r, c, esc(value)))

    data = book.add_sheet('Daten')
    expected.append('sheet\t0\tDaten')
    header = ['Kultur', 'Land', 'Fundort', 'Anzahl', 'Gewicht', 'Datiert', 'Bemerkung']
    for c, h in enumerate(header):
        put(0, data, 0, c, h)
    samples = ['Grübchen', 'Ålesund', 'Ελληνικά', '日本語のテキスト', 'naïve façade', 'ÿ at the end', '']
    for r in range(1, 400):
        put(0, data, r, 0, 'Kultur %d' % (r % 17))
        put(0, data, r, 1, samples[r % len(samples)] + (' %d' % r if r % 3 else ''))
        put(0, data, r, 2, 'Fundort Nummer %05d mit etwas längerem Text' % r)
        put(0, data, r, 3, r * 7 - 1000)
        put(0, data, r, 4, r / 8.0 + 0.1)
        put(0, data, r, 5, r % 2 == 0)
        if r % 5 == 0:
            put(0, data, r, 6, 'x' * (r % 50))
    # Numbers that take different record forms.
    numbers = [0, 1, -1, 536870911, -536870912, 536870912, 2 ** 40, 1.5, -0.25, 1e-7, 1e20, 123456.789,
               0.1 + 0.2, 3.0]
    for i, n in enumerate(numbers):
        put(0, data, 400 + i, 0, n)

    second = book.add_sheet('Sortierungen')
    expected.append('sheet\t1\tSortierungen')
    for r in range(0, 300):
        put(1, second, r, 0, r)
        put(1, second, r, 1, 'Eintrag ' + str(r) * 3)

    long_strings = book.add_sheet('Lange Texte')
    expected.append('sheet\t2\tLange Texte')
    # Long texts make the string table cross many 8224-byte records, with
    # strings split at record boundaries, in both character widths.
    put(2, long_strings, 0, 0, 'A' * 10000)
    put(2, long_strings, 1, 0, 'Ω' * 9000)
    put(2, long_strings, 2, 0, ('äöü' * 3000) + 'Ж')
    for r in range(3, 1500):
        put(2, long_strings, r, 1, 'Distinct text number %d with some padding ÄÖÜ' % r)

    empty = book.add_sheet('Leer')
    expected.append('sheet\t3\tLeer')
    del empty
    book.save(path)
    with open(expected_path, 'w', encoding='utf-8') as out:
        out.write('\n'.join(expected) + '\n')


def make_template(path):
    import xlwt
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('Daten')
    bold = xlwt.easyxf('font: name Times New Roman, bold on, height 280, colour red;'
                       ' align: horiz center; pattern: pattern solid, fore_colour light_yellow;'
                       ' borders: bottom thick')
    italic = xlwt.easyxf('font: italic on, name Courier New')
    money = xlwt.easyxf(num_format_str='#,##0.00')
    date = xlwt.easyxf(num_format_str='DD.MM.YYYY')
    for c, name in enumerate(['Kultur', 'Land', 'Region', 'Anzahl', 'Preis', 'Datum']):
        sheet.write(0, c, name, bold)
    sheet.write(1, 0, 'Beispiel', italic)
    sheet.write(1, 3, 12)
    sheet.write(1, 4, 12.5, money)
    sheet.write(1, 5, 38000, date)
    sheet.write(2, 1, '', italic)  # formatted, but empty text
    sheet.write_merge(3, 3, 0, 2, 'Zusammengefasst', bold)
    sheet.col(0).width = 8000
    sheet.col(3).width = 2000
    sheet.col(5).hidden = True
    sheet.row(0).height_mismatch = True
    sheet.row(0).height = 600
    sheet.set_panes_frozen(True)
    sheet.set_horz_split_pos(1)
    second = book.add_sheet('Sortierungen')
    second.write(0, 0, 'Bearbeiter', bold)
    second.col(0).width = 5000
    book.add_sheet('Bilder')
    book.save(path)


def make_small(path):
    """A small workbook of every value kind, for the fuzz corpus."""
    import xlwt
    book = xlwt.Workbook(encoding='utf-8')
    sheet = book.add_sheet('Daten')
    for r in range(12):
        sheet.write(r, 0, 'Text %d äΩ' % r)
        sheet.write(r, 1, r * 1000 - 3)
        sheet.write(r, 2, r / 7.0)
        sheet.write(r, 3, r % 2 == 0)
    sheet.write(12, 0, 'L' * 9000)
    sheet.write(13, 0, xlwt.Formula('B2+B3'))
    book.add_sheet('Zwei').write(0, 0, 'zwei')
    book.save(path)


def make_rows(path):
    """Rows 1..8 of records; formulas that refer to them from their own
    sheet and from another one, and a hyperlink (xlwt writes links only as
    HYPERLINK formulas)."""
    import xlwt
    book = xlwt.Workbook(encoding='utf-8')
    data = book.add_sheet('Daten')
    for c, h in enumerate(['Fund', 'Anzahl', 'Doppelt']):
        data.write(0, c, h)
    for r in range(1, 9):
        data.write(r, 0, 'Fund %d' % r)
        data.write(r, 1, r * 10)
        data.write(r, 2, xlwt.Formula('B%d*2' % (r + 1)))
    data.write(0, 3, xlwt.Formula('SUM(B2:B9)'))
    data.write(4, 4, xlwt.Formula('HYPERLINK("http://example.org/fund4";"Fund 4")'))
    sums = book.add_sheet('Summen')
    sums.write(0, 0, xlwt.Formula('Daten!B5'))
    sums.write(1, 0, xlwt.Formula('SUM(Daten!B2:B9)'))
    book.save(path)


def records(mem, start, end):
    """(id, payload) of the BIFF records of a stream from `start` to `end`."""
    import struct
    pos = start
    while pos + 4 <= end:
        rid, size = struct.unpack('<HH', mem[pos:pos + 4])
        yield rid, mem[pos + 4:pos + 4 + size]
        pos += 4 + size


def objects(path):
    """Comments, hyperlinks and names as xlrd reads them, and the cell
    formulas decompiled by xlrd."""
    import struct
    import xlrd
    from xlrd import formula
    book = xlrd.open_workbook(path, on_demand=True)
    lines = []
    for si in range(book.nsheets):
        sheet = book.sheet_by_index(si)
        for (r, c), note in sorted(sheet.cell_note_map.items()):
            lines.append('note\t%d\t%d\t%d\t%s' % (si, r, c, esc(note.text)))
        for link in sheet.hyperlink_list:
            lines.append('link\t%d\t%d\t%d\t%d\t%d\t%s' % (si, link.frowx, link.lrowx, link.fcolx, link.lcolx,
                                                              esc(link.url_or_path or link.textmark or '')))
    for name in book.name_obj_list:
        text = formula.decompile_formula(book, name.raw_formula, len(name.raw_formula), formula.FMLA_TYPE_NAME)
        lines.append('name\t%s\t%d\t%s' % (esc(name.name), name.scope, esc(text or '')))
    # Cell formulas: xlrd keeps only their results, so they are read from
    # the stream and decompiled by xlrd. A cell formula holds the rows and
    # columns it refers to as they are; xlrd's decompiler would subtract a
    # base cell it is not given, so the relative flags are left out.
    whole = formula.adjust_cell_addr_biff8
    formula.adjust_cell_addr_biff8 = (
        lambda row, col, reldelta, browx=None, bcolx=None: whole(row, col & 0x3FFF, reldelta, browx, bcolx))
    sheet_index, depth = -1, 0
    for rid, data in records(book.mem, book.base, book.base + book.stream_len):
        if rid == 0x0809:
            depth += 1
            if depth == 1 and struct.unpack('<H', data[2:4])[0] == 0x10:
                sheet_index += 1 if sheet_index >= 0 else 1
        elif rid == 0x000A:
            depth -= 1
        elif rid == 0x0006 and depth == 1:
            r, c = struct.unpack('<HH', data[0:4])
            size = struct.unpack('<H', data[20:22])[0]
            text = formula.decompile_formula(book, data[22:22 + size], size, formula.FMLA_TYPE_CELL,
                                             browx=r, bcolx=c)
            lines.append('formula\t%d\t%d\t%d\t%s' % (sheet_index, r, c, esc(text or '')))
    print('\n'.join(lines))


def time_open(path):
    import xlrd
    start = time.perf_counter()
    xlrd.open_workbook(path)
    print('%.3f' % (time.perf_counter() - start))


def main(argv):
    if len(argv) >= 3 and argv[0] == 'dump':
        dump(argv[1], argv[2], '--formatting' in argv[3:])
    elif len(argv) == 3 and argv[0] == 'make-values':
        make_values(argv[1], argv[2])
    elif len(argv) == 2 and argv[0] == 'make-template':
        make_template(argv[1])
    elif len(argv) == 2 and argv[0] == 'make-small':
        make_small(argv[1])
    elif len(argv) == 2 and argv[0] == 'make-rows':
        make_rows(argv[1])
    elif len(argv) == 2 and argv[0] == 'objects':
        objects(argv[1])
    elif len(argv) == 2 and argv[0] == 'time-open':
        time_open(argv[1])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
