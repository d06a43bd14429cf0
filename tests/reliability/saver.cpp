// A process that saves one kind of user file again and again, as the phone
// does, so that the kill test can end it at any moment:
//   reliability_saver KIND ROOT          saves until killed
//   reliability_saver KIND ROOT --full   one save under a file-size limit
//                                        smaller than the new content; exits
//                                        0 when the save reported failure
// KIND: config (the configuration store), ini (an ini file), linestate (the
// line-state file of the line accounts), contacts (the local contact list),
// calllog (the local call log).
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Account/Account.h"
#include "Account/AccountManager.h"
#include "CallLog/CallLogModel.h"
#include "Directory/ContactGeneralModel.h"
#include "config/configParser.h"
#include "platform/loop.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/registry.h"
#include "qel/trace.h"
#include "reliability_content.h"

bool g_bAfterInit = true;

namespace {

bool save(const std::string& kind, unsigned n)
{
    if (kind == "config") {
        return configParser_SetConfigString(kProbeKey, reliability::payload(n).c_str());
    }
    if (kind == "ini") {
        return qelSetRegistryString(kIniFile, "Probe", "value", reliability::payload(n).c_str());
    }
    if (kind == "contacts") {
        // The probe contact's office number carries the version; every
        // change saves the list.
        NS_DIRECTORY::CContactGeneralModel* model = NS_DIRECTORY::CContactGeneralModel::GetInstance();
        ContactGeneralItemData contact;
        contact.m_strDisplayName = kProbeContact;
        contact.m_strGroupName = "All Contacts";
        contact.m_strOfficeNumber = reliability::payload(n);
        const int placed = model->IsContactExist(kProbeContact) ? model->UpdateContactData(kProbeContact, contact)
                                                                : model->AddContactById(0, contact);
        return placed >= 0 && !model->MyGetContactDirty();
    }
    if (kind == "calllog") {
        // A call whose caller's name carries the version, written at once.
        CallLogAddItemData call;
        call.m_nType = 1;
        call.m_nBornTick = static_cast<int>(n % 1000000);
        call.m_strRemoteSipName = "100";
        call.m_strRemoteDisplayName = reliability::payload(n);
        NS_CALLLOG::CCallLogModel* log = NS_CALLLOG::CCallLogModel::GetInstance();
        log->MyClearLogListByType(0);  // a file of the same size each time
        return log->AddLog(call) == 0 && log->SaveToFile() == 1;
    }
    // linestate: line 0 changes state, then the state file is written.
    QEL_THREAD_HANDLE main = msgGetThreadByName("app_phoneCore");
    msgPostMsgToThread(main, 0x10006, 0, n % 2 == 0 ? LS_REGISTERED : LS_REGISTERING);
    msgPostMsgToThread(main, 0x30005, 0, 0);
    platform::runUntilIdle();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: reliability_saver KIND ROOT [--full]\n");
        return 2;
    }
    const std::string kind = argv[1];
    platform::setPhoneRoot(argv[2]);
    platform::setLogLevel(-1, 2);
    configParser_Init();
    if (kind == "linestate") {
        for (int id = 0; id < 3; ++id) {
            platform::writeFileAtomic("/config/user/voip/sipAccount" + std::to_string(id) + ".cfg",
                                      "[sipserver1]\nserver = sip.example.net\nport = 5060\n");
        }
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountEnable", 0).c_str(), "1");
        configParser_SetConfigString(configParser_GetAccountConfigName("AccountUserName", 0).c_str(), "100");
        CAccountManager::GetInstance()->InitializeObject();
        platform::runUntilIdle();
    }
    if (argc > 3 && strcmp(argv[3], "--full") == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        return save(kind, reliability::kBigVersion) ? 1 : 0;
    }
    // The first save done, tell the test (which kills at random moments
    // from then on).
    save(kind, 1);
    fputc('r', stdout);
    fflush(stdout);
    for (unsigned n = 2;; ++n) {
        save(kind, n);
    }
}
