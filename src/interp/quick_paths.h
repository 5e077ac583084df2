// The switch of the engine's quick paths: plans, quick answers and the slots behind them. On unless
// switched off, as the differential tests do to compare against the token path;
// ZORIM_NO_QUICK_PATHS in the environment starts with them off. Only the executor and the table of
// quick answers read it.
#pragma once

namespace zorim {

namespace detail {
extern bool g_quick_paths;
}
inline bool quick_paths() { return detail::g_quick_paths; }
inline void set_quick_paths(bool on) { detail::g_quick_paths = on; }  // read on every run: no answer stays bound past a change

}  // namespace zorim
