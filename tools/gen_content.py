#!/usr/bin/env python3
"""Writes the generated content under content/ (scenes, templates, clips) from the
topic modules in tools/content/. Run it after editing a module, a record or a
level layout:

    python3 tools/gen_content.py            # write content/
    python3 tools/gen_content.py --check    # regenerate into a temporary folder and
                                            # fail when content/ differs (stale or hand-edited)

See tools/content/README.md for the modules and their hooks."""
import filecmp
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from content import common  # noqa: E402


def generate(out_root):
    common.set_output(out_root)
    for module in common.modules():
        write_all = getattr(module, "write_all", None)
        if callable(write_all):
            write_all()
    return common.written()


def check():
    with tempfile.TemporaryDirectory() as tmp:
        files = generate(tmp)
        stale = []
        for rel in sorted(set(files)):
            committed = os.path.join(common.CONTENT, rel)
            if not os.path.exists(committed) or not filecmp.cmp(os.path.join(tmp, rel), committed, shallow=False):
                stale.append(rel)
        if stale:
            print("content/ differs from what tools/gen_content.py writes (run it and commit the result):")
            for rel in stale:
                print("  content/" + rel)
            return 1
        print("content/ matches the generator (%d files)" % len(set(files)))
        return 0


if __name__ == "__main__":
    if "--check" in sys.argv[1:]:
        sys.exit(check())
    generate(common.CONTENT)
