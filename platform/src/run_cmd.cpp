// Command-line log options.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "platform/run_cmd.h"
#include "qel/trace.h"

namespace {

// Reads a list of module levels: blanks are first turned into separators, then each item is
// checked. With apply false nothing is set, so run_cmd_parse can refuse a bad text before any
// level changes; with apply true each item takes effect as it is reached, in order.
bool parseLevels(const char* text, bool apply)
{
    std::string s = text != nullptr ? text : "";
    // Items are "MODULE=LEVEL"; blanks around '=' are allowed ("ANY =3").
    std::string norm;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == ' ' || c == '\t') {
            size_t j = i;
            while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) {
                ++j;
            }
            // A run of blanks touching '=' vanishes, any other run becomes a comma: "ANY =3 11=7"
            // turns into "ANY=3,11=7". Blanks at either end leave an empty item, which the loop
            // below skips.
            bool nearEq = (j < s.size() && s[j] == '=') || (!norm.empty() && norm.back() == '=');
            if (!nearEq) {
                norm += ',';
            }
            i = j - 1;
            continue;
        }
        norm += c;
    }
    size_t pos = 0;
    bool any = false;
    while (pos <= norm.size()) {
        size_t comma = norm.find(',', pos);
        std::string item = norm.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        // Stepping past the end stops the loop after the last item.
        pos = comma == std::string::npos ? norm.size() + 1 : comma + 1;
        if (item.empty()) {
            continue;
        }
        size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 >= item.size()) {
            return false;
        }
        std::string mod = item.substr(0, eq);
        std::string lvl = item.substr(eq + 1);
        char* end = nullptr;
        long level = strtol(lvl.c_str(), &end, 10);
        if (*end != '\0' || level < 0 || level > 7) {
            return false;
        }
        // -1 makes setLogLevel set the general level and drop the module levels set before, so
        // "11=7,ANY=3" ends with module 11 at 3.
        int module = -1;
        if (strcasecmp(mod.c_str(), "ANY") != 0) {
            errno = 0;
            long m = strtol(mod.c_str(), &end, 10);
            if (*end != '\0' || errno != 0 || m < 0 || m > platform::kLogModuleLast) {
                return false;  // not a module number
            }
            module = static_cast<int>(m);
        }
        if (apply) {
            platform::setLogLevel(module, static_cast<int>(level));
        }
        any = true;
    }
    return any;
}

}  // namespace

// A missing value or a bad level text is reported and turns the result to -1, but the scan goes on
// and keeps the good options. Of repeated options the last good one wins.
int run_cmd_parse(run_cmd_log_t* record, int argc, char** argv, int)
{
    if (record == nullptr) {
        return -1;
    }
    int rc = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (a == nullptr) {
            continue;
        }
        const char* value = nullptr;
        bool isFile = false;
        if (strcmp(a, "--log") == 0 || strcmp(a, "-l") == 0) {
            value = i + 1 < argc ? argv[++i] : nullptr;
        } else if (strncmp(a, "--log=", 6) == 0) {
            value = a + 6;
        } else if (strcmp(a, "--log-file") == 0) {
            value = i + 1 < argc ? argv[++i] : nullptr;
            isFile = true;
        } else if (strncmp(a, "--log-file=", 11) == 0) {
            value = a + 11;
            isFile = true;
        } else {
            continue;
        }
        if (value == nullptr || *value == '\0') {
            fprintf(stderr, "phonegui: option %s needs a value\n", a);
            rc = -1;
            continue;
        }
        if (isFile) {
            // The record keeps pointers into argv, not copies, so argv must stay alive until
            // run_cmd_log_apply has run.
            record->word[1] = reinterpret_cast<uintptr_t>(value);
            continue;
        }
        if (!parseLevels(value, false)) {
            fprintf(stderr, "phonegui: bad log option \"%s\" (expected e.g. ANY=6 or 11=7,38=6)\n", value);
            rc = -1;
            continue;
        }
        record->word[0] = 1;
        record->word[2] = reinterpret_cast<uintptr_t>(value);
    }
    return rc;
}

int run_cmd_log_apply(run_cmd_log_t* record)
{
    if (record == nullptr) {
        return -1;
    }
    if (record->word[1] != 0) {
        const char* path = reinterpret_cast<const char*>(record->word[1]);
        // The file is set before the levels. A failed open does not end the function: setLogFile
        // has then fallen back to stderr, where this message goes, and the levels are still
        // applied.
        if (!platform::setLogFile(path)) {
            app_log(1, APP_LOG_ERR, "log: cannot open log file %s", path);
        }
    }
    if (record->word[2] != 0) {
        const char* levels = reinterpret_cast<const char*>(record->word[2]);
        if (!parseLevels(levels, true)) {
            app_log(1, APP_LOG_ERR, "log: bad level text \"%s\"", levels);
            return -1;
        }
    }
    return 0;
}
