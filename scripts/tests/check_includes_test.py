#!/usr/bin/env python3
"""Tests of scripts/check-includes, run as a program on small trees made in a temporary folder.

Run: python3 scripts/tests/check_includes_test.py
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'check-includes')


def check_includes(files):
    """The exit status and printed lines of the script on a tree of `files` ({path: text})."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as out:
                out.write(text)
        run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, timeout=60)
        return run.returncode, run.stdout.splitlines()


class CheckIncludesTest(unittest.TestCase):
    def test_sources_that_include_their_own_header_first_pass(self):
        status, lines = check_includes({
            'a/A.h': '#pragma once\n',
            'a/A.cpp': '// a/A.cpp - the first line is a comment\n#include "a/A.h"\n\n#include <vector>\n',
            'a/Lone.cpp': '#include <vector>\n',  # no header of its own
            'a/tests/ATest.cpp': '#include "a/A.h"\n',
            'build/CMakeCache.txt': '',
            'build/a/A.h': '', 'build/a/A.cpp': '#include <vector>\n',  # a build folder is not read
            'scripts/x/X.h': '', 'scripts/x/X.cpp': '',
        })
        self.assertEqual(status, 0, lines)
        self.assertEqual(lines, ['check-includes: every source includes its own header first'])

    def test_each_source_that_does_not_is_reported_at_its_first_include(self):
        cases = [
            ('#include "b/Other.h"\n#include "a/A.h"\n',
             'a/A.cpp:1: includes "b/Other.h" before its own header "a/A.h"'),
            ('\n#include <vector>\n#include "a/A.h"\n',
             'a/A.cpp:2: includes <vector> before its own header "a/A.h"'),
            ('#include "A.h"\n', 'a/A.cpp:1: includes "A.h" before its own header "a/A.h"'),
            ('int x;\n', 'a/A.cpp:1: does not include its header "a/A.h"'),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                status, lines = check_includes({'a/A.h': '#pragma once\n', 'a/A.cpp': text})
                self.assertEqual(status, 1, lines)
                self.assertEqual(lines, [expected])


if __name__ == '__main__':
    unittest.main()
