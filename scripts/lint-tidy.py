#!/usr/bin/env python3
"""Runs clang-tidy over the editor's, the tests' and the benchmark's sources,
each file alone with its own compile command, with warnings as errors.

Usage: lint-tidy.py BUILD_DIR SOURCE_DIR JOBS

Each file is read as the compiler reads it, but without the precompiled
headers, which clang cannot read as gcc wrote them and which would hide a file
that does not include what it uses. The clang-tidy used leaves the system
headers (Qt's and the standard library's) out of its checks, so most of a
file's time is the parsing of what it includes.
"""

import concurrent.futures
import json
import os
import re
import subprocess
import sys
import threading
import time

CLANG_TIDY = "clang-tidy-22"


def without_precompiled_headers(command):
    return re.sub(r" -Winvalid-pch -include [^ ]*/cmake_pch\.hxx", "", command)


def finding_in(output):
    return re.search(r"(warning|error): ", output) is not None


def main():
    build_dir, source_dir, jobs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])
    lint_dir = os.path.join(build_dir, "lint")
    os.makedirs(lint_dir, exist_ok=True)
    config_file = os.path.join(source_dir, ".clang-tidy")

    with open(os.path.join(build_dir, "compile_commands.json")) as database:
        entries = json.load(database)
    ours = re.compile("^" + re.escape(source_dir) + "/(src|tests|bench|fuzz)/")
    entries = [dict(entry, command=without_precompiled_headers(entry["command"]))
               for entry in entries if ours.match(entry["file"])]
    with open(os.path.join(lint_dir, "compile_commands.json"), "w") as database:
        json.dump(entries, database, indent=1)

    log_lock = threading.Lock()

    def tidy(path):
        started = time.monotonic()
        result = subprocess.run([CLANG_TIDY, "-p", lint_dir, "--quiet", "--config-file=" + config_file, path],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        clean = result.returncode == 0 and not finding_in(result.stdout)
        with log_lock:
            print("%s: %.1f s, %s" % (os.path.relpath(path, source_dir), time.monotonic() - started,
                                      "clean" if clean else "findings"), file=sys.stderr, flush=True)
        return clean, result.stdout

    # The largest files first, so that no job is left with a long one at the
    # end; a file's size is a fair guess of what it includes and defines.
    paths = sorted({entry["file"] for entry in entries}, key=os.path.getsize, reverse=True)
    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for path, (clean, output) in zip(paths, pool.map(tidy, paths)):
            if not clean:
                failed = True
                print("clang-tidy " + path)
                print(output, end="")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
