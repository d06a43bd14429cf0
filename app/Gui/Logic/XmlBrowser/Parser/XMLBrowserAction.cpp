/*
 * Stores a job's load step and gives it the browser's request type.
 */
#include "XmlBrowser/Parser/XMLBrowserAction.h"

CXMLBrowserAction::CXMLBrowserAction(LOAD_OPT_TYPE eType) : m_eLoadType(eType)
{
    SetRequestType(NS_TA::TA_REQUEST_XML_BROWSER_LOAD);
}

CXMLBrowserAction::~CXMLBrowserAction() = default;
