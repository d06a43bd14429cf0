// Test control of the download library stand-in.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Every later dl_set_option of this option number fails (returns -1, the
// option keeps its value) until called again with -1.
void dl_sim_fail_option(int option);

#ifdef __cplusplus
}
#endif
