// Test programs that draw: one application object of the phone for the
// whole program (made on first use, deleted after the last test, before the
// process ends), and a fixture that leaves no box, dialog or test answer of
// the screens behind.
#pragma once

#include <string>

#include "test_root.h"

class QDSKApplication;

namespace phonetest {

// The phone's application object, with the phone's style and default font.
QDSKApplication* screenApplication();

// Fixture base of tests that draw: a fresh root, the application object;
// after the test every box and drawn dialog is closed, the message-box
// responder and the translations are gone and deferred deletes have run.
class ScreenTest : public RootedTest {
protected:
    ScreenTest();
    ~ScreenTest() override;
    // A PNG path in the test's root.
    std::string screenshotPath(const std::string& name) const;
};

}  // namespace phonetest
