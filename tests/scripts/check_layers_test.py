#!/usr/bin/env python3
"""Tests scripts/check-layers on a small tree: a clean tree of one file or two
per layer, each include of it allowed, passes; each wrong include added to it
fails with the rule it breaks, on its own line. The tree is read with the
repository's own docs/ARCHITECTURE.md, so the table that the build follows is
the one under test."""
import importlib.machinery
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKER = os.path.join(REPO, "scripts", "check-layers")


def load_checker():
    """The checker as a module (its file has no .py suffix), so that each case
    runs it without starting an interpreter."""
    loader = importlib.machinery.SourceFileLoader("check_layers", CHECKER)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


check_layers = load_checker()

# Files of the clean tree: every include allowed, in each form the tree uses.
CLEAN_TREE = {
    "src/core/Object.h": "#pragma once\n",
    "src/platform/system/Timer.h": '#include "core/Object.h"\n',
    "src/platform/backend/sdl/SdlWindow.cpp": '#include <SDL.h>\n#include "platform/system/Timer.h"\n',
    "src/motion/Actuate.h": '#include "platform/system/Timer.h"\n',
    # The public header reaches its twin relative to itself; internal sources
    # by the path from src/, and they may include public headers.
    "src/rigid/space/Space.h": '#include "../../rigid_impl/space/RI_Space.h"\n#include "core/Object.h"\n',
    "src/rigid_impl/space/RI_Space.h": '#include "../util/RI_Facade.h"\n#include "RI_Broadphase.h"\n',
    "src/rigid_impl/space/RI_Broadphase.h": "#pragma once\n",
    "src/rigid_impl/util/RI_Facade.h": "#pragma once\n",
    "src/rigid_impl/space/RI_Space.cpp": '#include "rigid/space/Space.h"\n#include "rigid_impl/space/RI_Space.h"\n',
    "src/orb/OrbG.h": '#include "motion/Actuate.h"\n#include "rigid/space/Space.h"\n',
    "src/game/utilities/Globals.h": '#include "orb/OrbG.h"\n',
    "src/game/objects/Player.h": '#include "utilities/Globals.h"\n',
    "src/game/states/PlayState.cpp": '#include "../objects/Player.h"\n#include "objects/Enemy.h"\n',
    "src/game/objects/Enemy.h": '#include "orb/OrbG.h"\n',
    "src/app/Main.cpp": '#include "states/PlayState.h"\n#include "utilities/Globals.h"\n',
    # Tests: of their layer and below, directly or through the shared
    # helpers, the helpers of a layer's folder of tests/support and the
    # helpers of another layer's tests.
    "tests/support/TraceCapture.h": '#include "core/Object.h"\n',
    "tests/support/HeadlessGame.h": '#include "orb/OrbG.h"\n#include "support/TraceCapture.h"\n',
    "tests/support/physics/Scenes.h": '#include "rigid_impl/space/RI_Space.h"\n',
    "tests/core/ObjectTest.cpp": '#include "core/Object.h"\n#include "support/TraceCapture.h"\n',
    "tests/platform/SdlTest.cpp": "#include <SDL2/SDL.h>\n#include <sys/stat.h>\n",
    "tests/rigid_impl/space/RI_SpaceTest.cpp": '#include "rigid_impl/space/RI_Space.h"\n#include "support/physics/Scenes.h"\n',
    "tests/orb/OrbGTest.cpp": '#include "rigid/space/Space.h"\n#include "support/HeadlessGame.h"\n',
    "tests/game/states/MenuWorld.h": '#include "states/PlayState.h"\n#include "support/HeadlessGame.h"\n',
    "tests/game/states/MenuTest.cpp": '#include "game/states/MenuWorld.h"\n#include "MenuWorld.h"\n',
    "tests/app/MainTest.cpp": '#include "app/Main.h"\n#include "game/states/MenuWorld.h"\n',
    # The tools' tests lie outside the layers.
    "tests/tools/WriterTest.cpp": '#include "common/Writer.h"\n#include <vorbis/codec.h>\n',
    # Benchmarks likewise; the physics one beside the peer engines.
    "bench/support/Counter.h": '#include "core/Object.h"\n',
    "bench/orb/OrbBench.cpp": '#include "support/Counter.h"\n#include "support/HeadlessGame.h"\n',
    "bench/game/MenuBench.cpp": '#include "game/states/MenuWorld.h"\n',
    "bench/peers/SceneRunner.h": '#include "rigid/space/Space.h"\n#include "support/physics/Scenes.h"\n',
    "bench/peers/Box2DRunner.cpp": '#include <box2d/box2d.h>\n#include "peers/SceneRunner.h"\n',
    # Fuzz targets by the library each links.
    "fuzz/CMakeLists.txt": "# name library\nset(zv_fuzz_targets\n  json platform\n  physics rigid_impl)\n",
    "fuzz/FuzzSupport.h": '#include "core/Object.h"\n',
    "fuzz/json/json.cpp": '#include "../FuzzSupport.h"\n#include "platform/system/Timer.h"\n',
    "fuzz/physics/physics.cpp": '#include "rigid_impl/space/RI_Space.h"\n',
}

# (file added to the clean tree, its text, what the checker must say)
WRONG_INCLUDES = [
    # A layer reaches a layer above it, by the path from src/ or relative.
    ("src/core/Wrong.h", '#include "platform/system/Timer.h"\n', "layer core may not include layer platform"),
    ("src/core/Wrong.h", '#include "../orb/OrbG.h"\n', "layer core may not include layer orb"),
    ("src/platform/Wrong.cpp", '#include "motion/Actuate.h"\n', "layer platform may not include layer motion"),
    ("src/motion/Wrong.h", '#include "rigid/space/Space.h"\n', "layer motion may not include layer rigid"),
    ("src/rigid/Wrong.cpp", '#include "platform/system/Timer.h"\n', "layer rigid may not include layer platform"),
    ("src/rigid_impl/Wrong.cpp", '#include "../orb/OrbG.h"\n', "layer rigid may not include layer orb"),
    ("src/orb/Wrong.h", '#include "utilities/Globals.h"\n', "layer orb may not include layer game"),
    ("src/game/states/Wrong.cpp", '#include "app/Main.h"\n', "layer game may not include layer app"),
    # The physics internals from above the physics library, in every spelling.
    ("src/orb/Wrong.cpp", '#include "rigid_impl/space/RI_Space.h"\n', "src/rigid_impl is private to layer rigid"),
    ("src/game/objects/Wrong.cpp", '#include "../../rigid_impl/space/RI_Space.h"\n',
     "src/rigid_impl is private to layer rigid"),
    ("src/app/Wrong.cpp", '#include "rigid/../rigid_impl/space/RI_Space.h"\n',
     "src/rigid_impl is private to layer rigid"),
    # A physics header that its users could not compile.
    ("src/rigid/space/Wrong.h", '#include "rigid_impl/space/RI_Space.h"\n',
     "a header must reach src/rigid_impl by a path relative to itself"),
    ("src/rigid_impl/space/Wrong.h", '#include "../../rigid/space/Space.h"\n',
     "an internal physics header may not include a public one"),
    ("src/core/Wrong.cpp", '#include "../../tests/support/Helper.h"\n', "a relative include may not leave src/"),
    ("src/platform/Wrong.h", "#include <SDL.h>\n", "third-party headers belong in src/platform sources only"),
    ("src/orb/Wrong.cpp", "#include <png.h>\n", "third-party headers belong in src/platform sources only"),
    ("src/tools/Wrong.h", "#pragma once\n", "src/tools is in no layer"),
    # A test reaches a layer above its own: relative to itself, by the path
    # from src/, through another layer's tests or a shared helper.
    ("tests/orb/system/Wrong.cpp", '#include "../../../src/game/utilities/Globals.h"\n',
     "layer orb may not include layer game"),
    ("tests/orb/Wrong.cpp", '#include "utilities/Globals.h"\n', "layer orb may not include layer game"),
    ("tests/orb/Wrong.h", '#include "game/states/MenuWorld.h"\n', "layer orb may not include layer game"),
    ("tests/core/Wrong.cpp", '#include "support/HeadlessGame.h"\n',
     "layer core may not include layer orb (through tests/support/HeadlessGame.h)"),
    ("tests/motion/Wrong.cpp", '#include "support/physics/Scenes.h"\n', "layer motion may not include layer rigid"),
    ("tests/support/motion/Wrong.h", '#include "orb/OrbG.h"\n', "layer motion may not include layer orb"),
    ("tests/orb/Wrong.cpp", '#include "rigid_impl/space/RI_Space.h"\n', "src/rigid_impl is private to layer rigid"),
    ("tests/orb/Wrong.cpp", '#include "../support/../../src/core/Object.h"\n', "a relative include may not leave tests/"),
    ("tests/orb/Wrong.cpp", "#include <SDL2/SDL.h>\n", "third-party headers belong in sources of the platform's layer"),
    ("tests/rigid/Wrong.cpp", "#include <box2d/box2d.h>\n", "the peer engines' headers belong in bench/peers only"),
    ("tests/extra/Wrong.cpp", "#pragma once\n", "tests/extra is in no layer"),
    ("tests/support/extra/Wrong.h", "#pragma once\n", "tests/support/extra is in no layer"),
    # Benchmarks and fuzz targets alike.
    ("bench/motion/Wrong.cpp", '#include "orb/OrbG.h"\n', "layer motion may not include layer orb"),
    ("bench/orb/Wrong.cpp", '#include "../../src/game/objects/Player.h"\n', "layer orb may not include layer game"),
    ("bench/orb/Wrong.cpp", '#include "game/states/MenuWorld.h"\n', "layer orb may not include layer game"),
    ("bench/orb/Wrong.cpp", "#include <chipmunk/chipmunk.h>\n", "the peer engines' headers belong in bench/peers only"),
    ("bench/peers/Wrong.cpp", '#include "orb/OrbG.h"\n', "layer rigid may not include layer orb"),
    ("fuzz/json/Wrong.cpp", '#include "rigid/space/Space.h"\n', "layer platform may not include layer rigid"),
    ("fuzz/json/Wrong.cpp", '#include "../../src/orb/OrbG.h"\n', "layer platform may not include layer orb"),
    ("fuzz/json/Wrong.cpp", '#include "support/HeadlessGame.h"\n',
     "layer platform may not include layer orb (through tests/support/HeadlessGame.h)"),
    ("fuzz/xml/xml.cpp", "#pragma once\n", "fuzz/xml is no target of fuzz/CMakeLists.txt"),
]


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check-layers-")
        self.addCleanup(shutil.rmtree, self.root)
        os.makedirs(os.path.join(self.root, "docs"))
        shutil.copy(os.path.join(REPO, "docs", "ARCHITECTURE.md"), os.path.join(self.root, "docs"))
        for path, text in CLEAN_TREE.items():
            self.write(path, text)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def run_checker(self):
        done = subprocess.run([sys.executable, CHECKER, self.root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()

    def test_program_exits_with_the_verdict(self):
        self.assertEqual(self.run_checker(), (0, []))
        path, text, message = WRONG_INCLUDES[1]
        self.write(path, text)
        code, lines = self.run_checker()
        self.assertEqual(code, 1)
        self.assertEqual(len(lines), 2, lines)
        self.assertIn(message, lines[0])
        self.assertIn("1 problem(s)", lines[1])

    def test_each_wrong_include_fails_on_its_line(self):
        self.assertEqual(check_layers.check(self.root), [])
        for path, text, message in WRONG_INCLUDES:
            with self.subTest(path=path, include=text.strip()):
                self.write(path, text)
                problems = check_layers.check(self.root)
                os.remove(os.path.join(self.root, path))
                # One problem, named at the wrong line.
                self.assertEqual(len(problems), 1, problems)
                self.assertTrue(problems[0].startswith(f"{path}:1: " if text.startswith("#include") else path))
                self.assertIn(message, problems[0])

    def test_a_shared_helper_counts_for_its_includer(self):
        # A helper at the top of tests/support is of no layer: it may reach
        # the physics internals, and whoever includes it reaches them too.
        self.write("tests/support/Internals.h", '#include "rigid_impl/space/RI_Space.h"\n')
        self.write("tests/support/Scene.h", '#include "Internals.h"\n#include "support/Scene.h"\n')
        self.assertEqual(check_layers.check(self.root), [])
        cases = [
            ("tests/rigid/SceneTest.cpp", None),
            ("tests/orb/SceneTest.cpp", "src/rigid_impl is private to layer rigid (through tests/support/Internals.h)"),
            ("tests/motion/SceneTest.cpp", "layer motion may not include layer rigid (through tests/support/Internals.h)"),
        ]
        for path, message in cases:
            with self.subTest(path=path):
                self.write(path, '#include "support/Scene.h"\n')
                problems = check_layers.check(self.root)
                os.remove(os.path.join(self.root, path))
                if message is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertEqual(len(problems), 1, problems)
                    self.assertTrue(problems[0].startswith(f"{path}:1: "), problems)
                    self.assertIn(message, problems[0])


if __name__ == "__main__":
    unittest.main()
