"""The uninstaller's memory on large record files (see bench/record_bench).

The uninstaller reads UNINST.LST record by record through a fixed buffer, in passes; its
memory must not grow with the file. Two record files, each with the real KREMOVE.EXE in a
fake installation of the benchmark's own prefix:

- a large record of an installation: N file records (default 300,000, about 300 MB) naming
  files that are gone, with the directories among them;
- a damaged sparse file of 1 GiB: one directory record of the installation, then zeros.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import install_bench as ib  # noqa: E402

RECORD = 1028
GIB = 1 << 30


def record(kind, text):
    raw = text.encode("cp1250")[:1024]
    field = raw + (b"\0" if len(raw) < 1024 else b"") + b" " * 1024
    return kind.to_bytes(2, "little") + field[:1024] + b"\0\0"


def fake_installation(base, remover):
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(os.path.join(base, "EXE"))
    shutil.copy(remover, os.path.join(base, "EXE", "KREMOVE.EXE"))
    return ib.win(base)


def large(base, remover, n):
    t = fake_installation(base, remover)
    with open(os.path.join(base, "UNINST.LST"), "wb") as f:
        f.write(record(1, t))
        f.write(record(1, t + "\\EXE"))
        block = []
        for i in range(n):
            block.append(record(0, "%s\\LIB%02d\\SOUBOR%07d.DAT" % (t, i % 20, i)))
            if len(block) == 4096:
                f.write(b"".join(block))
                block = []
        f.write(b"".join(block))
        f.write(record(0, t + "\\EXE\\KREMOVE.EXE"))


def sparse(base, remover):
    t = fake_installation(base, remover)
    with open(os.path.join(base, "UNINST.LST"), "wb") as f:
        f.write(record(1, t))
        f.write(record(1, t + "\\EXE"))
        f.truncate(GIB)


def main():
    ap = argparse.ArgumentParser(description="The uninstaller's memory on large record files")
    ap.add_argument("--records", type=int, default=300000)
    ap.add_argument("--no-build", action="store_true", help="use the trees as they are")
    ap.add_argument("--tree", action="append", help="only this tree (win64, win); again for more")
    args = ap.parse_args()
    trees = args.tree or ib.measured_trees()
    if not args.no_build:
        subprocess.run(["bash", os.path.join(ib.ROOT, "scripts", "build")] + trees, check=True)
    display = ib.start_display()
    rows = []
    try:
        for tree in trees:
            w = ib.WINE(tree)
            try:
                remover = os.path.join(w.bin, "KREMOVE.exe")
                work = os.path.join(ib.WORK, "records-" + tree)
                cases = [("%d file records (%d MB)" % (args.records, (args.records + 3) * RECORD // 10**6),
                          lambda b: large(b, remover, args.records)),
                         ("damaged sparse file, 1 GiB", lambda b: sparse(b, remover))]
                for label, make in cases:
                    base = os.path.join(work, "KRM")
                    make(base)
                    wall, cpu, rss, _ = w.run(ib.win(base) + "\\EXE\\KREMOVE.EXE", "-r")
                    ib.gone(base)
                    rows.append("| %s | %s | %.2f | %.2f | %.1f |" % (tree, label, wall, cpu, rss / 1024))
                    ib.log(rows[-1])
                shutil.rmtree(work, ignore_errors=True)
            finally:
                w.stop()
    finally:
        ib.stop_display(display)
    print("| Tree | UNINST.LST | wall s | CPU s | max RSS MiB |\n|---|---|---|---|---|\n" + "\n".join(rows))


if __name__ == "__main__":
    main()
