// Sine and cosine of our own, for radians, computed with twice a double's
// precision and rounded once. The system's math library may differ from
// machine to machine in the last bit; a game played from a random seed must
// move every bee the same way wherever it runs (desktop or browser).
#pragma once

double steady_sin(double radians);
double steady_cos(double radians);
// Both at once, the same values for less work.
void steady_cos_sin(double radians, double& c, double& s);

// The same values, always summed in full (the quick path must agree with
// them everywhere; kept for the tests).
double full_series_sin(double radians);
double full_series_cos(double radians);
