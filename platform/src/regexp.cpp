// Regular expressions over the C library's POSIX regex (extended syntax).
#include "common/regExp.h"

#include <regex.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "qel/trace.h"

namespace {

// Patterns are compiled once per thread and then reused by both public functions, which validate
// their arguments, fetch the entry through compile() and give up with -1 when its ok flag is not
// set.
const int kLogModule = 1;
const size_t kMaxCached = 512;

struct Compiled {
    regex_t exact;  // anchored at both ends
    regex_t any;    // the pattern as written
    // True only when both expressions compiled, which is the condition for the destructor to free
    // them. Copying is disabled because two copies would free the same regex memory.
    bool ok = false;
    std::string text;
    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    ~Compiled()
    {
        if (ok) {
            regfree(&exact);
            regfree(&any);
        }
    }
};

// Each thread keeps its own compiled patterns (regex_t is not to be shared
// between threads while in use); the key views the pattern text the entry
// owns, so a look-up makes no copy.
struct Cache {
    // The entries are held by pointer, so the text that a key views stays in place when the map
    // rehashes.
    std::unordered_map<std::string_view, std::unique_ptr<Compiled>> map;
};

// A pattern that fails to compile is cached too, so its warning is not repeated on each call. The
// returned pointer belongs to the cache and lasts until a later call on this thread clears it.
Compiled* compile(const char* pattern)
{
    thread_local Cache cache;
    auto it = cache.map.find(std::string_view(pattern));
    if (it != cache.map.end()) {
        return it->second.get();
    }
    if (cache.map.size() >= kMaxCached) {
        cache.map.clear();
    }
    auto c = std::make_unique<Compiled>();
    c->text = pattern;
    // The parentheses make the anchors cover the whole pattern: "^a|b$" would accept "ax",
    // "^(a|b)$" does not. They also shift the group numbers by one, so replacement works with the
    // unanchored form.
    const std::string anchored = std::string("^(") + pattern + ")$";
    char error[128] = "";
    int rc = regcomp(&c->any, pattern, REG_EXTENDED);
    if (rc == 0) {
        rc = regcomp(&c->exact, anchored.c_str(), REG_EXTENDED);
        if (rc == 0) {
            c->ok = true;
        } else {
            regerror(rc, &c->exact, error, sizeof(error));
            // The destructor skips entries that are not ok, so the half that did compile is freed
            // here.
            regfree(&c->any);
        }
    } else {
        regerror(rc, &c->any, error, sizeof(error));
    }
    if (!c->ok) {
        app_log(kLogModule, APP_LOG_WARNING, "regExp: pattern [%s] does not compile: %s\n", pattern, error);
    }
    Compiled* raw = c.get();
    // The key must view the entry's own text, since the caller's pattern may be gone by the next
    // look-up.
    const std::string_view key(raw->text);
    cache.map.emplace(key, std::move(c));
    return raw;
}

}  // namespace

// Returns 0 for a match of the whole text, 1 for no match and -1 for a null argument or a bad
// pattern.
int regExp_IsMatchedExact(const char* pattern, const char* text)
{
    if (pattern == nullptr || text == nullptr) {
        return -1;
    }
    Compiled* c = compile(pattern);
    if (!c->ok) {
        return -1;
    }
    return regexec(&c->exact, text, 0, nullptr, 0) == 0 ? 0 : 1;
}

// Replaces the first match only: 0 is success, 1 no match, 2 a result that does not fit, -1 a bad
// argument or pattern. Pattern "([0-9]+)-([0-9]+)" with "$2/$1" turns "a12-34b" into "a34/12b".
// Since out is cleared first, it must not overlap text.
int regExp_Replace(const char* pattern, const char* text, const char* replacement, char* out, size_t size)
{
    if (out != nullptr && size > 0) {
        out[0] = 0;
    }
    if (pattern == nullptr || text == nullptr || replacement == nullptr || out == nullptr || size == 0) {
        return -1;
    }
    Compiled* c = compile(pattern);
    if (!c->ok) {
        return -1;
    }
    regmatch_t groups[10];
    if (regexec(&c->any, text, 10, groups, 0) != 0) {
        return 1;
    }
    std::string result(text, static_cast<size_t>(groups[0].rm_so));
    for (const char* p = replacement; *p != 0; ++p) {
        // One digit is read, so "$12" means group 1 followed by a literal 2.
        if (*p == '$' && p[1] >= '0' && p[1] <= '9') {
            const regmatch_t& g = groups[p[1] - '0'];
            // A group that took no part in the match has offset -1 and inserts nothing.
            if (g.rm_so >= 0 && g.rm_eo >= g.rm_so) {
                result.append(text + g.rm_so, static_cast<size_t>(g.rm_eo - g.rm_so));
            }
            ++p;
        } else if (*p == '$' && p[1] == '$') {
            result.push_back('$');
            ++p;
        } else {
            result.push_back(*p);
        }
    }
    result.append(text + groups[0].rm_eo);
    if (result.size() + 1 > size) {
        app_log(kLogModule, APP_LOG_WARNING, "regExp: replacement of %zu bytes does not fit in %zu\n",
                result.size(), size);
        return 2;
    }
    memcpy(out, result.c_str(), result.size() + 1);
    return 0;
}
