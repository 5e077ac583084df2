// Time limits in unit tests catch quadratic work; sanitizer builds run linear work several times
// slower, so limits are scaled by time_limit_slowdown.
#ifndef ZORIM_TESTS_TIME_LIMIT_H
#define ZORIM_TESTS_TIME_LIMIT_H

#ifdef __SANITIZE_ADDRESS__
constexpr int time_limit_slowdown = 10;
#else
constexpr int time_limit_slowdown = 1;
#endif

#endif
