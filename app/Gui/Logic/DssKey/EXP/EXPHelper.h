// Expansion-module support: the driver device, the attached modules and their
// kind, insertion and removal, the long press of an expansion key, and the
// key-scan thread that turns driver events into messages for the main thread.
// Process-wide singleton; its operations run on the main thread unless noted.
//
// The module count, the device handle and the module kind are read by the
// scan and draw threads too, so they are atomic. Both threads stop when the
// process ends (or at ReleaseInstance).
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "DssKey/DssKeyInfo.h"
#include "qel/types.h"

class CEXPDrawThread;
class CEXPMainRelay;

// Messages of the expansion modules.
enum {
    EXP_MSG_INSERT = 0x40002,         // module ready: wParam index, lParam kind
    EXP_MSG_REMOVE = 0x40003,         // counted module unplugged: wParam index, lParam kind
    EXP_MSG_EHS_INSERT = 0x40004,     // headset adapter found: wParam port
    EXP_MSG_EHS_REMOVE = 0x40005,     // headset adapter unplugged: wParam port
    EXP_MSG_REPORT_NUM = 0x40015,     // to the SIP user agent: wParam count
    EXP_MSG_KEY = 0xa8006,            // key event: wParam address (-1 unmapped), lParam 1 up / 0 down
    EXP_MSG_STATUS_CHANGED = 0x10012, // broadcast: wParam kind, lParam count
    EXP_MSG_DRAW = 0x6001,            // drawing request to "exp_draw_thead": wParam kind, lParam number
};

// Kinds of drawing request (wParam of EXP_MSG_DRAW).
enum {
    EXT_LED_CTRL = 26,
    EXT_LCD_DISPLAY = 41,
    EXT_CONTRAST = 43,
    EXT_SCREEN_SWITCH = 46,
    EXT_BACKLIGHT = 47,
    EXT_STATE_ICON = 48,
};

class CEXPHelper {
public:
    ~CEXPHelper() {}

    // Start-up: the draw thread, the device, the scan thread and the count.
    void InitEXP();
    int GetEXPModuleNum() const { return m_iEXPModuleNum.load(); }
    static DSSKEY_MODULE_TYPE GetCurrentEXPType() { return m_eCurrentEXPType.load(); }
    int GetEXPHandle() const { return m_iEXPHandle.load(); }
    void SetEXPHandle(int handle) { m_iEXPHandle = handle; }

    // Module kind of a driver type (0 38, 1 39, 5 40, 2 41, else 255).
    static DSSKEY_MODULE_TYPE Translate(int driverType);
    // The module's type from the driver, translated.
    DSSKEY_MODULE_TYPE GetEXPTypeFromDriver(int moduleIndex);
    // Key address of a driver key code (row x 256 + column); -1 when it maps
    // to no key or the kind has no keys.
    static int MapEXPKeyCode(DSSKEY_MODULE_TYPE type, int moduleIndex, int driverCode);
    bool IsXM91OnLine(int moduleIndex) const
    {
        return moduleIndex >= 0 && moduleIndex < DSSKEY_EXP_MODULE_MAX && moduleIndex < GetEXPModuleNum();
    }

    void OnExpInsert(int moduleIndex, DSSKEY_MODULE_TYPE type);
    void OnExpRemove(int moduleIndex, DSSKEY_MODULE_TYPE type);
    void On_EXPKeyPress(int key);
    bool On_EXPKeyRelease(DSSKEYINFO key);
    // The refresh timer; false for any other id.
    bool OnTimer(QEL_WPARAM timerId);

    // Body of the key-scan thread (its own thread).
    static void* EXPKeyScan(void* argument);
    // Reads one 20-byte event: 0, or -14 for a bad handle, a failed or a short read.
    static int read_bytes(int handle, void* buffer);
    // Pause before the next read after failed reads (100 ms doubling up to 1 s).
    static int NextReadRetryDelay(int previousMs);

    // Stops both threads, closes the device it opened and forgets the modules
    // (process teardown; tests between cases).
    static void ReleaseInstance();

private:
    friend CEXPHelper* GetEXPHelperInstance();
    CEXPHelper();
    CEXPHelper(const CEXPHelper&) = delete;
    CEXPHelper& operator=(const CEXPHelper&) = delete;

    void StartScanThread();
    void StopThreads();
    // One event of the scan thread.
    void OnDriverEvent(QEL_THREAD_HANDLE core, int hop, int kind, int row, int column);
    // Waits until the device can be read or the thread is stopped; false when stopped.
    bool WaitReadable(int handle, int timeoutMs);

    std::atomic<int> m_iEXPModuleNum;
    std::atomic<int> m_iEXPHandle;
    int m_iRefreshTimer;
    static std::atomic<DSSKEY_MODULE_TYPE> m_eCurrentEXPType;

    int m_iOpenedHandle;  // the descriptor InitEXP opened (closed at release)
    CEXPDrawThread* m_pDrawThread;
    CEXPMainRelay* m_pRelay;
    std::thread m_scanThread;
    int m_stopPipe[2];
    std::atomic<bool> m_bStop;
};

CEXPHelper* GetEXPHelperInstance();
