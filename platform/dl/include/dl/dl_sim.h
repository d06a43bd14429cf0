// Test control of the download library stand-in.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Every later dl_set_option of this option number fails (returns -1, the
// option keeps its value) until called again with -1.
void dl_sim_fail_option(int option);

// Every later transfer waits at least this many seconds for its connection
// and for progress, whatever DL_OPTIONS_TIMEOUT says (the option keeps its
// value); 0 leaves the time-out to the option again. For a test whose server
// holds answers back until the test lets them go.
void dl_sim_least_timeout(int seconds);

#ifdef __cplusplus
}
#endif
