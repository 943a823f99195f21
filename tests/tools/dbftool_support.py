"""What the dbftool tests share: running the tool as a user runs it, a temporary folder for
each test, and the checks of a command's exit code and output.

A test script calls main(__doc__) with the tool's path as its first argument."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

DBFTOOL = None


def run(*args, stdin=b"", env=None, cwd=None, preexec_fn=None):
    return subprocess.run([DBFTOOL, *args], input=stdin, capture_output=True, env=env, cwd=cwd,
                          preexec_fn=preexec_fn)


def command(args):
    return "dbftool " + " ".join(args)


class ToolCase(unittest.TestCase):
    """A test with its own temporary folder, removed afterwards."""
    prefix = "dbftool-test-"

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix=self.prefix)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def ok(self, *args, stdin=b"", env=None, quiet=False):
        """The standard output of a command that must succeed (quiet: and write no message)."""
        done = run(*args, stdin=stdin, env=env)
        self.assertEqual(done.returncode, 0, command(args) + ": " + done.stderr.decode(errors="replace")
                         + done.stdout.decode(errors="replace"))
        if quiet:
            self.assertEqual(done.stderr, b"")
        return done.stdout

    def fails(self, *args, code=None, stdin=b"", preexec_fn=None, no_output=False):
        """The message of a command that must fail (with the exit code, when given; no_output:
        and write nothing to standard output)."""
        done = run(*args, stdin=stdin, preexec_fn=preexec_fn)
        if code is None:
            self.assertNotEqual(done.returncode, 0, "succeeded: " + command(args))
        else:
            self.assertEqual(done.returncode, code, command(args) + ": " + done.stdout.decode(errors="replace"))
        if no_output:
            self.assertEqual(done.stdout, b"")
        return done.stderr.decode()


def main(doc):
    global DBFTOOL
    if len(sys.argv) < 2:
        sys.exit(doc)
    DBFTOOL = os.path.abspath(sys.argv.pop(1))
    unittest.main(module="__main__", verbosity=1)
