/*
 * Reads test documents from the source tree byte for byte, failing the running test when one comes
 * back empty.
 */
#include "xb_test_util.h"

#include <fstream>
#include <sstream>

namespace xbtest {

std::string fixture(const std::string& name)
{
    std::ifstream in(phonetest::sourceDir() + "/tests/data/xmlbrowser/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << "missing fixture " << name;
    return text.str();
}

}  // namespace xbtest
