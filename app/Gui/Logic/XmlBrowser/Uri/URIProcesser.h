// The one place where a URI of an XML browser object is taken apart and
// carried out: links to further objects (http, https) and commands that act
// on the phone (Dial, Led, Key, Wav.Play, Wav.Stop, Command). Main thread
// only; the processor holds no state.
#pragma once

#include <string>

#include "_chString.h"

// Light colours and states of the "Led" command.
enum LIGHT_COLOR : int {
    LIGHT_COLOR_UNKNOWN = -1,
    LIGHT_COLOR_RED = 0,
    LIGHT_COLOR_GREEN = 1,
    LIGHT_COLOR_ORANGE = 2,
};

enum LEDSTATUS_TYPE : int {
    LEDSTATUS_UNKNOWN = 0,
    LEDSTATUS_OFF = 1,
    LEDSTATUS_ON = 2,
    LEDSTATUS_SLOWFLASH = 3,
    LEDSTATUS_FASTFLASH = 4,
};

// Limits of a URI and of its parts; longer ones are refused with a log line.
enum {
    XB_URI_MAX = 1024,
    XB_URI_WORD_MAX = 31,
    XB_LED_STATUS_MAX = 15,
    XB_LED_COLOUR_MAX = 29,
};

class CURIProcesser {
public:
    // Carries out one URI; an HTTP or HTTPS URI is percent-encoded in the
    // caller's string and loaded on top of the open objects. True when a
    // command or link was carried out.
    bool ProcessURI(std::string& uri);

    bool ProcessHttp(const char* url);
    bool ProcessDial(const char* number);
    bool ProcessLed(const char* arg);
    bool ProcessExpLed(const char* name, const char* status);
    bool ProcessKey(const char* name);
    bool SendKey(const std::string& name);
    bool ProcessPlayWave(const char* url);
    bool ProcessStopWave();
    // True when the command ran (a reboot or reset refused during a call did
    // not).
    bool ProcessCommand(const char* command);

    // Whether a URI names the reboot or the factory reset.
    static bool IsRestartCommand(const std::string& uri);
    static bool IsURIEmpty(const char* text) { return text == nullptr || *text == '\0'; }

    // The LED index of an LED name ("POWER" 0, "HEADSET" 6, "MUTE" 12,
    // "HANDFREE" 18); -1 for an empty or unknown name.
    static int GetLightIndex(const char* name);
    static LIGHT_COLOR GetLightColor(const char* text);
    static LEDSTATUS_TYPE GetLightStatus(const char* text);
    // The light code of the DSS-key light functions; 255 for an unknown
    // colour (unless off) or status.
    static int GetLightType(LIGHT_COLOR color, LEDSTATUS_TYPE status);
    // "LINE<n>_<colour>": index n - 1 and the colour; false for other names.
    static bool GetDsskeyLightInfo(const char* name, int& index, LIGHT_COLOR& color);
};

CURIProcesser* GetURIProcesserInstance();

// Percent-encodes a URL in place: ASCII letters, digits and ~!*()'@#$&=:/,;?-_.
// stay, a '%' with two hex digits behind it stays (already encoded), every
// other byte becomes '%' and two upper-case hex digits.
void encodeURI(QEL_StringHelper::chReferenceStringT<char>& url);
// The two upper-case hexadecimal digits of a byte.
std::string char2hex(char c);

// The commands' ways into the rest of the phone.
bool talklogic_CallOut(const char* number, const char* name, int account);
bool talklogic_SessionExist();
// The function type of the key at a packed key address (0 without a key).
int dsskey_GetDsskeyType(int key, int);
// The line of a line key at a packed key address, else -1.
int dsskey_GetDsskeyLine(int key, int);
void xmlBrowser_ClearDirectory();
void xmlBrowser_RemoveAllHistory();
void xmlBrowser_RemoveDailHistory();
void keyPadLock_LockAndNotify();
void keyPadLock_UnLock();
void xmlBrowser_Reboot();
void commonAPI_ResetFactory();
