// Fixture of the media tests: a fresh root with folder-list files written by
// the test, and every media list manager released before and after it.
#pragma once

#include <list>
#include <string>

#include "test_root.h"

namespace mediatest {

class MediaTest : public phonetest::RootedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes /phone/resource/mediafile/<file> with the root element around the
    // given body.
    void WriteFolderList(const std::string& file, const std::string& root, const std::string& body);
    // The usual three folders: built-in (read-only), booked and user (writable).
    void WriteStandardFolderLists();
    // Creates a small file at a device path.
    void Touch(const std::string& path);

    static std::list<std::string> RingList();
    static std::list<std::string> WallpaperList();
    static std::list<std::string> PhotoList();
    static void ReleaseManagers();
};

}  // namespace mediatest
