#!/usr/bin/env python3
"""Writes app/document/WordCharacters.cpp: the code point ranges of Unicode letters, marks and
digits (general categories L*, M* and N*), from Python's own Unicode database, so that
the program tells words apart the same way on every platform and in every locale.

Usage: python3 scripts/make-word-characters.py > app/document/WordCharacters.cpp
"""
import unicodedata


def ranges():
    found, start = [], None
    for cp in range(0x110000):
        inWord = unicodedata.category(chr(cp))[0] in "LMN"
        if inWord and start is None:
            start = cp
        elif not inWord and start is not None:
            found.append((start, cp - 1))
            start = None
    if start is not None:
        found.append((start, 0x10FFFF))
    return found


table = ranges()
print("// Written by scripts/make-word-characters.py from Unicode %s; do not edit by hand." % unicodedata.unidata_version)
print()
print('#include "document/WordCharacters.h"')
print()
print("#include <algorithm>")
print("#include <cstdint>")
print("#include <iterator>")
print()
print("namespace")
print("{")
print("    struct Range { std::uint32_t first, last; };")
print()
print("    // Letters, marks and digits of every script (general categories L, M and N), in order.")
print("    const Range wordRanges[] =")
print("    {")
for i in range(0, len(table), 4):
    row = ", ".join("{ 0x%04X, 0x%04X }" % r for r in table[i:i + 4])
    print("        " + row + ",")
print("    };")
print("}")
print()
print("bool isWordCharacter (juce::juce_wchar c)")
print("{")
print("    const auto codePoint = (std::uint32_t) c;")
print()
print("    if (codePoint < 128)")
print("        return (codePoint >= '0' && codePoint <= '9') || (codePoint >= 'A' && codePoint <= 'Z')")
print("            || (codePoint >= 'a' && codePoint <= 'z');")
print()
print("    // the first range that ends at or after the code point")
print("    const auto range = std::lower_bound (std::begin (wordRanges), std::end (wordRanges), codePoint,")
print("                                         [] (const Range& r, std::uint32_t cp) { return r.last < cp; });")
print()
print("    return range != std::end (wordRanges) && range->first <= codePoint;")
print("}")
