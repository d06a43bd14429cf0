// Node content of the platform library's own XML tree (the tree's links are
// the template QEL_FileHelper::simpTreeNode of lib/QELLib/_chBaseClass.h).
#pragma once

#include <string>

namespace QEL_FileHelper {

class xmlBaseNode {
public:
    // Node kinds of the tree.
    enum {
        XML_NODE_DOCUMENT = 1,
        XML_NODE_TEXT = 3,
        XML_NODE_ELEMENT = 4,
        XML_NODE_COMMENT = 8,
    };

    xmlBaseNode() : m_nNodeType(XML_NODE_ELEMENT) {}
    xmlBaseNode(int type, const std::string& name, const std::string& value = std::string())
        : m_nNodeType(type), m_strName(name), m_strValue(value)
    {
    }

    int get_nodeType() const { return m_nNodeType; }
    const std::string& get_name() const { return m_strName; }
    const std::string& get_value() const { return m_strValue; }
    void set_nodeType(int type) { m_nNodeType = type; }
    void set_name(const std::string& name) { m_strName = name; }
    void set_value(const std::string& value) { m_strValue = value; }

private:
    int m_nNodeType;
    std::string m_strName;
    std::string m_strValue;
};

}  // namespace QEL_FileHelper
