// Byte layouts of the requests to the SIP client.
#include "Account/SipClientRequest.h"

#include <cstdio>
#include <cstring>

namespace {

// Zeroing the whole field first supplies the terminator and clears old bytes that would otherwise
// go out with the block. The width must be at least 1, since width - 1 would wrap at 0. A text of
// 120 characters in a field of 100 leaves 99 and a NUL.
void copyField(char* field, size_t width, const char* text)
{
    memset(field, 0, width);
    if (text == nullptr) {
        return;
    }
    size_t n = strnlen(text, width - 1);
    memcpy(field, text, n);
}

}  // namespace

void sipua_FillUserInfo(sipua_user_info_t& record, const char* displayName, const char* userName,
                        const char* server)
{
    memset(&record, 0, sizeof(record));
    copyField(record.display_name, sizeof(record.display_name), displayName);
    copyField(record.user_name, sizeof(record.user_name), userName);
    copyField(record.server, sizeof(record.server), server);
}

void sipua_FillCallCompletion(SipCallCompletionBlock& block, const char* displayName, const char* userName,
                              const char* server)
{
    // Needed for the trailing byte at 300, which sipua_FillUserInfo does not reach.
    memset(&block, 0, sizeof(block));
    sipua_FillUserInfo(block.user, displayName, userName, server);
}

void sipua_FillHotelingLogin(SipHotelingLogin& block, const char* user, const char* password)
{
    memset(&block, 0, sizeof(block));
    copyField(block.user, sizeof(block.user), user);
    copyField(block.password, sizeof(block.password), password);
}

void sipua_FillTextField(char* field, size_t width, const char* text)
{
    // Keeps a width of 0 away from copyField, where the length limit would wrap.
    if (field != nullptr && width > 0) {
        copyField(field, width, text);
    }
}

std::string sipua_FieldText(const char* field, size_t width)
{
    if (field == nullptr) {
        return std::string();
    }
    return std::string(field, strnlen(field, width));
}

std::string sipua_AppearanceIndexText(int index)
{
    // The longest result is 17 characters of label plus 11 of the lowest int and a NUL, 29 bytes
    // in all.
    char text[32];
    snprintf(text, sizeof(text), "appearance-index=%d", index);
    return text;
}
