"""A headless Chromium on docs/flights.html, for its test and its benchmark.

Chromium is found on the PATH (chromium, chromium-browser) or as
DRAGTRACE_CHROMIUM says, its driver as chromium-driver installs it or as
DRAGTRACE_CHROMEDRIVER says. Where one of them or Python's selenium is
missing, the caller is skipped (status 77), and fails under CI (CI=true).
"""
import os
import shutil
import subprocess
import sys
import tempfile

under_ci = os.environ.get("CI") == "true"


def skip(reason):
    print(f"{'FAIL' if under_ci else 'SKIP'}: needs {reason}", file=sys.stderr)
    sys.exit(1 if under_ci else 77)


def find(setting, names, what):
    path = os.environ.get(setting) or next(filter(None, map(shutil.which, names)), None)
    if not path or not os.access(path, os.X_OK):
        skip(f"{what} (on the PATH, or set {setting})")
    return path


def start(download_dir):
    """The browser, its downloads going to download_dir, its requests logged."""
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        skip("Python's selenium (Debian: python3-selenium)")
    chromium = find("DRAGTRACE_CHROMIUM", ["chromium", "chromium-browser"], "chromium")
    chromedriver = find("DRAGTRACE_CHROMEDRIVER", ["chromedriver"], "chromedriver (chromium-driver)")
    profile = tempfile.mkdtemp(prefix="flights-profile-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--user-data-dir={profile}", "--window-size=1200,1000",
                 "--force-device-scale-factor=1"):
        options.add_argument(flag)
    if os.geteuid() == 0:  # Chromium refuses to run its sandbox as root
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {"download.default_directory": download_dir,
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    log = open(os.path.join(profile, "chromedriver.log"), "w")
    driver = webdriver.Chrome(service=Service(chromedriver, log_output=log), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": download_dir})
    driver.flights_profile = profile
    return driver


def stop(driver):
    driver.quit()
    shutil.rmtree(driver.flights_profile, ignore_errors=True)


def run_program(program, launch, folder, name):
    """Runs a program on a launch in folder; its myfile.txt kept as name."""
    subprocess.run([program, "--no-viewer"] if program.endswith("dragtrace") else [program],
                   input=launch + "\n", text=True, cwd=folder, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    path = os.path.join(folder, name)
    os.replace(os.path.join(folder, "myfile.txt"), path)
    return path


def load(driver, paths, ceiling=60):
    """Chooses the files in the page's file chooser; waits until it has drawn them."""
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
    driver.execute_script("delete document.body.dataset.flights")
    driver.find_element(By.ID, "files").send_keys("\n".join(paths))
    WebDriverWait(driver, ceiling, poll_frequency=0.05).until(
        lambda d: d.execute_script("return document.body.dataset.flights !== undefined"))
