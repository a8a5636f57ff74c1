#!/usr/bin/env python3
"""Tests where a test program writes its files: in a folder of its own run,
made under $TMPDIR, never under a fixed name of the temporary folder that
another checkout testing at the same time would write too. The folder goes
when the run passes, and stays, named in the output, when ZV_KEEP_TEST_FILES
asks for it (as when a test fails). The program is the engine's test
program, named by ZV_TEST_PROGRAM, run on a test that saves a picture and
keeps a store."""
import os
import shutil
import subprocess
import tempfile
import unittest

PROGRAM = os.environ.get("ZV_TEST_PROGRAM", "")
WRITING_TEST = "WindowPointerTest.LooksLikeADebuggerWindow"


class TestFolderTest(unittest.TestCase):
    def setUp(self):
        if not os.access(PROGRAM, os.X_OK):
            self.skipTest("no test program (ZV_TEST_PROGRAM)")
        self.temporary = tempfile.mkdtemp(prefix="zv-test-folder-")
        self.addCleanup(shutil.rmtree, self.temporary, True)

    def start(self, **settings):
        environment = dict(os.environ, TMPDIR=self.temporary, ZV_HEADLESS="1", SDL_VIDEODRIVER="dummy",
                           SDL_AUDIODRIVER="dummy")
        environment.pop("ZV_KEEP_TEST_FILES", None)
        environment.update(settings)
        return subprocess.Popen([PROGRAM, "--gtest_filter=" + WRITING_TEST, "--gtest_brief=1"],
                                env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def finish(self, run):
        output, _ = run.communicate(timeout=600)
        self.assertEqual(run.returncode, 0, output)
        return output

    def test_a_run_that_passes_leaves_nothing(self):
        self.finish(self.start())
        self.assertEqual(os.listdir(self.temporary), [])

    def test_two_runs_at_once_write_in_folders_of_their_own_and_name_them(self):
        runs = [self.start(ZV_KEEP_TEST_FILES="1") for _ in range(2)]
        outputs = [self.finish(run) for run in runs]
        folders = sorted(os.listdir(self.temporary))
        self.assertEqual(len(folders), 2, folders)
        for folder in folders:
            self.assertTrue(folder.startswith("zv-orb_tests-"), folder)
            self.assertTrue(any(os.path.join(self.temporary, folder) in output for output in outputs), outputs)
            pictures = os.listdir(os.path.join(self.temporary, folder, WRITING_TEST))
            self.assertIn("debugger-window.png", pictures)


if __name__ == "__main__":
    unittest.main()
