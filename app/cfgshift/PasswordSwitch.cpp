// The password form: when the encryption lock of the user's settings differs
// from the factory's, every password item of the configuration mapper is
// encoded or decoded to the factory's form. No stored value, plain or
// converted, ever reaches a log line.
#include <cstring>
#include <list>
#include <string>

#include "cfgshift.h"
#include "config/configMapper.h"
#include "config/pw_data.h"
#include "qel/inifile.h"
#include "qel/misc.h"
#include "qel/trace.h"

namespace cfgshift {

namespace {

// SwitchPasswordEncryption compares the EnLock value of the user's and the factory's ini and, when
// they differ, has ConvertAllPasswordItems walk the mapper's encrypted items. Each item goes to
// ConvertPasswordItem once for its own file, or once for each existing account file. That function
// keeps the last loaded ini in g_document, so consecutive items of one file share a single load,
// and it saves after every item. ResetPasswordDocument drops this shared state.
const char* const kUserIni = "/config/user/user.ini";
const char* const kFactoryUserIni = "/phone/factory/user/user.ini";
const int kAccountFiles = 16;

// The document ConvertPasswordItem keeps for the whole run, and its path.
QEL_FileHelper::iniDocument g_document;
// Must name the file that g_document holds, or be empty when it holds none that may be used;
// ConvertPasswordItem decides by it whether to load.
std::string g_documentPath;
// Whether the run has said that values already in the wanted form stay.
bool g_formNoted = false;

// Any non-zero EnLock counts as encrypted; without the entry the default 0 makes the side plain.
bool IsEncryptedSide(const QEL_FileHelper::iniDocument& doc)
{
    return doc.GetIntValue("PhoneSetting", "EnLock", 0) != 0;
}

// With kAccountFiles at 16, the indexes run from 0 to 15, so the last file is sipAccount15.cfg.
std::string AccountFile(int index)
{
    return "/config/user/voip/sipAccount" + std::to_string(index) + ".cfg";
}

}  // namespace

// Document and path are cleared together. If the path stayed, the next call for the same file
// would skip the load and work on an empty document.
void ResetPasswordDocument()
{
    g_document.Clear();
    g_documentPath.clear();
    g_formNoted = false;
}

bool SwitchPasswordEncryption()
{
    QEL_FileHelper::iniDocument user;
    if (!user.Load(kUserIni)) {
        app_log(kLogModule, APP_LOG_WARNING, "Can's load user's inifile!\n");
        app_log(kLogModule, APP_LOG_WARNING, "%s: %s\n", kUserIni, user.IsMissing() ? "missing" : "unreadable");
        NoteFault(kExitInputMissing);
        return false;
    }
    const bool userEncrypted = IsEncryptedSide(user);
    QEL_FileHelper::iniDocument factory;
    if (!factory.Load(kFactoryUserIni)) {
        app_log(kLogModule, APP_LOG_WARNING, "Can's load factory user's inifile!\n");
        app_log(kLogModule, APP_LOG_WARNING, "%s: %s\n", kFactoryUserIni,
                factory.IsMissing() ? "missing" : "unreadable");
        NoteFault(kExitInputMissing);
        return false;
    }
    const bool factoryEncrypted = IsEncryptedSide(factory);
    if (userEncrypted == factoryEncrypted) {
        app_log(kLogModule, APP_LOG_INFO, "No need trans password file !! Current status [%s]\n",
                userEncrypted ? "encrypt" : "decrypt");
        return true;
    }
    // The factory's side is the target: user 0 and factory 1 means encrypt, user 1 and factory 0
    // means decrypt.
    return ConvertAllPasswordItems(factoryEncrypted ? kEncrypt : kDecrypt);
}

// Returns false only when the item list cannot be had. Results of single items are not passed on;
// unreadable files and failed writes are reported through NoteFault.
bool ConvertAllPasswordItems(int direction)
{
    std::list<CIniConfigInfo*> items;
    if (!CConfigMapper::GetInstance().GetAllEncryptConfig(items)) {
        QEL_TraceHelper::qelTrace(3, "Fail to get encrypt config !!");
        NoteFault(kExitInputMissing);
        return false;
    }
    for (const CIniConfigInfo* item : items) {
        if (item == nullptr || !item->m_bEncrypt) {
            continue;
        }
        if (!item->m_bAccount) {
            ConvertPasswordItem(direction, item->m_strIniPath.c_str(), item->m_strSection.c_str(),
                                item->m_strKey.c_str(), item->m_strDefault.c_str());
            continue;
        }
        // Every line file that exists; none is made.
        for (int i = 0; i < kAccountFiles; ++i) {
            const std::string path = AccountFile(i);
            if (QEL_MiscHelper::pathFileExist(path)) {
                ConvertPasswordItem(direction, path.c_str(), item->m_strSection.c_str(), item->m_strKey.c_str(),
                                    item->m_strDefault.c_str());
            }
        }
    }
    return true;
}

bool ConvertPasswordItem(int direction, const char* path, const char* section, const char* key,
                         const char* defaultValue)
{
    if (path == nullptr || *path == '\0' || section == nullptr || key == nullptr || *key == '\0') {
        return false;
    }
    // Compares the text of the path, not the pointer, so callers may pass a temporary string.
    if (g_documentPath != path) {
        if (!g_document.Load(path)) {
            QEL_TraceHelper::qelTrace(3, "Fail to load file [%s] !!", path);
            // A missing file is no fault, since there is nothing in it to convert; one that exists
            // but cannot be loaded is.
            if (!g_document.IsMissing()) {
                NoteFault(kExitInputMissing);
            }
            // After a failed load the document no longer belongs to the earlier path, so the next
            // call has to load again.
            g_documentPath.clear();
            return false;
        }
        g_documentPath = path;
    }
    const std::string stored = g_document.GetTextValue(section, key, defaultValue != nullptr ? defaultValue : "");
    // One byte of the buffer is kept for the terminating zero, which the zero-filled input array
    // supplies after the copy.
    if (stored.size() > PW_DATA_BUFFER_SIZE - 1) {
        // Cutting it would store a different password.
        app_log(kLogModule, APP_LOG_WARNING, "%s: [%s] %s is over %d characters, left unconverted\n", path, section,
                key, PW_DATA_BUFFER_SIZE - 1);
    } else if (!stored.empty()) {
        char input[PW_DATA_BUFFER_SIZE] = {0};
        char output[PW_DATA_BUFFER_SIZE] = {0};
        memcpy(input, stored.data(), stored.size());
        const int result = direction == kEncrypt ? pw_data_encrypt(input, output) : pw_data_decrypt(input, output);
        if (result == PW_DATA_OK) {
            // Only a successful conversion changes the document; with any other result the stored
            // value stays.
            g_document.SetTextValue(section, key, output);
        } else if (result == PW_DATA_WRONG_FORM) {
            // Converted by an earlier run (or stored so).
            if (!g_formNoted) {
                g_formNoted = true;
                app_log(kLogModule, APP_LOG_DEBUG, "values already in the %s form are left as they are\n",
                        direction == kEncrypt ? "encrypted" : "plain");
            }
        } else {
            app_log(kLogModule, APP_LOG_INFO, "%s: [%s] %s left as it is (%s failed: %d)\n", path, section, key,
                    direction == kEncrypt ? "encrypt" : "decrypt", result);
        }
        memset(input, 0, sizeof(input));
        memset(output, 0, sizeof(output));
    }
    if (!g_document.Save(path)) {
        app_log(kLogModule, APP_LOG_WARNING, "%s: cannot be written, its password stays in the old form\n", path);
        NoteFault(kExitWriteFailed);
        return false;
    }
    return true;
}

}  // namespace cfgshift
