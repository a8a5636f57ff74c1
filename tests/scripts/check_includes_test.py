#!/usr/bin/env python3
"""Tests which commit scripts/check-includes checks from: on main, the newest
commit more than one landing's span older than HEAD (or the first commit of
a younger history); on a branch, where it left main. Checking from too late
a commit would let a missing include of the submission pass CI."""
import os
import shutil
import subprocess
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(REPO, "scripts", "check-includes")
HOUR = 3600
START = 1_800_000_000


class Fixture:
    """A repository on main whose commits are HOURS apart as given, with the
    checker copied in (it finds the repository from its own place)."""

    def __init__(self, hours):
        self.root = tempfile.mkdtemp(prefix="check_includes_test_")
        os.makedirs(os.path.join(self.root, "scripts"))
        shutil.copy(CHECKER, os.path.join(self.root, "scripts", "check-includes"))
        self.git("init", "-q", "-b", "main")
        self.commits = []
        for i, hour in enumerate(hours):
            with open(os.path.join(self.root, f"f{i}.h"), "w") as f:
                f.write("#pragma once\n")
            self.git("add", "-A")
            stamp = f"@{START + hour * HOUR} +0000"
            self.git("commit", "-q", "-m", f"c{i}", env={"GIT_AUTHOR_DATE": stamp, "GIT_COMMITTER_DATE": stamp})
            self.commits.append(self.git("rev-parse", "HEAD"))

    def git(self, *args, env=None):
        full = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@t", GIT_COMMITTER_NAME="t",
                    GIT_COMMITTER_EMAIL="t@t", **(env or {}))
        return subprocess.run(["git", "-C", self.root, *args], check=True, capture_output=True, text=True,
                              env=full).stdout.strip()

    def base(self):
        source = open(os.path.join(self.root, "scripts", "check-includes")).read()
        module = {"__file__": os.path.join(self.root, "scripts", "check-includes"), "__name__": "check_includes"}
        exec(compile(source, "check-includes", "exec"), module)
        return module["default_base"]()

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


class DefaultBaseTest(unittest.TestCase):
    def test_main_checks_back_past_one_landing(self):
        cases = [
            # HEAD at hour 9: four hours back is hour 5, so c2 is the base.
            ("commits spread over hours", [0, 3, 5, 7, 8, 9], 2),
            # The newest commit older than the span, however old.
            ("a long pause before the session", [0, 40, 100, 101, 102], 1),
            # Nothing older than the span: from the first commit.
            ("a young history", [0, 1, 2, 3], 0),
        ]
        for name, hours, expected in cases:
            with self.subTest(name):
                fixture = Fixture(hours)
                self.addCleanup(fixture.close)
                self.assertEqual(fixture.base(), fixture.commits[expected])

    def test_a_branch_checks_from_where_it_left_main(self):
        fixture = Fixture([0, 1, 2])
        self.addCleanup(fixture.close)
        fixture.git("checkout", "-q", "-b", "side", fixture.commits[1])
        with open(os.path.join(fixture.root, "side.h"), "w") as f:
            f.write("#pragma once\n")
        fixture.git("add", "-A")
        fixture.git("commit", "-q", "-m", "side")
        self.assertEqual(fixture.base(), fixture.commits[1])


if __name__ == "__main__":
    unittest.main()
