#!/usr/bin/env python3
"""Regenerates every file under assets/ that the generators own (models,
particle texture, sounds, GUI style, window icon), byte for byte the same on
every run, then checks them. Run from anywhere: python3 tools/assets/make_all.py"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_assets  # noqa: E402
import images  # noqa: E402
import models  # noqa: E402
import sounds  # noqa: E402
import ui_theme  # noqa: E402


def main():
    models.make_all()
    images.make_all()
    sounds.make_all()
    ui_theme.make_all()
    return check_assets.main()


if __name__ == "__main__":
    sys.exit(main())
