#!/usr/bin/env python3
"""Installs a build tree into a temporary prefix and checks what arrived: exactly the expected
files, copies equal to their sources, a command-line program that runs, and a program that finds
its program folder (and reads its engine profiles there) from its place in bin/, and, with
--window, the installed window program, started without a display, reporting the same.

Usage: check_install.py CMAKE BUILD_DIR SOURCE_DIR PROBE [--window]
--window: the window program was built, so it and its desktop files must be installed too; its
installation check runs without a display.
"""
import filecmp
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

APP_ID = "org.tolvane.EmailFinder"


def expected_files(source, window):
    """Installed path (relative to the prefix) -> source file it copies, or None for a program."""
    data = source / "data"
    files = {"bin/tolvane-cli": None, "share/tolvane/searchengines.txt": data / "searchengines.txt",
             "bin/tolvane-cluster": source / "scripts/tolvane-cluster",
             "share/tolvane/slurm/tolvane-array.sbatch": source / "scripts/slurm/tolvane-array.sbatch"}
    for logo in sorted((data / "logos").glob("*.bmp")):
        files[f"share/tolvane/logos/{logo.name}"] = logo
    for page in sorted((data / "help").rglob("*")):
        if page.is_file():
            files[f"share/tolvane/help/{page.relative_to(data / 'help')}"] = page
    if window:
        files["bin/tolvane"] = None
        files[f"share/applications/{APP_ID}.desktop"] = data / f"{APP_ID}.desktop"
        files[f"share/metainfo/{APP_ID}.metainfo.xml"] = data / f"{APP_ID}.metainfo.xml"
        files[f"share/icons/hicolor/scalable/apps/{APP_ID}.svg"] = data / "pictures/tolvane.svg"
        for size in (32, 64, 128):
            files[f"share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png"] = \
                data / f"pictures/tolvane-{size}.png"
    return files


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **kwargs)


def main(argv):
    if len(argv) not in (5, 6) or (len(argv) == 6 and argv[5] != "--window"):
        sys.exit(__doc__)
    cmake, build, source, probe = argv[1], argv[2], pathlib.Path(argv[3]), argv[4]
    window = len(argv) == 6
    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        prefix = pathlib.Path(scratch) / "prefix"
        installed = run([cmake, "--install", build, "--prefix", str(prefix)])
        if installed.returncode != 0:
            print(installed.stdout + installed.stderr)
            print("cmake --install failed")
            return 1

        expected = expected_files(source, window)
        found = {str(path.relative_to(prefix)) for path in prefix.rglob("*") if not path.is_dir()}
        for name in sorted(set(expected) - found):
            faults.append(f"{name} was not installed")
        for name in sorted(found - set(expected)):
            faults.append(f"{name} was installed but belongs to no part of the program")
        for name, origin in sorted(expected.items()):
            path = prefix / name
            if name not in found:
                continue
            if origin is None and not os.access(path, os.X_OK):
                faults.append(f"{name} is not executable")
            if origin is not None and not filecmp.cmp(path, origin, shallow=False):
                faults.append(f"{name} differs from {origin}")

        # The menu entry starts an installed program and shows an installed icon.
        entry = prefix / f"share/applications/{APP_ID}.desktop"
        if entry.exists():
            keys = dict(line.split("=", 1) for line in entry.read_text().splitlines()
                        if "=" in line)
            program = keys.get("Exec", "").split(" ")[0]
            if not (prefix / "bin" / program).is_file():
                faults.append(f"the menu entry starts {program!r}, which is not in bin/")
            if keys.get("Icon") != APP_ID:
                faults.append(f"the menu entry shows the icon {keys.get('Icon')!r}, not {APP_ID}")

        cli = prefix / "bin/tolvane-cli"
        if cli.exists():
            shown = run([str(cli), "--help"])
            if shown.returncode != 0 or "Usage: tolvane-cli" not in shown.stdout:
                faults.append(f"installed tolvane-cli --help: exit {shown.returncode}, "
                              f"output {shown.stdout + shown.stderr!r}")

        cluster = prefix / "bin/tolvane-cluster"
        if cluster.exists():
            shown = run([str(cluster), "--help"])
            if shown.returncode != 0 or "Usage: tolvane-cluster" not in shown.stdout:
                faults.append(f"installed tolvane-cluster --help: exit {shown.returncode}, "
                              f"output {shown.stdout + shown.stderr!r}")

        # The probe reads the profile file of the folder it finds: a section added to the
        # installed copy must show up, which the built-in text does not have.
        profiles = prefix / "share/tolvane/searchengines.txt"
        if profiles.exists():
            with profiles.open("ab") as text:
                text.write(b"\r\n[InstalledCopy]\r\nurl=https://127.0.0.1/?q=%search%\r\n")
        placed = prefix / "bin/program_folder_probe"
        shutil.copy2(probe, placed)
        probed = run([str(placed)])
        want_folder = f"program folder: {prefix}/share/tolvane/"
        lines = probed.stdout.splitlines()
        if probed.returncode != 0 or want_folder not in lines:
            faults.append(f"a program in {prefix}/bin does not find its program folder: "
                          f"{probed.stdout + probed.stderr!r}")
        elif not any(line.startswith("engine sections:") and line.endswith(" InstalledCopy")
                     for line in lines):
            faults.append(f"the installed program does not read {profiles}: {probed.stdout!r}")

        # The installed window starts (with a data folder of its own), finds the same folder,
        # reads the changed profiles and shows what it found there. It is checked as a packager's
        # build machine runs it: with no display and no platform named, which the check must
        # manage without.
        program = prefix / "bin/tolvane"
        if window and program.exists():
            home = pathlib.Path(scratch) / "home"
            home.mkdir()
            environment = dict(os.environ, HOME=str(home))
            for name in ("XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
                environment.pop(name, None)
            checked = run([str(program), "--check-installation"], env=environment)
            lines = checked.stdout.splitlines()
            wanted = [want_folder, f"engine profiles: {profiles}", "engine name plate: shown",
                      "help topics: 7 of 7", "installation complete"]
            missing = [line for line in wanted if line not in lines]
            if not any(line.startswith("engine sections:") and line.endswith(" InstalledCopy")
                       for line in lines):
                missing.append("engine sections: ... InstalledCopy")
            if checked.returncode != 0 or missing:
                faults.append(f"installed tolvane --check-installation: exit {checked.returncode}, "
                              f"lacks {missing}: {checked.stdout + checked.stderr!r}")
    for fault in faults:
        print(fault)
    print(f"{len(expected)} files expected, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
