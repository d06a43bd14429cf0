#!/usr/bin/env python3
"""Runs the walkthrough of a doc page as written and checks what it promises.

Every fenced block "sh" runs, in order, in one bash (so variables carry over
from block to block, as in the reader's first shell); "sh second-shell" runs
in the background with its output kept (the reader's second shell, the
watch), and the next block waits for its first line; "sh once" is not run (the build, which the test's build has done).
Every line of a "text" block must then show up in what the watch or the
commands printed since the last "sh" block ("..." stands for any text).

  check_walkthrough.py DOC BIN_DIR ROOTFS

BIN_DIR is the build's bin folder (phonegui, phonectl); the doc's
"build/bin" and "build/root" are made in a temporary folder, the root seeded
from ROOTFS as scripts/run.sh seeds it.
"""
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WAIT_SECONDS = 30


def blocks(text):
    return re.findall(r'^```([^\n]*)\n(.*?)^```', text, re.M | re.S)


def pattern(line):
    return re.compile('.*'.join(re.escape(part) for part in line.split('...')))


def expect(patterns, outputs, marks):
    deadline = time.time() + WAIT_SECONDS
    missing = patterns
    while True:
        seen = []
        for path, mark in zip(outputs, marks):
            with open(path, 'rb') as f:
                seen += f.read().decode('utf-8', 'replace').split('\n')[mark:]
        missing = [p for p in patterns if not any(p[1].search(line) for line in seen)]
        if not missing or time.time() > deadline:
            return [p[0] for p in missing], seen
        time.sleep(0.2)


def main():
    doc, bin_dir, rootfs = sys.argv[1:4]
    work = tempfile.mkdtemp(prefix='walk')
    os.makedirs(os.path.join(work, 'build'))
    os.symlink(os.path.abspath(bin_dir), os.path.join(work, 'build', 'bin'))
    shutil.copytree(rootfs, os.path.join(work, 'build', 'root'), symlinks=True)
    outputs = [os.path.join(work, 'second-shell.out'), os.path.join(work, 'commands.out')]
    for path in outputs:
        open(path, 'w').close()
    shell = subprocess.Popen(['bash', '--norc', '--noprofile'], cwd=work, stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                             start_new_session=True, bufsize=1)
    failures = []

    def run(command):
        # One step in the shell; its status comes back on a line of its own.
        shell.stdin.write(command + '\necho "@@status $?"\n')
        shell.stdin.flush()
        for line in shell.stdout:
            if line.startswith('@@status '):
                return int(line.split()[1])
            sys.stdout.write('  | ' + line)
        return -1

    try:
        with open(doc) as f:
            steps = blocks(f.read())
        marks = [0, 0]
        for info, body in steps:
            words = info.split()
            kind = words[0] if words else ''
            if kind == 'sh' and 'once' in words:
                continue
            if kind == 'sh' and 'second-shell' in words:
                run('( %s ) >> %s 2>&1 &' % (body, shlex.quote(outputs[0])))
                # The watch prints the watchdog feed every second once it is
                # connected: nothing is posted before that.
                deadline = time.time() + WAIT_SECONDS
                while os.path.getsize(outputs[0]) == 0 and time.time() < deadline:
                    time.sleep(0.1)
                if os.path.getsize(outputs[0]) == 0:
                    failures.append('the second shell printed nothing within %d s:\n%s' % (WAIT_SECONDS, body))
                    break
            elif kind == 'sh':
                marks = [sum(1 for _ in open(p, 'rb')) for p in outputs]
                print('$ ' + body.replace('\n', '\n$ ').rstrip('$ \n'))
                status = run('{ set -e\n%s\n} >> %s 2>&1' % (body, shlex.quote(outputs[1])))
                if status != 0:
                    failures.append('this block ended with status %d:\n%s' % (status, body))
                    break
            elif kind == 'text':
                lines = [l for l in body.split('\n') if l.strip()]
                missing, seen = expect([(l, pattern(l)) for l in lines], outputs, marks)
                for line in missing:
                    failures.append('not printed within %d s: %s' % (WAIT_SECONDS, line))
                if missing:
                    print('--- printed since the block before:\n' + '\n'.join(seen))
    finally:
        try:
            os.killpg(shell.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            shell.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(shell.pid, signal.SIGKILL)
            shell.wait()
        with open(outputs[1], 'rb') as f:
            commands_out = f.read().decode('utf-8', 'replace')
        log = os.path.join(work, 'build', 'root', 'tmp', 'phonegui.log')
        if failures:
            print('--- what the commands printed:\n' + commands_out)
            if os.path.exists(log):
                print('--- the end of phonegui.log:\n' + ''.join(open(log, errors='replace').readlines()[-40:]))
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print('walkthrough: ' + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
