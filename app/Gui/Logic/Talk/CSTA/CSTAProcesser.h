// CSTA remote call control: a server drives the phone's calls with CSTA
// operations in a SOAP envelope, delivered as message 0x10014 (sent
// synchronously, the document as extra data). Each request is answered in
// /tmp/CSTAResponseXml.xml (a response or a fault document, written before
// the reply) and with the reply 1 (took effect) or 0.
#pragma once

#include <cstddef>
#include <string>

#include <pugixml.hpp>

namespace QEL_MsgQueueHelper {
class msgObject;
}

// Creates the processor (it registers its handler). Called once at start-up.
void csta_Init();

enum { CSTA_MSG_REQUEST = 0x10014 };

// The operations, in the order their names are matched.
enum CSTA_OPERATION : int {
    CSTA_OP_NONE = -1,
    CSTA_OP_MAKE_CALL = 0,
    CSTA_OP_ANSWER,
    CSTA_OP_CLEAR,
    CSTA_OP_HOLD,
    CSTA_OP_RETRIEVE,
    CSTA_OP_SINGLE_STEP_TRANSFER,
    CSTA_OP_DEFLECT,
    CSTA_OP_ALTERNATE,
    CSTA_OP_RECONNECT,
};

// A request as read from its document: the operation and its argument texts
// (a call id and a target, or two call ids, or the calling device and the
// number). complete is false when a required element is missing (or, where
// the operation needs it, empty).
struct CSTARequest {
    CSTA_OPERATION eOperation = CSTA_OP_NONE;
    bool bComplete = false;
    bool bHasFirst = false;   // make call: the calling device is there
    bool bHasSecond = false;  // make call: the called number is there
    std::string strFirst;
    std::string strSecond;
};

class CCSTAProcesser {
public:
    static CCSTAProcesser& GetInstace();

    bool ProcessCSTA(QEL_MsgQueueHelper::msgObject& msg);

    bool ProcessMakeCall(pugi::xml_node& operation);
    bool ProcessAnswerCall(pugi::xml_node& operation);
    bool ProcessClearConnection(pugi::xml_node& operation);
    bool ProcessHoldCall(pugi::xml_node& operation);
    bool ProcessRetrieveCall(pugi::xml_node& operation);
    bool ProcessBindTransfer(pugi::xml_node& operation);
    bool ProcessDeflectCall(pugi::xml_node& operation);
    bool ProcessAlternateCall(pugi::xml_node& operation);
    bool ProcessReconnectCall(pugi::xml_node& operation);

    void SetResponseXmlDoc(const char* responseName);
    void SetErrorReponseXmlDoc(const std::string& errorText);
    // The line of a SIP URI ("sip:" removed first and stored back), -1 none.
    int GetAcountIdBySipURI(std::string& uri);

    // The document to the operation element (empty when the envelope, body or
    // operation is missing); elements are matched by namespace.
    static pugi::xml_node FindOperation(const pugi::xml_document& doc, CSTA_OPERATION& operation);
    // Loads the text; false (logged) when it does not parse whole.
    static bool LoadRequest(pugi::xml_document& doc, const char* text, size_t size);
    // The argument texts of an operation element.
    static CSTARequest ReadArguments(CSTA_OPERATION operation, const pugi::xml_node& element);
    // Text of at most size bytes (up to its first NUL) to a request.
    static CSTARequest ParseRequest(const char* text, size_t size);

    static int OnCSTAMsg(QEL_MsgQueueHelper::msgObject& msg);

private:
    CCSTAProcesser();
    virtual ~CCSTAProcesser();
    CCSTAProcesser(const CCSTAProcesser&) = delete;
    CCSTAProcesser& operator=(const CCSTAProcesser&) = delete;

    bool MyFinish(bool done, const char* responseName, const char* errorText);
};
