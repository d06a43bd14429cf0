// Request types and outcomes of task actions.
#pragma once

namespace NS_TA {

// Log module of the task actions.
enum { TA_LOG_MODULE = 58 };

// Request type of a job: chooses the worker thread it runs on. Only 1 to 12
// are valid for a job run on a worker.
enum TaskActionRequestType {
    TA_REQUEST_NONE = 0,
    TA_REQUEST_LOCAL_FILE = 1,
    TA_REQUEST_NETWORK_FILE = 2,
    TA_REQUEST_LDAP = 3,                 // own worker "ThreadPostLDAP"
    TA_REQUEST_RING_FILE = 4,
    TA_REQUEST_LOCAL_CONTACT_SEARCH = 5, // own worker "ThreadLocalContactSearch"
    TA_REQUEST_SEARCH_RESERVED = 6,      // served with type 5
    TA_REQUEST_RESERVED = 7,
    TA_REQUEST_REMOTE_PHONEBOOK_SEARCH = 8,
    TA_REQUEST_XML_BROWSER_LOAD = 9,
    TA_REQUEST_LOCAL_CONTACT_SAVE = 10,
    TA_REQUEST_CALLER_PICTURE = 11,
    TA_REQUEST_REMOTE_PHONEBOOK_PAGE = 12,
    TA_REQUEST_FIRST = TA_REQUEST_LOCAL_FILE,
    TA_REQUEST_LAST = TA_REQUEST_REMOTE_PHONEBOOK_PAGE,
};

// Outcome of a job: 0 success, the values below, or an HTTP status (or a
// status of the download library) from 1 to 501 passed through unchanged.
enum TaskActionErrorType {
    TA_NO_ERROR = 0,
    TA_PROTOCOL_NOT_SUPPORTED = 22,
    TA_NO_RESOURCE = 40,
    TA_NETWORK_NOT_READY = 41,
    TA_EMPTY_PATH = 42,
    TA_FILE_OPEN_FAILED = 43,
    TA_EMPTY_CONTENT = 44,
    TA_EMPTY_FILE = 45,
    TA_OPERATION_NOT_SUPPORTED = 46,
    TA_LDAP_NOT_BOUND = 55,
    TA_LDAP_EMPTY_KEY = 56,
    TA_LDAP_SEARCH_FAILED = 57,
    TA_LDAP_RESULT_FAILED = 59,
    TA_LDAP_WRITE_NOT_SUPPORTED = 60,
    TA_SEARCH_FAILED = 70,
    TA_URL_CHECK_FAILED = 73,
    TA_URL_CHECK_NOK = 74,
    TA_URL_CHECK_BAD_ANSWER = 75,
    TA_URL_CHECK_TIMEOUT = 76,
    TA_GENERAL_FAILURE = 80,
    TA_HTTP_STATUS_LAST = 501,  // highest status passed through
};

}  // namespace NS_TA
