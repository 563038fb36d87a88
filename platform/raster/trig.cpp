#include "platform/raster/trig.h"

#include <cmath>

namespace {

// A value as the unevaluated sum hi + lo, |lo| <= half an ulp of hi.
struct twin {
  double hi;
  double lo;
};

twin two_sum(double a, double b) {
  const double s = a + b;
  const double v = s - a;
  return {s, (a - (s - v)) + (b - v)};
}

twin fast_two_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Dekker's exact product, without relying on a fused multiply-add.
twin two_product(double a, double b) {
  constexpr double splitter = 134217729.0;  // 2^27 + 1
  const double p = a * b;
  const double ta = splitter * a, tb = splitter * b;
  const double ah = ta - (ta - a), al = a - ah;
  const double bh = tb - (tb - b), bl = b - bh;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

twin add(twin a, twin b) {
  const twin s = two_sum(a.hi, b.hi);
  const twin t = two_sum(a.lo, b.lo);
  twin r = fast_two_sum(s.hi, s.lo + t.hi);
  return fast_two_sum(r.hi, r.lo + t.lo);
}

twin mul(twin a, twin b) {
  const twin p = two_product(a.hi, b.hi);
  return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

twin divide(twin a, double b) {
  const double q1 = a.hi / b;
  const twin back = two_product(q1, b);
  const twin rest = add(a, {-back.hi, -back.lo});
  const double q2 = rest.hi / b;
  return fast_two_sum(q1, q2);
}

// pi/2 to about 160 bits, as three doubles.
constexpr double half_pi[3] = {1.5707963267948966, 6.123233995736766e-17, -1.4973849048591698e-33};

// Taylor coefficients 1/n! for n = 0..max_term, each as a twin.
constexpr int max_term = 27;
struct factorials {
  twin inverse[max_term + 1];
  factorials() {
    inverse[0] = {1.0, 0.0};
    for (int n = 1; n <= max_term; ++n) inverse[n] = divide(inverse[n - 1], n);
  }
};
const factorials& coefficients() {
  static const factorials table;
  return table;
}

// x - k*pi/2 with |result| <= pi/4 (a little more at the rounding edge);
// quarter gets k mod 4.
twin reduce(double x, int& quarter) {
  const double k = std::nearbyint(x * (2.0 / 3.141592653589793));
  quarter = static_cast<int>(static_cast<long long>(k) & 3);
  twin r{x, 0.0};
  for (double part : half_pi) {
    const twin p = two_product(k, part);
    r = add(r, {-p.hi, -p.lo});
  }
  return r;
}

// The coefficient of term n of the series for sin (odd n) or cos (even n):
// the terms alternate in sign, + for n = 0, 1, - for n = 2, 3, and so on.
twin term(int n) {
  const twin c = coefficients().inverse[n];
  return (n / 2) % 2 == 0 ? c : twin{-c.hi, -c.lo};
}

// The last term summed for sin (odd) or cos.
int last_term(bool odd) { return (max_term % 2 == 1) == odd ? max_term : max_term - 1; }

// Sum of the series for sin (odd terms) or cos (even terms) of r, |r| <= pi/4.
twin series(twin r, bool odd) {
  const twin square = mul(r, r);
  int n = last_term(odd);
  twin sum = term(n);
  for (n -= 2; n >= 0; n -= 2) sum = add(mul(sum, square), term(n));
  return odd ? mul(sum, r) : sum;
}

double rounded(twin v) { return v.hi + v.lo; }

// The same sum, quicker: the terms past the first few are summed in plain
// double, which is exact enough to round the same in all but a few cases;
// those, told apart by a bound on the error, fall back to the full sum.
constexpr int exact_terms = 7;  // terms up to this one are summed in twins

// The rounded sum, once its bound shows it rounds as the full sum does.
// carried is the plain tail's part, grown how its error grew on the way down.
double settled(twin sum, double carried, double grown, twin r, bool odd) {
  const double value = rounded(sum);
  // Generous bounds: double rounding in the tail, twin rounding everywhere.
  const double error = std::fabs(carried) * 0x1p-45 * grown + std::fabs(value) * 0x1p-95;
  const double low = sum.hi + (sum.lo - 2 * error), high = sum.hi + (sum.lo + 2 * error);
  if (low == value && high == value) return value;
  return rounded(series(r, odd));
}

double rounded_series(twin r, bool odd) {
  const twin square = mul(r, r);
  const double s = square.hi;
  int n = last_term(odd);
  double tail = term(n).hi;
  for (n -= 2; n > exact_terms; n -= 2) tail = tail * s + term(n).hi;
  const double carried = tail * s;  // the terms past n, over r^n
  twin sum = add(term(n), {carried, 0.0});
  double reach = 1.0;  // how the tail's error grows on its way down
  for (n -= 2; n >= 0; n -= 2) {
    sum = add(mul(sum, square), term(n));
    reach *= std::fabs(s);
  }
  if (odd) {
    sum = mul(sum, r);
    reach *= std::fabs(r.hi);
  }
  return settled(sum, carried, reach, r, odd);
}

// Both sums at once, each step for step as rounded_series works it, side by
// side so the processor can work on the two together; the square is shared.
void rounded_series_both(twin r, double& odd_value, double& even_value) {
  const twin square = mul(r, r);
  const double s = square.hi;
  int odd = last_term(true), even = last_term(false);
  double odd_tail = term(odd).hi, even_tail = term(even).hi;
  for (odd -= 2, even -= 2; odd > exact_terms; odd -= 2, even -= 2) {
    odd_tail = odd_tail * s + term(odd).hi;
    even_tail = even_tail * s + term(even).hi;
  }
  const double odd_carried = odd_tail * s, even_carried = even_tail * s;
  twin odd_sum = add(term(odd), {odd_carried, 0.0}), even_sum = add(term(even), {even_carried, 0.0});
  double reach = 1.0;
  for (odd -= 2, even -= 2; even >= 0; odd -= 2, even -= 2) {
    odd_sum = add(mul(odd_sum, square), term(odd));
    even_sum = add(mul(even_sum, square), term(even));
    reach *= std::fabs(s);
  }
  odd_value = settled(mul(odd_sum, r), odd_carried, reach * std::fabs(r.hi), r, true);
  even_value = settled(even_sum, even_carried, reach, r, false);
}

// sin (sine = true) or cos of x, from the quarter turn x falls in.
double evaluate(double x, bool sine, bool quick) {
  if (!std::isfinite(x)) return std::nan("");
  if (x == 0.0) return sine ? x : 1.0;
  int quarter = 0;
  const twin r = reduce(x, quarter);
  if (!sine) quarter = (quarter + 1) & 3;  // cos x = sin(x + pi/2)
  const bool odd = quarter % 2 == 0;
  const double v = quick ? rounded_series(r, odd) : rounded(series(r, odd));
  return quarter < 2 ? v : -v;
}

}  // namespace

double steady_sin(double radians) { return evaluate(radians, true, true); }
double steady_cos(double radians) { return evaluate(radians, false, true); }

void steady_cos_sin(double radians, double& c, double& s) {
  if (!std::isfinite(radians) || radians == 0.0) {
    c = steady_cos(radians);
    s = steady_sin(radians);
    return;
  }
  // One reduction for both: sin and cos are the two series of the same r.
  int quarter = 0;
  const twin r = reduce(radians, quarter);
  double odd_sum, even_sum;
  rounded_series_both(r, odd_sum, even_sum);
  const auto signed_value = [&](int q) {
    const double v = q % 2 == 0 ? odd_sum : even_sum;
    return q < 2 ? v : -v;
  };
  s = signed_value(quarter);
  c = signed_value((quarter + 1) & 3);
}
double full_series_sin(double radians) { return evaluate(radians, true, false); }
double full_series_cos(double radians) { return evaluate(radians, false, false); }
