#!/usr/bin/env python3
"""Tests which commit scripts/check-includes checks from on main: a small
repository with a day of history and a .ci/landed entry that is good, older
than a day, unknown, not an ancestor, or missing. Checking from too late a
commit would let a missing include of the submission pass CI."""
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
        os.makedirs(os.path.join(self.root, ".ci"))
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

    def landed(self, text):
        path = os.path.join(self.root, ".ci", "landed")
        if text is None:
            os.remove(path) if os.path.exists(path) else None
        else:
            with open(path, "w") as f:
                f.write(text)

    def base(self):
        source = open(os.path.join(self.root, "scripts", "check-includes")).read()
        module = {"__file__": os.path.join(self.root, "scripts", "check-includes"), "__name__": "check_includes"}
        exec(compile(source, "check-includes", "exec"), module)
        return module["default_base"]()

    def close(self):
        shutil.rmtree(self.root, ignore_errors=True)


class DefaultBaseTest(unittest.TestCase):
    def test_the_landed_commit_or_a_day_back(self):
        # Commits at hours 0, 10, 30, 40, 50: a day before HEAD (hour 50) is
        # hour 26, so the day window starts at c2's parent, c1.
        fixture = Fixture([0, 10, 30, 40, 50])
        self.addCleanup(fixture.close)
        c = fixture.commits
        cases = [
            ("a landing within the day", c[3] + "\n", c[3]),
            ("a landing older than a day", c[0], c[1]),
            ("no such commit", "0123456789abcdef0123456789abcdef01234567", c[1]),
            ("words that are no commit", "next time", c[1]),
            ("an empty file", "", c[1]),
            ("no file", None, c[1]),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                fixture.landed(text)
                self.assertEqual(fixture.base(), expected)

    def test_a_landing_on_another_line_is_not_trusted(self):
        fixture = Fixture([0, 30, 40])
        self.addCleanup(fixture.close)
        fixture.git("checkout", "-q", "-b", "side", fixture.commits[1])
        with open(os.path.join(fixture.root, "side.h"), "w") as f:
            f.write("#pragma once\n")
        fixture.git("add", "-A")
        fixture.git("commit", "-q", "-m", "side")
        side = fixture.git("rev-parse", "HEAD")
        fixture.git("checkout", "-q", "main")
        fixture.landed(side)
        self.assertEqual(fixture.base(), fixture.commits[0])


if __name__ == "__main__":
    unittest.main()
