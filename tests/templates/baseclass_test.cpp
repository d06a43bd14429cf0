// The shared-object frame and the XML tree's sibling links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "_chBaseClass.h"
#include "template_test_support.h"

using QEL_FileHelper::simpTreeNode;
using QEL_FileHelper::xmlBaseNode;

namespace {

// The frame tests attach ipcObjectFrame objects by name and look at the object behind them. The
// tree test builds a small document and follows its child, parent and sibling links.
class BaseClassTest : public tpltest::TemplateTest {
};

// Each constructor run raises the static count and notes its own number, so a second construction
// over a shared object would show up in constructions.
struct SharedCounter {
    SharedCounter() : constructed(++constructions) {}
    static int constructions;
    int constructed;
    int value = 0;
};
int SharedCounter::constructions = 0;

typedef QEL_BaseHelper::ipcObjectFrame<SharedCounter, QEL_BaseHelper::chMapFile, QEL_BaseHelper::chMutex> Frame;

TEST_F(BaseClassTest, FrameWithoutObjectReportsAndGivesNull)
{
    Frame frame;
    EXPECT_EQ(nullptr, frame.getObject());
    EXPECT_EQ(1, reports("lib/QELLib/_chBaseClass", "m_pIPCObject != NULL"));
    // An empty name is refused, and the frame goes on giving null.
    EXPECT_FALSE(frame.attachObject(""));
    EXPECT_EQ(nullptr, frame.getObject());
}

TEST_F(BaseClassTest, FramesOfOneNameShareOneObject)
{
    Frame first;
    Frame second;
    ASSERT_TRUE(first.attachObject("baseclass.test.counter"));
    ASSERT_TRUE(second.attachObject("baseclass.test.counter"));
    ASSERT_NE(nullptr, first.getObject());
    EXPECT_EQ(first.getObject(), second.getObject());
    // The second attach must find the object already built and not construct it again. The count
    // covers the whole process, so another test that builds a SharedCounter would change it.
    EXPECT_EQ(1, SharedCounter::constructions);
    // Each frame locks around its own access, and the first lets go before the second begins.
    first.Lock();
    first.getObject()->value = 42;
    first.Unlock();
    second.Lock();
    EXPECT_EQ(42, second.getObject()->value);
    second.Unlock();
    EXPECT_EQ(0, allReports());
}

TEST_F(BaseClassTest, SiblingLinksLeadToTheNextNode)
{
    typedef simpTreeNode<xmlBaseNode> Node;
    Node root(xmlBaseNode::XML_NODE_DOCUMENT, std::string("doc"));
    root.append_child(new Node(xmlBaseNode::XML_NODE_ELEMENT, std::string("a")));
    root.append_child(new Node(xmlBaseNode::XML_NODE_TEXT, std::string(""), std::string("text")));
    root.append_child(new Node(xmlBaseNode::XML_NODE_ELEMENT, std::string("b")));
    std::vector<std::string> names;
    for (Node* n = root.get_pFirstChild(); n != nullptr; n = n->get_pNext()) {
        // Name and type number are joined so that one comparison covers both: the text node has an
        // empty name and gives "/3".
        names.push_back(n->get_name() + "/" + std::to_string(n->get_nodeType()));
        EXPECT_EQ(&root, n->get_pParent());
    }
    EXPECT_EQ(std::vector<std::string>({"a/4", "/3", "b/4"}), names);
    EXPECT_EQ(nullptr, root.get_pNext());
    Node* child = root.get_pFirstChild();
    child->append_child(new Node(xmlBaseNode::XML_NODE_ELEMENT, std::string("deep")));
    EXPECT_EQ("deep", child->get_pFirstChild()->get_name());
    // The only child has no sibling. Its link must end here and not run on to the parent's next
    // node.
    EXPECT_EQ(nullptr, child->get_pFirstChild()->get_pNext());
}

}  // namespace
