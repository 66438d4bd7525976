#!/usr/bin/env python3
"""Checks tolvane-array.sbatch three times: run directly as a task would run it, with a recording
stand-in for tolvane-cli, for the command lines it builds and the mistakes it refuses; with
shards whose names look like options or are not UTF-8, through the real tolvane-cli; then on a
one-node Slurm cluster this test starts itself (a private munged, slurmctld and slurmd on free
ports), where an array of shards runs with one failing, the dependent merge waits for ever, and
the failed task submitted again with a new merge finishes the run.

Usage: slurm_array_test.py SBATCH_SCRIPT TOLVANE_CLI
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


class Failure(Exception):
    pass


def Check(condition, message):
    if not condition:
        raise Failure(message)


RECORDER = """#!/usr/bin/python3
import json, os, sys
with open(RUNS, "a") as runs:
    task = os.environ.get("SLURM_ARRAY_TASK_ID")
    runs.write(json.dumps({"argv": sys.argv[1:], "task": task}) + "\\n")
if CLI:
    os.execv(CLI, [CLI] + sys.argv[1:])
"""


def WriteRecorder(path, runLog, cli):
    path.write_text(RECORDER.replace("RUNS", repr(str(runLog))).replace("CLI", repr(cli)))
    path.chmod(0o755)


def Runs(runLog):
    if not runLog.exists():
        return []
    return [json.loads(line) for line in runLog.read_text().splitlines()]


def CheckCommandLines(root, script):
    """The script run by hand as Slurm runs a task or the merge, a recorder standing in for the
    CLI."""
    syntax = subprocess.run(["bash", "-n", script], capture_output=True, text=True)
    Check(syntax.returncode == 0, f"bash -n: {syntax.stderr}")
    shared = root / "by hand"
    shared.mkdir()
    runLog = shared / "runs.jsonl"
    recorder = shared / "cli recorder"
    WriteRecorder(recorder, runLog, "")
    shards = [shared / "one.warc.gz", shared / "it's two $(x).warc", shared / "three"]
    listFile = shared / "warc paths"
    listFile.write_text("".join(f"{shard}\n" for shard in shards[:2]) + "\n" + str(shards[2]))
    for shard in shards:
        shard.write_text("")
    missingList = shared / "missing shard"
    missingList.write_text(f"{shared / 'not there'}\n")
    # Two shards of one file name would write one result.
    sameNameList = shared / "same names"
    sameNameList.write_text(f"{shards[0]}\n{shared / 'elsewhere' / shards[0].name}\n")
    out = shared / "out dir"
    environment = dict(os.environ, TOLVANE_CLI=str(recorder))

    def Run(arguments, task):
        env = dict(environment)
        env.pop("SLURM_ARRAY_TASK_ID", None)
        if task is not None:
            env["SLURM_ARRAY_TASK_ID"] = task
        return subprocess.run(["bash", script] + arguments, env=env, capture_output=True,
                              text=True, timeout=30)

    options = ["--max-kb", "5", "--mask", "*.txt;{1}"]
    # Task N takes the Nth shard, the blank line not counting, the last line without its end too.
    for task, shard in (("1", shards[0]), ("2", shards[1]), ("3", shards[2])):
        before = len(Runs(runLog))
        ran = Run(["warc", str(listFile), str(out)] + options, task)
        Check(ran.returncode == 0, f"task {task}: exit {ran.returncode}: {ran.stderr}")
        want = ["warc", "--format", "csv", "--output",
                str(out / "shards" / f"{shard.name}.csv")] + options + ["--", str(shard)]
        got = Runs(runLog)[before:]
        Check([run["argv"] for run in got] == [want], f"task {task} ran {got}, not {want}")

    refusals = [
        ("a task beyond the list", ["files", str(listFile), str(out)], "4", "names only 3"),
        ("no array task", ["files", str(listFile), str(out)], None, "SLURM_ARRAY_TASK_ID"),
        ("task 0", ["files", str(listFile), str(out)], "0", "SLURM_ARRAY_TASK_ID"),
        ("an unknown mode", ["site", str(listFile), str(out)], "1", "MODE must be"),
        ("a missing list", ["files", str(shared / "nothing"), str(out)], "1",
         "LIST " + str(shared / "nothing") + " is not a readable file"),
        ("a missing shard", ["files", str(missingList), str(out)], "1",
         "shard " + str(shared / "not there") + " is not a readable file"),
        ("too few arguments", ["files", str(listFile)], "1", "usage"),
        ("-- among the options", ["files", str(listFile), str(out), "--", "x"], "1",
         "OPTIONS must not hold --"),
    ]
    sameNames = (f"shards {shards[0]} and {shared / 'elsewhere' / shards[0].name} would both "
                 f"write shards/{shards[0].name}.csv")
    for task in ("1", "2"):
        refusals.append((f"two shards of one name, task {task}",
                         ["warc", str(sameNameList), str(out)], task, sameNames))
    refusals.append(("two shards of one name, the merge",
                     ["--merge", "warc", str(sameNameList), str(out)], None, sameNames))
    for name, arguments, task, message in refusals:
        before = len(Runs(runLog))
        ran = Run(arguments, task)
        Check(ran.returncode == 2 and message in ran.stderr,
              f"{name}: exit {ran.returncode}, stderr {ran.stderr!r}, "
              f"wanted exit 2 and {message!r}")
        Check(len(Runs(runLog)) == before, f"{name}: the CLI ran all the same")

    outputs = [out / "shards" / f"{shard.name}.csv" for shard in shards]
    for output in outputs[:2]:
        output.write_text("")
    before = len(Runs(runLog))
    merged = Run(["--merge", "warc", str(listFile), str(out)], None)
    Check(merged.returncode == 1 and str(outputs[2]) in merged.stderr,
          f"a merge with a missing result names it and fails: {merged.returncode} {merged.stderr}")
    Check(len(Runs(runLog)) == before, "a merge with a missing result does not merge")
    outputs[2].write_text("")
    merged = Run(["--merge", "warc", str(listFile), str(out)], None)
    want = ["merge", "--format", "csv", "--output", str(out / "rows.csv"), "--"]
    want += [str(output) for output in outputs]
    Check(merged.returncode == 0 and Runs(runLog)[-1]["argv"] == want,
          f"the merge ran {Runs(runLog)[-1]['argv']}, not {want}: {merged.stderr}")


def Emails(path):
    """The first field of each row of a results CSV whose fields need not be UTF-8."""
    with open(path, newline="", encoding="utf-8", errors="surrogateescape") as file:
        return [row[0] for row in csv.reader(file) if row]


def CheckAwkwardShardNames(root, script, cli):
    """Relative shard names that look like options, and one that is not UTF-8, reach the real
    program as the one file of their task, in a UTF-8 locale and into an OUT that begins with
    "-" too."""
    folder = root / "awkward names"
    folder.mkdir()
    runLog = root / "awkward runs.jsonl"
    recorder = root / "awkward recorder"
    WriteRecorder(recorder, runLog, cli)
    shards = [(b"--folder=.", "folder@example.org"), (b"-x.txt", "dash@example.org"),
              (b"b\xffd.txt", "byte@example.org"), (b"last.txt", "last@example.org")]
    for name, address in shards:
        (folder / os.fsdecode(name)).write_text(f"{address}\n")
    # What "files --folder=." would find besides the shards.
    (folder / "decoy.txt").write_text("decoy@example.org\n")
    (folder / "shards").write_bytes(b"".join(name + b"\n" for name, _ in shards))
    out = "-run"
    environment = dict(os.environ, TOLVANE_CLI=str(recorder), LC_ALL="C.UTF-8")
    environment.pop("SLURM_ARRAY_TASK_ID", None)

    def Run(arguments, task):
        env = dict(environment)
        if task is not None:
            env["SLURM_ARRAY_TASK_ID"] = str(task)
        return subprocess.run(["bash", script] + arguments, cwd=folder, env=env,
                              capture_output=True, timeout=60)

    for task, (name, address) in enumerate(shards, start=1):
        ran = Run(["files", "shards", out], task)
        Check(ran.returncode == 0, f"task {task} ({name!r}): exit {ran.returncode}: "
              f"{ran.stderr.decode(errors='replace')}")
        result = folder / out / "shards" / (os.fsdecode(name) + ".csv")
        Check(Emails(result) == [address],
              f"task {task} ({name!r}) found {Emails(result)}, not [{address!r}]")
    merged = Run(["--merge", "files", "shards", out], None)
    Check(merged.returncode == 0, f"the merge: exit {merged.returncode}: "
          f"{merged.stderr.decode(errors='replace')}")
    emails = Emails(folder / out / "rows.csv")
    Check(emails == [address for _, address in shards], f"the merge wrote {emails}")


def FreePort():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def Wait(what, condition, seconds=120):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.5)
    raise Failure(f"{what} within {seconds} s")


class OneNodeCluster:
    """munged, slurmctld and slurmd of this test's own, as the current user."""

    def __init__(self, root):
        self.root = root
        self.processes = []
        for program in ("munged", "slurmctld", "slurmd", "sbatch"):
            if shutil.which(program) is None and not os.path.exists(f"/usr/sbin/{program}"):
                raise Failure(f"{program} is missing: install slurm-wlm and munge "
                              "(scripts/packages-build.txt)")

    def Start(self):
        root = self.root
        for folder in ("munge", "state", "spool", "log"):
            (root / folder).mkdir()
        key = root / "munge/munge.key"
        key.write_bytes(os.urandom(128))
        key.chmod(0o600)
        self.socket = root / "munge/socket"
        # munged refuses to run as root unless forced; the files are all its own here.
        self.Launch(["/usr/sbin/munged", "--foreground", "--force", f"--key-file={key}",
                     f"--socket={self.socket}", f"--pid-file={root / 'munge/pid'}",
                     f"--log-file={root / 'log/munged.log'}", f"--seed-file={root / 'munge/seed'}"],
                    root / "log/munged.out")
        Wait("munged did not make its socket", self.socket.exists, 15)
        user = subprocess.run(["id", "-un"], capture_output=True, text=True).stdout.strip()
        host = socket.gethostname().split(".")[0]
        self.conf = root / "slurm.conf"
        self.conf.write_text(
            f"ClusterName=tolvanetest\nSlurmctldHost={host}(127.0.0.1)\n"
            f"SlurmUser={user}\nSlurmdUser={user}\n"
            f"SlurmctldPort={FreePort()}\nSlurmdPort={FreePort()}\n"
            f"AuthType=auth/munge\nAuthInfo=socket={self.socket}\nCredType=cred/munge\n"
            f"StateSaveLocation={root / 'state'}\nSlurmdSpoolDir={root / 'spool'}\n"
            f"SlurmctldPidFile={root / 'slurmctld.pid'}\nSlurmdPidFile={root / 'slurmd.pid'}\n"
            f"SlurmctldLogFile={root / 'log/slurmctld.log'}\n"
            f"SlurmdLogFile={root / 'log/slurmd.log'}\n"
            "ProctrackType=proctrack/linuxproc\nTaskPlugin=task/none\n"
            "JobAcctGatherType=jobacct_gather/none\nMpiDefault=none\nSwitchType=switch/none\n"
            "SelectType=select/cons_tres\nReturnToService=2\nMinJobAge=600\n"
            f"NodeName={host} NodeAddr=127.0.0.1 CPUs={os.cpu_count()} State=UNKNOWN\n"
            f"PartitionName=test Nodes={host} Default=YES MaxTime=INFINITE State=UP\n")
        self.environment = dict(os.environ, SLURM_CONF=str(self.conf))
        self.Launch(["/usr/sbin/slurmctld", "-D", "-i", "-f", str(self.conf)],
                    root / "log/slurmctld.out")
        self.Launch(["/usr/sbin/slurmd", "-D", "-f", str(self.conf)], root / "log/slurmd.out")
        Wait("the node did not come up", lambda: self.Slurm(
            ["sinfo", "-h", "-o", "%T"]).stdout.strip() == "idle", 60)

    def Launch(self, command, log):
        process = subprocess.Popen(command, stdout=open(log, "w"), stderr=subprocess.STDOUT,
                                   env=dict(os.environ, SLURM_CONF=str(self.root / "slurm.conf")))
        self.processes.append(process)
        time.sleep(0.3)
        if process.poll() is not None:
            raise Failure(f"{command[0]} exited at once:\n{log.read_text()}")

    def Slurm(self, command, cwd=None):
        return subprocess.run(command, env=self.environment, cwd=cwd, capture_output=True,
                              text=True, timeout=60)

    def Submit(self, arguments, cwd, environment):
        submitted = subprocess.run(["sbatch", "--parsable"] + arguments, cwd=cwd,
                                   env=dict(self.environment, **environment),
                                   capture_output=True, text=True, timeout=60)
        Check(submitted.returncode == 0, f"sbatch {arguments}: {submitted.stderr}")
        return submitted.stdout.strip().split(";")[0]

    def States(self, job):
        shown = self.Slurm(["squeue", "-h", "-j", job, "-o", "%T %r"])
        return [line.split(" ", 1) for line in shown.stdout.splitlines()]

    def Stop(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def Logs(self):
        return "\n".join(f"== {log.name}\n{log.read_text()[-3000:]}"
                         for log in sorted((self.root / "log").iterdir()))


def Rows(path):
    with open(path, newline="", encoding="utf-8") as file:
        return [row for row in csv.reader(file) if row]


def CheckOnCluster(root, script, cli):
    cluster = OneNodeCluster(root / "slurm")
    (root / "slurm").mkdir()
    try:
        cluster.Start()
        RunArray(cluster, root, script, cli)
    except Failure as failure:
        raise Failure(f"{failure}\n{cluster.Logs()}")
    finally:
        cluster.Stop()


def RunArray(cluster, root, script, cli):
    shared = root / "shared files"
    shared.mkdir()
    runLog = shared / "runs.jsonl"
    recorder = shared / "tolvane-cli recorder"
    WriteRecorder(recorder, runLog, cli)
    shards = [shared / "part aa", shared / "part 'ab'", shared / "part $(ac)"]
    shards[0].write_text("alice@example.org\n")
    shards[2].write_text("carol@example.org, ALICE@example.org\n")
    listFile = shared / "shards.txt"
    listFile.write_text("".join(f"{shard}\n" for shard in shards))
    out = shared / "out"
    arguments = ["files", str(listFile), str(out)]
    environment = {"TOLVANE_CLI": str(recorder)}
    logs = f"--output={shared}/tolvane-%A_%a.log"

    array = cluster.Submit([logs, "--array=1-3", script] + arguments, shared, environment)
    merge = cluster.Submit([logs, f"--dependency=afterok:{array}", script, "--merge"] + arguments,
                           shared, environment)
    Wait("the array did not end", lambda: not cluster.States(array))
    # slurmctld marks the dependency as never satisfied on its next pass over the queue.
    Wait("with a failed task the merge did not wait for ever (DependencyNeverSatisfied)",
         lambda: cluster.States(merge) == [["PENDING", "DependencyNeverSatisfied"]], 60)
    Check(not (out / "rows.csv").exists(), "no rows.csv while a task has failed")
    failedLog = (shared / f"tolvane-{array}_2.log").read_text()
    Check(f"shard {shards[1]} is not a readable file" in failedLog,
          f"the failed task's log names its shard: {failedLog!r}")
    cluster.Slurm(["scancel", merge])

    shards[1].write_text("bob@example.net\n")
    again = cluster.Submit([logs, "--array=2", script] + arguments, shared, environment)
    merge = cluster.Submit([logs, f"--dependency=afterok:{again}", script, "--merge"] + arguments,
                           shared, environment)
    Wait("the merge did not end", lambda: not cluster.States(merge))
    Check((out / "rows.csv").exists(), "the merge wrote rows.csv")
    emails = [row[0] for row in Rows(out / "rows.csv")]
    Check(emails == ["alice@example.org", "bob@example.net", "carol@example.org"],
          f"rows.csv holds every shard's addresses once, in the order of the list: {emails}")
    # The first task 2 stopped at its missing shard, before the program.
    tasks = [run["task"] for run in Runs(runLog) if run["argv"][0] == "files"]
    Check(sorted(tasks) == ["1", "2", "3"], f"each task ran the program once: {tasks}")


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    script, cli = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    with tempfile.TemporaryDirectory(prefix="tolvane-slurm-") as scratch:
        root = pathlib.Path(scratch)
        try:
            CheckCommandLines(root, script)
            print("the task and merge command lines are right, and mistakes are refused")
            CheckAwkwardShardNames(root, script, cli)
            print("shards named like options or not in UTF-8 are read as the files they name")
            CheckOnCluster(root, script, cli)
            print("on a one-node Slurm cluster the array ran, failed, ran again and merged")
        except Failure as failure:
            print(f"FAIL: {failure}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
