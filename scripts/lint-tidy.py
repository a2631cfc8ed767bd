#!/usr/bin/env python3
"""Runs clang-tidy over the editor's, the tests' and the benchmark's sources,
in groups, with warnings as errors.

Usage: [LINT_ALONE=1] lint-tidy.py BUILD_DIR SOURCE_DIR JOBS

Most of clang-tidy's time on one file goes to parsing the Qt and standard
headers and running every check over their declarations, the same work for
every file. So the files of one folder that are built with the same flags are
read as a group: a generated file includes them one after the other, and
clang-tidy reads the headers once for all of them. The header filter takes in
the sources too, so each member's findings are reported as its own.

A group is only a shortcut to "clean": each file with a finding in the group,
or that includes a header with one, is read again alone, with its own compile
command, and only that run is reported, so that a finding reads exactly as it
does when the file is read alone. (With the other files' definitions in view,
a check may see more in a group than in the file alone.) When files of a group
do not go together (two of them define the same name in an unnamed namespace,
or declare the same type to Qt's meta-types), those that did not compile after
the others are read again as a group of their own. Such names are best kept
apart, as each costs a run.

Each file is read without the precompiled headers, which clang cannot read as
gcc wrote them. With LINT_ALONE=1 every file is read alone, which also finds a
file that does not include what it uses: in a group, a file sees what the files
before it included.
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import threading
import time

# Files at most in one group: enough groups to keep a few jobs busy to the end.
GROUP_SIZE = 24

SOURCES = r"/(src|tests|bench|fuzz)/([a-z]+/)?[a-z0-9_]+\.(h|cpp)$"


def without_precompiled_headers(command):
    return re.sub(r" -Winvalid-pch -include [^ ]*/cmake_pch\.hxx", "", command)


def split_command(entry, build_dir):
    """The compile command without the file and its output, and apart from it
    the generated include folders, which differ between targets built alike."""
    kept, generated = [], []
    arguments = iter(shlex.split(entry["command"]))
    for argument in arguments:
        if argument in ("-o", "-c"):
            next(arguments, None)
        elif argument.startswith("-I" + build_dir + "/") and argument.endswith("_autogen/include"):
            generated.append(argument)
        else:
            kept.append(argument)
    return tuple(kept), generated


def finding_in(output):
    return re.search(r"(warning|error): ", output) is not None


class Lint:
    def __init__(self, build_dir, source_dir):
        self.build_dir = build_dir
        self.lint_dir = os.path.join(build_dir, "lint")
        self.group_dir = os.path.join(self.lint_dir, "groups")
        self.source_dir = source_dir
        self.config_file = os.path.join(source_dir, ".clang-tidy")
        self.log_lock = threading.Lock()

    def log(self, text):
        with self.log_lock:
            print(text, file=sys.stderr, flush=True)

    def tidy(self, path):
        command = ["clang-tidy", "-p", self.lint_dir, "--quiet", "--config-file=" + self.config_file]
        started = time.monotonic()
        result = subprocess.run(command + [path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return result.returncode == 0 and not finding_in(result.stdout), result.stdout, time.monotonic() - started

    def alone(self, entry):
        clean, output, seconds = self.tidy(entry["file"])
        self.log("%s: %.0f s, %s" % (os.path.relpath(entry["file"], self.source_dir), seconds,
                                     "clean" if clean else "findings"))
        return [] if clean else [(entry["file"], output)]

    def group(self, members):
        """Findings of a list of (entry, generated include folders) built alike."""
        if len(members) == 1:
            return self.alone(members[0][0])
        first = os.path.relpath(members[0][0]["file"], self.source_dir)
        name = os.path.join(self.group_dir, "%s-%d.cpp" % (re.sub(r"[/.]", "_", first), len(members)))
        lines = []
        for index, (entry, _) in enumerate(members):
            # Each test defines main: each keeps a name of its own here.
            lines += ["#define main platkoGroupedMain%d" % index,
                      "// NOLINTNEXTLINE(bugprone-suspicious-include)",
                      '#include "%s"' % entry["file"],
                      "#undef main"]
        with open(name, "w") as group_file:
            group_file.write("\n".join(lines) + "\n")
        # clang-tidy reads a file's command from the database named by -p, so
        # each group has one of its own.
        kept, _ = split_command(members[0][0], self.build_dir)
        generated = sorted({folder for _, folders in members for folder in folders})
        arguments = [kept[0]] + generated + list(kept[1:]) + ["-c", name]
        database_dir = name[:-len(".cpp")]
        os.makedirs(database_dir, exist_ok=True)
        with open(os.path.join(database_dir, "compile_commands.json"), "w") as database:
            json.dump([{"directory": members[0][0]["directory"], "file": name,
                        "command": " ".join(shlex.quote(argument) for argument in arguments)}], database)

        command = ["clang-tidy", "-p", database_dir, "--quiet", "--config-file=" + self.config_file,
                   "--header-filter=" + SOURCES, name]
        started = time.monotonic()
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        seconds = time.monotonic() - started
        if result.returncode == 0 and not finding_in(result.stdout):
            self.log("%s and %d more: %.0f s, clean" % (first, len(members) - 1, seconds))
            return []

        files = [entry["file"] for entry, _ in members]
        not_compiled, flagged = set(), set()
        for path, check in re.findall(r"^(/[^:\n]+):\d+:\d+: (?:warning|error): .*\[([^\]]+)\]$", result.stdout, re.M):
            if path in files:
                (not_compiled if check.startswith("clang-diagnostic-error") else flagged).add(files.index(path))
            else:
                # A finding in a header is looked for again in the files
                # that include it, or in every file if none does directly.
                included = re.compile(r'#include\s+"([^"]*/)?%s"' % re.escape(os.path.basename(path)))
                includers = {index for index, file in enumerate(files) if included.search(open(file).read())}
                flagged |= includers or set(range(len(files)))
        if "fatal error: " in result.stdout or len(not_compiled) == len(members) or not (not_compiled or flagged):
            not_compiled, flagged = set(), set(range(len(files)))
        # A file with a finding is read again alone, where the finding counts
        # only if it shows there too: with the other files' definitions in
        # view, a check may see more than the file alone shows. The files that
        # did not compile after the others are read again as a group of their
        # own. The others count as read.
        again = [member for index, member in enumerate(members) if index in not_compiled]
        self.log("%s and %d more: %.0f s, %s" % (first, len(members) - 1, seconds, "; ".join(
            text for text in [
                "do not compile after the others: " + ", ".join(
                    os.path.relpath(entry["file"], self.source_dir) for entry, _ in again) if again else "",
                "findings, read again alone: " + ", ".join(
                    os.path.relpath(files[index], self.source_dir) for index in sorted(flagged - not_compiled))
                if flagged - not_compiled else ""] if text)))
        return (self.group(again) if again else []) + [
            finding for index in sorted(flagged - not_compiled) for finding in self.alone(members[index][0])]


def main():
    build_dir, source_dir, jobs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), int(sys.argv[3])
    lint = Lint(build_dir, source_dir)
    os.makedirs(lint.group_dir, exist_ok=True)

    with open(os.path.join(build_dir, "compile_commands.json")) as database:
        entries = json.load(database)
    ours = re.compile("^" + re.escape(source_dir) + "/(src|tests|bench|fuzz)/")
    entries = [dict(entry, command=without_precompiled_headers(entry["command"]))
               for entry in sorted(entries, key=lambda entry: entry["file"]) if ours.match(entry["file"])]
    # The files read alone take their commands from here.
    with open(os.path.join(lint.lint_dir, "compile_commands.json"), "w") as database:
        json.dump(entries, database, indent=1)

    # C files are few and small: each is read alone.
    alike = {}
    alone = []
    for entry in entries:
        if entry["file"].endswith(".cpp"):
            kept, generated = split_command(entry, build_dir)
            alike.setdefault((kept, os.path.dirname(entry["file"])), []).append((entry, generated))
        else:
            alone.append(entry)
    groups = []
    for members in alike.values():
        if os.environ.get("LINT_ALONE") == "1":
            groups += [[member] for member in members]
            continue
        count = -(-len(members) // GROUP_SIZE)
        size = -(-len(members) // count)
        groups += [members[start:start + size] for start in range(0, len(members), size)]

    failed = False
    # The largest groups first, so that no job is left with a long one at the end.
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(lint.group, members) for members in sorted(groups, key=len, reverse=True)]
        futures += [pool.submit(lint.alone, entry) for entry in alone]
        for future in futures:
            for path, output in future.result():
                failed = True
                print("clang-tidy " + path)
                print(output, end="")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
