// How forward and DND reach the other libraries (line accounts, phone
// services, key lights).
#pragma once

namespace NS_FD_EI {
int AccountNum();
int DefaultAccountID();
int SyncToServer(int type, int account, void* data);
void UpdateDNDLight();
void UpdateStatusByDNDChanged(int kind, int account);
void UpdateDSSKeyStatusByFWDChanged();
void UpDateDSSKeyCustomFWDLight();
}  // namespace NS_FD_EI
