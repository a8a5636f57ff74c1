#!/usr/bin/env python3
"""Tests where a fuzz target that writes files puts them: in a folder of its
own run under $TMPDIR, removed however the run ends: by itself, by a failed
check (an abort, which libFuzzer's handler ends with an exit that runs no
exit handler), by an interrupt, or by a kill that no handler sees. The
target is the manifest target, named by ZV_FUZZ_TARGET, which writes a file
per input.

The signals come at any moment, so nothing the run does may wait on a lock
they could interrupt: the sanitizer's reports stay unsymbolised and
libFuzzer names no new functions (either would wait on the symboliser).
A fault the sanitizer reports (its own exit, after libFuzzer's death
callback) cannot be sent from outside that way; the same watcher covers it."""
import glob
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

TARGET = os.environ.get("ZV_FUZZ_TARGET", "")
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PATIENCE = 60  # seconds for a sanitizer build to start or to go, on a loaded machine


class FuzzScratchTest(unittest.TestCase):
    def setUp(self):
        if not os.access(TARGET, os.X_OK):
            self.skipTest("no fuzz target (ZV_FUZZ_TARGET)")
        self.temporary = tempfile.mkdtemp(prefix="zv-fuzz-scratch-test-")
        self.addCleanup(shutil.rmtree, self.temporary, True)

    @staticmethod
    def wait_for(condition):
        deadline = time.monotonic() + PATIENCE
        while not condition():
            if time.monotonic() > deadline:
                return False
            time.sleep(0.05)
        return True

    def start(self, *options):
        """The target on a temporary folder of its own, so that what one
        run left cannot pass for another's; its findings go beside it."""
        run = tempfile.mkdtemp(dir=self.temporary)
        temporary = os.path.join(run, "temporary")
        os.makedirs(temporary)
        sanitizer = os.environ.get("ASAN_OPTIONS", "")
        environment = dict(os.environ, TMPDIR=temporary,
                           ASAN_OPTIONS=(sanitizer + ":" if sanitizer else "") + "symbolize=0",
                           LSAN_OPTIONS="suppressions=" + os.path.join(REPO, "fuzz", "lsan.supp"))
        process = subprocess.Popen([TARGET, "-print_funcs=0", "-artifact_prefix=" + run + os.sep, *options],
                                   cwd=run, env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                   text=True)
        return process, lambda: glob.glob(os.path.join(temporary, "zv-fuzz-manifest-*"))

    def test_a_run_that_ends_by_itself_leaves_no_scratch(self):
        run, scratch = self.start("-runs=200")
        _, errors = run.communicate(timeout=PATIENCE)
        self.assertEqual(run.returncode, 0, errors[-2000:])
        self.assertIn("Done 200 runs", errors)
        self.assertEqual(scratch(), [], "removed as the run ended")

    def test_a_run_that_is_stopped_leaves_no_scratch(self):
        for stop in (signal.SIGABRT, signal.SIGINT, signal.SIGKILL):
            with self.subTest(signal=stop.name):
                run, scratch = self.start("-max_total_time=" + str(PATIENCE))
                made = self.wait_for(lambda: len(scratch()) == 1)
                folders = scratch()
                run.send_signal(stop)
                _, errors = run.communicate(timeout=PATIENCE)
                self.assertTrue(made, "no scratch folder under TMPDIR: " + errors[-2000:])
                self.assertTrue(self.wait_for(lambda: scratch() == []),
                                f"{folders} still there after the run ended with {run.returncode}")


if __name__ == "__main__":
    unittest.main()
