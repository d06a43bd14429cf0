// CSTA remote call control (see CSTAProcesser.h). Elements are matched by
// namespace and local name, whatever prefix the client chose: the envelope in
// the SOAP 1.1 namespace (it may be left out), the operation and its children
// in an ECMA-323 CSTA namespace (editions 3 and 4). A prefix that no
// declaration binds counts as "SOAP-ENV" and "csta" have always been read.
#include "Talk/CSTA/CSTAProcesser.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Account/acc_api.h"
#include "Talk/Common/CallInfo.h"
#include "Talk/Common/TalkTypes.h"
#include "Talk/Manager/SessionManager.h"
#include "Talk/Manager/TalklogicManagerText.h"
#include "Talk/Routine/FinishedRoutine.h"
#include "Talk/Routine/RingingRoutine.h"
#include "Talk/Routine/TalkRoutine.h"
#include "Talk/Session/SingleSession.h"
#include "Talk/talk_api.h"
#include "common/commonapi.h"
#include "qel/msgqueue.h"
#include "qel/paths.h"
#include "qel/trace.h"

namespace {

const char kResponseFile[] = "/tmp/CSTAResponseXml.xml";
const char kSoapNamespace[] = "http://schemas.xmlsoap.org/soap/envelope/";
const char kCstaNamespace[] = "http://www.ecma-international.org/standards/ecma-323/csta/ed4";
const char kCstaNamespaceEd3[] = "http://www.ecma-international.org/standards/ecma-323/csta/ed3";
// Level of the trace line of every request.
const int kRequestTraceLevel = 2;
const char kXmlContentError[] = "XML Content error";
const char kInvalidCallId[] = "Invalid CallID for this command";
const char kMakeCallFail[] = "Make Call Fail";
// The longest document text a trace line shows.
const size_t kTraceTextMax = 512;

struct Operation {
    const char* name;
    const char* response;
};
// Local names of the operations; the responses keep the prefix "csta".
const Operation kOperations[] = {
    {"MakeCall", "csta:MakeCallResponse"},
    {"AnswerCall", "csta:AnswerCallResponse"},
    {"ClearConnection", "csta:ClearConnectionResponse"},
    {"HoldCall", "csta:HoldCallResponse"},
    {"RetrieveCall", "csta:RetrieveCallResponse"},
    {"SingleStepTransferCall", "csta:SingleStepTransferCallResponse"},
    {"DeflectCall", "csta:DeflectCallResponse"},
    {"AlternateCall", "csta:AlternateCallResponse"},
    {"ReconnectCall", "csta:ReconnectCallResponse"},
};
// The child element that carries the call id of the one-call operations.
const char* const kCallIdChild[] = {nullptr, "callToBeAnswered", "connectionToBeCleared", "callToBeHeld",
                                    "callToBeRetrieved"};

// ---- names by namespace (the XML parser itself keeps qualified names)

enum XmlSpace { XS_OTHER, XS_SOAP, XS_CSTA };

const char* localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

// Whether an attribute name declares the prefix of that length ("xmlns:" and
// the prefix), or the default namespace ("xmlns") for an empty prefix.
bool declares(const char* attribute, const char* prefix, size_t length)
{
    if (std::strncmp(attribute, "xmlns", 5) != 0) {
        return false;
    }
    if (length == 0) {
        return attribute[5] == '\0';
    }
    return attribute[5] == ':' && std::strncmp(attribute + 6, prefix, length) == 0 && attribute[6 + length] == '\0';
}

bool isPrefix(const char* prefix, size_t length, const char* text)
{
    return std::strlen(text) == length && std::strncmp(prefix, text, length) == 0;
}

// The space a declaration binds.
XmlSpace spaceOfUri(const char* uri)
{
    if (std::strcmp(uri, kSoapNamespace) == 0) {
        return XS_SOAP;
    }
    if (std::strcmp(uri, kCstaNamespace) == 0 || std::strcmp(uri, kCstaNamespaceEd3) == 0) {
        return XS_CSTA;
    }
    return XS_OTHER;
}

// Namespaces of the elements of one document. The namespace of an element is
// the nearest declaration of its prefix (or of the default namespace) on it
// or its ancestors, the first declaring attribute of an element counting;
// what a walk up found is kept for every element it passed, so that the walk
// from a sibling or a child ends there.
class Namespaces {
public:
    XmlSpace of(const pugi::xml_node& element)
    {
        const char* name = element.name();
        const char* colon = std::strchr(name, ':');
        const size_t length = colon != nullptr ? static_cast<size_t>(colon - name) : 0;
        const void* passed[kKept];
        size_t count = 0;
        bool found = false;
        XmlSpace space = XS_OTHER;
        for (pugi::xml_node n = element; n.type() == pugi::node_element; n = n.parent()) {
            if (known(n.internal_object(), name, length, space)) {
                found = true;
                break;
            }
            for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
                if (declares(a.name(), name, length)) {
                    space = spaceOfUri(a.value());
                    found = true;
                    break;
                }
            }
            if (count < kKept) {
                passed[count++] = n.internal_object();
            }
            if (found) {
                break;
            }
        }
        if (!found) {
            space = isPrefix(name, length, "SOAP-ENV") ? XS_SOAP : isPrefix(name, length, "csta") ? XS_CSTA : XS_OTHER;
        }
        for (size_t i = 0; i < count && m_count < kKept; ++i) {
            m_known[m_count++] = Known{passed[i], name, length, space};
        }
        return space;
    }

    bool isElement(const pugi::xml_node& node, XmlSpace space, const char* local)
    {
        return node.type() == pugi::node_element && std::strcmp(localName(node.name()), local) == 0 &&
               of(node) == space;
    }

    // The first child element of the CSTA namespace with the local name.
    pugi::xml_node cstaChild(const pugi::xml_node& parent, const char* local)
    {
        for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
            if (isElement(c, XS_CSTA, local)) {
                return c;
            }
        }
        return pugi::xml_node();
    }

    // The call id an element carries: the text of its "callID" child when it
    // holds one (a connection), else its own text.
    std::string callIdText(const pugi::xml_node& element)
    {
        pugi::xml_node id = cstaChild(element, "callID");
        return id ? id.child_value() : element.child_value();
    }

private:
    static const size_t kKept = 16;
    struct Known {
        const void* node;
        const char* prefix;  // of that length, not terminated
        size_t length;
        XmlSpace space;
    };

    bool known(const void* node, const char* prefix, size_t length, XmlSpace& space) const
    {
        for (size_t i = 0; i < m_count; ++i) {
            const Known& k = m_known[i];
            if (k.node == node && k.length == length && std::strncmp(k.prefix, prefix, length) == 0) {
                space = k.space;
                return true;
            }
        }
        return false;
    }

    Known m_known[kKept];
    size_t m_count = 0;
};

pugi::xml_node firstElement(const pugi::xml_node& parent)
{
    return parent.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
}

CSingleSession* sessionOfCall(int callId)
{
    return dynamic_cast<CSingleSession*>(CSessionManager::GetInstance().GetSessionByCallID(callId));
}

// The call still lives in a session that is not on its finished screen.
bool callLives(int callId)
{
    CSingleSession* session = sessionOfCall(callId);
    return session != nullptr && !IsRoutineOf<CFinishedRoutine>(session->GetRoutine());
}

// Ringing and not answered yet.
bool callRinging(int callId)
{
    CSingleSession* session = sessionOfCall(callId);
    CRingingRoutine* ringing = session != nullptr ? RoutineCast<CRingingRoutine>(session->GetRoutine()) : nullptr;
    return ringing != nullptr && !ringing->IsAnswered();
}

bool callHeld(int callId)
{
    CSingleSession* session = sessionOfCall(callId);
    return session != nullptr && session->IsInHold();
}

pugi::xml_node appendEnvelope(pugi::xml_document& doc)
{
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node envelope = doc.append_child("SOAP-ENV:Envelope");
    envelope.append_attribute("xmlns:SOAP-ENV") = kSoapNamespace;
    envelope.append_attribute("xmlns:csta") = kCstaNamespace;
    return envelope.append_child("SOAP-ENV:Body");
}

void writeDocument(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    // A failed write is not reported to the sender; it is logged.
    if (!platform::writeFileAtomic(kResponseFile, out.str())) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "CSTA: the response file cannot be written\n");
    }
}

}  // namespace

void csta_Init()
{
    CCSTAProcesser::GetInstace();
}

CCSTAProcesser& CCSTAProcesser::GetInstace()
{
    static CCSTAProcesser processer;
    return processer;
}

CCSTAProcesser::CCSTAProcesser()
{
    QelMsgHandler_RegisterMsgHandle(CSTA_MSG_REQUEST, CSTA_MSG_REQUEST, &CCSTAProcesser::OnCSTAMsg);
}

CCSTAProcesser::~CCSTAProcesser()
{
    QelMsgHandler_UnregisterMsgHandle(CSTA_MSG_REQUEST, CSTA_MSG_REQUEST, &CCSTAProcesser::OnCSTAMsg);
}

int CCSTAProcesser::OnCSTAMsg(QEL_MsgQueueHelper::msgObject& msg)
{
    const bool result = GetInstace().ProcessCSTA(msg);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "suc = [%d]\n", result ? 1 : 0);
    msg.ReplyMessage(result ? 1 : 0);
    return result ? 1 : 0;
}

// ---------------------------------------------------------------- parse

pugi::xml_node CCSTAProcesser::FindOperation(const pugi::xml_document& doc, CSTA_OPERATION& operation)
{
    operation = CSTA_OP_NONE;
    Namespaces spaces;
    pugi::xml_node root = doc.document_element();
    pugi::xml_node first;
    if (spaces.isElement(root, XS_SOAP, "Envelope")) {
        pugi::xml_node body =
            root.find_child([&spaces](const pugi::xml_node& n) { return spaces.isElement(n, XS_SOAP, "Body"); });
        first = firstElement(body);
    } else if (spaces.of(root) == XS_CSTA) {
        // An operation sent without an envelope.
        first = root;
    }
    if (!first) {
        return pugi::xml_node();
    }
    if (spaces.of(first) == XS_CSTA) {
        for (size_t i = 0; i < sizeof(kOperations) / sizeof(kOperations[0]); ++i) {
            if (std::strcmp(localName(first.name()), kOperations[i].name) == 0) {
                operation = static_cast<CSTA_OPERATION>(i);
                return first;
            }
        }
    }
    return first;
}

CSTARequest CCSTAProcesser::ReadArguments(CSTA_OPERATION operation, const pugi::xml_node& element)
{
    Namespaces spaces;
    CSTARequest request;
    request.eOperation = operation;
    switch (operation) {
    case CSTA_OP_MAKE_CALL: {
        pugi::xml_node device = spaces.cstaChild(element, "callingDevice");
        pugi::xml_node number = spaces.cstaChild(element, "calledDirectoryNumber");
        request.bHasFirst = !device.empty();
        request.bHasSecond = !number.empty();
        request.strFirst = device.child_value();
        request.strSecond = number.child_value();
        request.bComplete = request.bHasFirst && request.bHasSecond;
        break;
    }
    case CSTA_OP_ANSWER:
    case CSTA_OP_CLEAR:
    case CSTA_OP_HOLD:
    case CSTA_OP_RETRIEVE: {
        pugi::xml_node id = spaces.cstaChild(element, kCallIdChild[operation]);
        request.bComplete = !id.empty();
        request.strFirst = spaces.callIdText(id);
        break;
    }
    case CSTA_OP_SINGLE_STEP_TRANSFER: {
        pugi::xml_node active = spaces.cstaChild(element, "activeCall");
        pugi::xml_node target = spaces.cstaChild(element, "transferredTo");
        request.bComplete = !active.empty() && !target.empty();
        request.strFirst = spaces.callIdText(active);
        request.strSecond = target.child_value();
        break;
    }
    case CSTA_OP_DEFLECT: {
        pugi::xml_node id = spaces.cstaChild(spaces.cstaChild(element, "callToBeDiverted"), "callID");
        pugi::xml_node device = spaces.cstaChild(spaces.cstaChild(element, "newDestination"), "device");
        request.strFirst = id.child_value();
        request.strSecond = device.child_value();
        request.bComplete = !id.empty() && !device.empty() && !request.strFirst.empty() && !request.strSecond.empty();
        break;
    }
    case CSTA_OP_ALTERNATE:
    case CSTA_OP_RECONNECT: {
        pugi::xml_node held = spaces.cstaChild(spaces.cstaChild(element, "heldCall"), "callID");
        pugi::xml_node active = spaces.cstaChild(spaces.cstaChild(element, "activeCall"), "callID");
        request.strFirst = held.child_value();
        request.strSecond = active.child_value();
        request.bComplete = !request.strFirst.empty() && !request.strSecond.empty();
        break;
    }
    case CSTA_OP_NONE:
        break;
    }
    return request;
}

bool CCSTAProcesser::LoadRequest(pugi::xml_document& doc, const char* text, size_t size)
{
    // A document that does not parse whole (cut short, or with junk after
    // its root) is not read at all: a part of it could still name a call.
    const pugi::xml_parse_result result = doc.load_buffer(text, size);
    if (!result) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "CSTA: request document refused: %s at offset %d\n",
                result.description(), static_cast<int>(result.offset));
        return false;
    }
    // The parser takes several top-level elements; a document has one.
    size_t roots = 0;
    for (const pugi::xml_node& n : doc.children()) {
        roots += n.type() == pugi::node_element ? 1 : 0;
    }
    if (roots != 1) {
        app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "CSTA: request document refused: %zu top-level elements\n", roots);
        return false;
    }
    return true;
}

CSTARequest CCSTAProcesser::ParseRequest(const char* text, size_t size)
{
    CSTARequest none;
    if (text == nullptr) {
        return none;
    }
    // The text ends at its first NUL inside the block, or with the block.
    const size_t length = strnlen(text, size);
    pugi::xml_document doc;
    if (!LoadRequest(doc, text, length)) {
        return none;
    }
    CSTA_OPERATION operation = CSTA_OP_NONE;
    pugi::xml_node element = FindOperation(doc, operation);
    if (operation == CSTA_OP_NONE) {
        return none;
    }
    return ReadArguments(operation, element);
}

// ---------------------------------------------------------------- requests

bool CCSTAProcesser::ProcessCSTA(QEL_MsgQueueHelper::msgObject& msg)
{
    app_log(TALK_LOG_MODULE, kRequestTraceLevel, "CCSTAProcesser::ProcessCSTA messg[%d]\n",
            static_cast<int>(msg.message));
    const char* data = static_cast<const char*>(msg.GetExtraData());
    if (msg.message != CSTA_MSG_REQUEST || data == nullptr || msg.GetExtraSize() <= 0) {
        SetErrorReponseXmlDoc(kXmlContentError);
        return false;
    }
    const size_t length = strnlen(data, static_cast<size_t>(msg.GetExtraSize()));
    const std::string text(data, length);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "xml content[%s]\n", text.substr(0, kTraceTextMax).c_str());
    pugi::xml_document doc;
    CSTA_OPERATION operation = CSTA_OP_NONE;
    pugi::xml_node element;
    if (LoadRequest(doc, text.data(), text.size())) {
        element = FindOperation(doc, operation);
    }
    switch (operation) {
    case CSTA_OP_MAKE_CALL:
        return ProcessMakeCall(element);
    case CSTA_OP_ANSWER:
        return ProcessAnswerCall(element);
    case CSTA_OP_CLEAR:
        return ProcessClearConnection(element);
    case CSTA_OP_HOLD:
        return ProcessHoldCall(element);
    case CSTA_OP_RETRIEVE:
        return ProcessRetrieveCall(element);
    case CSTA_OP_SINGLE_STEP_TRANSFER:
        return ProcessBindTransfer(element);
    case CSTA_OP_DEFLECT:
        return ProcessDeflectCall(element);
    case CSTA_OP_ALTERNATE:
        return ProcessAlternateCall(element);
    case CSTA_OP_RECONNECT:
        return ProcessReconnectCall(element);
    case CSTA_OP_NONE:
        break;
    }
    SetErrorReponseXmlDoc(kXmlContentError);
    return false;
}

bool CCSTAProcesser::MyFinish(bool done, const char* responseName, const char* errorText)
{
    if (done) {
        SetResponseXmlDoc(responseName);
    } else {
        SetErrorReponseXmlDoc(errorText);
    }
    return done;
}

bool CCSTAProcesser::ProcessMakeCall(pugi::xml_node& operation)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CCSTAProcesser::ProcessMakeCall\n");
    CSTARequest request = ReadArguments(CSTA_OP_MAKE_CALL, operation);
    int lineId = -1;
    if (request.bHasFirst) {
        lineId = GetAcountIdBySipURI(request.strFirst);
    }
    // A request that names no line or no number still gets a fresh fault, so
    // no document of an earlier request is left for the sender.
    if (lineId == -1 || !request.bHasSecond) {
        SetErrorReponseXmlDoc(kMakeCallFail);
        return false;
    }
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "strNumber[%s]\n", talk_text::MaskedForLog(request.strSecond).c_str());
    // The call took effect as for a make-call message: a request went out,
    // or a seize waits (also when a focused dialling screen placed it).
    bool done = false;
    if (!request.strSecond.empty()) {
        const talk_text::CCallOutWatch watch;
        done = talkLogic_CallOut(request.strSecond, "", lineId, nullptr) && watch.CallPlaced();
    }
    return MyFinish(done, "csta:MakeCallResponse", kMakeCallFail);
}

bool CCSTAProcesser::ProcessAnswerCall(pugi::xml_node& operation)
{
    CSTARequest request = ReadArguments(CSTA_OP_ANSWER, operation);
    bool done = false;
    if (request.bComplete) {
        const int callId = std::atoi(request.strFirst.c_str());
        const bool wasRinging = callRinging(callId);
        // The answer went to the line (the call enters talk when the SIP side
        // confirms it or after a short wait).
        done = talkLogic_AnswerCall(callId) && wasRinging && callLives(callId) && !callRinging(callId);
    }
    return MyFinish(done, "csta:AnswerCallResponse", kInvalidCallId);
}

bool CCSTAProcesser::ProcessClearConnection(pugi::xml_node& operation)
{
    CSTARequest request = ReadArguments(CSTA_OP_CLEAR, operation);
    bool done = false;
    if (request.bComplete) {
        const int callId = std::atoi(request.strFirst.c_str());
        done = talkLogic_ExitSession(callId) && !callLives(callId);
    }
    return MyFinish(done, "csta:ClearConnectionResponse", kInvalidCallId);
}

bool CCSTAProcesser::ProcessHoldCall(pugi::xml_node& operation)
{
    CSTARequest request = ReadArguments(CSTA_OP_HOLD, operation);
    bool done = false;
    if (request.bComplete) {
        const int callId = std::atoi(request.strFirst.c_str());
        // A call already held is not held again: that is no effect.
        const bool wasHeld = callHeld(callId);
        done = talkLogic_HoldSession(callId) && !wasHeld && callHeld(callId);
    }
    return MyFinish(done, "csta:HoldCallResponse", kInvalidCallId);
}

bool CCSTAProcesser::ProcessRetrieveCall(pugi::xml_node& operation)
{
    CSTARequest request = ReadArguments(CSTA_OP_RETRIEVE, operation);
    bool done = false;
    if (request.bComplete) {
        const int callId = std::atoi(request.strFirst.c_str());
        const bool wasHeld = callHeld(callId);
        done = talkLogic_UnHoldSession(callId) && wasHeld && callLives(callId) && !callHeld(callId);
    }
    return MyFinish(done, "csta:RetrieveCallResponse", kInvalidCallId);
}

bool CCSTAProcesser::ProcessBindTransfer(pugi::xml_node& operation)
{
    CSTARequest request = ReadArguments(CSTA_OP_SINGLE_STEP_TRANSFER, operation);
    bool done = false;
    if (request.bComplete) {
        const int callId = std::atoi(request.strFirst.c_str());
        CSingleSession* session = sessionOfCall(callId);
        CTalkRoutine* talk = session != nullptr ? RoutineCast<CTalkRoutine>(session->GetRoutine()) : nullptr;
        CCallInfo* info = talk != nullptr ? talk->GetCallInfo() : nullptr;
        // Only a talking call with a line, not already being transferred, can
        // be handed on: a call without a line or an empty target sends
        // nothing, and that is no effect.
        const bool movable = info != nullptr && info->m_pSipAccount != nullptr && !request.strSecond.empty() &&
                             !talk->IsTransferring() && !session->IsHide();
        if (movable && talkLogic_BlindTransfer(callId, request.strSecond.c_str())) {
            // The routine hides its session only once the transfer request
            // went to the call's line.
            CSingleSession* after = sessionOfCall(callId);
            CTalkRoutine* moved = after != nullptr ? RoutineCast<CTalkRoutine>(after->GetRoutine()) : nullptr;
            done = moved != nullptr && moved->IsTransferring() && after->IsHide();
        }
        if (!done) {
            app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "CSTA: single-step transfer of [%s] to [%s] took no effect\n",
                    request.strFirst.c_str(), request.strSecond.c_str());
        }
    }
    return MyFinish(done, "csta:SingleStepTransferCallResponse", kInvalidCallId);
}

bool CCSTAProcesser::ProcessDeflectCall(pugi::xml_node& operation)
{
    CSTARequest request = ReadArguments(CSTA_OP_DEFLECT, operation);
    bool done = false;
    if (request.bComplete) {
        const int callId = std::atoi(request.strFirst.c_str());
        // Deflected when the ringing call stops ringing: a target the forward
        // rules refuse (or one with nothing left after the number filter)
        // leaves it ringing, and that is no effect.
        const bool wasRinging = callRinging(callId);
        done = wasRinging && talkLogic_DeflectCall(callId, request.strSecond) && !callRinging(callId);
        if (!done) {
            app_log(TALK_LOG_MODULE, TALK_LOG_WARN, "CSTA: deflect of [%s] to [%s] took no effect\n",
                    request.strFirst.c_str(), request.strSecond.c_str());
        }
    }
    return MyFinish(done, "csta:DeflectCallResponse", kInvalidCallId);
}

bool CCSTAProcesser::ProcessAlternateCall(pugi::xml_node& operation)
{
    CSTARequest request = ReadArguments(CSTA_OP_ALTERNATE, operation);
    bool done = false;
    if (request.bComplete) {
        const int held = std::atoi(request.strFirst.c_str());
        const int active = std::atoi(request.strSecond.c_str());
        done = held != active && callLives(held) && callLives(active) &&
               talkLogic_AlternateCall(held, active) && !callHeld(held) && callHeld(active);
    }
    return MyFinish(done, "csta:AlternateCallResponse", kInvalidCallId);
}

bool CCSTAProcesser::ProcessReconnectCall(pugi::xml_node& operation)
{
    CSTARequest request = ReadArguments(CSTA_OP_RECONNECT, operation);
    bool done = false;
    if (request.bComplete) {
        const int held = std::atoi(request.strFirst.c_str());
        const int active = std::atoi(request.strSecond.c_str());
        // Both calls are checked before the active one is ended.
        if (held != active && callLives(held) && callLives(active)) {
            done = talkLogic_ReconnectCall(active, held) && !callLives(active) && callLives(held) && !callHeld(held);
        }
    }
    return MyFinish(done, "csta:ReconnectCallResponse", kInvalidCallId);
}

// ---------------------------------------------------------------- documents

void CCSTAProcesser::SetResponseXmlDoc(const char* responseName)
{
    pugi::xml_document doc;
    pugi::xml_node body = appendEnvelope(doc);
    body.append_child(responseName != nullptr ? responseName : "");
    writeDocument(doc);
}

void CCSTAProcesser::SetErrorReponseXmlDoc(const std::string& errorText)
{
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "CCSTAProcesser::SetErrorReponseXmlDoc\n");
    pugi::xml_document doc;
    pugi::xml_node body = appendEnvelope(doc);
    pugi::xml_node fault = body.append_child("SOAP-ENV:Fault");
    fault.append_child("SOAP-ENV:faultcode").text() = "Client";
    fault.append_child("SOAP-ENV:faultstring").text() = "CSTA Error";
    pugi::xml_node code = fault.append_child("SOAP-ENV:detail").append_child("csta:CSTAErrorCode");
    code.append_attribute("xmlns:csta") = kCstaNamespace;
    code.append_child("csta:operation").text() = errorText.c_str();
    writeDocument(doc);
}

int CCSTAProcesser::GetAcountIdBySipURI(std::string& uri)
{
    uri = CommonAPI_TrimString(uri, "sip:", 1);
    const size_t at = uri.find('@');
    const std::string user = uri.substr(0, at);
    const std::string host = at == std::string::npos ? std::string() : uri.substr(at + 1);
    app_log(TALK_LOG_MODULE, TALK_LOG_INFO, "strUserName[%s],strHost[%s]\n", user.c_str(), host.c_str());
    return acc_GetAccountIDByName(user.c_str(), host.c_str());
}
