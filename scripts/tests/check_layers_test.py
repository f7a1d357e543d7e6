#!/usr/bin/env python3
"""Tests of scripts/check-layers, run as a program on the small trees under layers/.

Run: python3 scripts/tests/check_layers_test.py
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(os.path.dirname(HERE), 'check-layers')
TREES = os.path.join(HERE, 'layers')
EXCEPTIONS = 'scripts/layers-exceptions.txt'


def check_layers(root):
    """The exit status and the lines printed by the script run on `root`."""
    run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, timeout=60)
    return run.returncode, run.stdout.splitlines()


def outside(path, line, includer, header, owner):
    return f'{path}:{line}: {includer} includes {header} of {owner}, which is not among its declared links'


class CleanTreeTest(unittest.TestCase):
    def test_a_tree_whose_includes_stay_within_their_links_passes_with_one_line(self):
        # clean: links given through variables, globs, comments, quoted and multi-line arguments,
        # imported targets, a header-only library and a link set from another folder.
        # transitive: a links b, b links c, a includes c.
        for tree in ('clean', 'transitive'):
            with self.subTest(tree=tree):
                status, lines = check_layers(os.path.join(TREES, tree))
                self.assertEqual(status, 0, lines)
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith('check-layers: '), lines)


class ProblemTest(unittest.TestCase):
    CASES = [
        # The comment in a's CMakeLists names b; it links nothing.
        ('outside_links', [outside('a/A.cpp', 3, 'a', 'b/B.h', 'b')]),
        ('cycle_of_two', ['a/CMakeLists.txt:1: library dependency cycle: a -> b -> a (b/CMakeLists.txt:1)']),
        # Reported once, not once per library on it; c's dependency on a is on line 4.
        ('cycle_of_three', ['a/CMakeLists.txt:1: library dependency cycle: a -> b -> c -> a '
                            '(b/CMakeLists.txt:1, c/CMakeLists.txt:4)']),
        # base's test helper: core_tests links core, which links base (allowed); side_tests does not;
        # the library core links base but is no test program.
        ('test_helpers', [
            'core/Core.cpp:2: core includes base/tests/support/BaseFixture.h, a test helper of base_tests, '
            'which a library may not include',
            'side/tests/SideTest.cpp:2: side_tests includes base/tests/support/BaseFixture.h, a test helper '
            'of base_tests, but base is not among its declared links']),
        # A program owns the sources it names (globbed, appended, set from the root) and the headers
        # beside them; tools/unbuilt is nobody's.
        ('program_sources', [
            outside('tools/Options.h', 2, 'tool', 'a/A.h', 'a'),
            outside('tools/check/Check.cpp', 1, 'tool_check', 'a/A.h', 'a'),
            outside('tools/types/Types.cpp', 1, 'tool', 'a/A.h', 'a')]),
        # draw/import has a library of its own and draw/viewer a program; draw/fuzz is the fuzzer's,
        # whose other sources stay their targets' (Draw.cpp draw's, Invert.cpp invert's); the module's
        # source in draw/tests is the module's, not draw_tests'; the plain static library
        # plugin_common owns its folder and gives invert base.
        ('ownership', [
            outside('draw/Draw.cpp', 2, 'draw', 'draw/import/Import.h', 'draw_import'),
            outside('draw/fuzz/DrawFuzz.cpp', 2, 'draw_fuzz', 'plugins/common/Common.h', 'plugin_common'),
            outside('draw/tests/module/TestModule.cpp', 1, 'draw_testmodule', 'draw/Draw.h', 'draw'),
            outside('draw/viewer/Viewer.cpp', 2, 'draw_viewer', 'draw/Draw.h', 'draw'),
            outside('plugins/invert/Invert.cpp', 3, 'invert', 'draw/Draw.h', 'draw')]),
        # First.h -> Second.h -> Third.h -> First.h, reported once; the leaf all reach is no cycle.
        ('header_cycle', ['a/First.h:2: header include cycle: a/First.h -> a/Second.h -> a/Third.h -> a/First.h']),
        # A program may include the headers of a module it loads (add_dependencies), not of a library
        # it merely builds after, nor of a module it does not name.
        ('module_headers', [
            outside('app/other/Other.cpp', 2, 'other', 'lib/Lib.h', 'lib'),
            outside('app/stranger/Stranger.cpp', 2, 'stranger', 'mod/ModuleIds.h', 'mod')]),
    ]

    def test_each_problem_is_reported_once_at_its_place(self):
        for tree, expected in self.CASES:
            with self.subTest(tree=tree):
                status, lines = check_layers(os.path.join(TREES, tree))
                self.assertEqual(status, 1)
                self.assertEqual(lines, expected)


class ExceptionListTest(unittest.TestCase):
    """The exceptions tree: a/A.cpp includes a/A.h (its own) on line 1 and b/B.h (not linked) on line 2."""

    REFUSED = outside('a/A.cpp', 2, 'a', 'b/B.h', 'b')
    LISTED = "a/A.cpp b/B.h  # a reads b's sizes until they move down\n"
    CASES = [
        ('no list', None, [REFUSED]),
        ('listed', '# Includes across layers.\n\n' + LISTED, []),
        ('stale', LISTED + 'a/A.cpp b/Gone.h  # b used to draw\n',
         [f'{EXCEPTIONS}:2: exception for a/A.cpp including b/Gone.h matches no include']),
        ('not needed', LISTED + './a/A.cpp a/A.h  # its own header\n',
         [f'{EXCEPTIONS}:2: exception for a/A.cpp including a/A.h is not needed: the include is allowed']),
        ('no reason', 'a/A.cpp b/B.h\n',
         [REFUSED, f'{EXCEPTIONS}:1: exception for a/A.cpp including b/B.h gives no reason']),
        ('empty reason', 'a/A.cpp b/B.h  #  \n',
         [REFUSED, f'{EXCEPTIONS}:1: exception for a/A.cpp including b/B.h gives no reason']),
        ('one path', 'a/A.cpp  # b is small\n',
         [REFUSED, f'{EXCEPTIONS}:1: expected "<includer path> <included header path>  # reason"']),
        ('listed twice', LISTED + LISTED,
         [f'{EXCEPTIONS}:2: exception for a/A.cpp including b/B.h is listed twice']),
    ]

    def test_listed_includes_are_allowed_and_the_list_stays_exact(self):
        for name, listing, expected in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as scratch:
                root = os.path.join(scratch, 'tree')
                shutil.copytree(os.path.join(TREES, 'exceptions'), root)
                if listing is not None:
                    os.makedirs(os.path.join(root, 'scripts'))
                    with open(os.path.join(root, EXCEPTIONS), 'w') as file:
                        file.write(listing)
                status, lines = check_layers(root)
                if expected:
                    self.assertEqual((status, lines), (1, expected))
                else:
                    self.assertEqual(status, 0, lines)
                    self.assertEqual(len(lines), 1, lines)


if __name__ == '__main__':
    unittest.main()
