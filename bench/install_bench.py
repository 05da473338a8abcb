"""The installation benchmark (run through bench/install_bench).

Payloads: deterministic files of mixed compressibility (noise, text, structured records) in
subdirectories, the suite's stand-in programs and the real uninstaller, in three sizes and a
variant with one large file. kdist (native) makes a packed and a plain distribution of each.
Under Wine, with a persistent wineserver of the benchmark's own prefix, each round runs,
interleaved, on every payload: the inflate floor, the engine (engine_run) and the real
KINSTALL.exe through its window on the packed distribution; the copy floor, the engine and the
window on the plain one; on the middle payload also the delete floor and KREMOVE.EXE -r. The
window runs are worked by the driver program as a person would (paths typed, "Start instalace"
clicked, timed from the click to the done line, the window's answers to the driver's reads
timed meanwhile). Figures are medians; a fit of cost = fixed + per-file x files + per-MB x MB
over the payloads shows what a per-file cost does at 20,000 files.
"""
import argparse
import hashlib
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
WORK = os.path.join(ROOT, "build", "bench")
ARCH = {"win64": "win64", "win": "win32"}
MIB = 1 << 20


def log(text):
    print(text, file=sys.stderr, flush=True)


# ---------------------------------------------------------------------------
# Payload.

def bases(rng):
    """4 MiB of text and 4 MiB of structured records to take slices from."""
    words = [bytes(rng.choice(b"abcdeeefghiijklmnoopqrstuuvyz") for _ in range(rng.randint(2, 9)))
             for _ in range(3000)]
    text = bytearray()
    while len(text) < 4 * MIB:
        line = b" ".join(rng.choice(words) for _ in range(rng.randint(4, 14)))
        text += line.capitalize() + b".\r\n"
    rec = bytearray()
    n = 0
    while len(rec) < 4 * MIB:
        n += 1
        rec += n.to_bytes(4, "little") + bytes(12) + (n * 7919 % 65536).to_bytes(2, "little") + b"PAD" * 4
    return bytes(text[:4 * MIB]), bytes(rec[:4 * MIB])


def content(rng, kind, size, text, rec):
    if kind == 0:
        return rng.randbytes(size)
    base = text if kind == 1 else rec
    out = bytearray()
    while len(out) < size:
        at = rng.randrange(len(base) - 1)
        out += base[at:at + min(size - len(out), rng.randint(4096, 262144))]
    return bytes(out[:size])


def make_payload(name, files, total, big):
    """Files under build/bench/payload-NAME; the manifest lines of the data files."""
    dest = os.path.join(WORK, "payload-" + name)
    stamp = os.path.join(dest, ".made")
    lines = []
    rng = random.Random(2026)
    weights = [min(rng.paretovariate(1.2), 200.0) for _ in range(files)]
    sizes = [max(1, int(w * total / sum(weights))) for w in weights]
    if sizes:
        sizes[0] += total - sum(sizes)
    for i, size in enumerate(sizes):
        lines.append(("F%04d.DAT" % (i + 1), "LIB%02d" % (i % 20 + 1), os.path.join(dest, "F%04d.DAT" % (i + 1))))
    if big:
        lines.append(("VELKY.DAT", "DATA", os.path.join(dest, "VELKY.DAT")))
    key = "%d %d %d" % (files, total, big)
    if os.path.exists(stamp) and open(stamp).read() == key:
        return lines
    log("payload %s: %d files, %d MB%s" % (name, files, total // 10**6, ", one of %d MB" % (big // 10**6) if big else ""))
    shutil.rmtree(dest, ignore_errors=True)
    os.makedirs(dest)
    text, rec = bases(rng)
    for i, size in enumerate(sizes):
        with open(lines[i][2], "wb") as f:
            f.write(content(rng, i % 3, size, text, rec))
    if big:
        with open(lines[-1][2], "wb") as f:
            left = big
            while left:
                n = min(left, 16 * MIB)
                f.write(content(rng, (left // (16 * MIB)) % 3, n, text, rec))
                left -= n
    with open(stamp, "w") as f:
        f.write(key)
    return lines


def make_dists(tree, name, data_lines, modes):
    """Distributions by the native kdist; remade only when their manifest changes."""
    standins = os.path.join(ROOT, "build", tree, "standins")
    suite = [("VXL5.EXE", "EXE", os.path.join(standins, "VXL5.EXE")),
             ("CONFIG.EXE", "EXE", os.path.join(standins, "CONFIG.EXE")),
             ("KREMOVE.EXE", "EXE", os.path.join(ROOT, "build", tree, "KREMOVE.exe"))]
    manifest = "".join("%s|%s|%s|Soubor %s\n" % (n, d, s, n) for n, d, s in suite + data_lines)
    digest = hashlib.sha1(manifest.encode()).hexdigest()
    for s in suite:
        digest += "%d" % os.path.getmtime(s[2])
    out = {}
    for mode in modes:
        dist = os.path.join(WORK, "dist-%s-%s-%s" % (name, tree, mode))
        out[mode] = dist
        stamp = dist + ".made"
        if os.path.exists(stamp) and open(stamp).read() == digest:
            continue
        log("kdist --%s %s" % (mode, dist))
        shutil.rmtree(dist, ignore_errors=True)
        path = dist + ".lst"
        with open(path, "w", encoding="utf-8") as f:
            f.write(manifest)
        subprocess.run([os.path.join(ROOT, "build", "native", "kdist"), "--quiet", "--" + mode, "--out", dist, path],
                       check=True)
        with open(stamp, "w") as f:
            f.write(digest)
    return out


# ---------------------------------------------------------------------------
# Wine.

def win(path):
    return "Z:" + path.replace("/", "\\")


class WINE:
    def __init__(self, tree):
        self.tree = tree
        self.bin = os.path.join(ROOT, "build", tree)
        env = dict(os.environ)
        env["WINEPREFIX"] = os.path.join(self.bin, "bench-prefix")
        env["WINEDEBUG"] = "-all"
        env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winemenubuilder.exe=d"
        got = subprocess.run([os.path.join(ROOT, "scripts", "wine-run"), "--arch", ARCH[tree], "--env"],
                             env=env, capture_output=True, text=True, check=True).stdout.split()
        for item in got:
            k, v = item.split("=", 1)
            env[k] = v
        self.env = env
        subprocess.run([os.path.join(ROOT, "scripts", "wine-run"), "--arch", ARCH[tree]], env=env, check=True)
        # A persistent server in the foreground, so that its CPU time can be read.
        self.server = subprocess.Popen([env["WINESERVER"], "-f", "-p"], env=env)
        time.sleep(1)

    def server_cpu(self):
        try:
            return process_cpu(self.server.pid)
        except OSError:
            return 0.0

    def run(self, program, *args):
        """Wall and CPU seconds (the loader's and the server's), the loader's maximum resident
        set in KiB, and the peak working set in KiB that the program prints itself (or None)."""
        fd, timing = tempfile.mkstemp()
        os.close(fd)
        cmd = ["/usr/bin/time", "-f", "%U %S %M", "-o", timing, self.env["WINELOADER"], program] + list(args)
        cpu0 = self.server_cpu()
        t0 = time.perf_counter()
        # Output into a file: Wine's own background processes inherit it and live on.
        with tempfile.TemporaryFile("w+", errors="replace") as out:
            p = subprocess.run(cmd, env=self.env, stdout=out, stderr=subprocess.STDOUT, timeout=3600)
            wall = time.perf_counter() - t0
            server = self.server_cpu() - cpu0
            out.seek(0)
            output = out.read()
        user, system, rss = open(timing).read().split()[-3:]
        os.unlink(timing)
        peak = None
        for line in output.splitlines():
            if line.startswith("BENCH "):
                peak = int(line.split("peak_kib=")[1].split()[0])
        if p.returncode != 0:
            raise RuntimeError("%s %s: exit %d\n%s" % (program, " ".join(args), p.returncode, output))
        self.output = output
        self.server_share = server
        return wall, float(user) + float(system) + server, int(rss), peak

    def window(self, dist, target, workdir):
        """KINSTALL.exe through its window, worked by the driver. Wall: from the Start click to
        the done line; CPU: the installer's process (as the driver reads it at its end) and
        the server's share during the whole run; the window's answer times (p99, max ms)."""
        script = os.path.join(workdir, "script.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join([
                'start "%s"' % win(os.path.join(self.bin, "KINSTALL.exe")),
                "window UNI_MAIN_WINDOW",
                'wait 14 "&Start instalace"',
                'set 7 "%s\\"' % win(dist),
                'set 10 "%s\\"' % win(target),
                "click 14",
                'ping status "Instalace proběhla úspěšně"',
                "key Enter",
                "expect-exit 0", ""]))
        # Wine's GetProcessTimes of another process leaves out threads that have ended (the
        # installer's worker): the kernel's figure of the installer's process is read instead,
        # until the process has gone.
        cpu = [0.0]
        done = threading.Event()

        def watch():
            pid = None
            while not done.is_set():
                if pid is None:
                    pid = find_process("KINSTALL.exe", self.env["WINEPREFIX"])
                if pid is not None:
                    try:
                        cpu[0] = process_cpu(pid)
                    except OSError:
                        pid = None
                time.sleep(0.02)

        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            self.run(os.path.join(self.bin, "driver", "KDRIVER.EXE"), win(script))
        finally:
            done.set()
            watcher.join()
        lines = self.output.splitlines()
        ping = [l for l in lines if l.startswith("ping:")][-1]
        # "ping: N answers, p99 X ms, max Y ms, peak working set K KiB, Z ms after the last click"
        click_ms = float(ping.rsplit(",", 1)[1].split()[0])
        p99 = float(ping.split("p99 ")[1].split()[0])
        worst = float(ping.split("max ")[1].split()[0])
        program_cpu = cpu[0]
        peak = int(ping.split("peak working set ")[1].split()[0])
        return click_ms / 1000, program_cpu + self.server_share, None, peak, p99, worst

    def stop(self):
        subprocess.run([self.env["WINESERVER"], "-k"], env=self.env)
        self.server.wait()


def process_cpu(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def find_process(name, prefix):
    """A process of that name in this Wine prefix (others may run the same program)."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if (name.encode() in open("/proc/%s/cmdline" % entry, "rb").read() and
                        ("WINEPREFIX=" + prefix).encode() in open("/proc/%s/environ" % entry, "rb").read().split(b"\0")):
                    return int(entry)
            except OSError:
                pass
    return None


def gone(path, seconds=120):
    """Waits for the uninstaller's batch to finish; what it left is removed, untimed."""
    end = time.time() + seconds
    while os.path.exists(path) and time.time() < end:
        time.sleep(0.2)
    left = os.path.exists(path)
    shutil.rmtree(path, ignore_errors=True)
    return not left


# ---------------------------------------------------------------------------
# The run.

def bench_tree(tree, args, payloads):
    w = WINE(tree)
    exe = lambda name: os.path.join(w.bin, name + ".exe")
    runs = os.path.join(WORK, "run-" + tree)
    shutil.rmtree(runs, ignore_errors=True)
    os.makedirs(runs)
    samples = {}

    def take(label, figures):
        samples.setdefault(label, []).append(figures)

    slug = lambda name: "".join(c for c in name if c.isalnum() or c in "+-")
    dists = {name: make_dists(tree, slug(name), lines, ["packed"] if big else ["packed", "plain"])
             for name, lines, files, mb, big in payloads}
    middle = payloads[1][0]
    leftovers = 0
    try:
        for r in range(args.runs):
            for name, lines, files, mb, big in payloads:
                log("%s: round %d of %d, %s" % (tree, r + 1, args.runs, name))
                t = lambda what: os.path.join(runs, what)
                d = dists[name]
                take((name, "inflate"), w.run(exe("floor_inflate"), win(d["packed"]), win(t("fi"))))
                take((name, "engine packed"), w.run(exe("engine_run"), win(d["packed"]) + "\\", win(t("ep")) + "\\"))
                shutil.rmtree(t("ep"))
                take((name, "window packed"), w.window(d["packed"], t("wp"), runs))
                shutil.rmtree(t("wp"))
                if not big:
                    take((name, "copy"), w.run(exe("floor_copy"), win(d["plain"]), win(t("fc"))))
                    shutil.rmtree(t("fc"))
                    take((name, "engine plain"), w.run(exe("engine_run"), win(d["plain"]) + "\\", win(t("eq")) + "\\"))
                    take((name, "window plain"), w.window(d["plain"], t("wq"), runs))
                    shutil.rmtree(t("wq"))
                if name == middle:
                    take((name, "delete"), w.run(exe("floor_delete"), win(t("fi"))))
                    take((name, "kremove"), w.run(win(t("eq")) + "\\EXE\\KREMOVE.EXE", "-r"))
                    leftovers += not gone(t("eq"))
                else:
                    shutil.rmtree(t("fi"))
                    if not big:
                        shutil.rmtree(t("eq"))
            # The tables so far, so that a run cut short still leaves its figures.
            log(table(tree, samples, leftovers, payloads, r + 1))
    finally:
        w.stop()
    return samples, leftovers


def fit(points):
    """Least squares of y = fixed + per_file * files + per_mb * mb over (files, mb, y)."""
    rows = [(1.0, f, m) for f, m, _ in points]
    ys = [y for _, _, y in points]
    a = [[sum(r[i] * r[j] for r in rows) for j in range(3)] for i in range(3)]
    v = [sum(r[i] * y for r, y in zip(rows, ys)) for i in range(3)]
    # Gaussian elimination with partial pivoting on the 3x3 normal equations.
    for c in range(3):
        p = max(range(c, 3), key=lambda i: abs(a[i][c]))
        a[c], a[p], v[c], v[p] = a[p], a[c], v[p], v[c]
        if abs(a[c][c]) < 1e-12:
            return None
        for i in range(c + 1, 3):
            k = a[i][c] / a[c][c]
            a[i] = [x - k * y for x, y in zip(a[i], a[c])]
            v[i] -= k * v[c]
    x = [0.0] * 3
    for i in (2, 1, 0):
        x[i] = (v[i] - sum(a[i][j] * x[j] for j in range(i + 1, 3))) / a[i][i]
    return x


def median(samples, i):
    values = [s[i] for s in samples if s[i] is not None]
    return statistics.median(values) if values else None


def table(tree, samples, leftovers, payloads, runs):
    rows = [("inflate floor (packed)", "inflate", None),
            ("engine, packed (engine_run)", "engine packed", "inflate"),
            ("installer through its window, packed", "window packed", "inflate"),
            ("copy floor (plain)", "copy", None),
            ("engine, plain (engine_run)", "engine plain", "copy"),
            ("installer through its window, plain", "window plain", "copy"),
            ("delete floor", "delete", None),
            ("KREMOVE.EXE -r, plain installation", "kremove", "delete")]
    out = ["%s, medians of %d interleaved runs" % (tree, runs), "",
           "| Payload | Run | wall s | × floor | CPU s | × floor | peak working set MiB | window answers p99 / max ms |",
           "|---|---|---|---|---|---|---|---|"]
    for name, lines, files, mb, big in payloads:
        for title, key, floor in rows:
            if (name, key) not in samples:
                continue
            got = samples[(name, key)]
            wall, cpu, rss, peak = (median(got, i) for i in range(4))
            ratio = lambda i, v: "%.2f" % (v / median(samples[(name, floor)], i)) if floor else "1"
            answers = "%.0f / %.0f" % (median(got, 4), max(g[5] for g in got)) if len(got[0]) > 4 else ""
            out.append("| %s | %s | %.2f | %s | %.2f | %s | %s | %s |" % (
                name, title, wall, ratio(0, wall), cpu, ratio(1, cpu),
                "%.1f" % (peak / 1024) if peak else "-", answers))
    out += ["", "Fit over the payloads, CPU s (the program's and the server's share): "
                "fixed + per 1,000 files + per 100 MB (× the floor's)", "",
            "| Run | fixed s | per 1,000 files s | per 100 MB s |", "|---|---|---|---|"]
    fits = {}
    for title, key, floor in rows:
        points = [(files, mb, median(samples[(name, key)], 1)) for name, lines, files, mb, big in payloads
                  if (name, key) in samples]
        if len(points) < 3:
            continue
        f = fit(points)
        if not f:
            continue
        fits[key] = f
        rel = lambda i: " (%.2f×)" % (f[i] / fits[floor][i]) if floor in fits and fits[floor][i] > 0 else ""
        out.append("| %s | %.2f | %.2f%s | %.2f%s |" % (title, f[0], f[1] * 1000, rel(1), f[2] * 100, rel(2)))
    if leftovers:
        out.append("")
        out.append("%d removals left files behind (removed afterwards, untimed)." % leftovers)
    return "\n".join(out)


def measured_trees():
    """The Windows trees that run natively here. Timings of the i686 tree under qemu's
    emulation would measure the emulator, not the programs: there only x86_64 is measured."""
    trees = subprocess.run([os.path.join(ROOT, "scripts", "wine-trees")], capture_output=True,
                           text=True).stdout.split()
    how = subprocess.run([os.path.join(ROOT, "scripts", "i386"), "--how"], capture_output=True,
                         text=True).stdout.strip()
    if how != "native" and "win" in trees:
        trees.remove("win")
        print("The i686 tree is not measured: 32-bit code runs only emulated here (%s)." % how,
              file=sys.stderr)
    return trees


def start_display():
    """A private X server with a window manager where no display is set; what to stop."""
    if os.environ.get("DISPLAY"):
        return []
    display = next(n for n in range(77, 200) if not os.path.exists("/tmp/.X11-unix/X%d" % n))
    xvfb = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = ":%d" % display
    time.sleep(1)
    # A window manager, as every desktop has: without one Wine waits two seconds for
    # each closing window to be withdrawn, which would be charged to the uninstaller.
    wm = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    return [wm, xvfb]


def stop_display(processes):
    for p in processes:
        p.terminate()
        p.wait()


def main():
    ap = argparse.ArgumentParser(description="Installation benchmark under Wine")
    ap.add_argument("--small", action="store_true", help="payloads a tenth of the size")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--no-build", action="store_true", help="use the trees as they are")
    args = ap.parse_args()
    trees = measured_trees()
    if not args.no_build:
        subprocess.run(["bash", os.path.join(ROOT, "scripts", "build"), "native"] + trees, check=True)
    k = 10 if args.small else 1
    MB = 10**6
    sizes = [("200 files / 30 MB", 200 // k, 30 * MB // k, 0),
             ("2,000 files / 300 MB", 2000 // k, 300 * MB // k, 0),
             ("20,000 files / 600 MB", 20000 // k, 600 * MB // k, 0),
             ("2,000 files + one 200 MB file", 2000 // k, 300 * MB // k, 200 * MB // k)]
    payloads = []
    for title, files, total, big in sizes:
        tag = "%d-%d" % (files, total // MB)
        lines = make_payload(tag, files, total, 0)
        if big:
            lines = lines + make_payload("big-%d" % (big // MB), 0, 0, big)
        payloads.append((title, lines, files + 3, (total + big) / MB, bool(big)))

    display = start_display()
    try:
        reports = []
        for tree in trees:
            samples, leftovers = bench_tree(tree, args, payloads)
            reports.append(table(tree, samples, leftovers, payloads, args.runs))
    finally:
        stop_display(display)
    if "win" not in trees:
        reports.append("The i686 tree is not measured: 32-bit code runs only emulated here, and the emulator's "
                       "timings would say nothing about the installer.")
    print("\n\n".join(reports))


if __name__ == "__main__":
    main()
