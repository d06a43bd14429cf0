#include "XmlBrowser/Elements/ElementInputScreen.h"

#include "XmlBrowser/Uri/URIProcesser.h"
#include "common/commonapi.h"

namespace {
// A typed value as one query value: what would end it or the query ('&',
// '#'), make it a name ('='), start an escape ('%') or read as a blank or a
// second query ('+', '?') is percent-encoded; what the link's encoding keeps
// anyway stays, so a plain value is requested as it always was, and the
// link's encoding leaves the result as it is.
std::string QueryValue(const std::string& typed)
{
    return CommonAPI_PercentEncode(typed, "!*()'@$:/,;");
}
}  // namespace

bool CElementInputScreen::IsNeedPlayBeep()
{
    return _GetXData()->stAttr.bBeep;
}

void CElementInputScreen::BeforeDestroy() {}

InputField* CElementInputScreen::GetField(int index)
{
    return ItemAt(_GetXData()->listInputField, index);
}

std::string CElementInputScreen::GetParamByIndex(int index)
{
    InputField* field = GetField(index);
    return field != nullptr ? field->strParameter : std::string();
}

std::string CElementInputScreen::GetSelectionByFocus(int index)
{
    InputField* field = GetField(index);
    return field != nullptr ? field->strSelection : std::string();
}

void CElementInputScreen::UpdateURI(std::string& uri, int index)
{
    if (uri.find("http://") == std::string::npos && uri.find("https://") == std::string::npos) {
        return;
    }
    AddSelectionToURI(uri, GetSelectionByFocus(index));
}

bool CElementInputScreen::Submit(std::map<int, std::string>* values)
{
    if (values == nullptr) {
        return false;
    }
    const XBInputData* record = _GetXData();
    std::string url = record->stAttr.strURL;
    bool first = true;
    for (const std::pair<const int, std::string>& entry : *values) {
        InputField* field = GetField(entry.first);
        if (field == nullptr) {
            // No such field: no nameless "&=value" is sent.
            continue;
        }
        const std::string value = QueryValue(entry.second);
        if (field->bPassword || record->stAttr.bPassword) {
            // Neither the value nor its encoded form reaches a log line.
            for (const std::string& secret : {entry.second, value}) {
                m_secrets.emplace_back(new platform::ScopedLogSecret);
                m_secrets.back()->set(secret);
            }
        }
        url += first ? (url.find('?') != std::string::npos ? "&" : "?") : "&";
        url += field->strParameter + "=" + value;
        first = false;
    }
    // The first separator of the URL is '?', whatever came before.
    AddSelectionToURI(url, GetSelectionByFocus(m_nFocusIndex));
    app_log(XB_LOG_MODULE, APP_LOG_INFO, "CElementInputScreen::Submit(%s)\n", url.c_str());
    GetURIProcesserInstance()->ProcessURI(url);
    return true;
}

bool CElementInputScreen::OnAction(XB_ACTION_TYPE action, void* data, bool& update)
{
    const InputAttr& attr = _GetXData()->stAttr;
    switch (action) {
    case XB_ACTION_URI: {
        if (data == nullptr) {
            return CElementHaveUIBase::OnAction(action, data, update);
        }
        const XBUriActionData* key = static_cast<const XBUriActionData*>(data);
        app_log(XB_LOG_MODULE, APP_LOG_INFO,
                "CElementInputScreen:: eAction = XB_ACTION_URI, iFocusedItem = %d, strURI = %s\n", key->nCurrentItem,
                key->strURI.c_str());
        std::string uri = key->strURI;
        UpdateURI(uri, key->nCurrentItem);
        GetURIProcesserInstance()->ProcessURI(uri);
        return true;
    }
    case XB_ACTION_LINEKEY:
        return PressLineKey(data, attr.bLockIn, "ElementInputScreen", false);
    case XB_ACTION_CONFIRM:
        if (data != nullptr) {
            update = false;
            Submit(static_cast<std::map<int, std::string>*>(data));
        }
        // The common handling runs too; the action counts as not handled.
        CElementHaveUIBase::OnAction(action, data, update);
        return false;
    case XB_ACTION_CANCEL:
        return FollowCancelAction(attr.strCancelAction, data, update);
    default:
        return CElementHaveUIBase::OnAction(action, data, update);
    }
}
