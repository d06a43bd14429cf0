// Bluetooth library of the platform: one adapter, the devices it knows, and
// the headset / hands-free profile. Events are reported through the callback
// given to bt_init, on the library's own thread.
#pragma once

#include <cstddef>
#include <cstdint>

// Handle of an adapter instance; 0 is "no adapter". The records that carry it
// keep it in 32 bits, so it is a number, not an address.
typedef uint32_t BT_INSTANCE;

// Event ids.
enum BT_EVENT_ID {
    BT_ADAPTER_ADDED = 0x10000,
    BT_ADAPTER_REMOVED = 0x10001,
    BT_FOUND_DEV = 0x20002,
    BT_CREATE_DEV = 0x20003,
    BT_REQ_PIN = 0x20004,
    BT_PIN_CONFIRM = 0x20005,
    BT_PAIR_CANCEL = 0x20006,
    BT_AUTHORIZE = 0x20007,
    BT_DEV_DISCONNECT_REQUESTED = 0x30001,
    BT_DEV_PROPERTY_CHANGED = 0x30002,
    BT_FOUND_DEV_DISAPPEARED = 0x30003,
    BT_DEV_PAIR_CHANGED = 0x30004,
    BT_PF_HS_DISCONNECTED = 0x40001,
    BT_PF_HS_ANSWER_REQUEST = 0x40002,
    BT_PF_HS_CALL_TERMINATED = 0x40003,
    BT_PF_HS_SPK_GAIN = 0x40004,
    BT_PF_HS_MIC_GAIN = 0x40005,
    BT_PF_HS_CONNECTED = 0x40006,
    BT_PF_HS_CALL_REDIAL = 0x40007,
    BT_PF_HS_CALL_ANSWER = 0x40008,
};

// Kind of a device.
enum BT_DEVICE_TYPE {
    BT_DEVICE_TYPE_UNKNOWN = 0,
    BT_DEVICE_TYPE_HEADSET = 5,
};

// Service classes / profiles.
enum {
    BT_HEADSET_SVCLASS_ID = 0x1108,
    BT_HANDSFREE_SVCLASS_ID = 0x111E,
};

enum {
    BT_ADDR_TEXT_SIZE = 18,  // "xx:xx:xx:xx:xx:xx" and its zero
    BT_MSG_DATA_SIZE = 452,
};

// One event as the callback receives it: 460 bytes.
struct BT_MSG {
    uint32_t bt_instance;  // the adapter that raised it
    uint32_t event;        // BT_EVENT_ID
    // Address text (found device, PIN request, disappeared device, adapter
    // removal, headset connection), a BT_DEVICE_PROPERTY (property change), or
    // an int32 paired flag followed by the address text at offset 4 (pair change).
    char data[BT_MSG_DATA_SIZE];
};
static_assert(sizeof(BT_MSG) == 460, "BT_MSG is 460 bytes");
static_assert(offsetof(BT_MSG, data) == 8, "event data at offset 8");

// Properties of one device: 176 bytes.
struct BT_DEVICE_PROPERTY {
    char addr[BT_ADDR_TEXT_SIZE];
    char name[66];
    uint32_t dev_class;
    char alias[64];
    uint16_t vendor;
    uint16_t vendor_source;
    uint16_t product;
    uint16_t version;
    int32_t paired;
    uint8_t reserved[8];
    int32_t connected;
};
static_assert(offsetof(BT_DEVICE_PROPERTY, name) == 18, "name at 18");
static_assert(offsetof(BT_DEVICE_PROPERTY, dev_class) == 84, "class at 84");
static_assert(offsetof(BT_DEVICE_PROPERTY, alias) == 88, "alias at 88");
static_assert(offsetof(BT_DEVICE_PROPERTY, vendor) == 152, "vendor at 152");
static_assert(offsetof(BT_DEVICE_PROPERTY, version) == 158, "version at 158");
static_assert(offsetof(BT_DEVICE_PROPERTY, paired) == 160, "paired at 160");
static_assert(offsetof(BT_DEVICE_PROPERTY, connected) == 172, "connected at 172");
static_assert(sizeof(BT_DEVICE_PROPERTY) == 176, "BT_DEVICE_PROPERTY is 176 bytes");

// The adapter's own property.
struct BT_ADAPTER_PROPERTY {
    char addr[BT_ADDR_TEXT_SIZE];
    char name[248];
    uint8_t reserved[2];
};
static_assert(offsetof(BT_ADAPTER_PROPERTY, name) == 18, "adapter name at 18");

// The headset profile's property.
struct BT_PF_HS_PROPERTY {
    char addr[BT_ADDR_TEXT_SIZE];
    uint8_t reserved[50];
    int32_t connected;
};
static_assert(offsetof(BT_PF_HS_PROPERTY, connected) == 68, "connected flag at 68");

typedef void (*BT_EVENT_CALLBACK)(BT_MSG* msg);

// Start-up record of bt_init: the callback and three words passed as given.
struct BT_INIT_CONFIG {
    BT_EVENT_CALLBACK callback;
    intptr_t word1;
    intptr_t word2;
    intptr_t word3;
};

// Results: 0 success unless said otherwise; negative: error.
int bt_init(const BT_INIT_CONFIG* config);
BT_INSTANCE bt_create_singleton(int reserved);  // 0 when there is no adapter
void bt_power(BT_INSTANCE h, int on);
void bt_destroy(BT_INSTANCE h);
int bt_set_name(BT_INSTANCE h, const char* name);  // 1 on success
int bt_get_property(BT_INSTANCE h, BT_ADAPTER_PROPERTY* property);
// Walks the devices the adapter knows: cursor 0 first, then each *next; a
// *next of 0 ends the walk. An adapter that knows no device answers the first
// call with success, an empty record (empty address) and *next 0.
int bt_iterate_devices(BT_INSTANCE h, uintptr_t cursor, uintptr_t* next, BT_DEVICE_PROPERTY* property);
int bt_dev_get_type(BT_INSTANCE h, const char* addr);
int bt_dev_get_property(BT_INSTANCE h, const char* addr, BT_DEVICE_PROPERTY* property);
int bt_remove_device(BT_INSTANCE h, const char* addr);
int bt_scan_device(BT_INSTANCE h);
int bt_scan_device_stop(BT_INSTANCE h);
int bt_create_paired_device(BT_INSTANCE h, const char* addr);
int bt_answer_pin(BT_INSTANCE h, const char* pin);
int bt_answer_authorize(BT_INSTANCE h, int accept);
int bt_dev_search_service(BT_INSTANCE h, const char* addr, int serviceClass);  // 1 when offered
int bt_dev_is_set_profile(BT_INSTANCE h, const char* addr, int profile);      // not 0 when set
int bt_dev_set_profile(BT_INSTANCE h, const char* addr, int profile);
int bt_dev_unset_profile(BT_INSTANCE h, const char* addr, int profile);
int bt_pf_hs_get_property(BT_PF_HS_PROPERTY* property);
int bt_pf_hs_connect();
int bt_pf_hs_disconnect();
int bt_pf_hs_ring(int play);
int bt_pf_hs_call_in(const char* number);
int bt_pf_hs_call_out(const char* number);
int bt_pf_hs_call_end();
int bt_pf_hs_call_ans();
