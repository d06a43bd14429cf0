// Auto-provision dial codes: the fixed enter code, and up to fifty configured
// codes from /config/system/autop_code.cfg, each with its provisioning server
// and credentials. Main thread only.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>

// Server data of one configured code, sent as it is to the provisioning agent
// (620 bytes, NUL-terminated texts at fixed offsets). It holds credentials:
// never log its fields other than the server address.
struct autop_info {
    char user[100];            // "user"
    char password[100];        // "password"
    char server_address[256];  // "server_address"
    char name[100];            // "Name"
    char aes[32];              // "AES"
    char mac_aes[32];          // "MAC_AES"
};
static_assert(sizeof(autop_info) == 620, "autop_info is a 620-byte record");
static_assert(offsetof(autop_info, user) == 0, "autop_info layout");
static_assert(offsetof(autop_info, password) == 100, "autop_info layout");
static_assert(offsetof(autop_info, server_address) == 200, "autop_info layout");
static_assert(offsetof(autop_info, name) == 456, "autop_info layout");
static_assert(offsetof(autop_info, aes) == 556, "autop_info layout");
static_assert(offsetof(autop_info, mac_aes) == 588, "autop_info layout");

// One configured code with its own server data.
struct Autop_data {
    Autop_data();
    ~Autop_data();  // wipes the credentials
    Autop_data(const Autop_data&) = delete;
    Autop_data& operator=(const Autop_data&) = delete;

    std::string code;
    std::unique_ptr<autop_info> info;
};

class CAutoPCodePaser {
public:
    CAutoPCodePaser();
    ~CAutoPCodePaser();
    CAutoPCodePaser(const CAutoPCodePaser&) = delete;
    CAutoPCodePaser& operator=(const CAutoPCodePaser&) = delete;

    // Reloads the configured codes from the file.
    void Init();
    // Forgets every configured code.
    void Release();

    // 1: the digits are a whole code; 0: they are the beginning of one;
    // -1: neither. The enter code always counts, the configured codes only
    // while no line is usable.
    int MatchAutoProvisionPrefix(const std::string& digits);
    // The same against the fixed enter code only.
    int MatchAutopEnterCode(const std::string& digits);
    // The same against the configured codes only (the first code in file
    // order that begins with the digits decides).
    int MatchAutoPCodePrefix(const std::string& digits);

    // Whether the last whole match was a configured code.
    bool IsEnterByCfgCode() const { return m_bEnterByCfgCode; }
    // Server data of the configured code matched last; null when none.
    autop_info* GetMatchedAutopData();

    // Number of configured codes loaded.
    size_t GetCodeCount() const { return m_listAutopData.size(); }

private:
    int m_iMaxEntries;
    std::list<std::unique_ptr<Autop_data>> m_listAutopData;
    Autop_data* m_pMatched;
    bool m_bEnterByCfgCode;
};

// The parser, built on first use.
CAutoPCodePaser* GetParserInstance();
