"""How long docs/flights.html takes to draw a long flight, in a headless
Chromium: from the file chosen to the chart and its row drawn, against the
floor, the same browser reading the same file's bytes and counting its
lines in one plain loop. Median of a few rounds, each in turn.

    bench/flights_page_bench.py BUILD_DIR [--quick]

--quick: one round on 10^5-record flights, so that a reader sees it work.
"""
import os
import pathlib
import statistics
import sys
import tempfile

source = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(source / "tests"))
import flights_browser  # noqa: E402

build = pathlib.Path(sys.argv[1]).resolve()
quick = "--quick" in sys.argv[2:]
rounds = 1 if quick else 5
flights = [  # program, launch: about 10^6 records each (10^5 with --quick)
    ("dragtrace", "0 0 10 0.000014 45 0 1" if quick else "0 0 10 0.0000014 45 0 1"),
    ("arctrace", "0 0 100 0.0001343 45" if quick else "0 0 100 0.00001343 45"),
]

# The page's time: from the chooser's change event to the row drawn (the
# page marks it on the body). The floor's: the same file's bytes read and
# their line ends counted, behind a chooser of its own.
WATCH = """
    const input = document.getElementById(arguments[0]), done = arguments[1];
    window.benchStart = undefined; window.benchEnd = undefined;
    input.addEventListener('change', () => { window.benchStart = performance.now(); },
                           {capture: true, once: true});
    if (arguments[0] === 'files') {
      new MutationObserver((changes, observer) => {
        if (document.body.dataset.flights !== undefined) {
          requestAnimationFrame(() => { window.benchEnd = performance.now(); });
          observer.disconnect();
        }
      }).observe(document.body, {attributes: true});
    }"""
FLOOR = """
    if (!document.getElementById('floor')) {
      const input = document.createElement('input');
      input.type = 'file'; input.id = 'floor';
      input.addEventListener('change', async () => {
        const bytes = new Uint8Array(await input.files[0].arrayBuffer());
        let lines = 0;
        for (let i = 0; i < bytes.length; i++) if (bytes[i] === 10) lines++;
        window.benchLines = lines;
        window.benchEnd = performance.now();
        input.value = '';  // the same file chosen again is a change again
      });
      document.body.append(input);
    }"""


def timed(driver, chooser, path):
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
    driver.execute_script("document.getElementById('clear').click(); delete document.body.dataset.flights")
    driver.execute_script(WATCH, chooser)
    driver.find_element(By.ID, chooser).send_keys(path)
    WebDriverWait(driver, 300, poll_frequency=0.02).until(
        lambda d: d.execute_script("return window.benchEnd !== undefined"))
    return driver.execute_script("return (window.benchEnd - window.benchStart) / 1000")


scratch = tempfile.mkdtemp(prefix="flights-bench-")
driver = flights_browser.start(scratch)
try:
    driver.get((source / "docs" / "flights.html").as_uri())
    driver.execute_script(FLOOR)
    print(f"{'file':36} {'records':>9} {'MB':>6} {'page, s':>8} {'floor, s':>9} {'ratio':>6}")
    for program, launch in flights:
        name = f"{program}-{launch.replace(' ', '_')}.txt"
        path = flights_browser.run_program(str(build / program / program), launch, scratch, name)
        page_times, floor_times = [], []
        for _ in range(rounds):
            page_times.append(timed(driver, "files", path))
            floor_times.append(timed(driver, "floor", path))
        page, floor = statistics.median(page_times), statistics.median(floor_times)
        records = driver.execute_script("return window.benchLines")
        print(f"{name:36} {records:9} {os.path.getsize(path) / 1e6:6.1f} {page:8.3f} {floor:9.3f}"
              f" {page / floor:6.1f}")
finally:
    flights_browser.stop(driver)
    for f in pathlib.Path(scratch).glob("*"):
        f.unlink()
    os.rmdir(scratch)
