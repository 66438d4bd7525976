#!/usr/bin/env python3
"""Runs tolvane-cluster end to end on two ssh "machines" this test starts on loopback: sshd on
127.0.0.1 and on 127.0.0.2, each on a free high port with a private sshd_config, a throwaway host
key and user key, reached through a private ssh_config given to GNU parallel as PARALLEL_SSH.

The shards are small text files scanned in `files` mode, with names and options that a shell
would misread. At the first run a folder stands where one shard's result goes, so it fails and
is named; once the folder is gone, --resume runs it alone and the merged rows.csv holds every
shard's addresses. A wrapper around tolvane-cli records each run's arguments and the sshd it
came through, which shows that no finished shard ran twice and that both machines took jobs.
Mistakes on the command line are checked first, without machines.

Usage: two_machines_test.py TOLVANE_CLUSTER TOLVANE_CLI
"""
import csv
import json
import os
import pathlib
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SSHD = "/usr/sbin/sshd"
PRIVSEP_DIR = pathlib.Path("/run/sshd")


class Failure(Exception):
    pass


def Check(condition, message):
    if not condition:
        raise Failure(message)


def FreePort(address):
    with socket.socket() as probe:
        probe.bind((address, 0))
        return probe.getsockname()[1]


def WaitForPort(address, port, process, log):
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise Failure(f"sshd on {address}:{port} exited:\n{log.read_text()}")
        try:
            with socket.create_connection((address, port), timeout=1):
                return
        except OSError:
            time.sleep(0.1)
    raise Failure(f"sshd on {address}:{port} did not listen within 15 s:\n{log.read_text()}")


def StartMachines(keys):
    """Starts one sshd per loopback address and writes the ssh_config naming them m1 and m2."""
    if not os.path.exists(SSHD):
        raise Failure(f"{SSHD} is missing: install openssh-server (scripts/packages-build.txt)")
    # sshd refuses to start without its privilege separation directory, which Debian's service
    # start creates; a machine without a running sshd service may not have it yet.
    if not PRIVSEP_DIR.is_dir():
        if os.geteuid() != 0:
            raise Failure(f"sshd needs {PRIVSEP_DIR}, which is missing and only root can create")
        PRIVSEP_DIR.mkdir(mode=0o755)
    subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", keys / "host"], check=True)
    subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", keys / "user"], check=True)
    shutil.copy(keys / "user.pub", keys / "authorized_keys")
    user = subprocess.run(["id", "-un"], capture_output=True, text=True, check=True).stdout.strip()
    hostKey = (keys / "host.pub").read_text().strip()
    processes, knownHosts, sshConfig = [], [], []
    for number, address in enumerate(("127.0.0.1", "127.0.0.2"), start=1):
        port = FreePort(address)
        config = keys / f"sshd_config{number}"
        config.write_text(
            f"ListenAddress {address}:{port}\n"
            f"HostKey {keys / 'host'}\n"
            f"AuthorizedKeysFile {keys / 'authorized_keys'}\n"
            f"PidFile {keys / f'sshd{number}.pid'}\n"
            f"AllowUsers {user}\n"
            "PermitRootLogin prohibit-password\n"
            "PasswordAuthentication no\nKbdInteractiveAuthentication no\n"
            "UsePAM no\nStrictModes no\n")
        log = keys / f"sshd{number}.log"
        process = subprocess.Popen([SSHD, "-D", "-e", "-f", config], stdout=open(log, "w"),
                                   stderr=subprocess.STDOUT)
        processes.append(process)
        WaitForPort(address, port, process, log)
        knownHosts.append(f"[{address}]:{port} {hostKey}\n")
        sshConfig.append(
            f"Host m{number}\n  HostName {address}\n  Port {port}\n  User {user}\n"
            f"  IdentityFile {keys / 'user'}\n  IdentitiesOnly yes\n"
            f"  UserKnownHostsFile {keys / 'known_hosts'}\n  StrictHostKeyChecking yes\n"
            "  BatchMode yes\n  ConnectTimeout 10\n")
    (keys / "known_hosts").write_text("".join(knownHosts))
    (keys / "ssh_config").write_text("".join(sshConfig))
    return processes


WRAPPER = """#!/usr/bin/python3
import json, os, sys
record = {"argv": sys.argv[1:], "ssh": os.environ.get("SSH_CONNECTION", "")}
with open(RUNS, "a") as runs:
    runs.write(json.dumps(record) + "\\n")
os.execv(CLI, [CLI] + sys.argv[1:])
"""


def Runs(runLog):
    """The shard runs the wrapper saw (the merge, run by it too, is left out)."""
    if not runLog.exists():
        return []
    runs = [json.loads(line) for line in runLog.read_text().splitlines()]
    return [run for run in runs if run["argv"][0] != "merge"]


def RunsOf(runLog, shard):
    return [run for run in Runs(runLog) if run["argv"][:2] == ["files", str(shard)]]


def Rows(path):
    with open(path, newline="", encoding="utf-8") as file:
        return [row for row in csv.reader(file) if row]


def CheckRefusals(root, cluster, cli):
    """Mistakes on the command line are refused with exit code 2 and a reason, before any run."""
    folder = root / "refusals"
    (folder / "one").mkdir(parents=True)
    (folder / "two").mkdir()
    hosts = folder / "hosts"
    hosts.write_text(":\n")
    for shard in (folder / "one/part", folder / "two/part", folder / "other"):
        shard.write_text("x@example.org\n")
    out = folder / "out"
    base = ["--hosts", str(hosts), "--out", str(out), "--cli", cli]
    refusals = [
        ("an unknown mode", base + ["site", str(folder / "other")], "MODE must be"),
        ("no shard", base + ["files"], "no SHARD"),
        ("no hosts", ["--out", str(out), "files", str(folder / "other")],
         "--hosts FILE is missing"),
        ("no out", ["--hosts", str(hosts), "files", str(folder / "other")], "--out DIR is missing"),
        ("a missing hosts file", ["--hosts", str(folder / "none"), "--out", str(out), "files",
                                  str(folder / "other")], "is not a readable file"),
        ("--jobs 0", base + ["--jobs", "0", "files", str(folder / "other")], "--jobs must be"),
        ("a missing shard", base + ["files", str(folder / "missing")],
         f"shard {folder / 'missing'} is not a readable file"),
        ("two shards of one name",
         base + ["files", str(folder / "one/part"), str(folder / "two/part")],
         "would both write shards/part.csv"),
        ("--resume of no run", base + ["--resume", "files", str(folder / "other")],
         "holds no earlier run"),
        ("an unknown option", base + ["--fast", "files", str(folder / "other")], "unknown option"),
    ]
    for name, arguments, message in refusals:
        refused = subprocess.run([cluster] + arguments, capture_output=True, text=True, timeout=60)
        Check(refused.returncode == 2 and message in refused.stderr,
              f"{name}: exit {refused.returncode}, stderr {refused.stderr!r}; "
              f"wanted exit 2 and {message!r}")
        Check(not (out / "jobs.log").exists(), f"{name}: something ran")


def Scenario(root, cluster, cli):
    CheckRefusals(root, cluster, cli)
    keys = root / "keys"
    keys.mkdir()
    machines = StartMachines(keys)
    try:
        RunScenario(root, keys, cluster, cli)
    finally:
        for process in machines:
            process.terminate()
            process.wait(timeout=10)


def RunScenario(root, keys, cluster, cli):
    shared = root / "shared files"
    shared.mkdir()
    home = pathlib.Path.home()
    runLog = shared / "runs.jsonl"
    wrapper = shared / "tolvane-cli 'wrapped'"
    wrapper.write_text(WRAPPER.replace("RUNS", repr(str(runLog))).replace("CLI", repr(cli)))
    wrapper.chmod(0o755)
    hosts = root / "hosts"
    hosts.write_text("m1\nm2\n")

    # Names a shell on the machine would split, expand or run, and one GNU parallel would expand.
    plain = shared / "a plain.txt"
    # A command that ran would leave a file named with this run's own mark, in the folder it ran
    # in (the home folder on the machines, this test's folder here), so no other run's leftover
    # can be mistaken for it.
    mark = f"injected-{os.urandom(6).hex()}"
    quoted = shared / f"it's \"b\" $(touch {mark}1) `touch {mark}2`.txt"
    blocked = shared / f"c;touch {mark}3; {{1}} {{= system('touch {mark}4') =}}.txt"
    last = shared / "d *.txt"
    plain.write_text("Write to alice@example.org.\n")
    quoted.write_text("bob@example.net and ALICE@example.org\n")
    # Only --include-binary reads on past the zero byte, so dave shows that the options arrive.
    last.write_bytes(b"binary\0dave@example.com\n")
    blocked.write_text("carl@example.org\n")
    shards = [plain, quoted, blocked, last]
    options = ["--include-binary", "--mask", f"*.txt;$(touch {mark}5);{{2}}"]
    out = shared / "out dir"

    environment = dict(os.environ, PARALLEL_SSH=f"ssh -F {keys / 'ssh_config'}")
    base = [cluster, "--hosts", str(hosts), "--out", str(out), "--cli", str(wrapper),
            "--jobs", "1"]

    def Cluster(*arguments):
        completed = subprocess.run(base + list(arguments), cwd=root, env=environment,
                                   capture_output=True, text=True, timeout=300)
        print(f"$ tolvane-cluster {' '.join(arguments[:2])}... -> exit {completed.returncode}")
        print(completed.stderr, end="")
        injected = [path for folder in (root, shared, home) for path in folder.glob(f"{mark}*")]
        for path in injected:
            path.unlink()
        Check(not injected, f"a name or an option ran as a command: {injected}")
        return completed

    blockedOutput = out / "shards" / f"{blocked.name}.csv"
    blockedOutput.mkdir(parents=True)
    arguments = ["files"] + [str(shard) for shard in shards] + ["--"] + options

    first = Cluster(*arguments)
    Check(first.returncode == 1, f"a failed shard gives exit code 1, not {first.returncode}")
    Check(f"shard {blocked} failed" in first.stderr, "the failed shard is named on stderr")
    for shard in (plain, quoted, last):
        Check(f"shard {shard} " not in first.stderr, f"{shard.name} succeeded, yet is named")
    Check(not (out / "rows.csv").exists(), "no rows.csv is merged while a shard has failed")
    for shard in shards:
        runs = RunsOf(runLog, shard)
        Check(len(runs) == 1, f"{shard.name} ran {len(runs)} times, not once")
        expected = ["files", str(shard), "--format", "csv", "--output",
                    str(out / "shards" / f"{shard.name}.csv")] + options
        Check(runs[0]["argv"] == expected,
              f"tolvane-cli got {runs[0]['argv']}\n  instead of {expected}")
    servers = {run["ssh"].split()[2] for run in Runs(runLog) if run["ssh"]}
    Check(all(run["ssh"] for run in Runs(runLog)), "every shard ran through ssh")
    Check(servers == {"127.0.0.1", "127.0.0.2"}, f"both machines take jobs, not only {servers}")
    jobLog = (out / "jobs.log").read_text().splitlines()
    Check(jobLog[0].startswith("Seq\tHost"), "jobs.log is GNU parallel's job log")
    Check(len(jobLog) == 1 + len(shards), f"jobs.log has an entry per shard:\n{jobLog}")

    again = Cluster(*arguments)
    Check(again.returncode == 2 and "--resume" in again.stderr,
          "a second run without --resume into the same folder is refused and points to --resume")
    reordered = ["files"] + [str(shard) for shard in reversed(shards)] + ["--"] + options
    Check(Cluster("--resume", *reordered).returncode == 2,
          "--resume with the shards in another order is refused")
    Check(len(Runs(runLog)) == len(shards), "a refused run runs nothing")

    blockedOutput.rmdir()
    resumed = Cluster("--resume", *arguments)
    Check(resumed.returncode == 0, f"--resume finishes the run, exit code {resumed.returncode}")
    Check(len(RunsOf(runLog, blocked)) == 2, "--resume runs the failed shard again")
    for shard in (plain, quoted, last):
        Check(len(RunsOf(runLog, shard)) == 1, f"--resume ran the finished {shard.name} again")

    rows = Rows(out / "rows.csv")
    emails = [row[0] for row in rows]
    Check(sorted(emails) == sorted(["alice@example.org", "bob@example.net", "carl@example.org",
                                    "dave@example.com"]),
          f"rows.csv holds each address once, in any case spelling once: {emails}")
    Check(emails[0] == "alice@example.org", "the merge reads the shards in the order given")
    location = {row[0]: row[2] for row in rows}
    for email, shard in (("bob@example.net", quoted), ("carl@example.org", blocked),
                         ("dave@example.com", last)):
        Check(location[email] == str(shard),
              f"{email} was found in {shard}, rows.csv says {location[email]}")

    after = Cluster("--resume", *arguments)
    Check(after.returncode == 0 and len(Runs(runLog)) == len(shards) + 1,
          "--resume of a finished run runs no shard")
    Check(Rows(out / "rows.csv") == rows, "merging a finished run again gives the same rows")


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    cluster, cli = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    with tempfile.TemporaryDirectory(prefix="tolvane-cluster-") as scratch:
        try:
            Scenario(pathlib.Path(scratch), cluster, cli)
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
    print("tolvane-cluster ran, failed, resumed and merged as expected on two machines")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
