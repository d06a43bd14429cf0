// Parsers of the remote phonebook pages. A parser hands every item of a page
// to the model's tree-building services, which place it under the page node,
// start the downloads of linked pages and sort the page's children; it never
// touches the tree itself.
#pragma once

#include <string>

#include <pugixml.hpp>

namespace NS_DIRECTORY {

class CContactRemoteModel;

// pugixml options of every remote page and of the list file: the defaults
// plus attribute whitespace normalisation.
enum { REMOTE_XML_PARSE_OPTIONS = 0xF4 };

class CContactRemoteParserBase {
public:
    explicit CContactRemoteParserBase(CContactRemoteModel* model) : m_pModel(model) {}
    virtual ~CContactRemoteParserBase() = default;
    // Parses root's children into the page node url; false for an empty root.
    virtual bool Parse(const std::string& localPath, const std::string& url, pugi::xml_node root) = 0;

protected:
    CContactRemoteModel* m_pModel;
};

// Root name ending with "IPPhoneMenu": menus, soft keys and the title.
class CContactRemoteMenuParser : public CContactRemoteParserBase {
public:
    using CContactRemoteParserBase::CContactRemoteParserBase;
    bool Parse(const std::string& localPath, const std::string& url, pugi::xml_node root) override;
};

// Root name ending with "IPPhoneDirectory": entries, soft keys, the title and
// paging links.
class CContactRemoteUnitParser : public CContactRemoteParserBase {
public:
    using CContactRemoteParserBase::CContactRemoteParserBase;
    bool Parse(const std::string& localPath, const std::string& url, pugi::xml_node root) override;
};

// Root name ending with "IPPhoneBook": menus by attribute, each with its units.
class CContactRemoteMixedParser : public CContactRemoteParserBase {
public:
    using CContactRemoteParserBase::CContactRemoteParserBase;
    bool Parse(const std::string& localPath, const std::string& url, pugi::xml_node root) override;
};

// Holds one parser (a menu parser at first) and forwards to it.
class CContactRemoteParserDelegator {
public:
    explicit CContactRemoteParserDelegator(CContactRemoteModel* model);
    virtual ~CContactRemoteParserDelegator();
    CContactRemoteParserDelegator(const CContactRemoteParserDelegator&) = delete;
    CContactRemoteParserDelegator& operator=(const CContactRemoteParserDelegator&) = delete;

    void ToMenuParser();
    void ToUnitParser();
    void ToMixedParser();
    // False for an empty root.
    virtual bool Parse(const std::string& localPath, const std::string& url, pugi::xml_node root);

private:
    CContactRemoteModel* m_pModel;
    CContactRemoteParserBase* m_pParser;
};

// Whether name ends with suffix and is at least minLength long.
bool RemoteRootNameEndsWith(const char* name, const char* suffix, size_t minLength);

}  // namespace NS_DIRECTORY
