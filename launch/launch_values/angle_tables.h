// The constants of the angle's reduction and evaluation, as 32-bit words of
// binary fractions, most significant first, truncated. Computed with mpmath
// at 2400 bits; the first 40 words of 2/pi agree with the ones worked out
// before from Machin's formula in integer arithmetic, and
// tests/angle_reference_test.py checks every word against mpmath's pi.
#pragma once

#include <cstdint>

#include "launch_values/fixed_point.h"

namespace launch {

// The first 1792 bits of 2/pi after the binary point. The largest double
// (exponent 1023) starts at word 30, and its window reaches word
// 30 + max_words + spare_words + 3 = 52.
inline constexpr std::uint32_t two_over_pi[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C,
    0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41,
    0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D,
    0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08,
    0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D, 0xA9E39161, 0x5EE61B08,
    0x6599855F, 0x14A06840, 0x8DFFD880, 0x4D732731, 0x06061556, 0xCA73A8C9,
    0x60E27BC0, 0x8C6B47C4, 0x19C367CD, 0xDCE8092A, 0x8359C476, 0x8B961CA6,
    0xDDAF44D1, 0x5719053E,
};

// pi/4, its first max_words words: below pi/4 by less than a unit at any
// length.
inline constexpr std::uint32_t quarter_pi[max_words] = {
    0xC90FDAA2, 0x2168C234, 0xC4C6628B, 0x80DC1CD1, 0x29024E08, 0x8A67CC74,
    0x020BBEA6, 0x3B139B22, 0x514A0879, 0x8E3404DD, 0xEF9519B3, 0xCD3A431B,
    0x302B0A6D, 0xF25F1437, 0x4FE1356D, 0x6D51C245,
};

}  // namespace launch
