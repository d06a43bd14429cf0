/*
 * Both records are reset here, and their constructors rely on it: the bool members have no
 * initializers and would otherwise start with indeterminate values.
 */
#include "AnyWhere/AnywhereTypes.h"

void SAYWLocation::clear()
{
    m_strLocationUri.clear();
    m_strPhoneNumber.clear();
    m_strCountryCode.clear();
    m_strDescription.clear();
    m_strOutboundAlternateNumber.clear();
    m_bActive = false;
    m_bUseDiversionInhibitor = false;
    m_bAnswerConfirmationRequired = false;
    m_bBroadworksCallControl = false;
}

void SAYWLocationArray::clear()
{
    m_bAlertAllLocationsForClickToDialCalls = false;
    m_bReserved = false;
    m_vecLocations.clear();
}
