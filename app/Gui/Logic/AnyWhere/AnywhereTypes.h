// The records of the anywhere locations: one location as the server keeps it,
// and the list of a user's locations with its list-level setting.
#pragma once

#include <string>
#include <vector>

struct SAYWLocation {
    SAYWLocation() { clear(); }

    // Strings emptied, flags false.
    void clear();
    // True when the phone number is exactly the number.
    bool operator==(const std::string& strNumber) const { return m_strPhoneNumber == strNumber; }

    std::string m_strLocationUri;
    std::string m_strPhoneNumber;
    std::string m_strCountryCode;
    std::string m_strDescription;
    std::string m_strOutboundAlternateNumber;
    bool m_bActive;
    bool m_bUseDiversionInhibitor;
    bool m_bAnswerConfirmationRequired;
    bool m_bBroadworksCallControl;
};

struct SAYWLocationArray {
    typedef std::vector<SAYWLocation>::iterator iterator;
    typedef std::vector<SAYWLocation>::const_iterator const_iterator;

    SAYWLocationArray() { clear(); }

    size_t size() const { return m_vecLocations.size(); }
    iterator begin() { return m_vecLocations.begin(); }
    iterator end() { return m_vecLocations.end(); }
    const_iterator begin() const { return m_vecLocations.begin(); }
    const_iterator end() const { return m_vecLocations.end(); }
    // Both flags false, no location.
    void clear();

    bool m_bAlertAllLocationsForClickToDialCalls;
    // Kept and copied with the list; no document carries it.
    bool m_bReserved;
    std::vector<SAYWLocation> m_vecLocations;
};
