// Namespaces that the XSI request documents of every XSI requester declare.
#pragma once

// The XSI schema, on the root element of every request document.
inline constexpr const char* kszXsiNamespace = "http://schema.broadsoft.com/xsi";
// XML Schema instance, bound to "xs" where an element is sent as xs:nil.
inline constexpr const char* kszXmlSchemaInstanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
