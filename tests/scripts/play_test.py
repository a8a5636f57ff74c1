#!/usr/bin/env python3
"""Tests what scripts/play says while it gets the game ready: one line before
a build that has work (the first build's line says it takes minutes), nothing
at all when there is nothing to build, and the program started with the
arguments as given. The script runs in a small tree, with stand-ins for the
dependency installer, for cmake (whose build answers as ninja's does) and
for the program. A build that fails stops the script before the program, and
two starts at once take turns at setting up instead of colliding."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The build stand-in answers as ninja does: the check of the globbed source
# folders, then the steps while the program is missing or the tree is marked
# changed (making the program), or "no work to do".
FAKE_CMAKE = r"""#!/usr/bin/env bash
tree=$(pwd)
if [ "$1" != "--build" ]; then
  # A configure makes the build tree's include folders anew: two at once
  # collide, as cmake's own do.
  if ! mkdir "$tree/configuring" 2>/dev/null; then
    echo "CMake Error: failed to create symbolic link 'layers/core/core': File exists" >&2
    exit 1
  fi
  sleep 0.3
  rmdir "$tree/configuring"
  exit 0
fi
echo "[0/2] Re-checking globbed directories..."
if [ -x "$tree/build/release/src/app/zorpvroktz" ] && [ ! -e "$tree/changed" ]; then
  echo "ninja: no work to do."
  exit 0
fi
echo build >> "$tree/builds"
if [ -e "$tree/broken" ]; then
  echo "[1/2] Building CXX object src/app/ProgramEntry.cpp.o"
  echo "ProgramEntry.cpp:1:1: error: expected a declaration"
  exit 1
fi
mkdir -p "$tree/build/release/src/app"
cat > "$tree/build/release/src/app/zorpvroktz" <<END
#!/usr/bin/env bash
echo started >> "$tree/starts"
: > "$tree/arguments"
for a in "\$@"; do printf '%s\n' "\$a" >> "$tree/arguments"; done
END
chmod +x "$tree/build/release/src/app/zorpvroktz"
rm -f "$tree/changed"
echo "[1/2] Building CXX object src/app/ProgramEntry.cpp.o"
echo "[2/2] Linking CXX executable src/app/zorpvroktz"
"""


def make_executable(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class PlayScriptTest(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="zv-play-")
        os.makedirs(os.path.join(self.tree, "scripts"))
        os.makedirs(os.path.join(self.tree, "bin"))
        shutil.copy(os.path.join(REPO, "scripts", "play"), os.path.join(self.tree, "scripts", "play"))
        make_executable(os.path.join(self.tree, "scripts", "install-deps"), "#!/usr/bin/env bash\n")
        make_executable(os.path.join(self.tree, "bin", "cmake"), FAKE_CMAKE)

    def tearDown(self):
        shutil.rmtree(self.tree, ignore_errors=True)

    def run_play(self, *args):
        env = dict(os.environ, PATH=os.path.join(self.tree, "bin") + os.pathsep + os.environ["PATH"])
        return subprocess.run([os.path.join(self.tree, "scripts", "play"), *args], cwd=self.tree, env=env,
                              capture_output=True, text=True, check=False)

    def play(self, *args):
        result = self.run_play(*args)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.tree, "arguments"), encoding="utf-8") as f:
            self.assertEqual(f.read().splitlines(), list(args))
        os.remove(os.path.join(self.tree, "arguments"))
        return result.stdout

    def builds(self):
        path = os.path.join(self.tree, "builds")
        if not os.path.exists(path):
            return 0
        with open(path, encoding="utf-8") as f:
            return len(f.read().splitlines())

    def test_the_first_build_says_once_that_it_takes_minutes(self):
        out = self.play("--frames", "a name with spaces")
        lines = out.splitlines()
        self.assertIn("first time", lines[0])
        self.assertIn("minutes", lines[0])
        self.assertEqual(sum("Building the game" in line for line in lines), 1)
        self.assertEqual(self.builds(), 1)

    def test_a_build_with_nothing_to_do_is_silent(self):
        self.play()
        out = self.play("--headless")
        self.assertEqual(out, "")
        self.assertEqual(self.builds(), 1)

    def test_a_build_after_a_change_says_so_in_one_line(self):
        self.play()
        open(os.path.join(self.tree, "changed"), "w", encoding="utf-8").close()
        out = self.play()
        self.assertTrue(out.splitlines()[0].startswith("Building the game again"), out)
        self.assertNotIn("first time", out)
        self.assertEqual(self.builds(), 2)

    def test_two_starts_together_take_turns_and_both_start_the_game(self):
        env = dict(os.environ, PATH=os.path.join(self.tree, "bin") + os.pathsep + os.environ["PATH"])
        starts = [subprocess.Popen([os.path.join(self.tree, "scripts", "play")], cwd=self.tree, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True) for _ in range(2)]
        for start in starts:
            out, err = start.communicate(timeout=60)
            self.assertEqual(start.returncode, 0, out + err)
        self.assertEqual(self.builds(), 1)
        with open(os.path.join(self.tree, "starts"), encoding="utf-8") as f:
            self.assertEqual(len(f.read().splitlines()), 2)

    def test_a_failing_build_stops_before_the_program(self):
        open(os.path.join(self.tree, "broken"), "w", encoding="utf-8").close()
        result = self.run_play()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("error: expected a declaration", result.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.tree, "arguments")))


if __name__ == "__main__":
    unittest.main()
