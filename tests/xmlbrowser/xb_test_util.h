// Shared pieces of the XML browser parser tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XmlBrowser/Parser/XMLParseAction.h"
#include "test_root.h"

namespace xbtest {

// The text of a fixture of tests/data/xmlbrowser.
std::string fixture(const std::string& name);

// The records of a list, in order.
template <class T>
std::vector<T*> items(KRList<T*>& list)
{
    std::vector<T*> out;
    for (typename KRList<T*>::_inner_node* n = list.begin(); n != list.end(); n = n->next) {
        out.push_back(n->value);
    }
    return out;
}

// Fixture base: a fresh root; parses a document written to a device path.
class ParseTest : public phonetest::RootedTest {
protected:
    // Writes the text to /tmp/XmlBrowserFile1.xml and runs the parse job on
    // it in the calling thread.
    void parseText(CXMLParseAction& job, const std::string& text)
    {
        root.write(kFile, text);
        job.Exec();
    }

    static constexpr const char* kFile = "/tmp/XmlBrowserFile1.xml";
};

}  // namespace xbtest
