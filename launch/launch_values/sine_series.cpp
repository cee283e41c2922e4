#include "launch_values/sine_series.h"

#include <cstdint>

namespace launch {

// With z = r^2 (at most (pi/4)^2 < 0.62), the Taylor series
//   1 - cos r     = z/2! - z^2/4! + z^3/6! - ...  =: E
//   1 - sin(r)/r  = z/3! - z^2/5! + z^3/7! - ...  =: D
// alternate with terms that shrink by z / ((2k-1) 2k) < 1/3 at each step, so
// every partial sum lies in [0, its first term] (no underflow in unsigned
// words) and the rest after a term is below the next term. Then
//   sin r = r (1 - D),   cos r = 2 (1/2 - E/2),
// both with a fraction in [1/4, 1).
//
// Errors, in units of the last word (u the error of r's fraction, below
// 2^28, so that a product of two errors times a unit counts one unit):
// - z = r^2: 2u + 1 from squaring, 1 from truncating, 1 from the shift:
//   Z = 2u + 3.
// - term e_k = z^k/(2k)!, made from e_(k-1) * z / ((2k-1) 2k): if e_(k-1) is
//   off by at most T = Z + 4, e_k is off by at most
//   (0.62 T + Z + 2) / 12 + 1 <= T; e_1 = z/2 by Z/2 + 1 <= T. The terms of
//   D, e_k / (2k + 1), are off by at most T/3 + 1 <= T.
// - The sums stop at the first term that truncates to zero: its exact
//   value, and so the rest of the series, is at most T. With K terms
//   summed, E and D are off by at most (K + 1) T.
// - sin: u from r, u + err(D) + 2 from the product r D: 2u + err(D) + 2.
// - cos: err(E)/2 + 1 from halving E, exact subtraction: err(E)/2 + 2.
SineCosine sine_cosine(const Bounded& r, int n) {
  const Fraction z = shift_right(multiply(r.value, r.value, n), -2 * r.exponent, n);
  const std::uint64_t term_error = (2 * r.error + 3) + 4;

  Fraction term = shift_right(z, 1, n);  // z / 2!
  Fraction cos_deficit = term;                // 1 - cos r: E
  Fraction sinc_deficit = divide(term, 3, n);  // 1 - sin(r)/r: D
  std::uint64_t terms = 1;
  for (std::uint32_t k = 2; leading_zeros(term, n) < 32 * n; ++k, ++terms) {
    term = divide(multiply(term, z, n), (2 * k - 1) * (2 * k), n);
    const Fraction sinc_term = divide(term, 2 * k + 1, n);
    const bool minus = k % 2 == 0;
    cos_deficit = minus ? subtract(cos_deficit, term, n) : add(cos_deficit, term, n);
    sinc_deficit = minus ? subtract(sinc_deficit, sinc_term, n) : add(sinc_deficit, sinc_term, n);
  }
  const std::uint64_t series_error = (terms + 1) * term_error;

  Fraction half;
  half.words[0] = 0x80000000u;
  const Bounded sin{subtract(r.value, multiply(r.value, sinc_deficit, n), n), r.exponent,
                    2 * r.error + series_error + 2};
  const Bounded cos{subtract(half, shift_right(cos_deficit, 1, n), n), 1, series_error / 2 + 2};
  return {sin, cos};
}

}  // namespace launch
