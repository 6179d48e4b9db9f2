#!/usr/bin/env python3
"""Writes src/crypto/CipherTableDigits.cpp: the fixed cipher tables in their stored form.

The tables are the published Blowfish initial values (the hexadecimal digits of pi after the point:
18 subkeys, then four boxes of 256 words) and the published Twofish byte permutations q0 and q1.
They are laid out as one byte text (subkeys, boxes, q0, q1; every word little-endian), Huffman-coded
by the program's own coder, and stored as decimal digit texts: every coded byte becomes three digits,
the bytes in reverse order, cut into texts of 1000 digits.

Run from the repository root:  python3 tools/make_cipher_tables.py
"""

import os
import sys

DIGITS_PER_TEXT = 1000
OUTPUT = os.path.join("src", "crypto", "CipherTableDigits.cpp")


def pi_fraction_hex(count):
    """The first `count` hexadecimal digits of pi after the point."""
    guard = 16
    scale = 16 ** (count + guard)

    def arctan_inverse(x):
        total = 0
        power = scale // x
        x2 = x * x
        k = 0
        while power:
            term = power // (2 * k + 1)
            total += -term if k % 2 else term
            power //= x2
            k += 1
        return total

    pi_scaled = 16 * arctan_inverse(5) - 4 * arctan_inverse(239)
    fraction = pi_scaled - 3 * scale
    digits = format(fraction, "x").rjust(count + guard, "0")
    return digits[:count]


def twofish_permutations():
    """q0 and q1 from their published 4-bit tables."""
    tables = {
        0: ([0x8, 0x1, 0x7, 0xD, 0x6, 0xF, 0x3, 0x2, 0x0, 0xB, 0x5, 0x9, 0xE, 0xC, 0xA, 0x4],
            [0xE, 0xC, 0xB, 0x8, 0x1, 0x2, 0x3, 0x5, 0xF, 0x4, 0xA, 0x6, 0x7, 0x0, 0x9, 0xD],
            [0xB, 0xA, 0x5, 0xE, 0x6, 0xD, 0x9, 0x0, 0xC, 0x8, 0xF, 0x3, 0x2, 0x4, 0x7, 0x1],
            [0xD, 0x7, 0xF, 0x4, 0x1, 0x2, 0x6, 0xE, 0x9, 0xB, 0x3, 0x0, 0x8, 0x5, 0xC, 0xA]),
        1: ([0x2, 0x8, 0xB, 0xD, 0xF, 0x7, 0x6, 0xE, 0x3, 0x1, 0x9, 0x4, 0x0, 0xA, 0xC, 0x5],
            [0x1, 0xE, 0x2, 0xB, 0x4, 0xC, 0x3, 0x7, 0x6, 0xD, 0xA, 0x5, 0xF, 0x9, 0x0, 0x8],
            [0x4, 0xC, 0x7, 0x5, 0x1, 0x6, 0x9, 0xA, 0x0, 0xE, 0xD, 0x8, 0x2, 0xB, 0x3, 0xF],
            [0xB, 0x9, 0x5, 0x1, 0xC, 0x3, 0xD, 0xE, 0x6, 0x4, 0x7, 0xF, 0x2, 0x0, 0x8, 0xA]),
    }

    def ror4(v, n):
        return ((v >> n) | (v << (4 - n))) & 0xF

    result = []
    for which in (0, 1):
        t0, t1, t2, t3 = tables[which]
        q = []
        for x in range(256):
            a0, b0 = x >> 4, x & 0xF
            a1 = a0 ^ b0
            b1 = a0 ^ ror4(b0, 1) ^ ((8 * a0) & 0xF)
            a2, b2 = t0[a1], t1[b1]
            a3 = a2 ^ b2
            b3 = a2 ^ ror4(b2, 1) ^ ((8 * a2) & 0xF)
            a4, b4 = t2[a3], t3[b3]
            q.append(16 * b4 + a4)
        result.append(q)
    return result


def plain_tables():
    """Subkeys (18 words), boxes (4 x 256 words), q0 and q1 (256 bytes each), as one byte text."""
    words = 18 + 4 * 256
    hexdigits = pi_fraction_hex(8 * words)
    out = bytearray()
    for i in range(words):
        value = int(hexdigits[8 * i:8 * i + 8], 16)
        out += value.to_bytes(4, "little")
    q0, q1 = twofish_permutations()
    out += bytes(q0) + bytes(q1)
    return bytes(out)


def huffman_encode(data):
    """The program's Huffman coder, coded form only (the caller checks that it is chosen)."""
    n = len(data)
    freq = [0] * 256
    for b in data:
        freq[b] += 1
    weight, parent, left, right, value = [], [], [], [], []
    for sym in range(256):
        if freq[sym]:
            weight.append(freq[sym]); parent.append(-1); left.append(-1); right.append(-1); value.append(sym)
    while sum(1 for p in parent if p == -1) >= 2:
        a = b = -1
        for node in range(len(weight)):
            if parent[node] != -1:
                continue
            if a == -1:
                a = node
            elif b == -1:
                b = node
            else:
                w = weight[node]
                if w >= weight[a]:
                    if w < weight[b]:
                        b = node
                elif w < weight[b] and weight[a] < weight[b]:
                    b = node
                else:
                    a = node
        weight.append(weight[a] + weight[b]); parent.append(-1); left.append(a); right.append(b); value.append(-1)
        parent[a] = parent[b] = len(weight) - 1
    root = len(weight) - 1
    codes = {}

    def walk(node, bits):
        if value[node] >= 0:
            codes[value[node]] = bits
            return
        walk(left[node], bits + [0])
        walk(right[node], bits + [1])

    walk(root, [])
    payload_bits = sum(freq[s] * len(codes[s]) for s in codes)
    payload_bytes = (payload_bits + 7) // 8
    if payload_bytes == 0 or payload_bytes > n:
        sys.exit("the tables would be stored, not coded")

    def pack(bits):
        out = bytearray((len(bits) + 7) // 8)
        for k, bit in enumerate(bits):
            if bit:
                out[k // 8] |= 1 << (k % 8)
        return bytes(out)

    checksum = 0
    for b in data:
        checksum ^= b
    symbols = sorted(codes)
    head = bytearray(b"HE3\r")
    head.append(checksum)
    head += n.to_bytes(4, "little")
    head += len(symbols).to_bytes(2, "little")
    for s in symbols:
        head += bytes([s, len(codes[s])])
    code_bits = [bit for s in symbols for bit in codes[s]]
    payload = [bit for b in data for bit in codes[b]]
    return bytes(head) + pack(code_bits) + pack(payload)


def main():
    plain = plain_tables()
    assert len(plain) == 72 + 4096 + 512
    assert plain[0:4] == (0x243F6A88).to_bytes(4, "little")
    assert plain[72:76] == (0xD1310BA6).to_bytes(4, "little")
    assert plain[4168] == 0xA9 and plain[4424] == 0x75
    coded = huffman_encode(plain)
    digits = "".join("%03d" % b for b in reversed(coded))
    texts = [digits[i:i + DIGITS_PER_TEXT] for i in range(0, len(digits), DIGITS_PER_TEXT)]

    lines = [
        "// Generated by tools/make_cipher_tables.py from the published Blowfish initial values and",
        "// Twofish permutations. Do not edit: regenerate.",
        "",
        '#include "crypto/CipherTableDigits.h"',
        "",
        "#include <array>",
        "",
        "namespace dorvane {",
        "",
        "namespace {",
        "",
        "// %d coded bytes, %d digits." % (len(coded), len(digits)),
        "constexpr std::array<std::string_view, %d> DigitTexts = {" % len(texts),
    ]
    for text in texts:
        segments = [text[i:i + 100] for i in range(0, len(text), 100)]
        for k, segment in enumerate(segments):
            lines.append('    "%s"%s' % (segment, "," if k == len(segments) - 1 else ""))
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<const std::string_view> CipherTableDigitTexts() { return DigitTexts; }",
        "",
        "}  // namespace dorvane",
        "",
    ]
    with open(OUTPUT, "w") as f:
        f.write("\n".join(lines))
    print("%s: %d coded bytes, %d digit texts" % (OUTPUT, len(coded), len(texts)))


if __name__ == "__main__":
    main()
