"""The flights page, docs/flights.html as it is shipped, in a headless
Chromium, on files the programs write in this test.

- readouts: drag-free launches of both programs (LF, and CR LF made from
  them; a one-record flight; a downward throw from a height; a flight
  shorter than arctrace's first second) come within the documents' bounds
  of the closed form; every file, drag launches too, gives what the
  documents' recipe gives on the same file (computed here, in Python);
  the launch comes from the file's name, or is said to be assumed;
- several files at once, one of them dropped: one row and one legend entry
  each, by name; a file that is neither format, and one broken at line 3,
  named with the line in a message while the others draw;
- the picture: each curve's colour on the screenshot, none below the
  ground line; a zoom and back; the PNG saved, the CSV's rows the table's;
- a 10^6-record flight drawn (a ceiling guards against a hang; the time:
  bench/flights_page_bench.py), its row right;
- no request for anything outside the page (the browser's network log).

    flights_page_test.py SOURCE_DIR DRAGTRACE ARCTRACE
"""
import base64
import json
import math
import os
import pathlib
import shutil
import struct
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import flights_browser  # noqa: E402

source, dragtrace, arctrace = (str(pathlib.Path(a).resolve()) for a in sys.argv[1:4])
page = pathlib.Path(source, "docs", "flights.html").as_uri()
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAIL: {what}", file=sys.stderr)


def stage(name):
    print(f"flights page: {name}", flush=True)


# The documents' recipe: the launch point added in front, the landing where
# the line through the last point above ground and the first below meets
# y = 0; dragtrace's time the steps times the time step, arctrace's from its
# records (this point's time, the 5th field counted by blanks).
def recipe(path, x0, y0, st):
    points = [(0.0, x0, y0)]
    with open(path, "rb") as f:
        for number, line in enumerate(f, 1):
            fields = line.split()
            if len(fields) == 2:
                points.append((number * st, float(fields[0]), float(fields[1])))
            else:
                points.append((float(fields[4]), float(fields[2].rstrip(b";")),
                               float(fields[7].rstrip(b";"))))
    (ta, xa, ya), (tb, xb, yb) = points[-2], points[-1]
    f = ya / (ya - yb)
    time_ = (len(points) - 2 + f) * st if len(fields) == 2 else ta + f * (tb - ta)
    return {"landing": xa + f * (xb - xa), "time": time_, "top": max(p[2] for p in points),
            "records": len(points) - 1}


# The exact drag-free flight, and how far the recipe may fall short of it
# (the README's "How close they come"): h the time between the two points
# the line joins, dragtrace a step more, its heights low by g st t / 2.
def within_bounds(program, launch, row):
    x0, y0, v0, st, angle = launch[:5]
    vx, vy = v0 * math.cos(math.radians(angle)), v0 * math.sin(math.radians(angle))
    T = (vy + math.sqrt(vy * vy + 19.6 * y0)) / 9.8
    top_t = max(vy / 9.8, 0.0)
    top = y0 + vy * top_t - 4.9 * top_t * top_t
    slack = 1e-4  # the table's four decimals and the file's six
    if program == "dragtrace":
        time_short, top_low = 2 * st, 9.8 * st * st / 8 + 9.8 * st * top_t / 2
    else:
        time_short = st if T >= 1 else 1.0
        top_low = 9.8 * (st if top_t >= 1 or top_t == 0 else 1.0) ** 2 / 8
    return (T - time_short - slack <= row["time"] <= T + slack and
            x0 + vx * (T - time_short) - slack <= row["landing"] <= x0 + vx * T + slack and
            top - top_low - slack <= row["top"] <= top + slack)


def table(driver):
    return driver.execute_script("""
        return Array.from(document.querySelectorAll('#table tbody tr'), (tr) =>
            Array.from(tr.cells, (td) => { const i = td.querySelector('input');
                                           return i ? i.value : td.textContent; }));""")


COLUMNS = {"name": 0, "records": 2, "x0": 3, "y0": 4, "st": 5, "landing": 6, "time": 7, "top": 8,
           "notes": 11}


def rows_by_name(driver):
    rows = {}
    for cells in table(driver):
        row = {key: cells[i] for key, i in COLUMNS.items()}
        for key in ("landing", "time", "top"):
            row[key] = float(row[key]) if row[key] else None
        rows[row["name"]] = row
    return rows


def messages(driver):
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#messages p'), (p) => p.textContent)")


def clear(driver):
    driver.execute_script("document.getElementById('clear').click()")


def to_crlf(path, name):
    crlf = os.path.join(os.path.dirname(path), name)
    with open(path, "rb") as f, open(crlf, "wb") as out:
        out.write(f.read().replace(b"\n", b"\r\n"))
    return crlf


def drop(driver, path):
    """Drops a file on the page, as a drag from the file manager does."""
    with open(path, "rb") as f:
        data = base64.b64encode(f.read()).decode()
    driver.execute_script("""
        delete document.body.dataset.flights;
        const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], arguments[1]));
        document.getElementById('chart').dispatchEvent(
            new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));""",
                          data, os.path.basename(path))
    from selenium.webdriver.support.ui import WebDriverWait
    WebDriverWait(driver, 30, poll_frequency=0.05).until(
        lambda d: d.execute_script("return document.body.dataset.flights !== undefined"))


def png_pixels(png):
    """Width, height and rows of RGB(A) tuples of an 8-bit, non-interlaced PNG."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat = 8, b""
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, (depth, colour, interlace)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 3 if colour == 2 else 4
    raw, stride, rows, previous = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1: line[i] = (line[i] + a) & 255
            elif kind == 2: line[i] = (line[i] + b) & 255
            elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return width, height, rows


def hex_colour(text):
    text = text.strip()
    if text.startswith("rgb"):
        return tuple(int(v) for v in text[text.index("(") + 1:text.index(")")].split(",")[:3])
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def near(a, b, tolerance=40):
    return sum(abs(p - q) for p, q in zip(a, b)) <= tolerance


def wait_for_file(folder, name, ceiling=30):
    path = os.path.join(folder, name)
    deadline = time.monotonic() + ceiling  # only against a hang
    while time.monotonic() < deadline:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload") and os.path.getsize(path):
            return path
        time.sleep(0.05)
    return None


scratch = tempfile.mkdtemp(prefix="flights-page-")
downloads = os.path.join(scratch, "downloads")
os.mkdir(downloads)
driver = flights_browser.start(downloads)
try:
    driver.get_log("performance")  # the browser's own start page, before the page
    driver.get(page)
    run = lambda program, launch, name: flights_browser.run_program(program, launch, scratch, name)

    stage("readouts against the closed form and the recipe")
    drag_free = {  # name: program, launch
        "flight-0_0_10_0.01_45_0_1.txt": (dragtrace, "0 0 10 0.01 45 0 1"),
        "flight-0_20_10_0.01_-30_0_1.txt": (dragtrace, "0 20 10 0.01 -30 0 1"),
        "flight-0_0_10_0.1_0_0.1_1.txt": (dragtrace, "0 0 10 0.1 0 0.1 1"),  # one record
        "flight-2_1_15_0.002_60_0_0.5.txt": (dragtrace, "2 1 15 0.002 60 0 0.5"),
        "flight-0_0_10_0.05_45.txt": (arctrace, "0 0 10 0.05 45"),
        "flight-0_20_10_0.05_-30.txt": (arctrace, "0 20 10 0.05 -30"),
        "flight-0_0_1_1_0.txt": (arctrace, "0 0 1 1 0"),  # one record
        "flight-0_0_3_0.1_45.txt": (arctrace, "0 0 3 0.1 45"),  # ends before the first second
    }
    drag = {"flight-0_0_20_0.01_45_0.00116_0.057.txt": (dragtrace, "0 0 20 0.01 45 0.00116 0.057"),
            "flight-1_2_30_0.005_30_0.05_1.txt": (dragtrace, "1 2 30 0.005 30 0.05 1")}
    paths = {name: run(program, launch, name) for name, (program, launch) in {**drag_free, **drag}.items()}
    # CR LF, as the Windows programs end their lines.
    crlf = {"crlf-0_0_10_0.05_45.txt": "flight-0_0_10_0.05_45.txt",
            "crlf-0_0_20_0.01_45_0.00116_0.057.txt": "flight-0_0_20_0.01_45_0.00116_0.057.txt"}
    for name, of in crlf.items():
        paths[name] = to_crlf(paths[of], name)
        (drag_free if of in drag_free else drag)[name] = (drag_free if of in drag_free else drag)[of]
    dropped = "crlf-0_0_20_0.01_45_0.00116_0.057.txt"
    flights_browser.load(driver, [p for n, p in paths.items() if n != dropped])
    drop(driver, paths[dropped])
    rows = rows_by_name(driver)
    check(sorted(rows) == sorted(paths), f"one row a file: {sorted(rows)}")
    check(messages(driver) == [], f"no message for the programs' files: {messages(driver)}")
    for name, (program, launch) in {**drag_free, **drag}.items():
        row = rows.get(name)
        if not row:
            continue
        values = [float(v) for v in launch.split()]
        st = values[3] if program == dragtrace else 0.01
        expected = recipe(paths[name], values[0], values[1], st)
        shown = {"landing": row["landing"], "time": row["time"], "top": row["top"]}
        check(all(abs(shown[k] - expected[k]) <= 5.1e-5 for k in shown) and
              int(row["records"]) == expected["records"],
              f"{name}: the table {shown} ({row['records']} records) is not the recipe's {expected}")
        check(float(row["x0"]) == values[0] and float(row["y0"]) == values[1] and
              (program == arctrace or float(row["st"]) == values[3]) and row["notes"] == "",
              f"{name}: the launch is not taken from the name: {row}")
        if name in drag_free:
            check(within_bounds("dragtrace" if program == dragtrace else "arctrace", values, shown),
                  f"{name}: {shown} is not within the documents' bounds of the closed form")

    stage("several files, one unreadable, a picture, the PNG and the CSV")
    clear(driver)
    angle = run(dragtrace, "0 0 20 0.01 30 0.00116 0.057", "angle-30.txt")  # a lesson's name
    plain = run(dragtrace, "0 0 12 0.01 70 0 1", "myfile-copy.txt")
    notes = os.path.join(scratch, "notes.txt")
    pathlib.Path(notes).write_text("the ball flew far\n")
    broken = os.path.join(scratch, "broken.txt")
    lines = pathlib.Path(paths["flight-0_0_10_0.01_45_0_1.txt"]).read_bytes().split(b"\n")
    lines[2] = b"1.0 abc "
    pathlib.Path(broken).write_bytes(b"\n".join(lines))
    several = [paths["flight-0_0_10_0.01_45_0_1.txt"], paths["flight-0_0_10_0.05_45.txt"], angle, plain]
    flights_browser.load(driver, several + [notes, broken])
    names = [os.path.basename(p) for p in several]
    rows = rows_by_name(driver)
    legend = driver.execute_script("""return Array.from(document.querySelectorAll('#legend li'),
        (li) => [li.textContent, getComputedStyle(li.querySelector('.swatch')).backgroundColor]);""")
    check(sorted(rows) == sorted(names), f"several files: rows {sorted(rows)}")
    check([n for n, _ in legend] == names, f"the legend by name: {legend}")
    said = messages(driver)
    check(len(said) == 2 and "notes.txt" in said[0] and "line 1" in said[0] and
          "broken.txt" in said[1] and "line 3" in said[1], f"the messages name file and line: {said}")
    check(rows["angle-30.txt"]["notes"] == "" and rows["angle-30.txt"]["st"] == "0.01",
          f"a lesson's file: the launch is the lesson's: {rows['angle-30.txt']}")
    check(rows["myfile-copy.txt"]["notes"] == "assumed: x0 = 0, y0 = 0, st = 0.01",
          f"a file named by no launch: its row says what is assumed: {rows['myfile-copy.txt']}")

    from selenium.webdriver.common.by import By
    chart = driver.find_element(By.ID, "chart")
    width, height, pixels = png_pixels(chart.screenshot_as_png)
    box = driver.execute_script("""const c = document.getElementById('chart').getBoundingClientRect(),
        l = document.getElementById('legend').getBoundingClientRect();
        return [l.left - c.left, l.top - c.top, l.right - c.left, l.bottom - c.top];""")
    in_legend = lambda x, y: box[0] - 2 <= x <= box[2] + 2 and box[1] - 2 <= y <= box[3] + 2
    ground = (0x7a, 0x4b, 0x1e)
    ground_rows = [y for y in range(height) if sum(near(p, ground, 6) for p in pixels[y]) > width / 2]
    check(bool(ground_rows), "the screenshot shows a ground line")
    colours = [hex_colour(c) for _, c in legend]
    below = ground_rows[-1] + 1 if ground_rows else height
    for name, colour in zip(names, colours):
        above = sum(near(p, colour) for y in range(below) for x, p in enumerate(pixels[y]) if not in_legend(x, y))
        under = sum(near(p, colour) for y in range(below, height) for p in pixels[y])
        check(above > 50, f"{name}'s colour {colour} is on the chart ({above} pixels)")
        check(under == 0, f"{name}'s colour is below the ground line ({under} pixels)")

    # A rectangle dragged on the chart zooms in; a double click shows all again.
    from selenium.webdriver.common.action_chains import ActionChains
    whole = chart.screenshot_as_png
    ActionChains(driver).move_to_element_with_offset(chart, -200, -100).click_and_hold() \
        .move_by_offset(150, 120).release().perform()
    zoomed = chart.screenshot_as_png
    ActionChains(driver).double_click(chart).perform()
    check(zoomed != whole and chart.screenshot_as_png == whole,
          "a rectangle dragged zooms in, and a double click zooms back out")

    driver.find_element(By.ID, "save-png").click()
    saved = wait_for_file(downloads, "flights.png")
    check(saved is not None, "the PNG is saved")
    if saved:
        png = pathlib.Path(saved).read_bytes()
        size = driver.execute_script("const c = document.getElementById('chart'); return [c.width, c.height]")
        check(png_pixels(png)[:2] == tuple(size), f"the PNG is the chart's size {size}")
    driver.find_element(By.ID, "save-csv").click()
    saved = wait_for_file(downloads, "flights.csv")
    check(saved is not None, "the CSV is saved")
    if saved:
        import csv
        with open(saved, newline="") as f:
            csv_rows = list(csv.reader(f))
        heads = driver.execute_script(
            "return Array.from(document.querySelectorAll('#table thead th'), (th) => th.textContent)")
        check(csv_rows == [heads] + table(driver), f"the CSV's rows are the table's: {csv_rows}")

    stage("a flight of 10^6 records")
    clear(driver)
    big_launch = "0 0 10 0.0000014 45 0 1"
    big = run(dragtrace, big_launch, "flight-0_0_10_0.0000014_45_0_1.txt")
    flights_browser.load(driver, [big], ceiling=120)
    row = rows_by_name(driver).get(os.path.basename(big))
    expected = recipe(big, 0, 0, 0.0000014)
    check(row is not None and int(row["records"]) == expected["records"] >= 10 ** 6 and
          within_bounds("dragtrace", [float(v) for v in big_launch.split()], row) and
          all(abs(row[k] - expected[k]) <= 5.1e-5 for k in ("landing", "time", "top")),
          f"the long flight's row {row} against the recipe's {expected}")

    # Lines shorter than the programs' shortest (as "inf" or "nan" make
    # them): the page's room for records grows.
    clear(driver)
    short = os.path.join(scratch, "short-lines.txt")
    pathlib.Path(short).write_bytes(b"1 1 \n" * 3000 + b"3 -1 \n")
    flights_browser.load(driver, [short])
    row = rows_by_name(driver).get("short-lines.txt")
    check(row is not None and row["records"] == "3001" and row["top"] == 1.0 and
          row["landing"] == 2.0 and row["time"] == 30.005,  # the assumed time step, 0.01 s
          f"a file of short lines: all its records read: {row}")

    stage("no request leaves the page")
    outside, seen = [], []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            url = message["params"]["request"]["url"]
            seen.append(url)
            if url != page and not url.startswith(("blob:", "data:")):
                outside.append(url)
    check(page in seen, f"the network log holds the page's own request: {seen[:5]}")
    check(outside == [], f"requests outside the page: {outside}")
finally:
    flights_browser.stop(driver)
    shutil.rmtree(scratch, ignore_errors=True)

if failures:
    print(f"flights page: {len(failures)} failed", file=sys.stderr)
    sys.exit(1)
print("flights page: fine")
