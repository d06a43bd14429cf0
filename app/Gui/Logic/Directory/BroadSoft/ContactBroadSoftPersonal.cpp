// Edits of the personal server directory: additions uploaded as a one-entry
// document, deletions sent one DELETE at a time, changes as a DELETE followed
// by the upload of the new entry, and the results of those requests.
#include <pugixml.hpp>

#include <sstream>

#include "CommonUnits/commonunits_api.h"
#include "Directory/ContactBroadSoftModel.h"
#include "Directory/DirectoryDefine.h"
#include "Directory/DirectoryMessage.h"
#include "TaskAction/NetworkFileAction.h"
#include "XSIActionHelper/XsiNamespaces.h"
#include "common/commonapi.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace NS_DIRECTORY {

namespace {

// SaveToFile writes and MyExecPost reads the document under the path made of this folder, the name
// and ".xml". Both have to build it the same way.
const char* const kDataFolder = "/config/data/";
const char* const kPersonalName = "Personal";
// Callers learn the reason for a refused edit from CommonUnits_SetErrorId; the methods themselves
// return only false or null.
const int kErrorNoNetwork = -14;
const int kErrorNameTaken = -2;

std::string Lower(const std::string& text)
{
    return CommonAPI_StringConvert(text, 1);
}

// The gate for edits that come in from outside: lists that are not personal, and those that IsV1_0
// reports, are turned away before any request is made.
bool Editable(const std::string& url)
{
    return !url.empty() && CContactBroadSoftModel::IsPersonal(url) && !CContactBroadSoftModel::IsV1_0(url);
}

// Where an entry named so goes in a list sorted by lower-cased names (before
// the first greater one, else at the end); false when the name is there.
bool SortedPosition(std::list<ContactBroadSoftItemBase*>& entries, const std::string& name,
                    std::list<ContactBroadSoftItemBase*>::iterator* before)
{
    // Case does not matter: "bob" goes before "Carl" in a list of "Al" and "Carl", and "AL" is
    // refused there. The search stops at the first greater name, so both answers depend on the
    // list being sorted.
    const std::string key = Lower(name);
    *before = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const ContactBroadSoftPersonal* personal = Base2Personal(*it);
        if (personal == nullptr) {
            continue;
        }
        const std::string other = Lower(personal->m_strName);
        if (other == key) {
            return false;
        }
        if (other > key) {
            *before = it;
            return true;
        }
    }
    return true;
}

// Copies just the two fields that SaveToFile uploads, so the list shows no more than the server
// was given. The caller owns the copy until it passes it to MyInsertEntry.
ContactBroadSoftPersonal* NameAndNumber(const ContactBroadSoftPersonal& entry)
{
    ContactBroadSoftPersonal* copy = new ContactBroadSoftPersonal();
    copy->m_strName = entry.m_strName;
    copy->m_strNumber = entry.m_strNumber;
    return copy;
}

}  // namespace

// Builds the address of one entry. It also serves as the key of m_mapPendingEdit, so the DELETE
// and its pending edit must both take it from here.
std::string CContactBroadSoftModel::EntryUrl(const std::string& url, const std::string& name)
{
    std::string segment = CommonAPI_PercentEncode(name, "+");
    // "." and ".." would name the list or the folder above it.
    if (segment.find_first_not_of('.') == std::string::npos) {
        // A segment made only of dots is written with each dot encoded: ".." becomes "%2E%2E",
        // while "..a" stays as it is. An empty name would also come here and leave a bare "/" at
        // the end; MyExecDelete refuses it beforehand.
        std::string dots;
        for (size_t i = 0; i < segment.size(); ++i) {
            dots += "%2E";
        }
        segment = dots;
    }
    return url + "/" + segment;
}

// Writes the upload document for one entry. Each call replaces the same file, so MyExecPost has to
// read it before the next addition is saved.
bool CContactBroadSoftModel::SaveToFile(ContactBroadSoftPersonal& entry)
{
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = doc.append_child("Personal");
    root.append_attribute("xmlns") = kszXsiNamespace;
    // The three counts describe a list that consists of this single entry.
    root.append_child("startIndex").text() = "1";
    root.append_child("numberOfRecords").text() = "1";
    root.append_child("totalAvailableRecords").text() = "1";
    pugi::xml_node item = root.append_child("entry");
    item.append_child("name").text() = entry.m_strName.c_str();
    item.append_child("number").text() = entry.m_strNumber.c_str();
    // The document is built in memory first, so the file is replaced in one step and never holds
    // half a document.
    std::ostringstream text;
    doc.save(text, "\t", pugi::format_indent, pugi::encoding_auto);
    const std::string path = std::string(kDataFolder) + kPersonalName + ".xml";
    if (!platform::writeFileAtomic(path, text.str())) {
        app_log(DIR_LOG_MODULE, APP_LOG_ERR, "BroadSoft: %s not written\n", path.c_str());
        return false;
    }
    return true;
}

// Sends the saved document; name is the file name without folder and extension. True means that
// the upload has started, not that the server took the entry. That is known only in
// MyOnEditResult.
bool CContactBroadSoftModel::MyExecPost(const std::string& url, std::string& name)
{
    if (!IsNetworkConnected()) {
        return false;
    }
    // The job uploads a copy of its own: a later addition rewrites the
    // document while this one is on its way.
    std::string body;
    if (!platform::readFile(std::string(kDataFolder) + name + ".xml", body)) {
        return false;
    }
    bool started = false;
    NS_TA::CNetworkFileAction* job = MyStartJob(url, false, false, 0, &started, JOB_UPLOAD, &body);
    // A job that was created but did not start has no later step that would finish it, so that is
    // done here.
    if (job != nullptr && !started) {
        MyFinishJob(job);
    }
    return started;
}

// The meaning of true depends on synchronous: without it the DELETE is on its way, with it the
// server has already carried it out.
bool CContactBroadSoftModel::MyExecDelete(const std::string& url, const std::string& name, bool synchronous)
{
    if (name.empty() || !IsNetworkConnected()) {
        return false;
    }
    bool started = false;
    NS_TA::CNetworkFileAction* job = MyStartJob(EntryUrl(url, name), false, synchronous, 0, &started, JOB_DELETE);
    if (job == nullptr) {
        return false;
    }
    if (!started || synchronous) {
        // A synchronous job has run already and sends no result.
        const bool done = started && job->IsOperationSucceed();
        // The outcome is read before this call, as the job must not be used after it.
        MyFinishJob(job);
        return done;
    }
    return true;
}

bool CContactBroadSoftModel::MyUploadEntry(const std::string& url, ContactBroadSoftPersonal& entry)
{
    std::string name = kPersonalName;
    // The order matters: MyExecPost reads back what SaveToFile has just written, and a failed
    // write must not send the document of an earlier entry.
    return SaveToFile(entry) && MyExecPost(url, name);
}

// Makes everything derived from the single lists invalid after one of them has changed. The
// callers here hold m_lock, so that the change and this step are seen as one. Clearing the merged
// list frees no entries, because their own lists own them.
void CContactBroadSoftModel::MyDropMerged()
{
    // "All Contact" borrows the entries: it holds nothing until merged again.
    m_pAllContact->m_listData.clear();
    m_bMergedValid = false;
    m_bNumberIndexValid = false;
    m_mapNumberIndex.clear();
    m_vecMergedRows.clear();
    ++m_nRowsEpoch;
    ++m_nGeneration;
}

// Deletes the entry and takes it out of its list; the iterator is invalid afterwards. The merged
// list is dropped under the same lock, since it could still point to the deleted entry.
void CContactBroadSoftModel::MyRemoveEntry(ListItemData& list, std::list<ContactBroadSoftItemBase*>::iterator it)
{
    m_lock.Lock();
    delete *it;
    list.m_listData.erase(it);
    ++list.m_nChanges;
    MyDropMerged();
    m_lock.Unlock();
}

// The list takes ownership of the entry. An end iterator as before appends it. The sort key is
// made outside the lock, while no list holds the entry yet.
void CContactBroadSoftModel::MyInsertEntry(ListItemData& list, std::list<ContactBroadSoftItemBase*>::iterator before,
                                           ContactBroadSoftItemBase* entry)
{
    entry->UpdateSortKey();
    m_lock.Lock();
    list.m_listData.insert(before, entry);
    ++list.m_nChanges;
    MyDropMerged();
    m_lock.Unlock();
}

// The common entry check of AddPersonal and EditPersonal. Only a missing network sets an error id;
// an unknown list or the merged one gives just null.
CContactBroadSoftModel::ListItemData* CContactBroadSoftModel::MyEditedList(const std::string& url)
{
    if (!IsNetworkConnected()) {
        CommonUnits_SetErrorId(kErrorNoNetwork);
        return nullptr;
    }
    ListItemData* list = MyFindItemData(url);
    if (list == nullptr || list == m_pAllContact) {
        app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "pList == NULL\n");
        return nullptr;
    }
    return list;
}

// Uses the first editable directory in the configuration and returns its result; a failure there
// does not lead on to the next one. Name and number are both required.
bool CContactBroadSoftModel::AddContact2Personal(ContactBroadSoftPersonal* entry)
{
    if (entry == nullptr || entry->m_strName.empty() || entry->m_strNumber.empty()) {
        return false;
    }
    for (const BroadSoftConfigItem* item : m_vecConfig) {
        if (Editable(item->m_strUrl)) {
            const std::string url = item->m_strUrl;  // the table may change below
            return AddPersonal(url, *entry);
        }
    }
    return false;
}

// Checks first, then starts the upload, and only then changes the list. A list that is not loaded
// gets neither the name check nor the new entry, because its content has yet to come from the
// server.
bool CContactBroadSoftModel::AddPersonal(const std::string& url, ContactBroadSoftPersonal& entry)
{
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactBroadSoftModel::AddPersonal\n");
    // Refused before anything changes: the list would show an entry the
    // server never got.
    ListItemData* list = MyEditedList(url);
    if (list == nullptr) {
        return false;
    }
    const bool loaded = list->m_nState == LS_LOADED;
    std::list<ContactBroadSoftItemBase*>::iterator before = list->m_listData.end();
    // The check ignores case, and the same pass finds the place for the insertion below.
    if (loaded && !SortedPosition(list->m_listData, entry.m_strName, &before)) {
        CommonUnits_SetErrorId(kErrorNameTaken);
        return false;
    }
    if (!MyUploadEntry(url, entry)) {
        return false;
    }
    if (loaded) {
        app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "AddPersonal:isSuc = %d\n", before != list->m_listData.end() ? 1 : 0);
        MyInsertEntry(*list, before, NameAndNumber(entry));
    }
    return true;
}

bool CContactBroadSoftModel::EditPersonalContact(std::string clickAction, const std::string& oldName,
                                                 ContactBroadSoftPersonal& entry)
{
    const std::string url = GetCofigUrl(clickAction);
    return Editable(url) && EditPersonal(url, oldName, entry);
}

// Replaces an entry in two requests: a DELETE under the old name now, and the upload from
// MyOnEditResult once that has succeeded. Until then the old and the new entry wait in
// m_mapPendingEdit, and the list shows neither.
bool CContactBroadSoftModel::EditPersonal(const std::string& url, const std::string& oldName,
                                          ContactBroadSoftPersonal& entry)
{
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactBroadSoftModel::EditPersonal\n");
    ListItemData* list = MyEditedList(url);
    if (list == nullptr) {
        return false;
    }
    auto found = list->m_listData.end();
    for (auto it = list->m_listData.begin(); it != list->m_listData.end(); ++it) {
        const ContactBroadSoftPersonal* personal = Base2Personal(*it);
        if (personal == nullptr) {
            continue;
        }
        // Changing only the number keeps the name, so the entry's own name must not count as
        // taken. Only a rename onto another entry's name is refused.
        if (personal->m_strName == entry.m_strName && oldName != entry.m_strName) {
            CommonUnits_SetErrorId(kErrorNameTaken);
            app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactBroadSoftModel::EditPersonal Found ReName Contact!\n");
            return false;
        }
        // The loop goes on after the match, because a later entry may still hold the new name.
        if (personal->m_strName == oldName) {
            found = it;
        }
    }
    if (found == list->m_listData.end()) {
        return false;
    }
    // The list changes only once the DELETE is on its way; the new entry is
    // uploaded when it has succeeded.
    if (!MyExecDelete(url, oldName, false)) {
        return false;
    }
    // MyOnEditResult looks the edit up by the address of the finished DELETE, so the key has to be
    // the address MyExecDelete has used.
    PendingEdit& edit = m_mapPendingEdit[EntryUrl(url, oldName)];
    // Copied before MyRemoveEntry deletes the entry; this copy is what goes back into the list if
    // the server refuses.
    edit.m_oldEntry = *Base2Personal(*found);
    edit.m_newEntry.Reset();
    edit.m_newEntry.m_strName = entry.m_strName;
    edit.m_newEntry.m_strNumber = entry.m_strNumber;
    MyRemoveEntry(*list, found);
    return true;
}

bool CContactBroadSoftModel::DeleteContactsInPersonal(std::list<std::string>& names, const std::string& clickAction)
{
    const std::string url = GetCofigUrl(clickAction);
    return Editable(url) && BeforeDeleteList(url, names) && DeletePersonal(url);
}

// Takes the entries out of the list at once, before the server has confirmed anything, and queues
// their names. Names without an entry are queued as well. The caller's list is empty afterwards,
// because splice moves its elements.
bool CContactBroadSoftModel::BeforeDeleteList(const std::string& url, std::list<std::string>& names)
{
    if (!IsNetworkConnected() || names.empty()) {
        return false;
    }
    ListItemData* list = MyFindItemData(url);
    if (list == nullptr || list == m_pAllContact) {
        app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "pList == NULL\n");
        return false;
    }
    for (const std::string& name : names) {
        for (auto it = list->m_listData.begin(); it != list->m_listData.end(); ++it) {
            const ContactBroadSoftPersonal* personal = Base2Personal(*it);
            if (personal != nullptr && personal->m_strName == name) {
                // The iterator is invalid after the removal, so the loop has to be left here. One
                // entry is removed for each name given.
                MyRemoveEntry(*list, it);
                break;
            }
        }
    }
    // Appended in their order behind the names still waiting.
    m_listPendingDelete.splice(m_listPendingDelete.end(), names);
    return true;
}

// Starts the DELETE for the first waiting name. With "Al" and "Bo" queued, "Al" is sent now and
// "Bo" when the result for "Al" arrives. True means that a deletion is under way, which may be an
// earlier one or that of an edit.
bool CContactBroadSoftModel::DeletePersonal(const std::string& url)
{
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactBroadSoftModel::DeletePersonal\n");
    if (m_listPendingDelete.empty()) {
        return false;
    }
    if (MyEditJobsInFlight(JOB_DELETE)) {
        return true;  // one at a time: the queue moves on at that result
    }
    const std::string name = m_listPendingDelete.front();
    m_listPendingDelete.pop_front();
    if (name.empty()) {
        return false;
    }
    if (!MyExecDelete(url, name, false)) {
        // Sent with the next deletion request.
        m_listPendingDelete.push_front(name);
        return false;
    }
    return true;
}

// Derives the list address by cutting at the last slash: "list/Al" gives "list". The name behind
// it serves only the log; the next name comes from the queue.
void CContactBroadSoftModel::MyDeleteNext(const std::string& entryUrl)
{
    const size_t slash = entryUrl.rfind('/');
    const std::string listUrl = slash == std::string::npos ? entryUrl : entryUrl.substr(0, slash);
    const std::string name = slash == std::string::npos ? std::string() : entryUrl.substr(slash + 1);
    app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "CContactBroadSoftModel::RetryMyExecDelete,strUrl = %s,strName = %s\n",
            listUrl.c_str(), name.c_str());
    DeletePersonal(listUrl);
}

// Looks at the jobs of all lists, not of one. A finished job still in m_mapJobs would hold back
// the queue, so MyOnEditResult finishes its job before it asks.
bool CContactBroadSoftModel::MyEditJobsInFlight(int kind) const
{
    for (const auto& job : m_mapJobs) {
        if (job.second.m_nKind == kind) {
            return true;
        }
    }
    return false;
}

// Handles the end of a DELETE or an upload: it moves the deletion queue on, completes or takes
// back a pending edit, and marks the list for a reload after a failure. All that is needed from
// the job is read first, as it is gone after MyFinishJob.
void CContactBroadSoftModel::MyOnEditResult(NS_TA::CNetworkFileAction* job, int kind)
{
    const std::string entryUrl = FilteredKey(job->GetFilePathRemote());
    const bool succeeded = job->IsOperationSucceed();
    const int error = static_cast<int>(job->GetTaskActionErrorType());
    // The upload's copy is removed with the job.
    MyFinishJob(job);
    std::string listUrl = entryUrl;
    if (kind == JOB_DELETE) {
        const size_t slash = entryUrl.rfind('/');
        listUrl = slash == std::string::npos ? entryUrl : entryUrl.substr(0, slash);
        if (!m_listPendingDelete.empty()) {
            MyDeleteNext(entryUrl);
        }
        app_log(DIR_LOG_MODULE, APP_LOG_DEBUG, "Url = %s\n", entryUrl.c_str());
        const auto pending = m_mapPendingEdit.find(entryUrl);
        if (pending != m_mapPendingEdit.end()) {
            // Copied and erased before the upload starts, so the same edit cannot be carried out
            // twice.
            PendingEdit edit = pending->second;
            m_mapPendingEdit.erase(pending);
            ListItemData* list = MyFindItemData(listUrl);
            if (succeeded) {
                if (list != nullptr) {
                    AddPersonal(listUrl, edit.m_newEntry);
                } else {
                    MyUploadEntry(listUrl, edit.m_newEntry);  // the list was dropped meanwhile
                }
            } else if (list != nullptr && list->m_nState == LS_LOADED) {
                // The server still has the old entry: so does the list.
                std::list<ContactBroadSoftItemBase*>::iterator before;
                // The old entry goes back to its sorted place, unless an entry of that name has
                // been added in the meantime.
                if (SortedPosition(list->m_listData, edit.m_oldEntry.m_strName, &before)) {
                    MyInsertEntry(*list, before, NameAndNumber(edit.m_oldEntry));
                }
            }
        }
    }
    if (!succeeded) {
        app_log(DIR_LOG_MODULE, APP_LOG_WARNING, "BroadSoft: %s of %s refused (%d)\n",
                kind == JOB_DELETE ? "DELETE" : "upload", entryUrl.c_str(), error);
        m_setReloadDue.insert(listUrl);
    }
    // Called after a success too, because an earlier failure may have been waiting for just this
    // request to end.
    MyReloadWhenSettled(listUrl);
}

// Reloads a marked list only when no deletion is queued and no edit is in flight. A reload in
// between would bring back entries whose DELETE has not reached the server yet.
void CContactBroadSoftModel::MyReloadWhenSettled(const std::string& url)
{
    if (m_setReloadDue.count(url) == 0 || !m_listPendingDelete.empty() || MyEditJobsInFlight(JOB_DELETE) ||
        MyEditJobsInFlight(JOB_UPLOAD)) {
        return;
    }
    m_setReloadDue.erase(url);
    MyReloadList(url);
}

void CContactBroadSoftModel::MyReloadList(const std::string& url)
{
    ListItemData* list = MyFindItemData(url);
    // Without a network the list keeps what it has, since emptying it would leave nothing to show.
    // A list that is already downloading is left to finish.
    if (list == nullptr || list == m_pAllContact || list->m_nState == LS_DOWNLOADING || !IsNetworkConnected()) {
        return;
    }
    // The entries are deleted and the merged list is dropped under one lock, so no reader meets
    // pointers to deleted entries in between.
    m_lock.Lock();
    MyDeleteEntries(*list);
    MyDropMerged();
    m_lock.Unlock();
    list->Reset();
    list->m_nSerial = m_nNextSerial++;  // a result for the old content fills nothing
    MySetState(*list, LS_READY);
    MyExecDownload(url, true, false);
}

}  // namespace NS_DIRECTORY
