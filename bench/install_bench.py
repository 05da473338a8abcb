"""The installation benchmark (run through bench/install_bench).

Payload: deterministic files of mixed compressibility (noise, text, structured records) in
subdirectories, the suite's stand-in programs and the real uninstaller; a variant adds one
large file. kdist (native) makes a packed and a plain distribution of it. Under Wine, with a
persistent wineserver of the benchmark's own prefix, each round runs, interleaved:
the inflate floor and the engine on the packed distribution, the copy floor and the engine
on the plain one, the delete floor and KREMOVE.EXE -r on the installations; then the
inflate floor and the engine on the variant with the large file. Figures are medians.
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


def make_nsis(name, data_lines):
    """An NSIS installer of the same data files (zlib, one stream per file, as the packed
    distribution), silent, into the directory given with /D=."""
    out = os.path.join(WORK, "nsis-%s.exe" % name)
    script = out[:-4] + ".nsi"
    lines = ["Unicode true", "SilentInstall silent", "RequestExecutionLevel user", "SetCompressor zlib",
             'OutFile "%s"' % out, 'InstallDir "C:\\Korvan"', "Section"]
    last_dir = None
    for n, d, src in sorted(data_lines, key=lambda line: line[1]):
        if d != last_dir:
            lines.append('SetOutPath "$INSTDIR\\%s"' % d)
            last_dir = d
        lines.append('File "/oname=%s" "%s"' % (n, src))
    lines += ["SectionEnd", ""]
    text = "\n".join(lines)
    if os.path.exists(out) and os.path.exists(script) and open(script).read() == text:
        return out
    with open(script, "w") as f:
        f.write(text)
    log("makensis %s" % script)
    subprocess.run(["makensis", "-V1", script], check=True)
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
            fields = open("/proc/%d/stat" % self.server.pid).read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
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
        return wall, float(user) + float(system) + server, int(rss), peak

    def stop(self):
        subprocess.run([self.env["WINESERVER"], "-k"], env=self.env)
        self.server.wait()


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

def bench_tree(tree, args, payloads, described):
    w = WINE(tree)
    exe = lambda name: os.path.join(w.bin, name + ".exe")
    runs = os.path.join(WORK, "run-" + tree)
    shutil.rmtree(runs, ignore_errors=True)
    os.makedirs(runs)
    samples = {}

    def take(label, figures):
        samples.setdefault(label, []).append(figures)

    main = make_dists(tree, payloads[0][0], payloads[0][1], ["packed", "plain"])
    big = make_dists(tree, payloads[1][0], payloads[1][1], ["packed"])
    nsis = make_nsis(payloads[0][0], payloads[0][1]) if args.nsis and tree == "win" else None
    leftovers = 0
    try:
        for r in range(args.runs):
            log("%s: round %d of %d" % (tree, r + 1, args.runs))
            t = lambda name: os.path.join(runs, name)
            take("inflate", w.run(exe("floor_inflate"), win(main["packed"]), win(t("fi"))))
            take("engine packed", w.run(exe("engine_run"), win(main["packed"]) + "\\", win(t("ep")) + "\\"))
            take("copy", w.run(exe("floor_copy"), win(main["plain"]), win(t("fc"))))
            take("engine plain", w.run(exe("engine_run"), win(main["plain"]) + "\\", win(t("eq")) + "\\"))
            take("delete", w.run(exe("floor_delete"), win(t("fi"))))
            take("kremove packed", w.run(win(t("ep")) + "\\EXE\\KREMOVE.EXE", "-r"))
            leftovers += not gone(t("ep"))
            shutil.rmtree(t("fc"))
            take("kremove plain", w.run(win(t("eq")) + "\\EXE\\KREMOVE.EXE", "-r"))
            leftovers += not gone(t("eq"))
            if nsis:
                take("nsis", w.run(nsis, "/S", "/D=" + win(t("ns"))))
                shutil.rmtree(t("ns"))
            take("inflate big", w.run(exe("floor_inflate"), win(big["packed"]), win(t("fb"))))
            take("engine big", w.run(exe("engine_run"), win(big["packed"]) + "\\", win(t("eb")) + "\\"))
            shutil.rmtree(t("fb"))
            shutil.rmtree(t("eb"))
            # The table so far, so that a run cut short still leaves its figures.
            log(table(tree, samples, leftovers, described, r + 1))
    finally:
        w.stop()
    return samples, leftovers


def median(samples, i):
    values = [s[i] for s in samples if s[i] is not None]
    return statistics.median(values) if values else None


def table(tree, samples, leftovers, payloads, runs):
    rows = [("inflate floor (packed)", "inflate", None),
            ("engine, packed distribution", "engine packed", "inflate"),
            ("copy floor (plain)", "copy", None),
            ("engine, plain distribution", "engine plain", "copy"),
            ("delete floor", "delete", None),
            ("KREMOVE.EXE -r, packed installation", "kremove packed", "delete"),
            ("KREMOVE.EXE -r, plain installation", "kremove plain", "delete"),
            ("NSIS installer of the same files (peer)", "nsis", "inflate"),
            ("inflate floor, with the large file", "inflate big", None),
            ("engine, packed, with the large file", "engine big", "inflate big")]
    out = ["%s (%s), medians of %d interleaved runs" % (tree, payloads, runs), "",
           "| Run | wall s | × floor | CPU s | × floor | max RSS MiB | peak working set MiB |",
           "|---|---|---|---|---|---|---|"]
    for title, key, floor in rows:
        if key not in samples:
            continue
        wall, cpu, rss, peak = (median(samples[key], i) for i in range(4))
        ratio = lambda i, v: "%.2f" % (v / median(samples[floor], i)) if floor else "1"
        out.append("| %s | %.2f | %s | %.2f | %s | %.1f | %s |" % (
            title, wall, ratio(0, wall), cpu, ratio(1, cpu), rss / 1024, "%.1f" % (peak / 1024) if peak else "-"))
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
    ap.add_argument("--small", action="store_true", help="200 files / 20 MB (large file 20 MB)")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--no-build", action="store_true", help="use the trees as they are")
    args = ap.parse_args()
    trees = measured_trees()
    if not args.no_build:
        subprocess.run(["bash", os.path.join(ROOT, "scripts", "build"), "native"] + trees, check=True)
    args.nsis = "win" in trees and shutil.which("makensis") is not None
    files, total, big = (200, 20 * 10**6, 20 * 10**6) if args.small else (2000, 300 * 10**6, 200 * 10**6)
    data = make_payload("small" if args.small else "default", files, total, 0)
    data_big = data + make_payload("big-small" if args.small else "big", 0, 0, big)
    payloads = [("small" if args.small else "default", data), ("big-small" if args.small else "big", data_big)]
    described = "%d files / %d MB; large file %d MB" % (files, total // 10**6, big // 10**6)

    display = start_display()
    try:
        reports = []
        for tree in trees:
            samples, leftovers = bench_tree(tree, args, payloads, described)
            reports.append(table(tree, samples, leftovers, described, args.runs))
    finally:
        stop_display(display)
    if not args.nsis:
        reports.append("NSIS peer skipped: %s." % ("no 32-bit Wine on this machine" if "win" not in trees
                                                   else "makensis is not installed (Debian package nsis)"))
    print("\n\n".join(reports))


if __name__ == "__main__":
    main()
