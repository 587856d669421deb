#!/usr/bin/env python3
# The page in WebKit (the engine of every browser on an iPhone or iPad):
# WebKitGTK's MiniBrowser driven through its WebDriver by Selenium, on the X
# display it is given (run_webkit_test.sh starts Xvfb). A whole match by
# keys, with B reading the board; two tones asked 50 ms apart one after the
# other; the soft keys by clicks through a set-up and a match; the end and
# "Opnieuw spelen"; a match kept through a reload in its middle; and, given
# the served folder, the page from a local HTTP server kept by its service
# worker and played offline once the server has stopped.
#
#   webkit_test.py PAGE.html [SITE_DIR]
import json
import os
import pathlib
import re
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

page = pathlib.Path(sys.argv[1]).resolve().as_uri()
site = sys.argv[2] if len(sys.argv) > 2 else None
passed = failed = 0


def check(name, body):
    global passed, failed
    try:
        body()
        passed += 1
        print(f"ok - webkit: {name}", flush=True)
    except Exception as e:  # a failed check is reported, the next one runs
        failed += 1
        print(f"not ok - webkit: {name}\n  {type(e).__name__}: {e}", flush=True)


options = webdriver.WebKitGTKOptions()
options.binary_location = os.environ.get("MINIBROWSER", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser")
options.add_argument("--automation")
driver = webdriver.WebKitGTK(options=options)
driver.set_window_size(1280, 800)


def screen():
    return driver.execute_script("return window.mkTest && window.mkTest.screen();")


def declaration():
    return driver.execute_script("return window.mkTest.declaration();")


def live():
    return driver.execute_script("return document.getElementById('live').textContent;")


def wait_for(what, test, seconds=15):
    deadline = time.time() + seconds
    last = None
    while time.time() < deadline:
        last = screen()
        if last and test(last):
            return last
        time.sleep(0.05)
    rows = "\n".join(last["rows"]) if last else "(none)"
    raise AssertionError(f"did not see {what}; the screen:\n{rows}")


def shows(text):
    return lambda s: any(text in row for row in s["rows"])


def wait_for_text(text, seconds=15):
    return wait_for(f'"{text}"', shows(text), seconds)


def wait_until(what, test, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"no {what}")


def keys(*sequence):
    chain = ActionChains(driver)
    for key in sequence:
        chain.send_keys(key)
    chain.perform()


def mark(s, r, c):
    # The board's cells on the 40-column screen.
    return s["rows"][(r - 1) * 4 + 7][(c - 1) * 6 + 13]


def empty_cells(s):
    return [(r, c) for r in (1, 2, 3) for c in (1, 2, 3) if mark(s, r, c) == " "]


def play_round(move):
    """Plays the person's moves until the round ends; `move(r, c)` makes one."""
    for _ in range(9):
        s = wait_for("a move or the round's end", lambda s: shows("Druk op een toets")(s) or shows("Geef Uw zet")(s), 30)
        if shows("Druk op een toets")(s):
            return
        wait_until("the turn's declaration", lambda: "Geef Uw zet" in declaration()["spoken"])
        r, c = empty_cells(s)[-1]
        move(r, c)
        wait_for(f"X in row {r}, column {c}", lambda s: mark(s, r, c) == "X" or shows("Druk op een toets")(s))
    wait_for_text("Druk op een toets", 30)


def by_keys(r, c):
    keys(*([Keys.ARROW_DOWN] * (r - 1) + [Keys.ARROW_RIGHT] * (c - 1) + [Keys.ENTER]))


# The script errors of every page loaded, gathered before each reload.
errors = []


def watch_errors():
    driver.execute_script("window.mkErrors = []; window.addEventListener('error', function (e) { window.mkErrors.push(String(e.message)); });")


def gather_errors():
    errors.extend(driver.execute_script("return window.mkErrors || [];") or [])


def load(url):
    driver.get(url)
    watch_errors()


def reload():
    gather_errors()
    driver.refresh()
    watch_errors()


def saved():
    return driver.execute_script("return localStorage.getItem(mkSavedMatch.key);")


def hidden_rows():
    return driver.execute_script("return [...document.querySelectorAll('#rows > *')].map((r) => r.textContent);")


def steady(rows):
    """The rows without what blinks: the mover's symbol on row 9 (columns 4
    and 36), and the frame around the board's cell (in the screen's rows its
    lines are characters outside ASCII, read back as a middle dot; the
    hidden rows leave such lines out)."""
    def still(r, row):
        row = row.replace("\u00b7", " ")
        if r == 8:
            row = (row + " " * 40)[:3] + " " + (row + " " * 40)[4:35] + " " + row[36:]
        return row.rstrip()
    return [still(r, row) for r, row in enumerate(rows)]


try:
    load(page)

    def match_by_keys():
        wait_for_text("Kies een mogelijkheid")
        keys("1")
        wait_for_text("Speler 1: ............... COMPUTER? (J/N)")
        keys("n")
        wait_for_text("Speler 1: Wat is Uw naam?")
        wait_until("the text box's focus", lambda: driver.execute_script("return document.activeElement.id") == "name")
        keys("Bea")
        wait_until("the name in the text box",
                   lambda: driver.execute_script("var e = document.getElementById('name'); return e.value === 'Bea' && e.selectionStart === 3;"))
        keys(Keys.ENTER)
        wait_for_text("Speler 2: ............... COMPUTER? (J/N)")
        keys("j")
        wait_for_text("Kies het spelniveau")
        keys("1")
        wait_for_text("Kies het aantal spelronden")
        keys("1")
        board = wait_for_text("Geef Uw zet")
        assert board["width"] == 40, f"the match is on {board['width']} columns"
        d = wait_until("the board's summary", lambda: declaration()["overview"])
        keys("b")
        wait_until("the summary in the live region", lambda: live().startswith(d))
        play_round(by_keys)
        keys(" ")
        wait_for_text("Uitslag na")
        keys(" ")
        wait_for_text("Kies een mogelijkheid")

    check("a whole match by keys, B reading the board", match_by_keys)

    def tones():
        time.sleep(1)
        before = len(driver.execute_script("return window.mkTest.audio().schedule;"))
        keys("x")
        time.sleep(0.05)
        keys("y")
        time.sleep(1.5)
        blocks = driver.execute_script("return window.mkTest.audio().schedule;")[before:]
        assert len(blocks) >= 2, f"{len(blocks)} blocks for two beeps"
        for (start, seconds), (next_start, _) in zip(blocks, blocks[1:]):
            assert next_start >= start + seconds - 1e-6, f"a block at {next_start:.4f} s starts before {start + seconds:.4f} s"

    check("two tones asked 50 ms apart play one after the other", tones)

    def soft_keys():
        # A touch shows the soft keys.
        driver.execute_script(
            "window.dispatchEvent(new PointerEvent('pointerup', {pointerType: 'touch', isPrimary: true}));")

        def click(label):
            button = wait_until(f'the soft key "{label}"', lambda: next(
                (b for b in driver.find_elements(By.CSS_SELECTOR, "#keys button") if b.get_attribute("textContent") == label), None))
            button.click()

        labels = lambda: driver.execute_script("return [...document.querySelectorAll('#keys button')].map((b) => b.textContent);")
        try:
            wait_until("the main menu's soft keys", lambda: labels() == ["1. Molvelderskampioentje spelen", "2. Instrukties", "9. Einde programma"])
        except AssertionError:
            hidden = driver.execute_script("return document.getElementById('keys').hidden")
            raise AssertionError(f"soft keys {labels()}, the panel hidden: {hidden}")
        click("1. Molvelderskampioentje spelen")
        wait_for_text("Speler 1: ............... COMPUTER? (J/N)")
        click("Nee")
        wait_for_text("Speler 1: Wat is Uw naam?")
        wait_until("the text box's focus", lambda: driver.execute_script("return document.activeElement.id") == "name")
        keys("Cas")
        wait_until("the name in the field", lambda: shows("Cas")(screen()))
        click("Enter")
        wait_for_text("Speler 2: ............... COMPUTER? (J/N)")
        click("Ja")
        wait_for_text("Kies het spelniveau")
        click("1. Beginners")
        wait_for_text("Kies het aantal spelronden")
        click("1. 1 ronde")
        wait_for_text("Geef Uw zet")
        wait_until("the board's soft keys", lambda: labels() == ["Omhoog", "Links", "Rechts", "Omlaag", "Zetten", "Bord", "Escape"])
        click("Bord")
        wait_until("the summary in the live region", lambda: live().startswith(declaration()["overview"]))

        def by_clicks(r, c):
            for _ in range(r - 1):
                click("Omlaag")
            for _ in range(c - 1):
                click("Rechts")
            wait_until("the frame's cell", lambda: f"rij {r}, kolom {c}" in declaration()["spoken"])
            click("Zetten")

        play_round(by_clicks)
        click("Verder")
        wait_for_text("Uitslag na")
        click("Verder")
        wait_for_text("Kies een mogelijkheid")

    check("a set-up and a match by clicks on the soft keys", soft_keys)

    def again():
        button = next(b for b in driver.find_elements(By.CSS_SELECTOR, "#keys button") if b.get_attribute("textContent") == "9. Einde programma")
        button.click()
        wait_for("the end", lambda s: s["ended"])
        again = driver.find_element(By.ID, "again")
        assert again.is_displayed() and again.text == "Opnieuw spelen", "no button to play again"
        again.click()
        wait_for("the main menu again", lambda s: not s["ended"] and shows("Kies een mogelijkheid")(s))

    check('"9. Einde programma", then "Opnieuw spelen"', again)

    def resumed_match():
        # A match against the Beginners of 10 rounds, a move made, the
        # computer's answer, the frame moved on: the page reloaded comes
        # back to that screen, and the match goes on from it.
        wait_for_text("Kies een mogelijkheid")
        assert saved() is None, "a match is kept at the main menu"
        keys("1")
        wait_for_text("Speler 1: ............... COMPUTER? (J/N)")
        keys("n")
        wait_for_text("Speler 1: Wat is Uw naam?")
        wait_until("the text box's focus", lambda: driver.execute_script("return document.activeElement.id") == "name")
        keys("Dik")
        wait_until("the name in the text box", lambda: driver.execute_script("return document.getElementById('name').value === 'Dik';"))
        keys(Keys.ENTER)
        wait_for_text("Speler 2: ............... COMPUTER? (J/N)")
        keys("j")
        wait_for_text("Kies het spelniveau")
        keys("1")
        wait_for_text("Kies het aantal spelronden")
        keys("2")
        wait_for_text("Geef Uw zet")
        wait_until("the turn's declaration", lambda: "Geef Uw zet" in declaration()["spoken"])
        keys(Keys.ENTER)
        wait_until("the computer's answer and the next turn",
                   lambda: "COMPUTER (O) zette op" in declaration()["spoken"] and "Dik (X): Geef Uw zet" in declaration()["spoken"])
        keys(Keys.ARROW_DOWN)
        told = wait_until("the frame on row 2", lambda: declaration()["spoken"].startswith("rij 2, kolom 1, ") and declaration())
        before, before_rows = screen(), hidden_rows()
        assert mark(before, 1, 1) == "X", "no X in the top left cell"
        assert len(empty_cells(before)) == 7, f"{9 - len(empty_cells(before))} marks on the board"
        assert (saved() or "").startswith("MKMATCH "), f"kept: {saved()}"
        reload()
        wait_for_text("Geef Uw zet")
        again = wait_until("the frame on row 2 again", lambda: declaration()["spoken"].startswith("rij 2, kolom 1, ") and declaration())
        after, after_rows = screen(), hidden_rows()
        assert after["width"] == 40, f"the board on {after['width']} columns"
        assert steady(after["rows"]) == steady(before["rows"]), \
            "the screen is not the same after the reload:\n" + "\n".join(before["rows"]) + "\n----\n" + "\n".join(after["rows"])
        assert steady(after_rows) == steady(before_rows), \
            "the hidden rows are not the same after the reload:\n" + "\n".join(before_rows) + "\n----\n" + "\n".join(after_rows)
        assert again["overview"] == told["overview"], f'the overview "{told["overview"]}" became "{again["overview"]}"'
        assert "Ronde 1 van 10" in again["overview"] and "Niveau: Beginners" in again["overview"], again["overview"]
        assert again["spoken"] == told["spoken"], f'told "{told["spoken"]}", not "{again["spoken"]}"'
        assert [z["label"] for z in again["zones"]] == [z["label"] for z in told["zones"]], "other presses"
        # On from there: a mark from the frame's cell (row 2, column 1).
        r, c = empty_cells(after)[-1]
        keys(*([Keys.ARROW_UP] * max(0, 2 - r) + [Keys.ARROW_DOWN] * max(0, r - 2) + [Keys.ARROW_RIGHT] * (c - 1) + [Keys.ENTER]))
        wait_for(f"X in row {r}, column {c}", lambda s: mark(s, r, c) == "X")
        wait_for("the computer's answer or the round's end",
                 lambda s: len(empty_cells(s)) <= 5 or shows("Druk op een toets")(s), 30)
        keys(Keys.ESCAPE)
        wait_for_text("Spel afbreken? (J/N)")
        keys("j")
        wait_for_text("Kies een mogelijkheid")
        wait_until("the kept match dropped", lambda: saved() is None)

    check("a reload in the middle of a match comes back to the same screen, and the match goes on", resumed_match)

    def offline():
        # The served folder from Python's HTTP server on the loopback, as an
        # installed app has it: the service worker installed and in control,
        # then the server stopped and the page reloaded.
        server = subprocess.Popen([sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", site, "0"],
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            port = int(re.search(r"port (\d+)", server.stdout.readline()).group(1))
            base = f"http://127.0.0.1:{port}/"
            load(base)
            wait_for_text("Kies een mogelijkheid")
            worker = lambda: driver.execute_async_script(
                "var done = arguments[arguments.length - 1];"
                "navigator.serviceWorker.getRegistration().then(function (r) {"
                "  done(r && r.active ? [r.scope, r.active.state, !!navigator.serviceWorker.controller] : null); },"
                "  function (e) { done(String(e)); });")
            wait_until("the service worker activated", lambda: (worker() or [None, None])[1] == "activated")
            reload()
            wait_for_text("Kies een mogelijkheid")
            state = worker()
            assert state == [base, "activated", True], f"the service worker: {state}"
            kept = driver.execute_async_script(
                "var done = arguments[arguments.length - 1]; caches.keys().then(done, function (e) { done(String(e)); });")
            assert len(kept) == 1 and re.fullmatch(r"molvelderskampioentje-[0-9a-f]{16}", kept[0]), f"caches {kept}"
        finally:
            server.terminate()
            server.wait()
        reload()
        wait_for_text("Kies een mogelijkheid")
        assert driver.execute_script("return !!navigator.serviceWorker.controller;"), "no service worker controls the page"
        loaded = driver.execute_script("return performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname);")
        assert "/molvelderskampioentje.wasm" in loaded, f"loaded {loaded}"
        keys("1")
        wait_for_text("Speler 1: ............... COMPUTER? (J/N)")
        keys(Keys.ESCAPE)
        wait_for_text("Kies een mogelijkheid")

    if site:
        check("served: the service worker keeps the page; the server stopped, it loads and plays to the set-up", offline)
    else:
        print("# webkit: no served folder given; the offline reload not tried", flush=True)

    def no_errors():
        gather_errors()
        assert not errors, json.dumps(errors)

    check("no script errors", no_errors)
finally:
    driver.quit()

print(f"{passed} passed, {failed} failed")
sys.exit(0 if failed == 0 else 1)
