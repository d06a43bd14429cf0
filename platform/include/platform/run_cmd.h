// Command-line log options of phonegui.
//
//   --log LEVELS | -l LEVELS levels: "ANY=7", "11=6,38=7" or "ANY=3 22=7"
//                            (module number 0..255 or ANY, '=' and a level 0..7;
//                            items separated by ',' or blanks, applied in
//                            order: ANY sets every module)
//   --log-file PATH          write the log to PATH instead of standard error
//
// A malformed option is reported on standard error and ignored. Other
// arguments are left for the toolkit. Without a level option phonegui applies
// "ANY =<ServerLogLevel>".
#pragma once

#include <cstdint>

// Four machine words: [0] non-zero when a log option was given, [1] log file
// path text or 0, [2] level text or 0, [3] reserved.
struct run_cmd_log_t {
    uintptr_t word[4];
};

// Fills the record from the command line; returns 0, or -1 on a malformed
// log option (which is then reported and ignored).
int run_cmd_parse(run_cmd_log_t* record, int argc, char** argv, int flags);
// Applies the record's level text and log file.
int run_cmd_log_apply(run_cmd_log_t* record);
