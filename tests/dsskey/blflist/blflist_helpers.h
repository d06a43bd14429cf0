// Key files and BLF-list bodies for the BLF-list tests, and a second process
// holding the key files' lock.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qel/thread.h"

namespace blflisttest {

// One key-file item of a type with the attributes of its itemdata.
inline std::string item(int type, const std::string& itemdata)
{
    return "<item type=\"" + std::to_string(type) + "\"><itemdata " + itemdata + " /></item>\n";
}

inline std::string keyFile(const std::string& items)
{
    return "<dsskey>\n" + items + "</dsskey>\n";
}

// A multipart body: the resource list of users (named "N<user>") and the
// dialog-info parts given.
inline std::string listBody(const std::string& fullState, const std::vector<std::string>& users,
                            const std::string& dialogs = std::string())
{
    std::string b = "--b\nContent-Type: application/rlmi+xml\n\n<list fullState=\"" + fullState + "\">";
    for (const std::string& u : users) {
        b += "<resource uri=\"sip:" + u + "@pbx\"><name>N" + u + "</name></resource>";
    }
    b += "</list>\n" + dialogs + "--b--\n";
    return b;
}

// One dialog-info part: user's dialog in state with the remote party.
inline std::string dialog(const std::string& user, const std::string& state, const std::string& remote,
                          const std::string& version = std::string())
{
    return "--b\nContent-Type: application/dialog-info+xml\n\n<dialog-info " +
           (version.empty() ? std::string() : "version=\"" + version + "\" ") + "entity=\"sip:" + user +
           "@pbx\"><dialog><state>" + state + "</state><remote><identity display=\"" + remote + "\">sip:" + remote +
           "@pbx</identity></remote></dialog></dialog-info>\n";
}

// Full lists of 201 and 202 that do not load whole: pugixml reads 201 and
// stops at the fault before 202.
inline std::vector<std::pair<std::string, std::string>> damagedLists()
{
    const std::string head = "--b\nContent-Type: application/rlmi+xml\n\n<?xml version=\"1.0\"?>"
                             "<list fullState=\"true\"><resource uri=\"sip:201@pbx\"><name>N201</name></resource>";
    return {
        {"processing instruction without a target",
         head + "<? ?><resource uri=\"sip:202@pbx\"><name>N202</name></resource></list>\n--b--\n"},
        {"attribute with a stray quote",
         head + "<resource uri=\"sip:202@pbx\"\"><name>N202</name></resource></list>\n--b--\n"},
    };
}

// Forks a child that takes the named lock, holds it for holdMs, runs
// atEndOfHold while still holding it, lets go and exits. Returns once the
// child holds the lock: the child's pid, or -1 when it could not be started.
inline pid_t holdLockInChild(const char* name, unsigned int holdMs, const std::function<void()>& atEndOfHold)
{
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        QEL_BaseHelper::chMutex m(name);
        m.Lock();
        const char c = 1;
        (void)!write(ready[1], &c, 1);
        usleep(holdMs * 1000);
        atEndOfHold();
        m.Unlock();
        _exit(0);
    }
    char c = 0;
    const bool held = child > 0 && read(ready[0], &c, 1) == 1;
    close(ready[0]);
    close(ready[1]);
    if (child > 0 && !held) {
        waitpid(child, nullptr, 0);
    }
    return held ? child : -1;
}

// Waits for the child of holdLockInChild to end.
inline void awaitChild(pid_t child)
{
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace blflisttest
