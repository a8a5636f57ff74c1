#!/usr/bin/env python3
"""Tests which runs scripts/fuzz counts as failed when it runs fewer targets
at a time than it was given: exactly those whose fuzzer failed, also when a
finished run's pid has been given to another child of the script by then
(in a pid namespace of its own, where the next pid can be chosen); and that
a counted run gives each fuzzer the same start every time. The script runs
in a small tree, with stand-ins for cmake and the fuzzers."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# A fuzzer stand-in: notes the pid of the job that runs it and ends with the
# status its tree gives it. If told to, it first makes the next pid the one
# another target's job had and waits a second without forking (so that the
# script's waiting loop takes that pid), then passes.
FAKE_FUZZER = r"""#!/usr/bin/env bash
tree=$(cd "$(dirname "$0")/../../.." && pwd)
name=$(basename "$0")
echo "$PPID" > "$tree/job-$name"
printf '%s\n' "$@" > "$tree/args-$name"
for a in "$@"; do [ -d "$a" ] && ls -A "$a" > "$tree/scratch-$name" && break; done
status=$(cat "$tree/status-$name")
if [ -e "$tree/reuse-$name" ]; then
  first=$(cat "$tree/job-fuzz_$(cat "$tree/reuse-$name")")
  echo $((first - 1)) > /proc/sys/kernel/ns_last_pid
  exec sleep 1
fi
exit "$status"
"""


def make_executable(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


def can_choose_pids():
    command = ["unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc", "sh", "-c",
               "echo 50 > /proc/sys/kernel/ns_last_pid"]
    try:
        return subprocess.run(command, capture_output=True, check=False).returncode == 0
    except OSError:
        return False


class FuzzScriptTest(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="zv-fuzz-")
        os.makedirs(os.path.join(self.tree, "scripts"))
        os.makedirs(os.path.join(self.tree, "bin"))
        os.makedirs(os.path.join(self.tree, "build", "t", "fuzz"))
        shutil.copy(os.path.join(REPO, "scripts", "fuzz"), os.path.join(self.tree, "scripts", "fuzz"))
        make_executable(os.path.join(self.tree, "bin", "cmake"), "#!/usr/bin/env bash\n")

    def tearDown(self):
        shutil.rmtree(self.tree, ignore_errors=True)

    def add_target(self, name, status, reuse_pid_of=None):
        os.makedirs(os.path.join(self.tree, "fuzz", name, "corpus"))
        open(os.path.join(self.tree, "fuzz", name, name + ".cpp"), "w", encoding="utf-8").close()
        make_executable(os.path.join(self.tree, "build", "t", "fuzz", "fuzz_" + name), FAKE_FUZZER)
        with open(os.path.join(self.tree, "status-fuzz_" + name), "w", encoding="utf-8") as f:
            f.write(str(status))
        if reuse_pid_of:
            with open(os.path.join(self.tree, "reuse-fuzz_" + name), "w", encoding="utf-8") as f:
                f.write(reuse_pid_of)

    def run_fuzz(self, targets, prefix=(), how=("1",)):
        env = dict(os.environ, PATH=os.path.join(self.tree, "bin") + os.pathsep + os.environ["PATH"],
                   ZV_FUZZ_BUILD="build/t", ZV_FUZZ_JOBS="1")
        env.pop("ZV_FUZZ_SEED", None)
        return subprocess.run([*prefix, os.path.join(self.tree, "scripts", "fuzz"), *how, *targets], cwd=self.tree,
                              env=env, capture_output=True, text=True, check=False)

    def fuzzer_saw(self, what, name):
        with open(os.path.join(self.tree, what + "-fuzz_" + name), encoding="utf-8") as f:
            return f.read().splitlines()

    def test_a_counted_run_tries_the_corpus_and_the_set_count_from_the_same_start(self):
        self.add_target("a", 0)
        for seed in ("1", "2", "3"):
            open(os.path.join(self.tree, "fuzz", "a", "corpus", seed), "w", encoding="utf-8").close()
        with open(os.path.join(self.tree, "fuzz", "a", "inputs"), "w", encoding="utf-8") as f:
            f.write("500\n")
        for run in range(2):
            with self.subTest(run=run):
                result = self.run_fuzz(["a"], how=("--counted",))
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                args = self.fuzzer_saw("args", "a")
                for fixed in ("-runs=503", "-seed=1", "-reload=0", "-use_cmp=0"):
                    self.assertIn(fixed, args)
                self.assertFalse(any(a.startswith("-max_total_time") for a in args), args)
                # What an earlier run found is not read again.
                self.assertEqual(self.fuzzer_saw("scratch", "a"), [])
                scratch = next(a for a in args if os.path.isdir(a))
                open(os.path.join(scratch, "found-by-run-" + str(run)), "w", encoding="utf-8").close()

    def test_a_counted_run_needs_each_targets_count(self):
        self.add_target("a", 0)
        for text in (None, "many\n"):
            with self.subTest(inputs=text):
                path = os.path.join(self.tree, "fuzz", "a", "inputs")
                if text is not None:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(text)
                result = self.run_fuzz(["a"], how=("--counted",))
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                self.assertIn("fuzz/a/inputs", result.stderr)

    def test_only_the_failing_runs_count_as_failed(self):
        cases = [
            ({"a": 0, "b": 0, "c": 0}, []),
            ({"a": 1, "b": 0, "c": 77}, ["a", "c"]),
        ]
        for statuses, failed in cases:
            with self.subTest(statuses=statuses):
                self.tearDown()
                self.setUp()
                for name, status in statuses.items():
                    self.add_target(name, status)
                result = self.run_fuzz(list(statuses))
                self.assertEqual(result.returncode != 0, bool(failed), result.stdout + result.stderr)
                self.assertIn(f"fuzz: {len(statuses) - len(failed)} passed, {len(failed)} failed", result.stdout)
                if failed:
                    self.assertIn("fuzz: failed: " + " ".join(failed), result.stderr)

    @unittest.skipUnless(can_choose_pids(), "no pid namespace of our own to choose pids in")
    def test_a_passed_run_whose_pid_came_round_again_still_passed(self):
        self.add_target("a", 0)
        self.add_target("b", 0, reuse_pid_of="a")
        self.add_target("c", 0)
        result = self.run_fuzz(["a", "b", "c"],
                               prefix=["unshare", "--user", "--map-root-user", "--pid", "--fork", "--mount-proc"])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("fuzz: 3 passed, 0 failed", result.stdout)


if __name__ == "__main__":
    unittest.main()
